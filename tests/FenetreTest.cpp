#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QFrame>
#include <QSet>
#include <QWidgetAction>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QSortFilterProxyModel>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QCompleter>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QListWidget>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <QTreeWidget>
#include <atomic>
#include <QHeaderView>
#include <functional>

#include "Commande.h"
#include "GestionCandidatures.h"
#include "Communes.h"
#include "ModeleOffres.h"
#include "OngletOffres.h"
#include "PanneauRecherches.h"
#include "RangeeFiltres.h"
#include "SQLiteDeTest.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "Textes.h"
#include "AccesFenetre.h"
#include "PresentateurSuivi.h"
#include "DialoguePieces.h"
#include "Mnemoniques.h"
#include "Composition.h"
#include "SessionRecherche.h"
#include "Unit1.h"
#include "VeilleSuivi.h"
#include "velmora-version.h"

using namespace velmora;

namespace {

QString Q(const std::string& texte) { return QString::fromUtf8(texte.c_str()); }

class Fenetre : public ::testing::Test {
protected:
    void SetUp() override {
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2"})});
        site->Servir("/offres/recherche/detail/F1", {.corps = PageDeDetail("F1", "Poste à Poitiers")});
        site->Servir("/offres/recherche/detail/F2", {.corps = PageDeDetail("F2", "Poste à Buxerolles")});
        Demarrer();
        form->Dialogues.AfficherMessage = [this](const QString& m) { messages << m; };
        form->Dialogues.AfficherErreur = [this](const QString& m) { erreurs << m; };
        form->Dialogues.ProposerAction = [this](const QString& m, const QString& action) {
            erreurs << m;
            actionsProposees << action;
            return false;
        };
        form->Dialogues.ConfirmerRemplacement = [this](const QString& chemin) {
            questions << chemin;
            return remplacer;
        };
        form->show();
        // The person has chosen to keep the form unfolded: these tests use it after each search.
        QWidget* focus = form->focusWidget();
        form->Replier(false);
        if (focus) focus->setFocus();
    }
    void TearDown() override {
        Arreter();
        site.reset();
    }

    // The program started on the local site, as at the person's start; and closed.
    void Demarrer() {
        OptionsRecherche options;
        options.siteBase = site->Base();
        app = std::make_unique<Composition>(options);
        form = &app->Fenetre();
        ui.emplace(*app);
    }
    void Arreter() {
        ui.reset();
        form = nullptr;
        app.reset();
    }

    void Rechercher() {
        QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().EnCours(); }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    }
    std::string Rapport() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        return Scrap("86194", "Développeur", 20, options);
    }

    std::unique_ptr<SiteFactice> site;
    std::unique_ptr<Composition> app;
    TForm1* form = nullptr;
    std::optional<AccesFenetre> ui;  // the window's own controls
    QStringList messages;
    QStringList erreurs;
    QStringList actionsProposees;  // what an error offered to do
    QStringList questions;  // files the window asked before replacing
    bool remplacer = true;
};

TEST_F(Fenetre, RechercheReussieAfficheLeRapportDepuisSonDebut) {
    Rechercher();
    EXPECT_EQ(ui->MemoLog->toPlainText(), Q(RemplacerTout(Rapport(), "\r\n", "\n")));
    EXPECT_EQ(ui->MemoLog->textCursor().position(), 0);
    EXPECT_TRUE(ui->ButtonScrap->isEnabled());
    EXPECT_FALSE(ui->ButtonAnnuler->isEnabled());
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
        ui->EditMetier->setText(c.metier);
        ui->EditCodeCommune->setText(c.commune);
        ui->SpinDistance->selectAll();
        QTest::keyClicks(ui->SpinDistance, QString::number(c.distance));
        ASSERT_EQ(ui->SpinDistance->value(), c.distance);
        Rechercher();
        // On the status line, whatever tab is in front; the last report stays.
        EXPECT_EQ(ui->LabelProgression->text(), Q(c.message));
        EXPECT_EQ(ui->MemoLog->toPlainText(), "");
    }
    EXPECT_TRUE(site->Requetes().empty());
}

// An error of the form leaves the last results as they were, and says so where it is seen.
TEST_F(Fenetre, UneErreurDuFormulaireNeTouchePasAuxResultats) {
    Rechercher();
    ASSERT_EQ(ui->Offres->rowCount(), 2);
    const QString rapport = ui->MemoLog->toPlainText();
    ui->OngletsResultat->setCurrentIndex(0);
    ui->EditCodeCommune->setText("zzzz");
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    const QString message = "Aucune commune ne correspond à « zzzz ».";
    EXPECT_EQ(ui->LabelProgression->text(), message);
    EXPECT_EQ(erreurs, QStringList{message});  // a message box: a screen reader reads it as an alert
    EXPECT_EQ(ui->Offres->rowCount(), 2);
    EXPECT_EQ(ui->MemoLog->toPlainText(), rapport);
    EXPECT_EQ(ui->OngletsResultat->currentIndex(), 0);
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 1u);
}

TEST_F(Fenetre, CopieEtExportAvantToutRecherche) {
    QTest::mouseClick(ui->Button1, Qt::LeftButton);
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{"Le mémo est vide.", "Aucune offre à exporter."}));
}

TEST_F(Fenetre, CopieDuRapportEnCRLF) {
    Rechercher();
    QTest::mouseClick(ui->Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q(Rapport()));
    EXPECT_EQ(messages, (QStringList{"Le contenu a été copié dans le presse-papiers."}));
}

TEST_F(Fenetre, ExportAvecBOMExtensionAjouteeEtEchecSansDegat) {
    Rechercher();
    QTemporaryDir dossier;
    QString propose;
    form->Dialogues.ChoisirFichier = [&](const QString& nom, QString&) {
        propose = nom;
        return dossier.filePath("offres");
    };
    QFile existant(dossier.filePath("offres.txt"));
    ASSERT_TRUE(existant.open(QIODevice::WriteOnly));
    existant.write("ancien contenu");
    existant.close();

    // Replacing an existing file is asked first, on the name really written; "Non" keeps it.
    remplacer = false;
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{dossier.filePath("offres.txt")});
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(existant.open(QIODevice::ReadOnly));
    EXPECT_EQ(existant.readAll(), "ancien contenu");
    existant.close();

    remplacer = true;
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_TRUE(QRegularExpression(R"(^Offres_\d{4}-\d\d-\d\d_\d\d-\d\d\.txt$)").match(propose).hasMatch()) << propose.toStdString();
    ASSERT_TRUE(existant.open(QIODevice::ReadOnly));
    EXPECT_EQ(existant.readAll().toStdString(), "\xef\xbb\xbf" + Rapport());
    existant.close();
    EXPECT_EQ(messages, (QStringList{"Export terminé : " + dossier.filePath("offres.txt")}));

    // A target that cannot be replaced: it stays as it was, and the memo keeps its text.
    const QString avant = ui->MemoLog->toPlainText();
    QFile protege("/proc/version");
    ASSERT_TRUE(protege.open(QIODevice::ReadOnly));
    const QByteArray contenu = protege.readAll();
    protege.close();
    form->Dialogues.ChoisirFichier = [](const QString&, QString&) { return QStringLiteral("/proc/version"); };
    messages.clear();
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ui->MemoLog->toPlainText(), avant);
    ASSERT_TRUE(protege.open(QIODevice::ReadOnly));
    EXPECT_EQ(protege.readAll(), contenu);

    // A cancelled dialog does nothing.
    form->Dialogues.ChoisirFichier = [](const QString&, QString&) { return QString(); };
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Fenetre, AProposDonneLaVersion) {
    QTest::mouseClick(ui->Panel1->findChild<QToolButton*>("ButtonAPropos"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Velmora ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("SQLite 3."));
}

TEST_F(Fenetre, Preselections) {
    QTest::mouseClick(ui->Button5, Qt::LeftButton);
    EXPECT_EQ(ui->EditMetier->text(), "Agent administratif");
    QTest::mouseClick(ui->Button4, Qt::LeftButton);
    EXPECT_EQ(ui->EditMetier->text(), "Développeur");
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

    for (QAction* action : ui->MenuContrats->actions())
        if (action->data().toString() == "CDD" || action->data().toString() == "MIS") action->setChecked(true);
    EXPECT_EQ(ui->ButtonContrats->text(), "Contrats : CDD, MIS");
    ui->ComboDepuis->setCurrentIndex(ui->ComboDepuis->findText("1 semaine"));
    ui->ComboTri->setCurrentIndex(ui->ComboTri->findText("Date"));
    ui->ComboDomaine->setCurrentIndex(ui->ComboDomaine->findText("Informatique / Télécommunication"));
    QTest::mouseClick(ui->CheckFranceTravail, Qt::LeftButton, {}, QPoint(4, ui->CheckFranceTravail->height() / 2));
    Rechercher();
    EXPECT_EQ(adresseEnvoyee(), "/offres/recherche?domaine=M18&emission=7&lieux=86194&motsCles=D%C3%A9veloppeur"
                                "&offresPartenaires=false&rayon=20&tri=1&typeContrat=CDD,MIS");
    EXPECT_TRUE(ui->MemoLog->toPlainText().startsWith(
        "2 offre(s) trouvée(s)\nFiltres : CDD, MIS ; publiées depuis 7 jours ; tri par date ; "
        "domaine Informatique / Télécommunication ; offres France Travail uniquement\n\nOFFRE 1 SUR 2\n"))
        << ui->MemoLog->toPlainText().left(300).toStdString();
}

TEST_F(Fenetre, AttenteDemandeeParLeSiteAfficheeDansLaLigneDEtat) {
    site->ServirSuite("/offres/recherche", {{.statut = 503, .entetes = {{"Retry-After", "1"}}},
                                            {.corps = PageDeResultats({"F1", "F2"})}});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return ui->LabelProgression->text() == "Le site demande d'attendre : nouvel essai dans 1 s";
    }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    EXPECT_EQ(ui->MemoLog->toPlainText(), Q(RemplacerTout(Rapport(), "\r\n", "\n")));
}

TEST_F(Fenetre, PendantUneRechercheLaFenetreRepondEtPeutAnnuler) {
    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return site->NombreRequetes("/offres/recherche/detail/F2") == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->LabelProgression->text() == "Offre 1 sur 2"; }));
    EXPECT_FALSE(ui->ButtonScrap->isEnabled());
    EXPECT_TRUE(ui->ButtonAnnuler->isEnabled());
    EXPECT_EQ(ui->ProgressRecherche->value(), 1);

    // The other commands still work, on what the window shows.
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    QTest::mouseClick(ui->Button5, Qt::LeftButton);
    EXPECT_EQ(ui->EditMetier->text(), "Agent administratif");
    QTest::mouseClick(ui->Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Téléchargement des offres détaillées...\r\n");

    QTest::mouseClick(ui->ButtonAnnuler, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    EXPECT_TRUE(ui->MemoLog->toPlainText().endsWith("Recherche interrompue : 1 offre(s) sur 2 traitée(s).\n"));
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 1u);
}

TEST_F(Fenetre, AnnulationPendantLaRechercheDesPages) {
    site->Servir("/offres/recherche", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return site->NombreRequetes("/offres/recherche") == 1; }));
    QTest::mouseClick(ui->ButtonAnnuler, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    // Nothing was read yet: a cancellation, not an error.
    EXPECT_EQ(ui->LabelProgression->text(), "Recherche annulée : 0 offres lues");
    EXPECT_FALSE(ui->MemoLog->toPlainText().contains("ERREUR"));
}

// Cancelling a few pages in keeps what was read, in the table and the report.
// A window that leaves the table fewer than 15 rows folds the form after a
// search and says how to unfold it; once the person has folded or unfolded
// it, it stays as they left it.
TEST(FenetrePetite, LeFormulaireSeReplieSaufChoixDeLaPersonne) {
    SiteFactice site;
    site.Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2"})});
    site.ServirParDefaut([](const std::string& chemin) {
        return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste à Poitiers")};
    });
    for (const int hauteur : {650, 1000}) {
        OptionsRecherche options;
        options.siteBase = site.Base();
        Composition app(options);
        TForm1& form = app.Fenetre();
        form.Dialogues.AfficherMessage = [](const QString&) {};
        form.show();
        form.resize(1100, hauteur);
        QCoreApplication::processEvents();
        auto rechercher = [&] {
            QTest::mouseClick(Acces(app).ButtonScrap, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !app.Session().EnCours() && Acces(app).ButtonScrap->isEnabled(); }));
        };
        rechercher();
        const bool replie = hauteur < 1000;
        EXPECT_EQ(Acces(app).ButtonDeplier->isVisibleTo(&form), replie) << hauteur;
        EXPECT_EQ(Acces(app).LabelProgression->text().endsWith(" Formulaire replié : Alt+R pour le déplier."), replie) << hauteur;
        if (!replie) continue;
        EXPECT_GE(Acces(app).Onglet->LignesVisibles(), 15);
        QTest::mouseClick(Acces(app).ButtonDeplier, Qt::LeftButton);  // the person unfolds it (Alt+R)
        ASSERT_TRUE(Acces(app).ButtonScrap->isVisibleTo(&form));
        rechercher();
        EXPECT_TRUE(Acces(app).ButtonScrap->isVisibleTo(&form));
    }
}

TEST_F(Fenetre, AnnulerGardeLesOffresLues) {
    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    app->Session().OptionsMoteur.http.delaiReponse = std::chrono::milliseconds(60000);
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 1; }));  // F1 read, F2 still awaited
    form->Action(Commande::Annuler)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    const QString rapport = ui->MemoLog->toPlainText();
    EXPECT_TRUE(rapport.startsWith("2 offre(s) trouvée(s)\n")) << rapport.toStdString();
    EXPECT_EQ(rapport.count("OFFRE "), 1) << rapport.toStdString();
    EXPECT_TRUE(rapport.endsWith("Recherche interrompue : 1 offre(s) sur 2 traitée(s).\n")) << rapport.toStdString();
    EXPECT_EQ(ui->Offres->rowCount(), 1);
    EXPECT_EQ(ui->LabelProgression->text(), "Recherche annulée : 1 offre lue.");
}

TEST_F(Fenetre, FermerPendantUneRechercheAttendLaFin) {
    site->Servir("/offres/recherche/detail/F1", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return site->NombreRequetes("/offres/recherche/detail/F1") == 1; }));
    form->close();
    EXPECT_FALSE(app->Session().EnCours());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Sets its flag when the thread that made it ends.
struct TemoinDeFil {
    std::atomic<bool>* fini = nullptr;
    ~TemoinDeFil() {
        if (fini) *fini = true;
    }
};

// The thread that ran a search has wholly ended, its thread-local clean-up
// included, once the window shows the end or closes: OpenSSL's exit handler
// frees the same per-thread state and must never run beside it.
TEST_F(Fenetre, LeFilDeLaRechercheAFiniQuandLaFinSAfficheOuALaFermeture) {
    std::atomic<bool> fini{false};
    app->Session().OptionsMoteur.crochet = [&fini](const Progression&) {
        thread_local TemoinDeFil temoin;
        temoin.fini = &fini;
        return Suite::Continuer;
    };
    Rechercher();
    EXPECT_TRUE(fini);

    fini = false;
    site->Servir("/offres/recherche/detail/F1", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return site->NombreRequetes("/offres/recherche/detail/F1") == 2; }));
    form->close();
    EXPECT_TRUE(fini);
}

// The controls a person sees and uses under `racine`: not the containers that lay them out,
// nor the parts of a control (a spin box's field).
std::vector<QWidget*> ControlesVisibles(QWidget* racine) {
    auto controle = [](QWidget* w) {
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w);
    };
    std::vector<QWidget*> controles;
    for (QWidget* w : racine->findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && controle(w) && !controle(w->parentWidget())) controles.push_back(w);
    return controles;
}

TEST(FenetreDisposition, NomsTextesEtOrdreDeConception) {
    Composition app;
    TForm1& form = app.Fenetre();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Velmora 1.0");
    // The design size where the screen allows it.
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    if (ecran.width() >= 1100 && ecran.height() >= 800) {
        EXPECT_EQ(form.size(), QSize(1047, 742));
    }
    EXPECT_EQ(Acces(app).EditMetier->text(), "Développeur");
    EXPECT_EQ(Acces(app).EditCodeCommune->text(), "86194");
    EXPECT_EQ(Acces(app).EditIdentifiant->text(), "4589793");
    EXPECT_EQ(Acces(app).SpinDistance->value(), 20);
    EXPECT_EQ(Acces(app).SpinDistance->maximum(), 10000);
    EXPECT_EQ(Acces(app).ButtonScrap->text(), "Rechercher les offres par scraping");
    EXPECT_EQ(Acces(app).Button1->text(), "Copier le résultat dans le presse-papier");
    EXPECT_EQ(Acces(app).Button3->text(), "Exporter en TXT");
    EXPECT_TRUE(Acces(app).MemoLog->isReadOnly());
    EXPECT_EQ(Acces(app).MemoLog->toPlainText(), "");
    // As designed: each label on the left of its field, the fields from the top in the form's order,
    // the commands in a column on the right of them, the filters under both.
    auto place = [&form](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    const std::pair<QLabel*, QWidget*> lignes[] = {{Acces(app).Label2, Acces(app).EditMetier}, {Acces(app).Label5, Acces(app).EditCodeCommune},
                                                   {Acces(app).Label4, Acces(app).SpinDistance}, {Acces(app).Label3, Acces(app).EditIdentifiant}};
    for (size_t i = 0; i < std::size(lignes); ++i) {
        const auto [etiquette, champ] = lignes[i];
        EXPECT_EQ(etiquette->buddy(), champ);
        EXPECT_LT(place(etiquette).right(), place(champ).left());
        EXPECT_TRUE(place(etiquette).center().y() >= place(champ).top() && place(etiquette).center().y() <= place(champ).bottom());
        if (i > 0) {
            EXPECT_GT(place(champ).top(), place(lignes[i - 1].second).bottom());
        }
        EXPECT_LT(place(champ).right(), place(Acces(app).ButtonScrap).left());
    }
    EXPECT_LT(place(Acces(app).Label1).bottom(), place(Acces(app).Button4).top());
    EXPECT_LT(place(Acces(app).ButtonScrap).bottom(), place(Acces(app).Button3).top());
    EXPECT_LT(place(Acces(app).Button3).bottom(), place(Acces(app).Button1).top());
    EXPECT_LT(place(Acces(app).ButtonScrap).right(), place(Acces(app).ButtonAnnuler).left());
    EXPECT_GT(place(Acces(app).PanelFiltres).top(), std::max(place(Acces(app).Button1).bottom(), place(Acces(app).EditIdentifiant).bottom()));
}

// Every screen people have (1366×768 at 100, 125 and 150 %, 1920×1080 at
// 150 %, a netbook), each with Windows' text 25 % and 50 % larger: at the
// room such a screen leaves a window, the window fits; the form's controls
// lie inside the window once scrolled to, none over another; the tabs and
// the status line are inside; after a search has folded the form, the table
// shows as many rows as people need to work.
TEST(FenetreDisposition, ChaqueEcranEtChaqueTailleDeTexte) {
    struct Ecran {
        const char* nom;
        QSize logique;  // the screen at its scale, in Qt's pixels
        int lignes;     // the table's rows at least, text at its size
    } ecrans[] = {{"1366x768", {1366, 768}, 15}, {"1366x768-125", {1093, 614}, 10}, {"1366x768-150", {911, 512}, 8},
                  {"1920x1080-150", {1280, 720}, 15}, {"1024x600", {1024, 600}, 5}};
    for (int pixels : {12, 15, 18}) {  // the window's text, +25 %, +50 %
        qApp->setStyleSheet(pixels == 12 ? QString() : QStringLiteral("* { font-size: %1px; }").arg(pixels));
        for (const Ecran& e : ecrans) {
            const std::string cas = std::string(e.nom) + " " + std::to_string(pixels) + " px";
            const QSize place = e.logique - QSize(16, 48);  // the title bar and the borders
            Composition app;
            TForm1& form = app.Fenetre();
            form.show();
            form.resize(place);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            QCoreApplication::processEvents();
            EXPECT_LE(form.minimumWidth(), place.width()) << cas;
            EXPECT_LE(form.minimumHeight(), place.height()) << cas;
            EXPECT_EQ(form.size(), place) << cas;

            auto* defilement = form.findChild<QScrollArea*>("DefilementFormulaire");
            ASSERT_NE(defilement, nullptr);
            auto vue = [&] { return QRect(defilement->viewport()->mapTo(&form, QPoint(0, 0)), defilement->viewport()->size()); };
            EXPECT_TRUE(form.rect().contains(vue())) << cas;
            std::vector<std::pair<QWidget*, QRect>> places;  // in the form's own coordinates
            const std::vector<QWidget*> controles = ControlesVisibles(Acces(app).Panel1);
            EXPECT_GT(controles.size(), 20u) << cas;
            for (QWidget* controle : controles) {
                const QString nom = controle->objectName().isEmpty() ? controle->accessibleName() : controle->objectName();
                const QPoint centre = controle->mapTo(Acces(app).Panel1, controle->rect().center());
                defilement->ensureVisible(centre.x(), centre.y(), controle->width() / 2 + 1, controle->height() / 2 + 1);
                QCoreApplication::processEvents();
                const QRect montre(controle->mapTo(&form, QPoint(0, 0)), controle->size());
                EXPECT_TRUE(vue().contains(montre)) << cas << " " << nom.toStdString() << " " << montre.x() << "," << montre.y()
                                                    << " " << montre.width() << "x" << montre.height();
                EXPECT_GE(controle->width(), controle->minimumSizeHint().width()) << cas << " " << nom.toStdString();
                const QRect dansLeFormulaire(controle->mapTo(Acces(app).Panel1, QPoint(0, 0)), controle->size());
                for (const auto& [autre, placeAutre] : places)
                    EXPECT_FALSE(dansLeFormulaire.intersects(placeAutre)) << cas << " " << nom.toStdString() << " / "
                                                                          << autre->objectName().toStdString();
                places.emplace_back(controle, dansLeFormulaire);
            }
            for (QWidget* bord : {static_cast<QWidget*>(Acces(app).OngletsResultat->tabBar()), static_cast<QWidget*>(Acces(app).LabelProgression)})
                EXPECT_TRUE(form.rect().contains(QRect(bord->mapTo(&form, QPoint(0, 0)), bord->size()))) << cas;

            // The table as a search leaves it: the form folded where it would leave fewer than 15 rows.
            Acces(app).OngletsResultat->setCurrentWidget(Acces(app).Onglet);
            QCoreApplication::processEvents();
            if (Acces(app).Onglet->LignesVisibles() < 15) form.Replier(true, false);
            QCoreApplication::processEvents();
            for (QWidget* controle : ControlesVisibles(Acces(app).Onglet)) {
                const QRect ici(controle->mapTo(&form, QPoint(0, 0)), controle->size());
                EXPECT_TRUE(form.rect().contains(ici)) << cas << " " << controle->metaObject()->className();
                EXPECT_GE(controle->width(), controle->minimumSizeHint().width()) << cas << " " << controle->metaObject()->className();
            }
            if (pixels == 12) {
                EXPECT_GE(Acces(app).Onglet->LignesVisibles(), e.lignes) << cas;
            }
            if (pixels == 12 && e.logique.width() >= 1280) {
                QTableView* table = Acces(app).TableOffres;
                EXPECT_TRUE(QTest::qWaitFor([table] { return 3 * table->columnWidth(ModeleOffres::Intitule) >= table->viewport()->width(); }))
                    << cas << " " << table->columnWidth(ModeleOffres::Intitule) << " sur " << table->viewport()->width();
            }
        }
    }
    qApp->setStyleSheet(QString());
}

}  // namespace


namespace {

TEST_F(Fenetre, CompleteurDeCommuneLaisseLeCodeINSEE) {
    EXPECT_EQ(ui->LabelCommune->text(), "Poitiers (86)");
    ui->EditCodeCommune->clear();
    ui->EditCodeCommune->setFocus();
    QTest::keyClicks(ui->EditCodeCommune, "saint etien");
    QAbstractItemView* popup = ui->CompleterCommune->popup();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), "Saint-Étienne (42) — 42218");
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(ui->EditCodeCommune->text(), "42218");
    EXPECT_EQ(ui->LabelCommune->text(), "Saint-Étienne (42)");

    Rechercher();
    EXPECT_NE(site->Requetes()[0].cible.find("lieux=42218&"), std::string::npos);

    // An unknown code shows no name and is sent as typed.
    ui->EditCodeCommune->setText("99999");
    EXPECT_EQ(ui->LabelCommune->text(), "");
}

}  // namespace

namespace {

// A small screen (1366×768 at 150 %, a netbook's 1024×600; CTest runs this
// again on each), the window shown as at start: it fits the screen, the
// results keep five lines, and every control of the form and of the filter
// row is brought into view whole by the form's scrolling, over no other control.
TEST(FenetrePetitEcran, LaFenetreTientEtChaqueControleSeMontre) {
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    if (ecran.width() >= 1047 + 16 && ecran.height() >= 742 + 48) GTEST_SKIP() << "écran assez grand pour le formulaire entier";
    Composition app;
    TForm1& form = app.Fenetre();
    form.Afficher();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(ecran.contains(form.frameGeometry())) << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    EXPECT_GE(Acces(app).MemoLog->height(), 5 * Acces(app).MemoLog->fontMetrics().lineSpacing());
    auto* defilement = form.findChild<QScrollArea*>("DefilementFormulaire");
    ASSERT_NE(defilement, nullptr);
    auto vue = [&] { return QRect(defilement->viewport()->mapTo(&form, QPoint(0, 0)), defilement->viewport()->size()); };
    EXPECT_TRUE(form.rect().contains(vue()));
    std::vector<std::pair<QWidget*, QRect>> places;  // in the form's own coordinates
    for (QWidget* controle : ControlesVisibles(Acces(app).Panel1)) {
        const QPoint centre = controle->mapTo(Acces(app).Panel1, controle->rect().center());
        defilement->ensureVisible(centre.x(), centre.y(), controle->width() / 2 + 1, controle->height() / 2 + 1);
        QCoreApplication::processEvents();
        const QRect montre(controle->mapTo(&form, QPoint(0, 0)), controle->size());
        EXPECT_TRUE(vue().contains(montre)) << controle->objectName().toStdString() << " " << montre.x() << "," << montre.y()
                                            << " " << montre.width() << "x" << montre.height() << " dans " << vue().y() << "+"
                                            << vue().height();
        const QRect place(controle->mapTo(Acces(app).Panel1, QPoint(0, 0)), controle->size());
        for (const auto& [autre, placeAutre] : places)
            EXPECT_FALSE(place.intersects(placeAutre)) << controle->objectName().toStdString() << " / "
                                                        << autre->objectName().toStdString();
        places.emplace_back(controle, place);
    }
    EXPECT_GT(places.size(), 20u);

    // The view and its filters above the table: all of them inside the window,
    // none narrower than it needs (the row goes on to another line instead).
    OngletOffres* onglet = Acces(app).Onglet;
    Acces(app).OngletsResultat->setCurrentWidget(onglet);
    ASSERT_TRUE(QTest::qWaitFor([onglet] { return onglet->isVisible(); }));
    QCoreApplication::processEvents();
    const auto o = Pair(*onglet);
    for (QWidget* controle : std::initializer_list<QWidget*>{o.LabelVue, o.ComboVue, o.LabelFiltre, o.EditFiltreOffres,
                                                             o.CheckNouvelles, o.CheckSansEcartees, o.LabelSalaireMin,
                                                             o.SpinSalaireMin, o.CheckSansSalaire}) {
        if (!controle->isVisible()) continue;  // the suivi's views, without a suivi
        const QRect place(controle->mapTo(&form, QPoint(0, 0)), controle->size());
        EXPECT_TRUE(form.rect().contains(place)) << controle->metaObject()->className() << " " << place.x() << "+" << place.width();
        EXPECT_GE(controle->width(), controle->minimumSizeHint().width()) << controle->metaObject()->className();
    }
}

}  // namespace

namespace {

// The window as people use it, with the keyboard. Real focus needs a real X
// server: these run under xvfb-run (see tests/CMakeLists.txt) and are skipped offscreen.
class FenetreReelle : public Fenetre {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "demande un vrai serveur X (xvfb-run)";
        Fenetre::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Types into the commune field with the keyboard, as a person would.
    QAbstractItemView* Taper(const QString& texte) {
        ui->EditCodeCommune->setFocus();
        ui->EditCodeCommune->selectAll();
        QTest::keyClick(ui->EditCodeCommune, Qt::Key_Backspace);
        QTest::keyClicks(ui->EditCodeCommune, texte);
        QAbstractItemView* popup = ui->CompleterCommune->popup();
        EXPECT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        return popup;
    }
    size_t Recherches() const { return site->NombreRequetes("/offres/recherche"); }
};

TEST_F(FenetreReelle, ChoixAuClavierLaisseLeCodeEtNeLancePasLaRecherche) {
    QAbstractItemView* popup = Taper("saint etienne");
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), "Saint-Étienne (42) — 42218");
    // As wide as its longest suggestion.
    EXPECT_GE(popup->width(), popup->sizeHintForColumn(0));
    // While the list is open the keyboard goes to it, as X sends it.
    ASSERT_EQ(QApplication::activePopupWidget(), popup);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(ui->EditCodeCommune->text(), "42218");
    EXPECT_EQ(ui->LabelCommune->text(), "Saint-Étienne (42)");
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->Session().EnCours());  // that Entrée only chose (a search starts at once)
    EXPECT_EQ(Recherches(), 0u);

    QTest::keyClick(ui->EditCodeCommune, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Recherches() == 1; }));
    EXPECT_NE(site->Requetes()[0].cible.find("lieux=42218&"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    // At the end the results take the focus, and their name says how many offers were read.
    EXPECT_EQ(QApplication::focusWidget(), ui->TableOffres);
    EXPECT_EQ(ui->TableOffres->accessibleName(), "Offres : 2 offres lues");
}

TEST_F(FenetreReelle, ChoixALaSouris) {
    QAbstractItemView* popup = Taper("poitiers");
    const QModelIndex premiere = popup->model()->index(0, 0);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(premiere).center());
    EXPECT_EQ(ui->EditCodeCommune->text(), "86194");
    EXPECT_EQ(ui->LabelCommune->text(), "Poitiers (86)");
}

// With the suggestion list open, one click on the button or one Entrée
// searches with the typed text resolved; Échap closes the list and nothing more.
TEST_F(FenetreReelle, LaListeDesCommunesNeMangePasLaPremiereAction) {
    struct Cas {
        const char* nom;
        std::function<void(QAbstractItemView*)> action;
    } cas[] = {
        {"clic sur Rechercher", [this](QAbstractItemView*) { QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton); }},
        {"Entrée", [](QAbstractItemView* liste) { QTest::keyClick(liste, Qt::Key_Return); }},
    };
    size_t recherches = 0;
    for (const Cas& c : cas) {
        QAbstractItemView* liste = Taper("86000");
        ASSERT_TRUE(liste->isVisible()) << c.nom;
        c.action(liste);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recherches() == recherches + 1; })) << c.nom;
        ++recherches;
        std::string adresse;
        for (const auto& requete : site->Requetes())
            if (requete.cible.starts_with("/offres/recherche?")) adresse = requete.cible;
        EXPECT_NE(adresse.find("lieux=86194&"), std::string::npos) << c.nom;
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    }

    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(site->AttendreRequete("/offres/recherche/detail/F2"));
    QAbstractItemView* liste = Taper("poitiers");
    QTest::keyClick(liste, Qt::Key_Escape);
    EXPECT_FALSE(liste->isVisible());
    QCoreApplication::processEvents();
    // The run goes on: a stop would have turned "Annuler" off at once.
    EXPECT_TRUE(app->Session().EnCours());
    EXPECT_TRUE(ui->ButtonAnnuler->isEnabled());
    QTest::keyClick(ui->EditCodeCommune, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
}

TEST_F(FenetreReelle, EntreeLanceEchapAnnuleEtLeFocusResteEnPlace) {
    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    ui->EditMetier->setFocus();
    QTest::keyClick(ui->EditMetier, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return site->NombreRequetes("/offres/recherche/detail/F2") == 1; }));
    EXPECT_TRUE(app->Session().EnCours());
    EXPECT_EQ(QApplication::focusWidget(), ui->EditMetier);
    EXPECT_FALSE(ui->EditCodeCommune->hasSelectedText());
    QTest::keyClick(ui->EditMetier, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    EXPECT_TRUE(ui->MemoLog->toPlainText().contains("Recherche interrompue"));

    // A click on the button leaves the focus in the field too.
    ui->SpinDistance->setFocus();
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), ui->SpinDistance);
    form->Action(Commande::Annuler)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
}

// A window too short for the form: an Alt letter brings its field into view, not only Tab.
TEST_F(FenetreReelle, UneLettreAltMontreSonChamp) {
    form->resize(form->width(), form->minimumHeight());
    ui->EditMetier->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->EditMetier->hasFocus(); }));
    for (auto [touche, champ] : {std::pair<Qt::Key, QWidget*>{Qt::Key_N, ui->EditIdentifiant}, {Qt::Key_M, ui->EditMetier}}) {
        QTest::keyClick(form, touche, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); })) << champ->objectName().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([champ] { return champ->visibleRegion().boundingRect().height() == champ->height(); }))
            << champ->objectName().toStdString();
    }
}

}  // namespace

namespace {

TEST_F(Fenetre, NomSansChoixResoluOuListeOuMessage) {
    struct Cas {
        QString saisie;
        QString champApres;
        bool recherche;
        QString debutMemo;
    } cas[] = {
        {"Poitiers", "86194", true, ""},
        {"86000", "86194", true, ""},
        {"Saint-Denis", "Saint-Denis", false, "Plusieurs communes correspondent : choisissez-en une."},
        {"Zzqxwv", "Zzqxwv", false, "Aucune commune ne correspond à « Zzqxwv »."},
    };
    for (const auto& c : cas) {
        const size_t avant = site->NombreRequetes("/offres/recherche");
        ui->EditCodeCommune->setText(c.saisie);
        QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
        EXPECT_EQ(ui->EditCodeCommune->text(), c.champApres) << c.saisie.toStdString();
        EXPECT_EQ(site->NombreRequetes("/offres/recherche"), avant + (c.recherche ? 1 : 0)) << c.saisie.toStdString();
        if (!c.debutMemo.isEmpty()) {
            EXPECT_EQ(ui->LabelProgression->text(), c.debutMemo) << c.saisie.toStdString();
        }
    }
    EXPECT_EQ(erreurs, QStringList{"Aucune commune ne correspond à « Zzqxwv »."});
    // Several communes: their list opens, for a choice.
    ui->EditCodeCommune->setText("Saint-Denis");
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    EXPECT_EQ(ui->CompleterCommune->completionCount(),
              static_cast<int>(ResoudreCommune("Saint-Denis").candidates.size()));
    EXPECT_GE(ui->CompleterCommune->completionCount(), 2);
    EXPECT_EQ(ui->LabelProgression->text(), "Plusieurs communes correspondent : choisissez-en une.");
}

TEST_F(Fenetre, TableDesOffresRempliePendantLaRechercheTrieeFiltreeOuverte) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2", "F3"})});
    site->Servir("/offres/recherche/detail/F2", {.corps = PageDeDetail("F2", "Poste à Buxerolles")});
    site->Servir("/offres/recherche/detail/F3", {.bloquer = true});
    app->Session().OptionsMoteur.http.delaiReponse = std::chrono::milliseconds(60000);
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    // Rows appear as offers are read, before the run ends.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 2; }));
    EXPECT_TRUE(app->Session().EnCours());
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (2)");
    EXPECT_EQ(ui->OngletsResultat->currentIndex(), 0);
    form->Action(Commande::Annuler)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));

    site->Servir("/offres/recherche/detail/F3", {.statut = 404});
    Rechercher();
    QAbstractItemModel* vue = ui->TableOffres->model();
    ASSERT_EQ(vue->rowCount(), 3);
    EXPECT_EQ(vue->index(0, 0).data().toString(), "F1");
    EXPECT_EQ(vue->index(0, 1).data().toString(), "Poste F1");
    EXPECT_EQ(vue->index(0, 2).data().toString(), "ENTREPRISE F1");
    EXPECT_EQ(vue->index(0, 3).data().toString(), "86 - POITIERS");
    EXPECT_EQ(vue->index(0, 4).data().toString(), "CDI");
    EXPECT_EQ(vue->headerData(0, Qt::Horizontal).toString(), "N°");
    EXPECT_EQ(vue->headerData(1, Qt::Horizontal).toString(), "Intitulé");
    EXPECT_EQ(vue->index(0, ModeleOffres::Publiee).data().toString(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(vue->index(0, ModeleOffres::Publiee).data(Qt::ToolTipRole).toString(), "Publié aujourd'hui");
    // A failed offer says why in plain words, its error in a tooltip and in the pane; the tab counts it.
    EXPECT_EQ(vue->index(2, ModeleOffres::Etat).data().toString(), "Offre retirée du site");
    EXPECT_TRUE(vue->index(2, ModeleOffres::Etat).data(Qt::ToolTipRole).toString().startsWith("Erreur HTTP 404"));
    EXPECT_FALSE(ui->TableOffres->isColumnHidden(ModeleOffres::Etat));  // shown only when an offer failed
    EXPECT_EQ(vue->index(0, ModeleOffres::Etat).data().toString(), "");
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (2, 1 en échec)");
    ui->TableOffres->setCurrentIndex(vue->index(2, 0));
    EXPECT_TRUE(ui->TexteOffre->toPlainText().startsWith("Offre retirée du site\n\nOffre n° F3\nErreur pendant le "
                                                          "téléchargement : Erreur HTTP 404"));
    // The first row is selected when the results arrive; the pane shows the company, contract and place.
    ui->TableOffres->setCurrentIndex(vue->index(0, 0));
    EXPECT_EQ(Pair(*ui->Onglet).LabelDetailsOffre->text(), "ENTREPRISE F1 · CDI · 86 - POITIERS");

    // A click on a header sorts; a second one reverses.
    QHeaderView* entetes = ui->TableOffres->horizontalHeader();
    QTest::mouseClick(entetes->viewport(), Qt::LeftButton, {}, QPoint(entetes->sectionViewportPosition(2) + 5, 5));
    QTest::mouseClick(entetes->viewport(), Qt::LeftButton, {}, QPoint(entetes->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(vue->index(0, 2).data().toString(), "ENTREPRISE F3");

    // The filter ignores case and accents, over every column.
    QTest::keyClicks(ui->EditFiltreOffres, "entreprise f2");
    ASSERT_EQ(vue->rowCount(), 1);
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (1 sur 3)");
    ui->EditFiltreOffres->clear();
    QTest::keyClicks(ui->EditFiltreOffres, "POITIÈRS");
    EXPECT_EQ(vue->rowCount(), 3);
    ui->EditFiltreOffres->setText("f2");

    // Selecting shows the text; double-click or Entrée opens the offer's page.
    QList<QUrl> ouvertes;
    form->Dialogues.OuvrirLien = [&](const QUrl& adresse) {
        ouvertes << adresse;
        return true;
    };
    ui->TableOffres->setCurrentIndex(vue->index(0, 0));
    EXPECT_TRUE(ui->TexteOffre->toPlainText().contains("Poste à Buxerolles"));
    const QRect cellule = ui->TableOffres->visualRect(vue->index(0, 0));
    QTest::mouseClick(ui->TableOffres->viewport(), Qt::LeftButton, {}, cellule.center());  // the press a double-click follows
    QTest::mouseDClick(ui->TableOffres->viewport(), Qt::LeftButton, {}, cellule.center());
    EXPECT_EQ(ouvertes.size(), 1);
    ui->TableOffres->setFocus();
    QTest::keyClick(ui->TableOffres, Qt::Key_Return);
    const QUrl attendue(Q(site->Base() + "/offres/recherche/detail/F2"));
    EXPECT_EQ(ouvertes, (QList<QUrl>{attendue, attendue}));
}

TEST_F(Fenetre, ExportCSVEtJSONSelonLeFiltreDuDialogue) {
    Rechercher();
    QTemporaryDir dossier;
    for (auto [filtre, extension] : {std::pair{"Tableur CSV (*.csv)", ".csv"}, {"JSON (*.json)", ".json"}}) {
        form->Dialogues.ChoisirFichier = [&, filtre = QString(filtre)](const QString&, QString& choisi) {
            choisi = filtre;
            return dossier.filePath("offres");
        };
        QTest::mouseClick(ui->Button3, Qt::LeftButton);
        QFile fichier(dossier.filePath(QStringLiteral("offres") + extension));
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << extension;
        const QByteArray contenu = fichier.readAll();
        if (QString(extension) == ".csv") {
            EXPECT_TRUE(contenu.startsWith("\xEF\xBB\xBFNuméro;Intitulé;Entreprise;"));
            EXPECT_TRUE(contenu.contains("\r\nF2;Poste F2;ENTREPRISE F2;86 - POITIERS;CDI;Temps plein;;Publié aujourd'hui;;"));
        } else {
            auto document = nlohmann::json::parse(contenu.toStdString());
            EXPECT_EQ(document["offres"].size(), 2u);
            EXPECT_EQ(document["criteres"]["metier"], "Développeur");
        }
    }
    EXPECT_EQ(messages.size(), 2);
}

// The menu bar's "Fichier" commands, triggered as a person chooses them:
// each export proposes its own kind and writes it; none touches the form.
TEST_F(Fenetre, LesExportsDuMenuFichierExportent) {
    Rechercher();
    QTemporaryDir dossier;
    QMenu* fichier = nullptr;
    for (QAction* menu : form->menuBar()->actions())
        if (menu->text() == "&Fichier") fichier = menu->menu();
    ASSERT_NE(fichier, nullptr);
    const QString metier = ui->EditMetier->text();
    const struct {
        const char* commande;
        const char* filtre;
        const char* extension;
    } cas[] = {{"Exporter en &TXT…", "Texte (*.txt)", ".txt"},
               {"Exporter en &CSV…", "Tableur CSV (*.csv)", ".csv"},
               {"Exporter en &JSON…", "JSON (*.json)", ".json"}};
    for (const auto& c : cas) {
        QAction* action = nullptr;
        for (QAction* a : fichier->actions())
            if (a->text() == QString::fromUtf8(c.commande)) action = a;
        ASSERT_NE(action, nullptr) << c.commande;
        QString propose, filtreDuDialogue;
        form->Dialogues.ChoisirFichier = [&](const QString& nom, QString& filtre) {
            propose = nom;
            filtreDuDialogue = filtre;
            return dossier.filePath("offres");
        };
        action->trigger();
        EXPECT_EQ(filtreDuDialogue, QString::fromUtf8(c.filtre)) << c.commande;
        EXPECT_TRUE(propose.endsWith(c.extension)) << propose.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dossier.filePath(QStringLiteral("offres") + c.extension))) << c.commande;
        EXPECT_EQ(ui->EditMetier->text(), metier) << c.commande;
    }
}

// Tab goes round the whole window once and comes back, whatever tab is in
// front: as the screen reads, with no trap in the table or the report.
TEST_F(Fenetre, OrdreDeTabulationCommeLEcranSeLit) {
    Rechercher();
    QTabBar* onglets = ui->OngletsResultat->tabBar();
    const std::vector<QWidget*> formulaire = {
        ui->EditMetier,     ui->EditCodeCommune, ui->SpinDistance, ui->EditIdentifiant, ui->ButtonAfficher,
        ui->ButtonScrap,    ui->Button3,         ui->Button1,      ui->ButtonSuivi,     ui->Panel1->findChild<QWidget*>("ButtonAPropos"),
        ui->ButtonReplier,
        ui->ButtonContrats, ui->ComboDepuis,     ui->ComboTri,     ui->ComboDomaine,    ui->CheckFranceTravail,
        onglets};
    struct Cas {
        int onglet;
        std::vector<QWidget*> resultats;
    } cas[] = {{0, {ui->EditFiltreOffres, Pair(*ui->Onglet).SpinSalaireMin, ui->TableOffres, ui->TexteOffre}}, {1, {ui->MemoLog}}};
    for (const Cas& c : cas) {
        ui->OngletsResultat->setCurrentIndex(c.onglet);
        std::vector<QWidget*> attendu = formulaire;
        attendu.insert(attendu.end(), c.resultats.begin(), c.resultats.end());
        attendu.insert(attendu.end(), {ui->Button4, ui->Button5, ui->EditMetier});
        ui->EditMetier->setFocus();
        std::vector<QWidget*> visites = {form->focusWidget()};
        for (size_t i = 1; i < attendu.size() && visites.back(); ++i) {
            QTest::keyClick(visites.back(), Qt::Key_Tab);
            visites.push_back(form->focusWidget());
        }
        for (size_t i = 0; i < attendu.size(); ++i)
            EXPECT_EQ(visites[i], attendu[i]) << "onglet " << c.onglet << ", rang " << i << " : "
                                              << (visites[i] ? visites[i]->objectName().toStdString() : "aucun");
    }
}

TEST_F(Fenetre, UneOffreParSonNumero) {
    site->Servir("/offres/recherche/detail/F1", {.corps = PageDeDetail("F1", "Poste à Poitiers")});
    ui->EditIdentifiant->setText(" f1 ");
    ui->EditIdentifiant->setFocus();
    QTest::mouseClick(ui->ButtonAfficher, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    OptionsRecherche options;
    options.siteBase = site->Base();
    EXPECT_EQ(ui->MemoLog->toPlainText(), Q(RemplacerTout(LireOffre("F1", options).rapport, "\r\n", "\n")));
    EXPECT_TRUE(ui->MemoLog->toPlainText().startsWith("OFFRE 1 SUR 1\n"));
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 0u);

    ui->EditIdentifiant->setText("INCONNUE");
    QTest::mouseClick(ui->ButtonAfficher, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
    EXPECT_EQ(ui->MemoLog->toPlainText(),
              "Offre n° INCONNUE\nErreur pendant le téléchargement : Erreur HTTP 404 pour l'URL : " +
                  Q(site->Base()) + "/offres/recherche/detail/INCONNUE\n\n" + Q(Regle()) + "\n\n");
}

// Without a browser, the offer's address comes in a message box, to copy.
TEST_F(Fenetre, UneOffreQuiNePeutPasSOuvrirDonneSonAdresse) {
    Rechercher();
    form->Dialogues.OuvrirLien = [](const QUrl&) { return false; };
    ui->TableOffres->setFocus();
    QTest::keyClick(ui->TableOffres, Qt::Key_Return);
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].endsWith(Q(site->Base()) + "/offres/recherche/detail/F1")) << erreurs[0].toStdString();
}

// The offer pane never keeps an earlier offer; ticking contract types leaves their menu open.
TEST_F(Fenetre, RienDePerimeEtLesPetitesChoses) {
    Rechercher();
    ASSERT_TRUE(ui->TableOffres->currentIndex().isValid());  // the first row, selected when results arrive
    EXPECT_TRUE(ui->TexteOffre->toPlainText().contains("Poste à Poitiers"));
    site->Servir("/offres/recherche", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    EXPECT_EQ(ui->TexteOffre->toPlainText(), "");
    EXPECT_EQ(Pair(*ui->Onglet).LabelDetailsOffre->text(), "");
    form->Action(Commande::Annuler)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));

    ui->MenuContrats->popup(ui->ButtonContrats->mapToGlobal(QPoint(0, ui->ButtonContrats->height())));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->MenuContrats->isVisible(); }));
    for (int i : {0, 1}) {
        QAction* action = ui->MenuContrats->actions()[i];
        QTest::mouseClick(ui->MenuContrats, Qt::LeftButton, {}, ui->MenuContrats->actionGeometry(action).center());
        EXPECT_TRUE(action->isChecked());
        EXPECT_TRUE(ui->MenuContrats->isVisible());
    }
    EXPECT_EQ(ui->ButtonContrats->text(), "Contrats : CDI, CDD");
    ui->MenuContrats->hide();

    // The title takes the width the others leave.
    EXPECT_EQ(ui->TableOffres->horizontalHeader()->sectionResizeMode(ModeleOffres::Intitule), QHeaderView::Stretch);
    // "Plusieurs communes…" goes once one is chosen.
    ui->EditCodeCommune->setText("Saint-Denis");
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    EXPECT_EQ(ui->LabelProgression->text(), "Plusieurs communes correspondent : choisissez-en une.");
    emit ui->CompleterCommune->activated(QStringLiteral("93066"));
    EXPECT_EQ(ui->LabelProgression->text(), "");
    EXPECT_EQ(ui->EditCodeCommune->text(), "93066");
}

// Folded, the form is one line that says what it would search, and the offers take the room.
TEST_F(Fenetre, FormulaireReplieEnUneLigne) {
    for (QAction* action : ui->MenuContrats->actions())
        if (action->data().toString() == "CDI" || action->data().toString() == "CDD") action->setChecked(true);
    ui->ComboDepuis->setCurrentIndex(ui->ComboDepuis->findText("1 semaine"));
    Rechercher();
    form->resize(1366, 705);  // a 1366×768 screen, maximised under a title bar and a panel
    ui->OngletsResultat->setCurrentIndex(0);
    QTest::mouseClick(ui->ButtonReplier, Qt::LeftButton);
    EXPECT_FALSE(ui->Panel1->isVisible());
    EXPECT_TRUE(ui->ButtonDeplier->isVisible());
    EXPECT_EQ(ui->LabelResume->text(), "Développeur · Poitiers (86) · 20 km · CDI, CDD · 1 semaine");
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui->Onglet->LignesVisibles() >= 20; })) << ui->Onglet->LignesVisibles();
    ui->ButtonDeplier->setFocus();
    QTest::keyClick(ui->ButtonDeplier, Qt::Key_Space);
    EXPECT_TRUE(ui->Panel1->isVisible());
    EXPECT_FALSE(ui->ButtonDeplier->isVisible());
    // One shortcut both ways.
    for (QAbstractButton* bouton : std::initializer_list<QAbstractButton*>{ui->ButtonReplier, ui->ButtonDeplier})
        EXPECT_EQ(QKeySequence::mnemonic(bouton->text()), QKeySequence(Qt::ALT | Qt::Key_R)) << bouton->text().toStdString();

    // Échap in the filter clears it, and goes no further.
    ui->EditFiltreOffres->setFocus();
    QTest::keyClicks(ui->EditFiltreOffres, "poitiers");
    QTest::keyClick(ui->EditFiltreOffres, Qt::Key_Escape);
    EXPECT_EQ(ui->EditFiltreOffres->text(), "");
}

// The window with a tracking file: opened or refused, searches saved and run,
// statuses and notes kept in the file as the person works.
class FenetreSuivi : public Fenetre {
protected:
    void SetUp() override {
        Fenetre::SetUp();
        ASSERT_TRUE(dossier.isValid());
        fichier = dossier.filePath("recherche.velmora");
        form->Dialogues.ChoisirSuivi = [this](bool nouveau) { return nouveau ? fichier : aOuvrir; };
        form->Dialogues.DemanderNom = [this](const QString&) { return nom; };
        form->Dialogues.Confirmer = [](const QString&) { return true; };
    }
    // A suivi holding one run of the saved search "Dev", written before the window opens it.
    void EnregistrerUneRechercheDev(const std::function<void(Suivi&)>& ensuite = {}) {
        Suivi suivi(fichier.toStdString());
        OptionsRecherche options;
        options.siteBase = site->Base();
        suivi.EnregistrerExecution(LancerRecherche(CriteresRecherche("86194", "Développeur", 20), options), "Dev");
        if (ensuite) ensuite(suivi);
    }
    void Ouvrir() {
        form->Action(Commande::NouveauSuivi)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    }
    // A value read from the file by another connection, as another program would.
    std::string Valeur(const std::string& sql) {
        app->Session().Attendre();
        return ValeurSQL(fichier.toStdString(), sql);
    }
    QStringList Numeros() const {
        QStringList numeros;
        for (int i = 0; i < ui->OffresFiltrees->rowCount(); ++i)
            numeros << QString::fromStdString(
                ui->Offres->OffreDeLaLigne(ui->OffresFiltrees->mapToSource(ui->OffresFiltrees->index(i, 0)).row()).identifiant);
        return numeros;
    }

    QTemporaryDir dossier;
    QString fichier;
    QString aOuvrir;
    QString nom = "Dev Poitiers";
};

// Day 2: the window opened again starts where the person left: the suivi
// kept open, the form on its latest search, and its offers new since the
// last visit (found meanwhile by a scheduled run) shown first.
TEST_F(FenetreSuivi, LeLendemainReprendOuLaPersonneSEtaitArretee) {
    Ouvrir();
    Rechercher();
    Arreter();  // the window closed with its suivi open: the visit ends
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    ASSERT_EQ(Executer(Cli() + " rechercher --site " + site->Base() + " --commune 86066 --metier Cuisinier --rayon 5 --suivi '" +
                       fichier.toStdString() + "' --nom Cuisine > /dev/null").statut,
              0);

    Demarrer();
    form->show();
    app->Suivi().Reprendre();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert() && ui->EditMetier->text() == "Cuisinier"; }));
    EXPECT_EQ(ui->EditCodeCommune->text(), "86066");
    EXPECT_EQ(ui->SpinDistance->value(), 5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList{"F3"}; })) << Numeros().join(' ').toStdString();
    EXPECT_TRUE(Pair(*ui->Onglet).CheckNouvelles->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui->LabelProgression->text() == "1 nouvelle offre depuis votre dernière visite."; }))
        << ui->LabelProgression->text().toStdString();

    // Closed by the person: the next start begins without it.
    form->Action(Commande::FermerSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().SuiviOuvert(); }));
    Arreter();
    Demarrer();
    app->Suivi().Reprendre();  // decides at once: nothing to open
    EXPECT_FALSE(app->Session().SuiviOuvert());
}

TEST_F(FenetreSuivi, OuvrirOuRefuserUnFichier) {
    const QString texte = dossier.filePath("notes.velmora");
    {
        QFile f(texte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mes notes");
    }
    aOuvrir = texte;
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !erreurs.isEmpty(); }));
    EXPECT_EQ(erreurs, QStringList{"Le fichier « " + texte + " » n'est pas un suivi Velmora : il n'a pas été modifié."});
    EXPECT_EQ(form->windowTitle(), "Velmora 1.0");
    EXPECT_EQ(ui->OngletsResultat->count(), 2);

    Ouvrir();
    EXPECT_EQ(form->windowTitle(), "Velmora 1.0 — recherche.velmora");
    EXPECT_EQ(ui->OngletsResultat->count(), 3);
    EXPECT_EQ(ui->OngletsResultat->tabText(2), "Mes recherches");
    // A refused file leaves the open one open.
    erreurs.clear();
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !erreurs.isEmpty(); }));
    EXPECT_EQ(form->windowTitle(), "Velmora 1.0 — recherche.velmora");
    form->Action(Commande::FermerSuivi)->trigger();
    EXPECT_EQ(form->windowTitle(), "Velmora 1.0");
    EXPECT_EQ(ui->OngletsResultat->count(), 2);

    // "Nouveau suivi…" on a file that exists asks; "no" asks for another name, and the file stays as it was.
    QStringList proposes{texte, dossier.filePath("autre")};
    form->Dialogues.ChoisirSuivi = [&](bool) { return proposes.isEmpty() ? QString() : proposes.takeFirst(); };
    QStringList demandes;
    form->Dialogues.Confirmer = [&](const QString& question) {
        demandes << question;
        return false;
    };
    form->Action(Commande::NouveauSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    EXPECT_EQ(demandes, QStringList{"« " + texte + " » existe déjà.\nL'ouvrir ? (Non : choisir un autre nom)"});
    EXPECT_EQ(form->windowTitle(), "Velmora 1.0 — autre.velmora");
    QFile relu(texte);
    ASSERT_TRUE(relu.open(QIODevice::ReadOnly));
    EXPECT_EQ(relu.readAll(), "mes notes");
}

// An export writes the rows the table shows, in its order, with the suivi's
// columns as the file holds them; "Copier" with the offers in front, the same as a paste.
TEST_F(FenetreSuivi, ExportEtCopieSontCeQueMontreLaTable) {
    Ouvrir();
    Rechercher();
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F2", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    Rechercher();
    ui->Onglet->Choisir("F2");
    ui->TableOffres->setFocus();
    QTest::keyClick(ui->TableOffres, Qt::Key_3);
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, "relancer; lundi");
    ui->Onglet->EnregistrerNote();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT note FROM offre WHERE numero = 'F2'") == "relancer; lundi"; }));

    Pair(*ui->Onglet).ComboVue->setCurrentIndex(1);  // "Tout le suivi": F1 is gone from the last run
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 3; }));
    ui->TableOffres->sortByColumn(ModeleOffres::Intitule, Qt::AscendingOrder);
    QTemporaryDir sorties;
    auto exporter = [&](const char* filtre, const char* sortie) {
        form->Dialogues.ChoisirFichier = [&, filtre = QString(filtre)](const QString&, QString& choisi) {
            choisi = filtre;
            return sorties.filePath(sortie);
        };
        QTest::mouseClick(ui->Button3, Qt::LeftButton);
        QFile ecrit(sorties.filePath(sortie));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ecrit.exists(); })) << sortie;
        return ecrit.open(QIODevice::ReadOnly) ? ecrit.readAll() : QByteArray();
    };
    const QList<QByteArray> lignes = exporter("Tableur CSV (*.csv)", "tout.csv").split('\n');
    ASSERT_EQ(lignes.size(), 5);  // the header, three rows, the end
    EXPECT_TRUE(lignes[0].endsWith(";Nouvelle;Statut;Vue le;Disparue le;Note;Publiée le;Salaire mensuel min;Salaire mensuel max\r"));
    EXPECT_TRUE(lignes[1].startsWith("F1;")) << lignes[1].toStdString();
    EXPECT_TRUE(lignes[2].startsWith("F2;"));
    const QByteArray aujourdhui = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    EXPECT_TRUE(lignes[2].endsWith(";interessante;" + aujourdhui + ";;\"relancer; lundi\";" +
                                   QDate::currentDate().toString("dd/MM/yyyy").toUtf8() + ";;\r"));
    EXPECT_TRUE(lignes[3].startsWith("F3;"));
    EXPECT_TRUE(lignes[1].contains(";oui;a-lire;"));
    // JSON carries the texts, read from the suivi for the rows that had not shown theirs.
    const auto json = nlohmann::json::parse(exporter("JSON (*.json)", "tout.json").toStdString());
    ASSERT_EQ(json["offres"].size(), 3u);
    EXPECT_NE(json["offres"][0]["texte"].get<std::string>().find("Poste à Poitiers"), std::string::npos);
    EXPECT_FALSE(json["offres"][0]["disparueLe"].is_null());
    EXPECT_FALSE(json.contains("criteres"));

    QTest::keyClicks(ui->EditFiltreOffres, "relancer");  // the notes are searched too
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 1; }));
    EXPECT_EQ(exporter("Tableur CSV (*.csv)", "filtre.csv").count('\n'), 2);
    ui->OngletsResultat->setCurrentWidget(ui->Onglet);
    QTest::mouseClick(ui->Button1, Qt::LeftButton);
    const QString copie = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copie.startsWith("Numéro\tIntitulé\t")) << copie.toStdString();
    EXPECT_TRUE(copie.contains("\r\nF2\tPoste F2\t")) << copie.toStdString();
    EXPECT_TRUE(copie.endsWith("\tinteressante\t" + QDate::currentDate().toString(Qt::ISODate) + "\t\trelancer; lundi\t" +
                               QDate::currentDate().toString("dd/MM/yyyy") + "\t\t\r\n"));
    // With the report in front, "Copier" copies the report, as always.
    ui->OngletsResultat->setCurrentWidget(ui->MemoLog);
    QTest::mouseClick(ui->Button1, Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("2 offre(s) trouvée(s)\r\n"));
}

// A suivi opened after a search: what it knows of the offers on screen shows
// at once and the keys work; the search itself, which it does not hold, can be recorded there.
TEST_F(FenetreSuivi, UnSuiviOuvertApresLaRechercheLaRelie) {
    EnregistrerUneRechercheDev([](Suivi& suivi) {
        suivi.Marquer("F1", Statut::Interessante, "Appeler Mme Martin");
        suivi.FinirVisite();
    });
    ExecuterSQL(fichier.toStdString(), "UPDATE execution SET debut = '2026-12-01T08:00:00Z'");  // another run than the window's
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    Rechercher();
    EXPECT_FALSE(form->findChild<QPushButton*>("ButtonEnregistrerDerniere")->isVisible());
    aOuvrir = fichier;
    form->Action(Commande::OuvrirSuivi)->trigger();
    auto* enregistrer = form->findChild<QPushButton*>("ButtonEnregistrerDerniere");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enregistrer->isVisible(); }));
    EXPECT_TRUE(ui->LabelProgression->text().startsWith("Cette recherche n'est pas enregistrée dans le suivi"));
    ui->Onglet->Choisir("F1");
    EXPECT_EQ(ui->TableOffres->model()->index(0, ModeleOffres::Statut).data().toString(), "Intéressante");
    EXPECT_TRUE(Pair(*ui->Onglet).EditNote->isEnabled());
    EXPECT_EQ(Pair(*ui->Onglet).EditNote->toPlainText(), "Appeler Mme Martin");
    ui->TableOffres->setFocus();
    QTest::keyClick(ui->TableOffres, Qt::Key_5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT statut FROM offre WHERE numero = 'F1'") == "ecartee"; }));

    QTest::mouseClick(enregistrer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !enregistrer->isVisible(); }));
    EXPECT_EQ(ui->LabelProgression->text(),
              "Recherche enregistrée dans le suivi. 1 nouvelle(s) offre(s) depuis la dernière recherche, 1 disparue(s).");
    EXPECT_EQ(Valeur("SELECT count(*) FROM execution"), "2");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->OngletsResultat->tabText(0) == "Offres (2, 1 nouvelle)"; }));
    // Opened again, the suivi holds the search: nothing to offer.
    form->Action(Commande::FermerSuivi)->trigger();
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    app->Session().Attendre();
    QCoreApplication::processEvents();
    EXPECT_FALSE(enregistrer->isVisible());
}

// Exclusions: an employer hidden from the context menu, words from a prompt;
// the title counts them, "Masquées" lists them, "Exclusions…" removes one;
// one added by the command line reaches the window of the same suivi.
TEST_F(FenetreSuivi, ExclusionsMasquentEtSeRetirent) {
    Ouvrir();
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil, cariste")});
    Rechercher();
    ui->Onglet->Choisir("F1");
    Pair(*ui->Onglet).ActionMasquerEmployeur->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F2", "F3"}); }));
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (3, 3 nouvelles, 1 masquée)");
    ui->Onglet->DemanderMots = [](const QString&) { return QStringLiteral("CARISTE"); };
    Pair(*ui->Onglet).MenuStatut->actions()[Pair(*ui->Onglet).MenuStatut->actions().size() - 2]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F2"}); }));
    EXPECT_EQ(Valeur("SELECT group_concat(genre || ':' || valeur, '|') FROM exclusion"), "employeur:ENTREPRISE F1|mot:CARISTE");

    Pair(*ui->Onglet).ComboVue->setCurrentIndex(3);  // "Masquées"
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F3", "F1"}); }));
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(1);  // "Tout le suivi": hidden ones counted
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F2"}); }));
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (1, 1 nouvelle, 2 masquées)");

    ui->Onglet->MontrerDialogue = [](QDialog& dialogue) {
        auto* liste = dialogue.findChild<QListWidget*>("ListeExclusions");
        ASSERT_EQ(liste->count(), 2);
        liste->setCurrentRow(0);
        QTest::mouseClick(dialogue.findChild<QPushButton*>("ButtonRetirerExclusion"), Qt::LeftButton);
        EXPECT_EQ(liste->count(), 1);
    };
    ui->Onglet->GererExclusions();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F2", "F1"}); }));

    // From the command line, on the same file: the window follows within its watch.
    ASSERT_EQ(Executer(Cli() + " exclusions '" + fichier.toStdString() + "' --employeur 'entreprise f2'").statut, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"F1"}); }, 2500));
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (1, 1 nouvelle, 2 masquées)");
}

TEST_F(FenetreSuivi, EnregistrerLancerEtNouvellesSeulement) {
    Ouvrir();
    QTest::mouseClick(Pair(*ui->Recherches).ButtonEnregistrer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Recherches).ListeRecherches->topLevelItemCount() == 1; }));
    EXPECT_EQ(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(0), "Dev Poitiers");
    EXPECT_EQ(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(2), "Jamais lancée");
    Pair(*ui->Recherches).ListeRecherches->setCurrentItem(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0));
    QTest::mouseClick(Pair(*ui->Recherches).ButtonLancer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().EnCours() && ui->ButtonScrap->isEnabled(); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(3) == "2"; }));
    EXPECT_TRUE(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(2).endsWith(", complète"));
    EXPECT_TRUE(ui->MemoLog->toPlainText().startsWith(
        "2 offre(s) trouvée(s)\n2 nouvelle(s) offre(s) depuis la dernière recherche, 0 disparue(s).\n"));
    EXPECT_FALSE(ui->TableOffres->isColumnHidden(ModeleOffres::Nouvelle));
    EXPECT_TRUE(Pair(*ui->Onglet).EditNote->isEnabled());  // the selected offer's note, once the suivi knows it
    EXPECT_TRUE(ui->TableOffres->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

    // The site changes: F1 goes, F3 comes. Every run made with the suivi open is recorded.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F2", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    Rechercher();
    EXPECT_EQ(Valeur("SELECT count(*) FROM execution"), "2");
    EXPECT_TRUE(ui->LabelProgression->text().endsWith("1 nouvelle(s) offre(s) depuis la dernière recherche, 1 disparue(s)."))
        << ui->LabelProgression->text().toStdString();
    // New since the visit began: a second run takes nothing away; "Marquer comme vues" does.
    Pair(*ui->Onglet).CheckNouvelles->setChecked(true);
    EXPECT_EQ(Numeros(), (QStringList{"F2", "F3"}));
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (2 sur 2, 2 nouvelles)");
    ui->Onglet->Choisir("F2");
    Pair(*ui->Onglet).ActionMarquerVues->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList{"F3"}; }));
    EXPECT_EQ(ui->OngletsResultat->tabText(0), "Offres (1 sur 2, 1 nouvelle)");
    EXPECT_EQ(Valeur("SELECT group_concat(numero) FROM offre WHERE connueLe IS NOT NULL"), "F2");
    Pair(*ui->Onglet).CheckNouvelles->setChecked(false);
    // "Mes recherches" counts what is new (F1, gone but never looked at, and F3), what went, what is listed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(3) == "2"; }));
    EXPECT_EQ(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(4), "1");
    EXPECT_EQ(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(5), "2");

    // The whole suivi: every offer ever seen, and its texts searched.
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 3; }));
    EXPECT_EQ(Numeros(), (QStringList{"F3", "F2", "F1"}));
    QTest::keyClicks(ui->EditFiltreOffres, "chasseneuil");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 1; }));
    EXPECT_EQ(Numeros(), QStringList{"F3"});
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->TexteOffre->toPlainText().contains("Poste à Chasseneuil"); }));

    // The gone offers, and only them: dated, greyed, and said so in words.
    ui->EditFiltreOffres->clear();
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList{"F1"}; }));
    EXPECT_FALSE(ui->TableOffres->isColumnHidden(ModeleOffres::DisparueLe));
    EXPECT_EQ(ui->TableOffres->model()->index(0, ModeleOffres::DisparueLe).data().toString(),
              QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(ui->TableOffres->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
}

TEST_F(FenetreSuivi, StatutsAuClavierEtAuMenuNoteEnregistreeAuFilDeLaFrappe) {
    Ouvrir();
    Rechercher();
    ui->OngletsResultat->setCurrentIndex(0);
    // Both rows, then "4": candidature.
    ui->TableOffres->setFocus();
    ui->TableOffres->selectAll();
    QTest::keyClick(ui->TableOffres, Qt::Key_4);
    app->Session().Attendre();  // the table shows what was written
    // Several offers at once take today's application without a form.
    EXPECT_TRUE(ui->TableOffres->model()->index(0, ModeleOffres::Statut).data().toString().startsWith("Candidature · à relancer le "));
    EXPECT_EQ(Valeur("SELECT count(*) FROM offre WHERE statut = 'candidature'"), "2");
    EXPECT_EQ(Valeur("SELECT count(*) FROM candidature"), "2");
    // The menu, on the first row only.
    ui->TableOffres->selectRow(0);
    Pair(*ui->Onglet).MenuStatut->actions()[4]->trigger();  // Écartée
    EXPECT_EQ(Valeur("SELECT statut FROM offre WHERE numero = 'F1'"), "ecartee");
    Pair(*ui->Onglet).CheckSansEcartees->setChecked(true);
    EXPECT_EQ(Numeros(), QStringList{"F2"});
    Pair(*ui->Onglet).CheckSansEcartees->setChecked(false);

    // An offer opened in the browser becomes "lue" unless it has a later status.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F2", "F9"})});
    Rechercher();
    form->Dialogues.OuvrirLien = [](const QUrl&) { return true; };
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(1, 0));
    ui->TableOffres->setFocus();
    QTest::keyClick(ui->TableOffres, Qt::Key_Return);
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(0, 0));
    QTest::keyClick(ui->TableOffres, Qt::Key_Return);
    EXPECT_EQ(Valeur("SELECT group_concat(numero || ':' || statut, ' ') FROM offre ORDER BY numero"),
              "F1:ecartee F2:candidature F9:lue");

    // The note is in the file soon after the typing stops, without closing anything.
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(1, 0));
    Pair(*ui->Onglet).EditNote->setFocus();
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, "Relancer lundi");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT note FROM offre WHERE numero = 'F9'") == "Relancer lundi"; }));
    // And what is typed just before another search starts is not lost either.
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, " !");
    Rechercher();
    EXPECT_EQ(Valeur("SELECT note FROM offre WHERE numero = 'F9'"), "Relancer lundi !");
}

// One offer marked "Candidature" opens its form; an interview goes to a
// calendar; the follow-ups due have their view and their count; the journal
// is written as the person chose.
TEST_F(FenetreSuivi, CandidatureRelancesJournalEtToutLancer) {
    // Without a suivi, the journal says one is needed and offers to open one.
    int propositions = 0;
    ui->Candidatures->ProposerUnSuivi = [&]() -> std::optional<SuiviPropose> {
        if (++propositions == 2) return SuiviPropose::Ouvrir;
        return std::nullopt;
    };
    ui->Candidatures->Journal();
    EXPECT_FALSE(app->Session().SuiviOuvert());
    { Suivi creation(fichier.toStdString()); }
    aOuvrir = fichier;
    ui->Candidatures->Journal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    EXPECT_EQ(propositions, 2);
    Rechercher();
    ui->OngletsResultat->setCurrentIndex(0);
    const std::string hier = JourPlus(Aujourdhui(), -1);
    int formulaires = 0;
    const QString lettre = dossier.filePath("lettre.txt");  // joined to the application without an offer, from its form
    {
        QFile f(lettre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Madame, Monsieur,");
    }
    ui->Candidatures->ChoisirCandidature = [&](FicheCandidature& fiche, const ReglagesJournal& reglages, std::vector<QString>& pieces) {
        ++formulaires;
        EXPECT_EQ(reglages.delaiRelance, 7);
        if (fiche.libre) {
            fiche.employeur = "Boulangerie Martin";
            fiche.intitule = "Vendeur";
            fiche.date = JourPlus(Aujourdhui(), -10);
            fiche.relance = JourPlus(Aujourdhui(), -3);
            pieces = {lettre};
            return true;
        }
        EXPECT_EQ(fiche.canal, Canal::SiteFranceTravail);  // proposed for an offer of the site
        EXPECT_EQ(fiche.relance, JourDeRelance(Aujourdhui(), 7));  // a working day
        fiche.canal = Canal::Courriel;
        fiche.contact = "m.durand@exemple.fr";
        fiche.date = JourPlus(Aujourdhui(), -10);
        fiche.relance = hier;
        return true;
    };
    ui->TableOffres->selectRow(1);
    Pair(*ui->Onglet).MenuStatut->actions()[3]->trigger();  // Candidature
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT count(*) FROM candidature") == "1"; }));
    app->Session().Attendre();
    EXPECT_EQ(formulaires, 1);
    EXPECT_EQ(Valeur("SELECT o.numero || ' ' || o.statut || ' ' || c.canal || ' ' || c.contact || ' ' || c.relance "
                     "FROM candidature c JOIN offre o ON o.id = c.offre"),
              "F2 candidature courriel m.durand@exemple.fr " + hier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->OngletsResultat->tabText(0).contains("1 à relancer"); }))
        << ui->OngletsResultat->tabText(0).toStdString();

    // An application without an offer of the suivi, already due.
    ui->Candidatures->AjouterCandidature();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT numero FROM candidature WHERE offre IS NULL") == "C0001"; }));
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return Valeur("SELECT p.nom FROM piece p JOIN candidature c ON c.id = p.candidature WHERE c.numero = 'C0001'") == "lettre.txt";
    }));
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(4);  // À relancer: the oldest due first
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros() == QStringList({"C0001", "F2"}); })) << Numeros().join(' ').toStdString();
    // The view says when and whom to ask, and its days read as every day of the table does.
    for (int colonne : {ModeleOffres::RelanceLe, ModeleOffres::Contact}) EXPECT_FALSE(ui->TableOffres->isColumnHidden(colonne)) << colonne;
    const int f2 = static_cast<int>(Numeros().indexOf("F2"));
    EXPECT_EQ(ui->TableOffres->model()->index(f2, ModeleOffres::RelanceLe).data().toString(), Q(DateAffichee(hier)));
    EXPECT_EQ(ui->TableOffres->model()->index(f2, ModeleOffres::Contact).data().toString(), "m.durand@exemple.fr");
    EXPECT_TRUE(QRegularExpression("^(\\d\\d/\\d\\d/\\d{4})?$").match(ui->TableOffres->model()->index(f2, ModeleOffres::VueLe).data().toString()).hasMatch())
        << ui->TableOffres->model()->index(f2, ModeleOffres::VueLe).data().toString().toStdString();

    // The interview, once set, saved for a calendar.
    ui->Candidatures->ChoisirCandidature = [&](FicheCandidature& fiche, const ReglagesJournal&, std::vector<QString>&) {
        fiche.resultat = Resultat::Entretien;
        fiche.entretien = "2026-12-22 14:30";
        return true;
    };
    ui->TableOffres->selectRow(1);
    QTest::keyClick(ui->TableOffres, Qt::Key_4);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT resultat FROM candidature WHERE offre IS NOT NULL") == "entretien"; }));
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(1);
    auto statutDeF2 = [this] {
        const int ligne = static_cast<int>(Numeros().indexOf("F2"));
        return ligne < 0 ? QString() : ui->TableOffres->model()->index(ligne, ModeleOffres::Statut).data().toString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Numeros().contains("C0001") && statutDeF2() == "Candidature · Entretien"; }))
        << statutDeF2().toStdString();
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(static_cast<int>(Numeros().indexOf("F2")), 0));
    const QString agenda = dossier.filePath("entretien");
    form->Dialogues.ChoisirFichier = [&](const QString&, QString& filtre) {
        EXPECT_EQ(filtre, "Agenda iCalendar (*.ics)");
        return agenda;
    };
    Pair(*ui->Onglet).ActionEntretien->trigger();
    QFile ics(agenda + ".ics");
    ASSERT_TRUE(ics.open(QIODevice::ReadOnly));
    const QByteArray evenement = ics.readAll();
    EXPECT_TRUE(evenement.contains("DTSTART;TZID=Europe/Paris:20261222T143000\r\n")) << evenement.toStdString();
    EXPECT_TRUE(evenement.contains("ENTREPRISE F2")) << evenement.toStdString();

    // The journal: the period, the name kept in the suivi, then CSV or PDF.
    ChoixJournal demande;
    ui->Candidatures->ChoisirJournal = [&](ChoixJournal& choix) {
        EXPECT_EQ(choix.reglages.nom, demande.reglages.nom);  // remembered from the last time
        if (demande.du.empty()) {
            // First asked: in a month's first week the month before (on the 4th "this month" holds four days), else this month.
            const QDate jour = QDate::currentDate(), moisPasse = jour.addMonths(-1);
            EXPECT_EQ(choix.du, jour.day() <= 7 ? QDate(moisPasse.year(), moisPasse.month(), 1).toString(Qt::ISODate).toStdString() : "");
        } else {
            EXPECT_EQ(std::pair(choix.du, choix.au), std::pair(demande.du, demande.au));  // the last period used
        }
        choix = {JourPlus(Aujourdhui(), -10), JourPlus(Aujourdhui(), 1), {7, 60, "Camille Martin"}, demande.pdf};
        demande = choix;
        return true;
    };
    for (const bool pdf : {false, true}) {
        demande.pdf = pdf;
        const QString chemin = dossier.filePath(pdf ? "journal.pdf" : "journal.csv");
        form->Dialogues.ChoisirFichier = [&](const QString& propose, QString&) {
            EXPECT_TRUE(propose.startsWith("Journal_recherche_emploi_"));
            return chemin;
        };
        messages.clear();
        ui->Candidatures->Journal();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }));
        QFile fichierJournal(chemin);
        ASSERT_TRUE(fichierJournal.open(QIODevice::ReadOnly));
        const QByteArray contenu = fichierJournal.readAll();
        if (pdf) {
            EXPECT_TRUE(contenu.startsWith("%PDF"));
        } else {
            EXPECT_TRUE(contenu.startsWith("\xEF\xBB\xBF" "Date;Nature;Employeur;Poste;"));
            EXPECT_TRUE(contenu.contains(";Candidature;ENTREPRISE F2;Poste F2;")) << contenu.toStdString();
            EXPECT_TRUE(contenu.contains(";Candidature;Boulangerie Martin;Vendeur;")) << contenu.toStdString();
        }
    }
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'journal_nom'"), "Camille Martin");

    // An activity with its attestation, joined in the same write.
    const QString attestation = dossier.filePath("attestation.txt");
    {
        QFile f(attestation);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Présence à l'atelier CV");
    }
    ui->Candidatures->ChoisirActivite = [&](Activite& activite, std::vector<QString>& pieces) {
        activite.libelle = "Atelier CV";
        pieces = {attestation};
        return true;
    };
    ui->Candidatures->AjouterActivite();
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return Valeur("SELECT p.nom FROM piece p JOIN activite a ON a.id = p.activite WHERE a.libelle = 'Atelier CV'") == "attestation.txt";
    }));

    // The control's dossier, drawn off the window's thread: a PDF, or a ZIP with the originals beside it.
    ui->Candidatures->ChoisirDossier = [&](ChoixDossier& choix) {
        EXPECT_EQ(choix.nom, "Camille Martin");  // the suivi's
        choix.du = JourPlus(Aujourdhui(), -10);
        choix.au = Aujourdhui();
        choix.zip = demande.pdf;
        return true;
    };
    for (const bool zip : {false, true}) {
        demande.pdf = zip;
        const QString chemin = dossier.filePath(zip ? "dossier.zip" : "dossier.pdf");
        form->Dialogues.ChoisirFichier = [&](const QString& propose, QString& filtre) {
            EXPECT_TRUE(propose.startsWith("Dossier_controle_"));
            EXPECT_EQ(filtre, zip ? "Archive ZIP (*.zip)" : "Document PDF (*.pdf)");
            return chemin;
        };
        messages.clear();
        ui->Candidatures->Dossier();
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.contains(QStringLiteral("Export terminé : ") + chemin); }, 20000)) << messages.join('|').toStdString();
        QFile fichierDossier(chemin);
        ASSERT_TRUE(fichierDossier.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fichierDossier.readAll().startsWith(zip ? "PK\x03\x04" : "%PDF")) << chemin.toStdString();
    }

    // Two saved searches run one after the other; the status line says which.
    for (const char* n : {"Une", "Deux"}) {
        nom = n;
        QTest::mouseClick(Pair(*ui->Recherches).ButtonEnregistrer, Qt::LeftButton);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Recherches).ListeRecherches->topLevelItemCount() == 2; }));
    const size_t avant = site->NombreRequetes("/offres/recherche");
    QTest::mouseClick(Pair(*ui->Recherches).ButtonToutLancer, Qt::LeftButton);
    EXPECT_TRUE(ui->LabelProgression->text().startsWith("Recherche « Deux » (1 sur 2)")) << ui->LabelProgression->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->NombreRequetes("/offres/recherche") == avant + 2 && ui->ButtonScrap->isEnabled(); }));
    EXPECT_TRUE(ui->LabelProgression->text().startsWith("Recherche « Une » (2 sur 2)")) << ui->LabelProgression->text().toStdString();
    EXPECT_EQ(Valeur("SELECT count(*) FROM execution"), "3");
}

// What a screen reader gets: every control that takes the focus has a name,
// every field a label (with an Alt shortcut, each letter its own), the form
// a pane rather than a frame, the contract types check boxes, the status
// line the progress bar's value.
// Another program (the command line) writes the open suivi: the window
// shows it within two seconds, and what the person types never drops it.
// "Mon engagement…" sets the weekly target; the status line then says where
// the week stands, and follows an activity recorded from the command line.
TEST_F(FenetreSuivi, LEngagementDeLaSemaineSurLaLigneDEtat) {
    Ouvrir();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    QLabel* semaine = form->findChild<QLabel*>("LabelSemaine");
    ASSERT_NE(semaine, nullptr);
    EXPECT_FALSE(semaine->isVisible());  // no target yet
    ui->Candidatures->ChoisirEngagement = [](ChoixEngagement& choix) {
        EXPECT_EQ(choix.engagement.minutes, 15 * 60);  // the usual target, from today, to start from
        choix.engagement.minutes = 12 * 60 + 30;
        choix.engagement.depuis = JourPlus(Aujourdhui(), -7);
        choix.nom = "Camille Martin";
        return true;
    };
    ui->Candidatures->Engagement();
    ASSERT_TRUE(QTest::qWaitFor([semaine] { return semaine->text() == "Cette semaine : 0 h sur 12 h 30"; })) << semaine->text().toStdString();
    EXPECT_TRUE(semaine->isVisible());
    EXPECT_EQ(Pair(*ui->Recherches).LabelSemaine->text(), semaine->text());  // "Mes recherches" says it too
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'journal_nom'"), "Camille Martin");


    ASSERT_EQ(Executer(Cli() + " activite '" + fichier.toStdString() + "' --type atelier --date " + DateAffichee(Aujourdhui()) +
                       " --duree 2h --libelle 'Atelier CV' > /dev/null").statut, 0);
    EXPECT_TRUE(QTest::qWaitFor([semaine] { return semaine->text() == "Cette semaine : 2 h sur 12 h 30"; }, 5000))
        << semaine->text().toStdString();
    form->Action(Commande::FermerSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().SuiviOuvert(); }));
    EXPECT_FALSE(semaine->isVisible());
}

// One owner per Alt letter in every state the window shows: each view of a
// suivi, each tab, the form folded or not (Alt+A was both "Afficher" and
// the "Aide" menu, Alt+S both "Marquer comme vues" and "Suivi").
TEST_F(FenetreSuivi, ChaqueLettreAltAUnSeulProprietaire) {
    Ouvrir();
    Rechercher();
    auto verifier = [&](const char* etat) { EXPECT_EQ(LettresEnDouble(form).join(" ; ").toStdString(), "") << etat; };
    for (OngletOffres::Vue vue : {OngletOffres::Vue::DerniereRecherche, OngletOffres::Vue::ToutLeSuivi, OngletOffres::Vue::MesCandidatures}) {
        ui->OngletsResultat->setCurrentWidget(ui->Onglet);
        ui->Onglet->Montrer(vue);
        verifier("offres");
    }
    ui->OngletsResultat->setCurrentIndex(2);  // Mes recherches, a search chosen
    Pair(*ui->Recherches).ListeRecherches->setCurrentItem(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0));
    verifier("mes recherches");
    form->Replier(true);
    verifier("replié");
    form->Replier(false);
}

// Every entry of every menu does its command (the buttons, the menus and
// the shortcuts share one action): each triggered as the person would, its
// effect seen; an entry missing from the table fails by its name.
TEST_F(FenetreSuivi, ChaqueEntreeDesMenusFaitSaCommande) {
    Ouvrir();
    Rechercher();
    QStringList demandes;  // what the dialogs were asked, by the command that asked
    auto noter = [&demandes](const QString& quoi) { demandes << quoi; };
    form->Dialogues.ChoisirFichier = [&](const QString& nom, QString& filtre) { return noter("fichier " + filtre + " " + nom), QString(); };
    form->Dialogues.ChoisirSuivi = [&](bool nouveau) { return noter(nouveau ? "nouveau suivi" : "ouvrir suivi"), QString(); };
    form->Dialogues.ChoisirCopieSuivi = [&](const QString&) { return noter("copie du suivi"), QString(); };
    form->Dialogues.ChoisirVeille = [&](ReglagesVeille&, bool&) { return noter("veille"), false; };
    form->Dialogues.OuvrirLien = [&](const QUrl& adresse) { return noter("lien " + adresse.toString()), true; };
    GestionCandidatures& c = app->Candidatures();
    c.ChoisirJournal = [&](ChoixJournal&) { return noter("journal"), false; };
    c.ChoisirDossier = [&](ChoixDossier&) { return noter("dossier"), false; };
    c.ChoisirCandidature = [&](FicheCandidature&, const ReglagesJournal&, std::vector<QString>&) { return noter("candidature"), false; };
    c.ChoisirActivite = [&](Activite&, std::vector<QString>&) { return noter("activité"), false; };
    c.ChoisirEngagement = [&](ChoixEngagement&) { return noter("engagement"), false; };
    c.ChoisirControle = [&](ChoixControle&) { return noter("contrôle"), false; };

    const auto page = [this](Page p) { return [this, p] { return form->Devant(p); }; };
    const auto demande = [&demandes](const QString& quoi) { return [&demandes, quoi] { return demandes.join("|").contains(quoi); }; };
    const auto metier = [this](const char* m) { return [this, m] { return ui->EditMetier->text() == QString::fromUtf8(m); }; };
    const std::map<Commande, std::function<bool()>> effets{
        {Commande::Rechercher, [this] { return app->Session().EnCours() || ui->OffresFiltrees->rowCount() > 0; }},
        {Commande::Annuler, [] { return true; }},  // nothing runs: nothing to stop, and nothing else happens
        {Commande::AfficherOffre, [this] { return app->Session().EnCours() || ui->LabelProgression->text().contains("Recherche"); }},
        {Commande::Copier, [this] { return messages.join("|").contains("copié dans le presse-papiers"); }},
        {Commande::ExporterTexte, demande("fichier Texte (*.txt)")},
        {Commande::ExporterCSV, demande("fichier Tableur CSV (*.csv)")},
        {Commande::ExporterJSON, demande("fichier JSON (*.json)")},
        {Commande::MetierDeveloppeur, metier("Développeur")},
        {Commande::MetierAgent, metier("Agent administratif")},
        {Commande::NouveauSuivi, demande("nouveau suivi")},
        {Commande::OuvrirSuivi, demande("ouvrir suivi")},
        {Commande::EnregistrerSuiviSous, demande("copie du suivi")},
        {Commande::ReparerCopie, demande("copie du suivi")},
        {Commande::Journal, demande("journal")},
        {Commande::Dossier, demande("dossier")},
        {Commande::Candidature, demande("candidature")},
        {Commande::Activite, demande("activité")},
        {Commande::Engagement, demande("engagement")},
        {Commande::Controle, demande("contrôle")},
        {Commande::ActualisationFaite, [this] { return ui->LabelProgression->text().contains("ctualisation"); }},
        {Commande::Veille, demande("veille")},
        {Commande::VueOffres, page(Page::Offres)},
        {Commande::VueRapport, page(Page::Rapport)},
        {Commande::VueRecherches, page(Page::Recherches)},
        {Commande::Replier, [this] { return ui->Bandeau->isVisibleTo(form) != ui->Panel1->isVisibleTo(form); }},
        {Commande::Guide, demande("/guide/guide.html")},  // the page made from the README, in the browser
        {Commande::APropos, [this] { return messages.join("|").startsWith("Velmora "); }},
        {Commande::FermerSuivi, [this] { return !app->Session().SuiviOuvert(); }},
        {Commande::Quitter, [this] { return !form->isVisible(); }},
    };
    std::vector<QAction*> entrees;
    std::function<void(QMenu*)> parcourir = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) a->menu() ? parcourir(a->menu()) : void(a->isSeparator() || (entrees.push_back(a), true));
    };
    for (QAction* menu : form->menuBar()->actions()) parcourir(menu->menu());
    EXPECT_EQ(entrees.size(), static_cast<size_t>(NombreDeCommandes));
    // Closing the suivi, then the window, last.
    std::stable_partition(entrees.begin(), entrees.end(), [this](QAction* a) {
        return a != form->Action(Commande::FermerSuivi) && a != form->Action(Commande::Quitter);
    });
    for (QAction* entree : entrees) {
        const std::string texte = entree->text().toStdString();
        auto commande = std::find_if(effets.begin(), effets.end(), [&](const auto& e) { return form->Action(e.first) == entree; });
        ASSERT_NE(commande, effets.end()) << texte << " : sans commande connue";
        app->Session().Attendre();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().EnCours(); }));
        demandes.clear();
        messages.clear();
        ui->EditMetier->setText("Cuisinier");
        const bool replie = ui->Bandeau->isVisibleTo(form);
        entree->trigger();
        EXPECT_TRUE(QTest::qWaitFor(commande->second, 2000)) << texte;
        if (commande->first != Commande::MetierDeveloppeur && commande->first != Commande::MetierAgent &&
            commande->first != Commande::Rechercher && commande->first != Commande::AfficherOffre)
            EXPECT_EQ(ui->EditMetier->text(), "Cuisinier") << texte << " : le métier tapé a changé";
        if (commande->first == Commande::Replier) EXPECT_NE(ui->Bandeau->isVisibleTo(form), replie) << texte;
    }
}

// A control received: the status line counts the days left to answer, the
// dossier's form opens on the period it asks for, until the answer is noted.
TEST_F(FenetreSuivi, UnControleRecuSeCompteEtOuvreLeDossierSurSaPeriode) {
    Ouvrir();
    GestionCandidatures& c = app->Candidatures();
    const std::string aujourdhui = Aujourdhui();
    std::string reponse;
    c.ChoisirControle = [&](ChoixControle& choix) {
        EXPECT_EQ(choix.recu, aujourdhui);  // a new one: received today
        choix = {aujourdhui, "2026-10-01", "2026-12-31", reponse};
        return true;
    };
    std::pair<std::string, std::string> periode;
    c.ChoisirDossier = [&](ChoixDossier& choix) { return periode = {choix.du, choix.au}, false; };
    QLabel* droite = form->findChild<QLabel*>("LabelSemaine");
    form->Action(Commande::Controle)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return droite->text().contains("Contrôle : 10 jours pour répondre"); }, 3000)) << droite->text().toStdString();
    form->Action(Commande::Dossier)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !periode.first.empty(); }, 3000));
    EXPECT_EQ(periode, (std::pair<std::string, std::string>{"2026-10-01", "2026-12-31"}));

    // "Actualisation faite" from "Mes recherches", where the week's hours are watched: the suivi takes it.
    form->Action(Commande::VueRecherches)->trigger();
    QTest::mouseClick(Pair(*ui->Recherches).ButtonActualisation, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui->LabelProgression->text().contains("ctualisation"); }, 3000));
    if (ActualisationOuverte(aujourdhui))
        EXPECT_EQ(Suivi(fichier.toStdString()).Veille().actualisationFaite, ActualisationOuverte(aujourdhui)->mois);

    reponse = aujourdhui;  // the answer sent: nothing left to count
    c.ChoisirControle = [&](ChoixControle& choix) { return choix.reponse = reponse, true; };
    form->Action(Commande::Controle)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !droite->text().contains("Contrôle"); }, 3000)) << droite->text().toStdString();
}

// A suivi opened before any search: the form, and the folded summary, say
// its latest search, never the form's untouched defaults.
TEST_F(FenetreSuivi, LeResumeDitLaRechercheDuSuiviOuvert) {
    {
        Suivi suivi(fichier.toStdString());
        OptionsRecherche options;
        options.siteBase = site->Base();
        suivi.EnregistrerExecution(LancerRecherche(CriteresRecherche("86194", "Aide soignant", 30), options), "Soins");
    }
    aOuvrir = fichier;
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui->EditMetier->text() == "Aide soignant"; })) << ui->EditMetier->text().toStdString();
    form->Replier(true);
    EXPECT_TRUE(ui->LabelResume->text().contains("Aide soignant")) << ui->LabelResume->text().toStdString();
    EXPECT_TRUE(ui->LabelResume->text().contains("30 km")) << ui->LabelResume->text().toStdString();
    form->Replier(false);
}

// An error's offer follows what is to be done about it: a damaged suivi
// offers "Réparer une copie…", whatever its message says.
TEST_F(FenetreSuivi, UnSuiviEndommageProposeDeReparer) {
    EnregistrerUneRechercheDev();
    // One byte of an offer's key changed in the unique index: reads go on, a write finds the damage.
    const std::string chemin = fichier.toStdString();
    const int64_t taillePage = std::stoll(ValeurSQL(chemin, "PRAGMA page_size"));
    const int64_t racine = std::stoll(ValeurSQL(chemin, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_offre_1'"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray octets = f.readAll();
        const qsizetype cle = octets.indexOf("F2", (racine - 1) * taillePage);
        ASSERT_GT(cle, 0);
        octets[cle + 1] = '9';
        f.seek(0);
        f.write(octets);
    }
    aOuvrir = fichier;
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    ui->Onglet->Montrer(OngletOffres::Vue::ToutLeSuivi);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Numeros().contains("F2"); }));
    ui->TableOffres->selectRow(static_cast<int>(Numeros().indexOf("F2")));
    QTest::keyClick(ui->TableOffres, Qt::Key_3);  // Intéressante
    ASSERT_TRUE(QTest::qWaitFor([this] { return !actionsProposees.isEmpty(); })) << erreurs.join('|').toStdString();
    EXPECT_EQ(actionsProposees.last(), "Réparer une copie…");
    EXPECT_TRUE(erreurs.last().contains("endommagé")) << erreurs.last().toStdString();
}

// "Pièces jointes…" on an application: a file joined through the dialog
// comes back out of "Enregistrer sous…" byte for byte, and the suivi holds it.
TEST_F(FenetreSuivi, PiecesJointesParLeMenuDeLaCandidature) {
    Ouvrir();
    Rechercher();
    ui->Candidatures->ChoisirCandidature = [](FicheCandidature&, const ReglagesJournal&, std::vector<QString>&) { return true; };
    ui->TableOffres->selectRow(0);
    QTest::keyClick(ui->TableOffres, Qt::Key_4);  // Candidature
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT count(*) FROM candidature") == "1"; }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->SuiviDeLaLigne(ui->Offres->LigneDuNumero("F1"))->candidature != nullptr; }));
    std::string pdf = "%PDF-1.4\n";
    pdf += std::string("\0\xff", 2) + "%%EOF\n";
    const QString lettre = dossier.filePath("lettre.pdf"), copie = dossier.filePath("copie.pdf");
    {
        QFile f(lettre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf.data(), static_cast<qint64>(pdf.size()));
    }
    QString destination = copie, ouverte;
    ui->Candidatures->PreparerPieces = [&](ActionsPieces& a) {
        a.choisirFichiers = [&] { return std::vector<QString>{lettre}; };
        a.choisirDestination = [&](const QString& propose) {
            EXPECT_EQ(propose, "lettre.pdf");
            return destination;
        };
        a.ouvrir = [&](const QString& chemin) {
            ouverte = chemin;
            return true;
        };
    };
    bool vu = false;
    QTimer::singleShot(0, [&] {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "DialoguePieces" && w->isVisible()) d = qobject_cast<QDialog*>(w);
            return d != nullptr;
        });
        if (!d) return ADD_FAILURE() << "pas de dialogue des pièces";
        auto* liste = d->findChild<QTreeWidget*>("ListePieces");
        QTest::mouseClick(d->findChild<QPushButton*>("ButtonJoindre"), Qt::LeftButton);
        vu = QTest::qWaitFor([liste] { return liste->topLevelItemCount() == 1; });
        QTest::mouseClick(d->findChild<QPushButton*>("ButtonEnregistrerPiece"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(copie).size() == static_cast<qint64>(pdf.size()); }));
        // "Enregistrer sous…" aimed at the open suivi, or at its journal: refused, the suivi kept whole.
        const QByteArray suivi = [&] {
            QFile f(fichier);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        for (const QString& cible : {fichier, fichier + "-journal"}) {
            destination = cible;
            erreurs.clear();
            QTest::mouseClick(d->findChild<QPushButton*>("ButtonEnregistrerPiece"), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !erreurs.isEmpty(); })) << cible.toStdString();
            EXPECT_TRUE(erreurs.value(0).contains("suivi")) << erreurs.value(0).toStdString();
        }
        QFile f(fichier);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == suivi);
        EXPECT_FALSE(QFileInfo::exists(fichier + "-journal"));
        // "Ouvrir": a copy in the program's own folder, which goes when the window closes.
        QTest::mouseClick(d->findChild<QPushButton*>("ButtonOuvrirPiece"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ouverte.isEmpty(); }));
        EXPECT_EQ(ouverte, DossierDesPiecesOuvertes() + "/lettre.pdf");
        EXPECT_EQ(QFileInfo(ouverte).size(), static_cast<qint64>(pdf.size()));
        d->reject();
    });
    Pair(*ui->Onglet).ActionPieces->trigger();
    EXPECT_TRUE(vu);
    QFile f(copie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), pdf);
    EXPECT_EQ(Valeur("SELECT nom || ' ' || taille FROM piece"), "lettre.pdf " + std::to_string(pdf.size()));
}

// Applying to an ad posted again that was already applied to is said before
// anything is recorded; "Non" records nothing.
TEST_F(FenetreSuivi, UneCandidatureALaMemeAnnonceEstSignalee) {
    Ouvrir();
    Rechercher();
    ASSERT_EQ(ExecuterSQL(fichier.toStdString(), "UPDATE offre SET doublonDe = 'F1' WHERE numero = 'F2'"), "");
    int formulaires = 0;
    QStringList doublons;
    ui->Candidatures->ChoisirCandidature = [&](FicheCandidature&, const ReglagesJournal&, std::vector<QString>&) { return ++formulaires > 0; };
    ui->Candidatures->ConfirmerDoublon = [&](const QString& question) {
        doublons << question;
        return false;
    };
    ui->Candidatures->Postuler({"F1"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT count(*) FROM candidature") == "1"; }));
    EXPECT_TRUE(doublons.isEmpty());
    ui->Candidatures->Postuler({"F2"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doublons.isEmpty(); }));
    EXPECT_TRUE(doublons[0].startsWith("Vous avez déjà candidaté à cette annonce le " + Q(DateAffichee(Aujourdhui())) + " (offre n° F1"))
        << doublons[0].toStdString();
    app->Session().Attendre();
    EXPECT_EQ(formulaires, 1);
    EXPECT_EQ(Valeur("SELECT count(*) FROM candidature"), "1");
}

TEST_F(FenetreSuivi, CeQuUnAutreProgrammeEcritSAfficheSansRienPerdre) {
    Ouvrir();
    Rechercher();
    ui->OngletsResultat->setCurrentIndex(0);
    ui->TableOffres->setCurrentIndex(ui->TableOffres->model()->index(0, 0));
    ASSERT_EQ(Numeros().first(), "F1");
    const std::string suivi = "'" + fichier.toStdString() + "'";
    const std::string cli = Cli() + " ";
    ASSERT_EQ(Executer(cli + "marquer " + suivi + " F1 ecartee --note 'Entretien le 05/01 à 10h'").statut, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Onglet).EditNote->toPlainText() == "Entretien le 05/01 à 10h"; }, 2500));
    EXPECT_EQ(ui->TableOffres->model()->index(0, ModeleOffres::Statut).data().toString(), "Écartée");

    // Typing goes on from the other program's note.
    Pair(*ui->Onglet).EditNote->moveCursor(QTextCursor::End);
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, ", salle 2");
    ui->Onglet->EnregistrerNote();
    EXPECT_EQ(Valeur("SELECT note FROM offre WHERE numero = 'F1'"), "Entretien le 05/01 à 10h, salle 2");

    // Written elsewhere while the person types: nothing is overwritten, a bar
    // above the note offers the choice without taking the keyboard, and every
    // key typed meanwhile stays in the note.
    Pair(*ui->Onglet).EditNote->setFocus();
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, " !");
    ASSERT_EQ(Executer(cli + "marquer " + suivi + " F1 ecartee --note 'Annulé par le recruteur'").statut, 0);
    ui->Onglet->EnregistrerNote();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pair(*ui->Onglet).BandeauConflit->isVisibleTo(form); }, 2500));
    EXPECT_TRUE(Pair(*ui->Onglet).LabelConflit->text().contains("Annulé par le recruteur"));
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, " Oui");
    EXPECT_EQ(Pair(*ui->Onglet).EditNote->toPlainText(), "Entretien le 05/01 à 10h, salle 2 ! Oui");
    ui->Onglet->EnregistrerNote();  // held until the person chooses
    EXPECT_EQ(Valeur("SELECT note FROM offre WHERE numero = 'F1'"), "Annulé par le recruteur");
    QTest::mouseClick(Pair(*ui->Onglet).ButtonGarderLesDeux, Qt::LeftButton);
    EXPECT_FALSE(Pair(*ui->Onglet).BandeauConflit->isVisibleTo(form));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Valeur("SELECT note FROM offre WHERE numero = 'F1'") == "Annulé par le recruteur\nEntretien le 05/01 à 10h, salle 2 ! Oui"; },
        2500));
    EXPECT_EQ(Pair(*ui->Onglet).EditNote->toPlainText(), "Annulé par le recruteur\nEntretien le 05/01 à 10h, salle 2 ! Oui");

    // A run recorded by the command line: in "Mes recherches" and in the whole suivi, without reopening.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F2", "F3"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    Pair(*ui->Onglet).ComboVue->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 2; }));
    ASSERT_EQ(Executer(cli + "rechercher --site " + site->Base() + " --commune 86194 --metier Cuisinier --rayon 5 --suivi " + suivi +
                       " --nom Cuisine").statut, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui->Offres->rowCount() == 3 && Pair(*ui->Recherches).ListeRecherches->topLevelItemCount() == 1; }, 2500));
    EXPECT_EQ(Pair(*ui->Recherches).ListeRecherches->topLevelItem(0)->text(0), "Cuisine");

    // The whole suivi read again after another program wrote: the offer shown
    // stays shown, and a note being typed goes on where the cursor was.
    ui->Onglet->Choisir("F3");
    Pair(*ui->Onglet).EditNote->setFocus();
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, "Rappeler");
    ASSERT_EQ(Executer(cli + "marquer " + suivi + " F2 lue").statut, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->Offres->SuiviDeLaLigne(ui->Offres->LigneDuNumero("F2"))->statut == Statut::Lue; }, 2500));
    EXPECT_EQ(ui->Onglet->NumeroCourant(), "F3");
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, " demain");
    EXPECT_EQ(Pair(*ui->Onglet).EditNote->toPlainText(), "Rappeler demain");
    EXPECT_TRUE(Pair(*ui->Onglet).EditNote->isEnabled());
    ui->Onglet->EnregistrerNote();
    EXPECT_TRUE(QTest::qWaitFor([this] { return Valeur("SELECT note FROM offre WHERE numero = 'F3'") == "Rappeler demain"; }, 2500));
}

// The suivi's file removed while it is open: the window says so, keeps its
// table, and saves a complete copy under another name.
// The watch: its rounds run the saved searches by themselves, record them,
// and say in one notification what they found; a site that is down pops
// nothing up; a second window on the same suivi does not watch it twice.
TEST_F(FenetreSuivi, LaVeilleCherchePrevientEtNeSeDoublePas) {
    qputenv("VELMORA_VEILLE_SECONDES", "2");
    EnregistrerUneRechercheDev([](Suivi& suivi) {
        ChangementCandidature relance;
        relance.date = JourPlus(Aujourdhui(), -10);
        relance.relance = JourPlus(Aujourdhui(), -1);
        suivi.Postuler("F1", relance);
        // Today's declaration already made: the rounds tell the offers and the follow-up only.
        if (const std::optional<Actualisation> ouverte = ActualisationOuverte(Aujourdhui())) suivi.NoterActualisationFaite(ouverte->mois);
        suivi.FinirVisite();
    });
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"F1", "F2", "F3", "F4"})});
    site->Servir("/offres/recherche/detail/F3", {.corps = PageDeDetail("F3", "Poste à Chasseneuil")});
    site->Servir("/offres/recherche/detail/F4", {.corps = PageDeDetail("F4", "Poste à Jaunay")});
    QStringList notifications;
    ui->Veille->Notifier = [&](const QString& titre, const QString& texte) { notifications << titre + " | " + texte; };
    aOuvrir = fichier;
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    ui->Veille->Activer();
    // The new offers, then (once a day) the follow-ups due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() == 2; }, 10000)) << notifications.join("|").toStdString();
    EXPECT_EQ(notifications.first(), "2 nouvelles offres — Dev (2) | Poste F3\nPoste F4");
    EXPECT_EQ(notifications.last(), "1 candidature à relancer aujourd'hui | Dans Velmora : Afficher → À relancer.");
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_relances_dites'"), Aujourdhui());  // once a day, whoever watches
    EXPECT_TRUE(ui->Veille->Infobulle().contains("1 candidature à relancer")) << ui->Veille->Infobulle().toStdString();
    // No notification area here (offscreen): the title carries what was found.
    if (!VeilleSuivi::NotificationsDisponibles()) {
        EXPECT_TRUE(form->windowTitle().endsWith(" (2 nouvelles offres)")) << form->windowTitle().toStdString();
    }
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_active'"), "1");
    EXPECT_FALSE(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_dernier_tour'").empty());
    EXPECT_EQ(Valeur("SELECT count(*) FROM execution"), "2");

    // Another window on the same file sees it watched, and does not run rounds of its own.
    OptionsRecherche options;
    options.siteBase = site->Base();
    Composition deuxieme(options);
    TForm1& autre = deuxieme.Fenetre();
    deuxieme.Suivi().Ouvrir(fichier, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Acces(deuxieme).Veille->AilleursSurveille(); }));
    EXPECT_FALSE(Acces(deuxieme).Veille->Active());
    EXPECT_TRUE(Acces(deuxieme).Veille->Infobulle().contains("Une autre fenêtre de Velmora fait déjà cette veille"));

    // The site down: the round fails quietly, its failure in the tooltip, the next one tried.
    site->Servir("/offres/recherche", {.statut = 503});
    const std::string avant = Valeur("SELECT count(*) FROM execution WHERE aboutissement = 'échouée'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Valeur("SELECT count(*) FROM execution WHERE aboutissement = 'échouée'") != avant; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui->Veille->EnTour(); }, 5000));
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join("|").toStdString();
    EXPECT_TRUE(ui->Veille->Infobulle().contains("Dernière veille en échec")) << ui->Veille->Infobulle().toStdString();
    EXPECT_EQ(notifications.size(), 2);

    // The first watcher gone: the other window takes over.
    form->Action(Commande::FermerSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Acces(deuxieme).Veille->Active(); }, 5000));
    EXPECT_FALSE(Acces(deuxieme).Veille->AilleursSurveille());
    qunsetenv("VELMORA_VEILLE_SECONDES");
}

// "Lancer la veille à l'ouverture de session": an XDG autostart entry whose
// Exec line starts exactly this watch, whatever the path holds; unticked, or
// the watch turned off, exactly that entry goes.
// With the watch on, a short week is recalled on its last working day and
// the month's journal on the 27th (the watch's clock says 27/11/2026, a
// Friday): each once, remembered in the suivi, whatever the rounds after.
TEST_F(FenetreSuivi, LaVeilleRappelleLaSemaineEtLeJournalUneFois) {
    qputenv("VELMORA_VEILLE_SECONDES", "1");
    EnregistrerUneRechercheDev(
        [](Suivi& suivi) { suivi.ChangerEngagement({Engagement{JourPlus(Aujourdhui(), -14), 15 * 60}, std::nullopt, std::nullopt}); });
    QStringList notifications;
    ui->Veille->Notifier = [&](const QString& titre, const QString&) { notifications << titre; };
    ui->Veille->Jour = [] { return std::string("2026-11-27"); };
    aOuvrir = fichier;
    form->Action(Commande::OuvrirSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Session().SuiviOuvert(); }));
    ui->Veille->Activer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() == 2; }, 10000)) << notifications.join("|").toStdString();
    EXPECT_EQ(notifications[0], "Semaine : 0 h sur 15 h — il manque 15 h");
    EXPECT_EQ(notifications[1], "Journal de recherche d'emploi de novembre");
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_mois_dit'"), "2026-11");
    EXPECT_FALSE(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_semaine_dite'").empty());
    // Two more rounds: nothing told again.
    const int rondes = std::stoi(Valeur("SELECT count(*) FROM execution"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::stoi(Valeur("SELECT count(*) FROM execution")) >= rondes + 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui->Veille->EnTour(); }, 5000));
    app->Session().Attendre();
    EXPECT_EQ(notifications.size(), 2) << notifications.join("|").toStdString();
    // December's 27th was a Sunday and the computer off: the Monday's round catches it up, once.
    ui->Veille->Jour = [] { return std::string("2026-12-28"); };
    // The 28th also opens the month's declaration: recalled each day of its window, with the days left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() == 4; }, 10000)) << notifications.join("|").toStdString();
    EXPECT_EQ(notifications[2], "Journal de recherche d'emploi de décembre");
    EXPECT_EQ(notifications[3], "Actualisation à faire");
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_mois_dit'"), "2026-12");
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'veille_actualisation_dite'"), "2026-12-28");
    ui->Veille->Jour = [] { return std::string("2026-12-29"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() == 5; }, 10000)) << notifications.join("|").toStdString();
    EXPECT_EQ(notifications[4], "Actualisation à faire");
    form->Action(Commande::FermerSuivi)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->Session().SuiviOuvert(); }));
    qunsetenv("VELMORA_VEILLE_SECONDES");
}

TEST_F(FenetreSuivi, LaVeilleALOuvertureDeSession) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entree = config.filePath("autostart/fr.velmora.Velmora-veille.desktop");
    fichier = dossier.filePath("mes \"offres\" $HOME `x` 100% \\ à.velmora");
    Ouvrir();
    auto choisir = [this](bool active, bool aLaSession) {
        form->Dialogues.ChoisirVeille = [=](velmora::ReglagesVeille& r, bool& session) {
            r.active = active;
            session = aLaSession;
            return true;
        };
        form->Action(Commande::Veille)->trigger();
    };
    choisir(true, true);
    QFile lue(entree);
    ASSERT_TRUE(lue.open(QIODevice::ReadOnly));
    const QString contenu = QString::fromUtf8(lue.readAll());
    EXPECT_TRUE(contenu.contains("\nExec=\"" + QCoreApplication::applicationFilePath() +
                                 "\" --veille \"" + dossier.path() + "/mes \\\\\"offres\\\\\" \\\\$HOME \\\\`x\\\\` 100%% \\\\\\\\ à.velmora\"\n"))
        << contenu.toStdString();
    EXPECT_TRUE(ui->Veille->DemarreALaSession());
    EXPECT_TRUE(erreurs.isEmpty());
    choisir(true, false);
    EXPECT_FALSE(QFile::exists(entree));
    choisir(true, true);
    ASSERT_TRUE(QFile::exists(entree));
    choisir(false, true);  // the watch off: nothing starts at log-on
    EXPECT_FALSE(QFile::exists(entree));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(Veille, TitreDeLaNotification) {
    EXPECT_EQ(VeilleSuivi::TitreNotification({{"Dev Poitiers", 2}, {"Aide-soignant", 1}}), "3 nouvelles offres — Dev Poitiers (2), Aide-soignant (1)");
    EXPECT_EQ(VeilleSuivi::TitreNotification({{"Dev", 1}}), "1 nouvelle offre — Dev (1)");
}

TEST_F(FenetreSuivi, UnSuiviSupprimeSeSauveSousUnAutreNom) {
    Ouvrir();
    Rechercher();
    ui->OngletsResultat->setCurrentIndex(0);
    ui->TableOffres->setFocus();
    ui->TableOffres->selectRow(1);
    QTest::keyClick(ui->TableOffres, Qt::Key_3);
    EXPECT_EQ(Valeur("SELECT statut FROM offre WHERE numero = 'F2'"), "interessante");
    QFile::remove(fichier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->LabelProgression->text().startsWith("Le suivi « " + fichier + " » n'existe plus : "); }, 2500));
    QTest::keyClick(ui->TableOffres, Qt::Key_5);
    app->Session().Attendre();
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith("Le suivi « " + fichier + " » n'existe plus : ")) << erreurs[0].toStdString();
    EXPECT_EQ(ui->TableOffres->model()->index(1, ModeleOffres::Statut).data().toString(), "Intéressante");
    EXPECT_EQ(ui->Offres->rowCount(), 2);
    EXPECT_FALSE(QFile::exists(fichier));

    // A note typed now cannot be written: it is kept, said beside the field, and closing asks.
    QTest::keyClicks(Pair(*ui->Onglet).EditNote, "Appeler mardi");
    ui->Onglet->EnregistrerNote();
    app->Session().Attendre();
    EXPECT_TRUE(Pair(*ui->Onglet).LabelNoteEnAttente->isVisible());
    EXPECT_TRUE(Pair(*ui->Onglet).LabelNoteEnAttente->text().startsWith("Note non enregistrée"));
    QList<int> demandes;
    const QString copie = dossier.filePath("sauve");
    form->Dialogues.ChoisirCopieSuivi = [&](const QString&) { return copie; };
    form->Dialogues.DemanderNotesEnAttente = [&](int nombre, const QString&) {
        demandes << nombre;
        return demandes.size() == 1 ? DialoguesFenetre::ChoixNotes::Annuler : DialoguesFenetre::ChoixNotes::EnregistrerSous;
    };
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(demandes, (QList<int>{1, 1}));
    EXPECT_EQ(ValeurSQL((copie + ".velmora").toStdString(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(ValeurSQL((copie + ".velmora").toStdString(), "SELECT statut || ':' || note FROM offre WHERE numero = 'F2'"),
              "interessante:Appeler mardi");
}

// The program's own command line, in French.
TEST(FenetreLigneDeCommande, AideVersionEtOptionInconnue) {
    const std::string velmora = std::string(VELMORA_FENETRE) + " ";
    const auto aide = Executer(velmora + "--help");
    EXPECT_EQ(aide.statut, 0);
    EXPECT_TRUE(aide.sortie.starts_with("Utilisation : velmora [OPTIONS] [FICHIER.velmora]\n")) << aide.sortie;
    EXPECT_NE(aide.sortie.find("--site URL"), std::string::npos);
    EXPECT_EQ(Executer(velmora + "--version").sortie, "Velmora " VELMORA_VERSION "\n");
    const auto inconnue = Executer(velmora + "--bidule");
    EXPECT_EQ(inconnue.statut, 2);
    EXPECT_NE(inconnue.erreurs.find("Option inconnue : --bidule.\n"), std::string::npos) << inconnue.erreurs;
}

TEST_F(Fenetre, ArbreDAccessibilite) {
    Rechercher();
    for (int onglet : {0, 1}) {
        ui->OngletsResultat->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
        QStringList lettres;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
            if (qobject_cast<QTabBar*>(w->parentWidget())) continue;  // the tab bar's scroll arrows
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
            const bool champ = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
            if (champ) {
                EXPECT_FALSE(a->relations(QAccessible::Label).isEmpty()) << w->objectName().toStdString();
            }
        }
        for (QLabel* etiquette : form->findChildren<QLabel*>()) {
            if (!etiquette->isVisible() || !etiquette->buddy()) continue;
            const qsizetype esperluette = etiquette->text().indexOf('&');
            ASSERT_GE(esperluette, 0) << etiquette->text().toStdString();
            lettres << etiquette->text().mid(esperluette + 1, 1).toLower();
        }
        EXPECT_GE(lettres.size(), 7);
        EXPECT_EQ(QSet<QString>(lettres.begin(), lettres.end()).size(), lettres.size()) << lettres.join(' ').toStdString();
    }
    EXPECT_EQ(qobject_cast<QFrame*>(ui->Panel1), nullptr);
    EXPECT_NE(QAccessible::queryAccessibleInterface(ui->Panel1)->role(), QAccessible::Border);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ui->EditCodeCommune)->text(QAccessible::Description), "Poitiers (86)");
    for (QAction* action : ui->MenuContrats->actions()) {
        auto* coche = qobject_cast<QCheckBox*>(static_cast<QWidgetAction*>(action)->defaultWidget());
        ASSERT_NE(coche, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(coche)->role(), QAccessible::CheckBox);
    }

    site->Servir("/offres/recherche/detail/F2", {.bloquer = true});
    QTest::mouseClick(ui->ButtonScrap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->LabelProgression->text() == "Offre 1 sur 2"; }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ui->ProgressRecherche)->text(QAccessible::Value), "Offre 1 sur 2");
    form->Action(Commande::Annuler)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->ButtonScrap->isEnabled(); }));
}

TEST(Traduction, DialoguesEtMenusEnFrancais) {
    ASSERT_TRUE(ChargerTraductionFrancaise(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "Cop&ier");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Voir dans :");
}

}  // namespace

int main(int argc, char** argv) {
    // Run by hand, the tests set their own screen: the large one the design size fits (CTest sets the small ones).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMORA_ECRANS "/grand.json");
    QApplication application(argc, argv);
    // What the window remembers for the next start goes to a folder of this
    // test process alone: not the person's, nor another test's running beside it.
    QTemporaryDir reglages;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
    QApplication::setOrganizationName(QStringLiteral("Velmora-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
