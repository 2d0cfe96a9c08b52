// The offers' tab alone: what it tells speaks of offers by number, whatever
// the sort and the filter, and the note field never loses what is typed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QCheckBox>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableView>
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <functional>
#include <random>

#include "Candidatures.h"
#include "ModeleOffres.h"
#include "NoteOffre.h"
#include "OngletOffres.h"
#include "AccesPanneaux.h"
#include "Textes.h"

using namespace velmora;

namespace {

class Onglet : public ::testing::Test {
protected:
    void SetUp() override {
        onglet.AfficherSuivi(true);
        for (const char* numero : {"B2", "A1", "C3"}) {
            Offre offre;
            offre.identifiant = numero;
            offre.intitule = std::string("Poste ") + numero;
            offre.texte = "Texte";
            SuiviOffre suivi;
            onglet.Ajouter(offre, &suivi);
        }
        onglet.resize(900, 500);
        onglet.show();
    }
    std::string NumeroDeLaVue(int rang) const {
        const QModelIndex source = onglet.OffresFiltrees->mapToSource(Pair(onglet).TableOffres->model()->index(rang, 0));
        return onglet.Offres->OffreDeLaLigne(source.row()).identifiant;
    }

    OngletOffres onglet;
};

// What the sort and the filter compare is worked out character by character
// from a table: it stays what Unicode's decomposition of the whole text gives.
TEST(SansCasseNiAccents, CommeLaDecompositionDuTexteEntier) {
    for (char16_t c = 1; c < 0x400; ++c) {
        const QString seul(QChar{c});
        ASSERT_EQ(SansCasseNiAccents(seul), SansCasseNiAccentsDeReference(seul)) << static_cast<int>(c);
    }
    const QStringList morceaux = {"É", "e\u0301", "ǅ", "ß", "İ", "Σ", "ς", "ﬁ", "\u212B", "\u0301", "\u0327", "Œ",
                                  "😀", "\u1E9E", "ı", "ǰ", "a", " ", "-", "\u00A0", "Ⅻ", "ｆ", "\u0345", "ά"};
    std::mt19937 alea(20261217);
    for (int essai = 0; essai < 3000; ++essai) {
        QString texte;
        for (size_t n = alea() % 10 + 1; n > 0; --n) texte += morceaux[static_cast<qsizetype>(alea() % morceaux.size())];
        ASSERT_EQ(SansCasseNiAccents(texte), SansCasseNiAccentsDeReference(texte)) << texte.toStdString();
    }
    EXPECT_EQ(SansCasseNiAccents(QStringLiteral("Développeur À LA Réunion")), QStringLiteral("developpeur a la reunion"));
}

// A row keeps its texts end to end in one block: every field of the offer and
// of what the suivi knows comes back as it went in, empty or not, after the
// row is copied and after its text or its suivi changes.
TEST(ModeleOffresLignes, RendentLOffreEtLeSuiviTelsQuels) {
    auto champsDeLOffre = [](const Offre& o) {
        return std::vector<std::string>{o.identifiant, o.adresse, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail,
                                        o.salaire, o.publiee, o.actualisee, o.experience, o.texte, o.erreur};
    };
    auto champsDuSuivi = [](const SuiviOffre& s) {
        return std::vector<std::string>{s.statutLe, s.vueLe, s.lueLe, s.disparueLe, s.note, s.doublonDe};
    };
    Offre pleine{"Z9",      "https://exemple.fr/Z9", "Développeur·se C++", "Société Élan", "86 - Poitiers", "CDI",
                 "Temps plein", "Mensuel de 2000 Euros", "Publié hier", "23 octobre 2026", "2 ans",
                 std::string(1 << 20, 'x') + "fin\r\n", "", GenreErreur::Interne};
    pleine.texte[10] = '\0';
    Offre vide;
    Offre enEchec;
    enEchec.identifiant = "E1";
    enEchec.erreur = "Délai dépassé";
    enEchec.genreErreur = GenreErreur::SiteMuet;
    SuiviOffre suivi{true, Statut::Candidature, "2026-12-01", "2026-11-30", "", "2026-12-10", "Appeler\nlundi", "Z1",
                     std::make_shared<FicheCandidature>()};
    Offre auBord, auDela;  // the texts' ends on two bytes, then on four
    auBord.texte = std::string(UINT16_MAX, 'b');
    auDela.texte = std::string(UINT16_MAX + 1, 'd');
    for (const Offre& offre : {pleine, vide, enEchec, auBord, auDela}) {
        for (const std::optional<SuiviOffre>& attendu : {std::optional<SuiviOffre>(), std::optional(suivi), std::optional(SuiviOffre{})}) {
            SCOPED_TRACE(offre.identifiant + (attendu ? " suivie" : ""));
            ModeleOffres modele;
            std::vector<ModeleOffres::Ligne> lignes;
            lignes.push_back(ModeleOffres::Preparer(offre, attendu, false));
            modele.Remplacer(std::vector(lignes));  // copied, as a first screenful is
            EXPECT_EQ(champsDeLOffre(modele.OffreDeLaLigne(0)), champsDeLOffre(offre));
            EXPECT_EQ(modele.OffreDeLaLigne(0).genreErreur, offre.genreErreur);
            ASSERT_EQ(modele.SuiviDeLaLigne(0).has_value(), attendu.has_value());
            if (attendu) {
                const SuiviOffre lu = *modele.SuiviDeLaLigne(0);
                EXPECT_EQ(champsDuSuivi(lu), champsDuSuivi(*attendu));
                EXPECT_EQ(std::tie(lu.nouvelle, lu.statut, lu.candidature), std::tie(attendu->nouvelle, attendu->statut, attendu->candidature));
            }
            modele.DefinirTexte(0, "Nouveau texte");
            Offre avecTexte = offre;
            avecTexte.texte = "Nouveau texte";
            EXPECT_EQ(champsDeLOffre(modele.OffreDeLaLigne(0)), champsDeLOffre(avecTexte));
            EXPECT_TRUE(modele.TexteCharge(0));
            if (attendu && modele.DefinirSuivi(offre.identifiant, suivi)) {
                EXPECT_EQ(champsDeLOffre(modele.OffreDeLaLigne(0)), champsDeLOffre(avecTexte));
                EXPECT_EQ(champsDuSuivi(*modele.SuiviDeLaLigne(0)), champsDuSuivi(suivi));
            }
        }
    }
}

// After a sort, Ctrl+End and a status key: the offer marked is the one shown.
TEST_F(Onglet, LesTouchesAgissentSurLOffreAffichee) {
    QSignalSpy statut(&onglet, &OngletOffres::StatutDemande);
    QSignalSpy ouverture(&onglet, &OngletOffres::OuvertureDemandee);
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::Intitule, Qt::AscendingOrder);
    Pair(onglet).TableOffres->setFocus();
    Pair(onglet).TableOffres->setCurrentIndex(Pair(onglet).TableOffres->model()->index(0, 0));
    QTest::keyClick(Pair(onglet).TableOffres, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(NumeroDeLaVue(2), "C3");
    QTest::keyClick(Pair(onglet).TableOffres, Qt::Key_2);
    ASSERT_EQ(statut.size(), 1);
    EXPECT_EQ(statut[0][0].value<std::vector<std::string>>(), std::vector<std::string>{"C3"});
    EXPECT_EQ(statut[0][1].value<Statut>(), Statut::Lue);
    QTest::keyClick(Pair(onglet).TableOffres, Qt::Key_Return);
    ASSERT_EQ(ouverture.size(), 1);
    EXPECT_EQ(ouverture[0][0].value<std::string>(), "C3");

    // Filtered down to one row: that row's offer.
    Pair(onglet).EditFiltreOffres->setText("poste a1");
    Pair(onglet).TableOffres->setCurrentIndex(Pair(onglet).TableOffres->model()->index(0, 0));
    QTest::keyClick(Pair(onglet).TableOffres, Qt::Key_3);
    EXPECT_EQ(statut.last()[0].value<std::vector<std::string>>(), std::vector<std::string>{"A1"});
}

// Pay and publication sort as figures and dates, offers without one last in
// either order; the pay filter keeps those without a figure only when asked.
TEST(OngletSalaires, TriEtFiltreParSalaireEtDate) {
    OngletOffres onglet;
    struct Ligne {
        const char *numero, *salaire, *publiee;
    } lignes[] = {{"A1", "Mensuel de 1800 Euros", "Publié il y a 3 jours"},
                  {"B2", "Horaire de 13 Euros", "Publié hier"},
                  {"C3", "Selon profil", ""},
                  {"D4", "Annuel de 30000 Euros sur 12 mois", "Publié aujourd'hui"}};
    for (const Ligne& l : lignes) {
        Offre offre;
        offre.identifiant = l.numero;
        offre.salaire = l.salaire;
        offre.publiee = l.publiee;
        onglet.Ajouter(offre);
    }
    auto ordre = [&] {
        std::string numeros;
        for (int rang = 0; rang < onglet.OffresFiltrees->rowCount(); ++rang)
            numeros += onglet.OffresFiltrees->index(rang, ModeleOffres::Numero).data().toString().toStdString();
        return numeros;
    };
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::Salaire, Qt::AscendingOrder);
    EXPECT_EQ(ordre(), "A1B2D4C3");
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::Salaire, Qt::DescendingOrder);
    EXPECT_EQ(ordre(), "D4B2A1C3");
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::Publiee, Qt::AscendingOrder);
    EXPECT_EQ(ordre(), "A1B2D4C3");
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::Publiee, Qt::DescendingOrder);
    EXPECT_EQ(ordre(), "D4B2A1C3");
    EXPECT_EQ(onglet.Offres->data(onglet.Offres->index(3, ModeleOffres::Salaire), Qt::DisplayRole).toString(),
              QString::fromUtf8("2\u202F500\u00A0€/mois"));
    EXPECT_EQ(onglet.Offres->data(onglet.Offres->index(3, ModeleOffres::Salaire), Qt::ToolTipRole).toString(),
              "Annuel de 30000 Euros sur 12 mois");

    Pair(onglet).SpinSalaireMin->setValue(1900);
    EXPECT_EQ(ordre(), "D4B2");
    EXPECT_EQ(onglet.Titre(), "Offres (2 sur 4)");
    Pair(onglet).CheckSansSalaire->setChecked(true);
    EXPECT_EQ(ordre(), "D4B2C3");
    Pair(onglet).SpinSalaireMin->setValue(0);
    EXPECT_FALSE(Pair(onglet).CheckSansSalaire->isEnabled());
    EXPECT_EQ(ordre(), "D4B2A1C3");
}

// The note field and what the suivi says meanwhile: an untouched note
// follows it, a note being typed stays as typed and is sent over the note it started from.
TEST_F(Onglet, LaNoteTapeeNEstJamaisRemplacee) {
    QSignalSpy note(Pair(onglet).Note, &NoteOffre::NoteModifiee);
    onglet.Choisir("A1");
    SuiviOffre ecrite;
    ecrite.note = "Écrite ailleurs";
    onglet.DefinirSuivis({{"A1", ecrite}});
    EXPECT_EQ(Pair(onglet).EditNote->toPlainText(), "Écrite ailleurs");

    Pair(onglet).EditNote->moveCursor(QTextCursor::End);
    QTest::keyClicks(Pair(onglet).EditNote, " puis ici");
    ecrite.note = "Réécrite ailleurs";
    onglet.DefinirSuivis({{"A1", ecrite}});
    EXPECT_EQ(Pair(onglet).EditNote->toPlainText(), "Écrite ailleurs puis ici");
    onglet.EnregistrerNote();
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note[0][0].value<std::string>(), "A1");
    EXPECT_EQ(note[0][1].value<std::string>(), "Écrite ailleurs");
    EXPECT_EQ(note[0][2].value<std::string>(), "Écrite ailleurs puis ici");
}


// Changes that take rows out of a filtered view ("Nouvelles seulement" then
// "Marquer comme vues", "Masquer les écartées" then key 5, an exclusion),
// with one row, the last row or every row chosen: the table shows what the
// view now holds and the pane the offer now current, or nothing; the models
// stay sound throughout (Qt's own tester watches them).
TEST(OngletLignesQuiSortent, LaVueEtLePaneSuiventSansPlanter) {
    struct Vue {
        const char* nom;
        std::function<void(OngletOffres&)> regler;
        std::function<void(OngletOffres&, const std::vector<std::string>&)> changer;
    };
    auto definir = [](OngletOffres& o, const std::vector<std::string>& numeros, auto modifier) {
        std::vector<std::pair<std::string, SuiviOffre>> suivis;
        for (const std::string& n : numeros) {
            SuiviOffre s;
            s.nouvelle = true;
            modifier(s);
            suivis.emplace_back(n, s);
        }
        o.DefinirSuivis(suivis);
    };
    const Vue vues[] = {
        {"Nouvelles seulement, marquées vues", [](OngletOffres& o) { Pair(o).CheckNouvelles->setChecked(true); },
         [&](OngletOffres& o, const auto& n) { definir(o, n, [](SuiviOffre& s) { s.nouvelle = false; }); }},
        {"Masquer les écartées, touche 5", [](OngletOffres& o) { Pair(o).CheckSansEcartees->setChecked(true); },
         [&](OngletOffres& o, const auto&) {
             // The key on the table, the suivi's answer at once (as the session gives it, later).
             const QMetaObject::Connection reponse =
                 QObject::connect(&o, &OngletOffres::StatutDemande, &o, [&](const std::vector<std::string>& numeros, Statut) {
                     definir(o, numeros, [](SuiviOffre& s) { s.statut = Statut::Ecartee; });
                 });
             Pair(o).TableOffres->setFocus();
             QTest::keyClick(Pair(o).TableOffres, Qt::Key_5);
             QObject::disconnect(reponse);
         }},
        {"filtrée puis écartées",
         [](OngletOffres& o) {
             Pair(o).CheckSansEcartees->setChecked(true);
             Pair(o).EditFiltreOffres->setText("poste");
         },
         [&](OngletOffres& o, const auto& n) { definir(o, n, [](SuiviOffre& s) { s.statut = Statut::Ecartee; }); }},
        {"employeur exclu", [](OngletOffres&) {},
         [](OngletOffres& o, const auto&) { o.DefinirExclusions({{GenreExclusion::Employeur, "Société Élan"}}); }},
    };
    enum class Choix { Premiere, Derniere, Toutes };
    for (const Vue& vue : vues) {
        for (Choix choix : {Choix::Premiere, Choix::Derniere, Choix::Toutes}) {
            SCOPED_TRACE(std::string(vue.nom) + " / choix " + std::to_string(static_cast<int>(choix)));
            OngletOffres onglet;
            QAbstractItemModelTester source(onglet.Offres, QAbstractItemModelTester::FailureReportingMode::Fatal);
            QAbstractItemModelTester filtre(onglet.OffresFiltrees, QAbstractItemModelTester::FailureReportingMode::Fatal);
            onglet.AfficherSuivi(true);
            for (const char* numero : {"A1", "B2", "C3"}) {
                Offre offre;
                offre.identifiant = numero;
                offre.intitule = std::string("Poste ") + numero;
                offre.entreprise = "Société Élan";
                offre.texte = std::string("Texte de ") + numero;
                SuiviOffre suivi;
                suivi.nouvelle = true;
                onglet.Ajouter(offre, &suivi);
            }
            onglet.resize(900, 500);
            onglet.show();
            vue.regler(onglet);
            QTableView& table = *Pair(onglet).TableOffres;
            ASSERT_EQ(table.model()->rowCount(), 3);
            table.setFocus();
            if (choix == Choix::Toutes) {
                table.setCurrentIndex(table.model()->index(2, 0));
                QTest::keyClick(&table, Qt::Key_A, Qt::ControlModifier);
            } else {
                table.setCurrentIndex(table.model()->index(choix == Choix::Premiere ? 0 : 2, 0));
                Pair(onglet).EditNote->setFocus();
                QTest::keyClicks(Pair(onglet).EditNote, "note");  // a note being typed when the row leaves
            }
            const std::vector<std::string> choisis = onglet.NumerosChoisis();
            ASSERT_EQ(choisis.size(), choix == Choix::Toutes ? 3u : 1u);

            vue.changer(onglet, choisis);

            const int restantes = table.model()->rowCount();
            if (vue.nom == std::string("employeur exclu")) EXPECT_EQ(restantes, 0);
            else EXPECT_EQ(restantes, 3 - static_cast<int>(choisis.size()));
            const std::string courant = onglet.NumeroCourant();
            EXPECT_EQ(Pair(onglet).EditNote->toPlainText(), "");  // the note shown is the offer's: nothing typed goes astray
            if (restantes == 0) {
                EXPECT_EQ(courant, "");
                EXPECT_EQ(Pair(onglet).TexteOffre->toPlainText(), "");
            } else {
                ASSERT_NE(courant, "");
                EXPECT_EQ(std::count(choisis.begin(), choisis.end(), courant), 0);
                EXPECT_EQ(Pair(onglet).TexteOffre->toPlainText(), QString::fromStdString("Texte de " + courant));
            }
        }
    }
}

}  // namespace

// The table replaced (a view read again, a first screenful then the whole
// view): the offer shown stays in view if it was, and a table scrolled away
// from it stays where it was scrolled.
TEST(OngletRemplace, LOffreChoisieResteEnVue) {
    OngletOffres onglet;
    onglet.AfficherSuivi(true);
    onglet.resize(900, 500);
    onglet.show();
    auto lignes = [](int debut, int fin) {
        std::vector<ModeleOffres::Ligne> l;
        for (int i = debut; i < fin; ++i) {
            Offre o;
            o.identifiant = "N" + std::to_string(1000 + i);
            o.intitule = "Poste " + std::to_string((i * 7919) % 1000 + 1000);
            l.push_back(ModeleOffres::Preparer(o, SuiviOffre{}, false));
        }
        return l;
    };
    QTableView& table = *Pair(onglet).TableOffres;
    auto enVue = [&] { return table.viewport()->rect().intersects(table.visualRect(table.currentIndex())); };
    onglet.Remplacer(lignes(0, 1000));
    table.sortByColumn(ModeleOffres::Intitule, Qt::AscendingOrder);
    onglet.Choisir("N1500");
    QApplication::processEvents();
    ASSERT_TRUE(enVue());

    onglet.Remplacer(lignes(400, 600));  // a first screenful that holds it
    QApplication::processEvents();
    onglet.Remplacer(lignes(0, 1000));
    QApplication::processEvents();
    EXPECT_EQ(onglet.NumeroCourant(), "N1500");
    EXPECT_TRUE(enVue());

    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    const int defilement = table.verticalScrollBar()->value();
    ASSERT_FALSE(enVue());
    onglet.Remplacer(lignes(0, 1000));
    QApplication::processEvents();
    EXPECT_EQ(table.verticalScrollBar()->value(), defilement);
    EXPECT_EQ(onglet.NumeroCourant(), "N1500");
}

namespace {

// Where the person dragged the pane's edge and a column's edge is where they
// find them at the next start.
// However narrow the table (a small screen at 150 %, the suivi's columns
// shown), the title keeps a third of it: the other columns scroll sideways
// where they no longer fit; wide again, the title takes what is left.
TEST_F(Onglet, LeTitreGardeUnTiersDuTableau) {
    QTableView* table = Pair(onglet).TableOffres;
    for (const int largeur : {500, 1400}) {
        onglet.resize(largeur, 500);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return table->columnWidth(ModeleOffres::Intitule) >= table->viewport()->width() / 3 &&
                   (largeur < 1000 || table->horizontalHeader()->sectionResizeMode(ModeleOffres::Intitule) == QHeaderView::Stretch);
        }, 3000)) << largeur << " : " << table->columnWidth(ModeleOffres::Intitule) << " sur " << table->viewport()->width();
    }
}

TEST_F(Onglet, LaSeparationEtLesLargeursDeLaPersonneRestent) {
    QSettings().remove(QStringLiteral("offres"));
    QHeaderView* entetes = Pair(onglet).TableOffres->horizontalHeader();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&onglet));

    QSplitterHandle* poignee = Pair(onglet).Separation->handle(1);
    const int avant = Pair(onglet).Separation->sizes().at(0);
    const QPoint centre = poignee->rect().center();
    QTest::mousePress(poignee, Qt::LeftButton, {}, centre);
    QMouseEvent glisse(QEvent::MouseMove, QPointF(centre - QPoint(120, 0)), poignee->mapToGlobal(QPointF(centre - QPoint(120, 0))),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(poignee, &glisse);
    QTest::mouseRelease(poignee, Qt::LeftButton, {}, centre - QPoint(120, 0));
    ASSERT_LT(Pair(onglet).Separation->sizes().at(0), avant);
    entetes->resizeSection(ModeleOffres::Entreprise, 211);  // what a drag of its edge does

    OngletOffres suivant;
    suivant.resize(900, 500);
    suivant.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&suivant));
    EXPECT_EQ(Pair(suivant).Separation->sizes().at(0), Pair(onglet).Separation->sizes().at(0));
    EXPECT_EQ(Pair(suivant).TableOffres->columnWidth(ModeleOffres::Entreprise), 211);
    QSettings().remove(QStringLiteral("offres"));
}

}  // namespace

namespace {

// An ad posted again says so in the pane, with how many times the table holds
// it; "Masquer les doublons" keeps only the first of each.
TEST(OngletDoublons, LaMemeAnnonceSeDitEtSeMasque) {
    OngletOffres onglet;
    onglet.AfficherSuivi(true);
    for (const auto& [numero, premiere] : {std::pair{"A", ""}, {"B", "A"}, {"C", "A"}, {"D", ""}}) {
        Offre offre;
        offre.identifiant = numero;
        offre.intitule = "Vendeur";
        offre.entreprise = "Boulangerie";
        SuiviOffre suivi;
        suivi.doublonDe = premiere;
        onglet.Ajouter(offre, &suivi);
    }
    onglet.show();
    onglet.Choisir("B");
    EXPECT_TRUE(Pair(onglet).LabelDetailsOffre->text().endsWith("Même annonce que n° A (3 fois)")) << Pair(onglet).LabelDetailsOffre->text().toStdString();
    onglet.Choisir("A");
    EXPECT_FALSE(Pair(onglet).LabelDetailsOffre->text().contains("Même annonce")) << Pair(onglet).LabelDetailsOffre->text().toStdString();
    // As a column too, shown while the table holds an ad posted again: sorted by it, an ad's offers come together, its first first.
    auto montrees = [&](int colonne) {
        QStringList cellules;
        for (int rang = 0; rang < onglet.OffresFiltrees->rowCount(); ++rang) cellules << onglet.OffresFiltrees->index(rang, colonne).data().toString();
        return cellules;
    };
    EXPECT_FALSE(Pair(onglet).TableOffres->isColumnHidden(ModeleOffres::MemeAnnonce));
    Pair(onglet).TableOffres->sortByColumn(ModeleOffres::MemeAnnonce, Qt::AscendingOrder);
    EXPECT_EQ(montrees(ModeleOffres::Numero), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(montrees(ModeleOffres::MemeAnnonce), QStringList({"3 fois", "n° A (3 fois)", "n° A (3 fois)", ""}));
    // A row made again (its text read from the suivi when chosen) leaves the counts right, and the window up.
    onglet.Offres->DefinirTexte(onglet.Offres->LigneDuNumero("A"), "Le texte, lu à part.");
    EXPECT_EQ(montrees(ModeleOffres::MemeAnnonce), QStringList({"3 fois", "n° A (3 fois)", "n° A (3 fois)", ""}));
    Pair(onglet).CheckSansDoublons->setChecked(true);
    EXPECT_EQ(montrees(ModeleOffres::Numero), QStringList({"A", "D"}));
    EXPECT_TRUE(onglet.Titre().contains("2 sur 4")) << onglet.Titre().toStdString();
}

}  // namespace
