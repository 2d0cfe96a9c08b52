// The record's forms alone, driven as a person types: what is typed is what
// is kept, a day that is none is refused at save with the form left open,
// and "Mon engagement…" reads hours as people write them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Candidatures.h"
#include "ChampDate.h"
#include "DialoguesCandidature.h"
#include "MisePage.h"
#include "Mnemoniques.h"
#include "Textes.h"

using namespace velmora;

namespace {

// The field given the focus, then Ctrl+A and the keys, as a person replaces what it holds.
void Taper(QWidget* champ, const QString& texte) {
    champ->setFocus();
    QWidget* cible = champ->focusProxy() ? champ->focusProxy() : champ;
    QTest::keyClick(cible, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(cible, Qt::Key_Delete);
    QTest::keyClicks(cible, texte);
}

// A window shown and active, so that the focus and Tab move in it as on a desktop.
void Montrer(QWidget* fenetre) {
    fenetre->show();
    fenetre->activateWindow();
    (void)QTest::qWaitForWindowActive(fenetre);
}

// Runs `pendant` once the modal dialog `nom` shows, while the caller's exec() waits.
void PendantLeDialogue(const QString& nom, std::function<void(QDialog*)> pendant) {
    QTimer::singleShot(0, [nom, pendant] {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == nom && w->isVisible()) d = qobject_cast<QDialog*>(w);
            return d != nullptr;
        });
        if (!d) return ADD_FAILURE() << "pas de dialogue " << nom.toStdString();
        Montrer(d);
        pendant(d);
    });
}

void Enregistrer(QDialog* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return, Qt::ControlModifier); }

TEST(ChampDate, CeQuiEstTapeEstCeQuiEstGarde) {
    const struct {
        const char* tape;
        std::optional<std::string> jour;
    } cas[] = {
        {"31/12/2026", "2026-12-31"}, {"1/1/2027", "2027-01-01"},   {"04/01/2027", "2027-01-04"}, {"29/02/2024", "2024-02-29"},
        {"29/02/2026", std::nullopt}, {"31/11/2026", std::nullopt}, {"31/12/26", std::nullopt},   {"31122026", "2026-12-31"},
        {"14/12/3456", std::nullopt}, {"", std::nullopt},           {"28/11/2026", "2026-11-28"},
    };
    for (const auto& c : cas) {
        ChampDate champ("2027-01-04", nullptr);
        Montrer(&champ);
        Taper(&champ, QString::fromUtf8(c.tape));
        EXPECT_EQ(champ.Texte(), QString::fromUtf8(c.tape)) << c.tape;  // nothing corrected on the way
        EXPECT_EQ(champ.Valeur(), c.jour) << c.tape;
    }
    ChampDate moment("2026-12-10 14:30", nullptr, ChampDate::Genre::Moment);
    EXPECT_EQ(moment.Texte(), "10/12/2026 14:30");
    Taper(&moment, "11/12/2026 9h15");
    EXPECT_EQ(moment.Valeur(), "2026-12-11 09:15");
}

// Alt+Bas and F4 open the calendar; a day picked there is the field's.
TEST(ChampDate, LeCalendrierSOuvreAuClavier) {
    for (const auto& [touche, modificateurs] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        ChampDate champ("2026-12-02", nullptr);
        Montrer(&champ);
        champ.setFocus();
        bool ouvert = false;
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            ouvert = true;
            auto* calendrier = menu->findChild<QCalendarWidget*>();
            calendrier->setSelectedDate(QDate(2026, 12, 9));
            emit calendrier->activated(QDate(2026, 12, 9));
        });
        QTest::keyClick(champ.focusProxy(), touche, modificateurs);
        EXPECT_TRUE(ouvert);
        EXPECT_EQ(champ.Valeur(), "2026-12-09");
    }
}

// An activity typed on the 28th of the month before last is kept on that day;
// a day in the future is refused in the command line's words, the form left
// open with what was typed, and saving again once mended records it.
TEST(Formulaires, UneActiviteGardeLeJourTape) {
    const QDate avantDernier = QDate::currentDate().addMonths(-2);
    const QString tape = QDate(avantDernier.year(), avantDernier.month(), 28).toString("dd/MM/yyyy");
    const QString demain = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");
    QString refus;
    PendantLeDialogue("DialogueActivite", [&](QDialog* d) {
        EXPECT_EQ(LettresEnDouble(d).join(" ; ").toStdString(), "");
        // "&Date :" gives the date its cursor, as every label's Alt letter does.
        QTest::keyClick(d->focusWidget(), Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(d->focusWidget(), d->findChild<ChampDate*>("DateActivite")->focusProxy());
        Taper(d->findChild<QLineEdit*>("EditLibelle"), "Atelier CV");
        Taper(d->findChild<ChampDate*>("DateActivite"), demain);
        Taper(d->findChild<QLineEdit*>("DureeActivite"), "2h30");
        Enregistrer(d);
        auto* message = d->findChild<QLabel*>("MessageRefus");
        EXPECT_TRUE(d->isVisible());
        refus = message->text();
        EXPECT_EQ(d->findChild<ChampDate*>("DateActivite")->Texte(), demain);
        Taper(d->findChild<ChampDate*>("DateActivite"), tape);
        Enregistrer(d);
    });
    Activite activite{TypeActivite::Atelier, Aujourdhui(), 60, "", ""};
    std::vector<QString> pieces;
    ASSERT_TRUE(DialogueActivite(nullptr, activite, pieces, [] { return std::vector<QString>{}; }));
    EXPECT_TRUE(refus.startsWith("La date de l'activité (" + demain + ") est dans le futur")) << refus.toStdString();
    EXPECT_EQ(activite.date, EnUTF8(QDate::fromString(tape, "dd/MM/yyyy").toString(Qt::ISODate)));
    EXPECT_EQ(activite.minutes, 150);
    EXPECT_EQ(activite.libelle, "Atelier CV");
}

// An application typed on the last day of last month is kept on that day;
// typing "Refus" does not leave the follow-up "Relancée" would have set; the
// pieces already kept are listed.
TEST(Formulaires, UneCandidatureGardeLeJourTapeEtSesPieces) {
    const QDate premier(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QString tape = premier.addDays(-1).toString("dd/MM/yyyy");
    QString pieces;
    PendantLeDialogue("DialogueCandidature", [&](QDialog* d) {
        EXPECT_EQ(LettresEnDouble(d).join(" ; ").toStdString(), "");
        pieces = d->findChild<QLabel*>("LabelPiecesCandidature")->text();
        Taper(d->findChild<ChampDate*>("DateCandidature"), tape);
        auto* resultat = d->findChild<QComboBox*>("ComboResultat");
        resultat->setFocus();
        QTest::keyClicks(resultat, "Re");  // passes over "Relancée" on the way to "Refus"
        QTest::keyClicks(resultat, "f");
        Enregistrer(d);
    });
    FicheCandidature fiche = CandidatureDuJour(Aujourdhui(), 7);
    fiche.numero = "215PYPJ";
    fiche.relance.clear();
    std::vector<QString> choisies;
    ASSERT_TRUE(DialogueCandidature(nullptr, fiche, ReglagesJournal{}, choisies, {"lettre.pdf"}, [] { return std::vector<QString>{}; }));
    EXPECT_EQ(fiche.date, EnUTF8(premier.addDays(-1).toString(Qt::ISODate)));
    EXPECT_EQ(fiche.resultat, Resultat::Refus);
    EXPECT_EQ(fiche.relance, "");
    EXPECT_EQ(pieces, "lettre.pdf");
}

// "15", Tab, a day, Tab, a name, Tab, an identifier, Ctrl+Entrée: kept as typed; a period removed goes back as such.
TEST(Formulaires, LEngagementSeTapeCommeOnLeDit) {
    PendantLeDialogue("DialogueEngagement", [&](QDialog* d) {
        EXPECT_EQ(LettresEnDouble(d).join(" ; ").toStdString(), "");
        QWidget* heures = d->findChild<QLineEdit*>("HeuresEngagement");
        Taper(heures, "12,5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "01/12/2026");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Camille Martin");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "1234567A");
        auto* periodes = d->findChild<QListWidget*>("ListePeriodes");
        periodes->setCurrentRow(0);
        QTest::mouseClick(d->findChild<QPushButton*>("BoutonRetirerPeriode"), Qt::LeftButton);
        Enregistrer(d);
    });
    ChoixEngagement choix;
    choix.engagement = {Aujourdhui(), 15 * 60};
    choix.periodes = {{"3456-12-14", 15 * 60 + 1}};
    ASSERT_TRUE(DialogueEngagement(nullptr, choix));
    EXPECT_EQ(choix.engagement.minutes, 12 * 60 + 30);
    EXPECT_EQ(choix.engagement.depuis, "2026-12-01");
    EXPECT_EQ(choix.nom, "Camille Martin");
    EXPECT_EQ(choix.identifiant, "1234567A");
    EXPECT_EQ(choix.retirees, std::vector<std::string>{"3456-12-14"});
}

}  // namespace

namespace {

// "Ajouter une candidature…": the post's Alt+P and the pieces' letter are two letters.
TEST(Formulaires, UneCandidatureLibreSansLettreEnDouble) {
    PendantLeDialogue("DialogueCandidature", [&](QDialog* d) {
        EXPECT_EQ(LettresEnDouble(d).join(" ; ").toStdString(), "");
        d->reject();
    });
    FicheCandidature fiche = CandidatureDuJour(Aujourdhui(), 7);
    fiche.libre = true;
    std::vector<QString> choisies;
    EXPECT_FALSE(DialogueCandidature(nullptr, fiche, ReglagesJournal{}, choisies, {}, [] { return std::vector<QString>{}; }));
}

}  // namespace

namespace {

// A phone photo's EXIF orientation "6" (turn 90° clockwise) inserted into a JPEG Qt made.
QByteArray AvecOrientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);                           // little-endian, first IFD at 8
    tiff += QByteArray("\x01\0", 2);                                   // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);                 // 0x0112 Orientation, SHORT, count 1
    tiff += char(orientation & 0xff), tiff += char(orientation >> 8), tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');                                       // no next IFD
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const quint16 longueur = static_cast<quint16>(exif.size() + 2);
    QByteArray segment("\xFF\xE1", 2);
    segment += char(longueur >> 8), segment += char(longueur & 0xff);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// An image piece is drawn as viewers show it, and never decoded larger than a page draws it.
TEST(ImagesDesPieces, OrientationEtTailleDessinee) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) image.setPixel(x, y, qRgb(0, 0, 0));  // the left half black
    QByteArray jpeg;
    {
        QBuffer tampon(&jpeg);
        tampon.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&tampon, "JPEG", 95));
    }
    const QByteArray tournee = AvecOrientation(jpeg, 6);
    const QImage lue = documents::ImageAPlacer::DesOctets(tournee).Lire();
    ASSERT_EQ(lue.size(), QSize(20, 40));
    EXPECT_EQ(documents::ImageAPlacer::DesOctets(tournee).Lire(QSize(10, 10)).size(), QSize(5, 10));  // scaled, then turned
    EXPECT_LT(qGray(lue.pixel(10, 5)), 64);    // the black half is on top once turned
    EXPECT_GT(qGray(lue.pixel(10, 35)), 192);

    QImage grande(3000, 2000, QImage::Format_RGB32);
    grande.fill(Qt::gray);
    QByteArray png;
    {
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        ASSERT_TRUE(grande.save(&tampon, "PNG"));
    }
    const auto placee = documents::ImageAPlacer::DesOctets(png);
    EXPECT_EQ(placee.Taille(), QSize(2339, 1559));  // known from its header, nothing decoded
    EXPECT_EQ(placee.Lire().size(), QSize(2339, 1559));
    const QImage petite = placee.Lire(QSize(300, 300));  // as small as it is drawn
    EXPECT_EQ(petite.width(), 300);
    EXPECT_NEAR(petite.height(), 200, 1);
    EXPECT_TRUE(documents::ImageAPlacer::DesOctets("pas une image").Taille().isEmpty());
    EXPECT_TRUE(documents::ImageAPlacer::DesOctets("pas une image").Lire().isNull());
}

// A sign the documents' font cannot draw is named, never printed as a box;
// what joins or colours it goes with it, what the font has stays.
TEST(ImagesDesPieces, LesSignesSansDessinSontNommes) {
    QFont police(QStringLiteral("DejaVu Sans"));
    if (!QFontMetricsF(police).inFontUcs4(0x2714)) GTEST_SKIP() << "DejaVu Sans absente";
    const std::pair<const char*, const char*> cas[] = {
        {"Appelez \U0001F4DE vite \u2705", "Appelez [téléphone] vite [coché]"},
        {"Bravo \U0001F44D\U0001F3FD !", "Bravo [pouce levé] !"},
        {"\U0001F9A9 rose", "[U+1F9A9] rose"},
        {"déjà \u2714 fait", "déjà \u2714 fait"},
    };
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(documents::SansSignesAbsents(police, QString::fromUtf8(texte)), QString::fromUtf8(attendu));
}

}  // namespace
