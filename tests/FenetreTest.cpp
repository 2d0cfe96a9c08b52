#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QCompleter>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "SiteFactice.h"
#include "Texte.h"
#include "Unit1.h"

using namespace velmora;

namespace {

// Processes events until `condition` holds or five seconds have passed.
template <typename Condition>
bool Attendre(Condition condition) {
    QElapsedTimer chrono;
    chrono.start();
    while (!condition() && chrono.elapsed() < 5000) QTest::qWait(5);
    return condition();
}

QString Q(const std::string& texte) { return QString::fromUtf8(texte.c_str()); }

class Fenetre : public ::testing::Test {
protected:
    void SetUp() override {
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2"})});
        site->Servir("/offres/recherche/detail/F1", {.corps = PageDeDetail("F1", "Poste à Poitiers")});
        site->Servir("/offres/recherche/detail/F2", {.corps = PageDeDetail("F2", "Poste à Buxerolles")});
        form = std::make_unique<TForm1>();
        form->OptionsMoteur.siteBase = site->Base();
        form->AfficherMessage = [this](const QString& m) { messages << m; };
        form->AfficherErreur = [this](const QString& m) { erreurs << m; };
        form->show();
    }
    void TearDown() override {
        form.reset();
        site.reset();
    }

    void Rechercher() {
        QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
        ASSERT_TRUE(Attendre([this] { return !form->RechercheEnCours(); }));
        ASSERT_TRUE(Attendre([this] { return form->ButtonScrap->isEnabled(); }));
    }
    std::string Rapport() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        return Scrap("86194", "Développeur", 20, options);
    }
    QString Erreur(const std::string& message) const {
        return Q("ERREUR\n" + Regle() + "\n" + message + "\n");
    }

    std::unique_ptr<SiteFactice> site;
    std::unique_ptr<TForm1> form;
    QStringList messages;
    QStringList erreurs;
};

TEST_F(Fenetre, RechercheReussieAfficheLeRapportDepuisSonDebut) {
    Rechercher();
    EXPECT_EQ(form->MemoLog->toPlainText(), Q(RemplacerTout(Rapport(), "\r\n", "\n")));
    EXPECT_EQ(form->MemoLog->textCursor().position(), 0);
    EXPECT_TRUE(form->ButtonScrap->isEnabled());
    EXPECT_FALSE(form->ButtonAnnuler->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Fenetre, ErreursDeSaisie) {
    struct Cas {
        QString metier, commune;
        int distance;
        std::string message;
    } cas[] = {
        {"   ", "86194", 20, "Le métier est obligatoire."},
        {"   ", " ", 20, "Le code INSEE de la ville est obligatoire."},
        {"Développeur", "86194", 150, "La distance doit être comprise entre 0 et 100 km."},
    };
    for (const auto& c : cas) {
        form->EditMetier->setText(c.metier);
        form->EditCodeCommune->setText(c.commune);
        form->SpinDistance->selectAll();
        QTest::keyClicks(form->SpinDistance, QString::number(c.distance));
        ASSERT_EQ(form->SpinDistance->value(), c.distance);
        Rechercher();
        EXPECT_EQ(form->MemoLog->toPlainText(), Erreur(c.message)) << c.message;
    }
    EXPECT_TRUE(site->Requetes().empty());
}

TEST_F(Fenetre, CopieEtExportAvantToutRecherche) {
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{"Le mémo est vide.", "Aucune offre à exporter."}));
}

TEST_F(Fenetre, CopieDuRapportEnCRLF) {
    Rechercher();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q(Rapport()));
    EXPECT_EQ(messages, (QStringList{"Le contenu a été copié dans le presse-papiers."}));
}

TEST_F(Fenetre, ExportAvecBOMExtensionAjouteeEtEchecSansDegat) {
    Rechercher();
    QTemporaryDir dossier;
    QString propose;
    form->ChoisirFichier = [&](const QString& nom) {
        propose = nom;
        return dossier.filePath("offres");
    };
    QFile existant(dossier.filePath("offres.txt"));
    ASSERT_TRUE(existant.open(QIODevice::WriteOnly));
    existant.write("ancien contenu");
    existant.close();

    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(QRegularExpression(R"(^Offres_\d{4}-\d\d-\d\d_\d\d-\d\d\.txt$)").match(propose).hasMatch()) << propose.toStdString();
    ASSERT_TRUE(existant.open(QIODevice::ReadOnly));
    EXPECT_EQ(existant.readAll().toStdString(), "\xef\xbb\xbf" + Rapport());
    existant.close();
    EXPECT_EQ(messages, (QStringList{"Export terminé : " + dossier.filePath("offres.txt")}));

    // A target that cannot be replaced: it stays as it was, and the memo keeps its text.
    const QString avant = form->MemoLog->toPlainText();
    QFile protege("/proc/version");
    ASSERT_TRUE(protege.open(QIODevice::ReadOnly));
    const QByteArray contenu = protege.readAll();
    protege.close();
    form->ChoisirFichier = [](const QString&) { return QStringLiteral("/proc/version"); };
    messages.clear();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->MemoLog->toPlainText(), avant);
    ASSERT_TRUE(protege.open(QIODevice::ReadOnly));
    EXPECT_EQ(protege.readAll(), contenu);

    // A cancelled dialog does nothing.
    form->ChoisirFichier = [](const QString&) { return QString(); };
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Fenetre, Preselections) {
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(form->EditMetier->text(), "Agent administratif");
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->EditMetier->text(), "Développeur");
}

TEST_F(Fenetre, FiltresChoisisDansLAdresseEtLeRapport) {
    auto adresseEnvoyee = [this] {
        std::string derniere;
        for (const auto& requete : site->Requetes())
            if (requete.cible.starts_with("/offres/recherche?")) derniere = requete.cible;
        return derniere;
    };
    Rechercher();
    EXPECT_EQ(adresseEnvoyee(),
              "/offres/recherche?lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true&rayon=20&tri=0");

    for (QAction* action : form->MenuContrats->actions())
        if (action->data().toString() == "CDD" || action->data().toString() == "MIS") action->setChecked(true);
    EXPECT_EQ(form->ButtonContrats->text(), "Contrats : CDD, MIS");
    form->ComboDepuis->setCurrentIndex(form->ComboDepuis->findText("1 semaine"));
    form->ComboTri->setCurrentIndex(form->ComboTri->findText("Date"));
    form->ComboDomaine->setCurrentIndex(form->ComboDomaine->findText("Informatique / Télécommunication"));
    QTest::mouseClick(form->CheckFranceTravail, Qt::LeftButton, {}, QPoint(4, form->CheckFranceTravail->height() / 2));
    Rechercher();
    EXPECT_EQ(adresseEnvoyee(), "/offres/recherche?domaine=M18&emission=7&lieux=86194&motsCles=D%C3%A9veloppeur"
                                "&offresPartenaires=false&rayon=20&tri=1&typeContrat=CDD,MIS");
    EXPECT_TRUE(form->MemoLog->toPlainText().startsWith(
        "2 offre(s) trouvée(s)\nFiltres : CDD, MIS ; publiées depuis 7 jours ; tri par date ; "
        "domaine Informatique / Télécommunication ; offres France Travail uniquement\n\nOFFRE 1 SUR 2\n"))
        << form->MemoLog->toPlainText().left(300).toStdString();
}

TEST_F(Fenetre, AttenteDemandeeParLeSiteAfficheeDansLaLigneDEtat) {
    site->ServirSuite("/offres/recherche", {{.statut = 503, .entetes = {{"Retry-After", "1"}}},
                                            {.corps = PageDeResultats({"F1", "F2"})}});
    QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
    EXPECT_TRUE(Attendre([this] {
        return form->LabelProgression->text() == "Le site demande d'attendre : nouvel essai dans 1 s";
    }));
    ASSERT_TRUE(Attendre([this] { return form->ButtonScrap->isEnabled(); }));
    EXPECT_EQ(form->MemoLog->toPlainText(), Q(RemplacerTout(Rapport(), "\r\n", "\n")));
}

TEST_F(Fenetre, PendantUneRechercheLaFenetreRepondEtPeutAnnuler) {
    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(Attendre([this] { return site->NombreRequetes("/offres/recherche/detail/F2") == 1; }));
    ASSERT_TRUE(Attendre([this] { return form->LabelProgression->text() == "Offre 1 sur 2"; }));
    EXPECT_FALSE(form->ButtonScrap->isEnabled());
    EXPECT_TRUE(form->ButtonAnnuler->isEnabled());
    EXPECT_EQ(form->ProgressRecherche->value(), 1);

    // The other commands still work, on what the window shows.
    QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(form->EditMetier->text(), "Agent administratif");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Téléchargement des offres détaillées...\r\n");

    QTest::mouseClick(form->ButtonAnnuler, Qt::LeftButton);
    ASSERT_TRUE(Attendre([this] { return form->ButtonScrap->isEnabled(); }));
    EXPECT_TRUE(form->MemoLog->toPlainText().endsWith("Recherche interrompue : 1 offre(s) sur 2 traitée(s).\n"));
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 1u);
}

TEST_F(Fenetre, AnnulationPendantLaRechercheDesPages) {
    site->Servir("/offres/recherche", {.bloquer = true});
    QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(Attendre([this] { return site->NombreRequetes("/offres/recherche") == 1; }));
    QTest::mouseClick(form->ButtonAnnuler, Qt::LeftButton);
    ASSERT_TRUE(Attendre([this] { return form->ButtonScrap->isEnabled(); }));
    EXPECT_EQ(form->MemoLog->toPlainText(), Erreur("Recherche annulée."));
}

TEST_F(Fenetre, FermerPendantUneRechercheAttendLaFin) {
    site->Servir("/offres/recherche/detail/F1", {.bloquer = true});
    QTest::mouseClick(form->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(Attendre([this] { return site->NombreRequetes("/offres/recherche/detail/F1") == 1; }));
    form->close();
    EXPECT_FALSE(form->RechercheEnCours());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FenetreDisposition, NomsTextesEtPositionsDeConception) {
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), "Velmora 1.0");
    EXPECT_EQ(form.size(), QSize(1047, 742));
    struct Cas {
        const char* nom;
        QRect rect;
        QString texte;
    } cas[] = {
        {"EditMetier", {208, 165, 257, 23}, "Développeur"},
        {"EditCodeCommune", {264, 210, 121, 23}, "86194"},
        {"EditIdentifiant", {232, 349, 121, 23}, "4589793"},
        {"SpinDistance", {244, 277, 121, 24}, "20"},
    };
    for (const auto& c : cas) {
        auto* w = form.findChild<QWidget*>(c.nom);
        ASSERT_NE(w, nullptr) << c.nom;
        EXPECT_EQ(w->geometry(), c.rect) << c.nom;
    }
    // Buttons keep their designed place and grow only if the font needs it.
    EXPECT_EQ(form.ButtonScrap->geometry().topLeft(), QPoint(552, 123));
    EXPECT_EQ(form.ButtonScrap->text(), "Rechercher les offres par scraping");
    EXPECT_GE(form.ButtonScrap->width(), 289);
    EXPECT_EQ(form.Button1->text(), "Copier le résultat dans le presse-papier");
    EXPECT_EQ(form.Button3->text(), "Exporter en TXT");
    EXPECT_EQ(form.SpinDistance->maximum(), 10000);
    EXPECT_TRUE(form.MemoLog->isReadOnly());
    EXPECT_EQ(form.MemoLog->toPlainText(), "");
}

}  // namespace


namespace {

TEST_F(Fenetre, CompleteurDeCommuneLaisseLeCodeINSEE) {
    EXPECT_EQ(form->LabelCommune->text(), "Poitiers (86)");
    form->EditCodeCommune->clear();
    form->EditCodeCommune->setFocus();
    QTest::keyClicks(form->EditCodeCommune, "saint etien");
    QAbstractItemView* popup = form->CompleterCommune->popup();
    ASSERT_TRUE(Attendre([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), "Saint-Étienne (42) — 42218");
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(form->EditCodeCommune->text(), "42218");
    EXPECT_EQ(form->LabelCommune->text(), "Saint-Étienne (42)");

    Rechercher();
    EXPECT_NE(site->Requetes()[0].cible.find("lieux=42218&"), std::string::npos);

    // An unknown code shows no name and is sent as typed.
    form->EditCodeCommune->setText("99999");
    EXPECT_EQ(form->LabelCommune->text(), "");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
