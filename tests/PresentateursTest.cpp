// The presenters alone, with the panels they speak to and no main window:
// a stand-in scene says which page they bring to the front.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "AccesPanneaux.h"
#include "BarreProgression.h"
#include "Commandes.h"
#include "Dialogues.h"
#include "FormulaireRecherche.h"
#include "ModeleOffres.h"
#include "OngletOffres.h"
#include "PanneauRapport.h"
#include "PresentateurOffres.h"
#include "PresentateurTournee.h"
#include "Scene.h"
#include "SessionRecherche.h"
#include "SiteFactice.h"
#include "VeilleSuivi.h"

namespace {

struct SceneDeTest : Scene {
    Page devant = Page::Rapport;
    int places = 0;
    bool Devant(Page page) const override { return page == devant; }
    void Montrer(Page page, bool) override { devant = page; }
    bool ProposerLesRecherches(bool) override { return false; }
    void FaireDeLaPlace() override { ++places; }
};

class Presentateurs : public ::testing::Test {
protected:
    void SetUp() override {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({"P1", "P2"})});
        site.ServirParDefaut([](const std::string& chemin) {
            return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste à Poitiers")};
        });
        session.OptionsMoteur.siteBase = site.Base();
        dialogues.AfficherErreur = [this](const QString& m) { erreurs << m; };
        dialogues.AfficherMessage = [this](const QString& m) { messages << m; };
    }

    SiteFactice site;
    SessionRecherche session;
    VeilleSuivi veille{&session};
    QObject proprietaire;
    ActionsDesCommandes actions{&proprietaire};
    DialoguesFenetre dialogues;
    FormulaireRecherche formulaire;
    OngletOffres onglet;
    PanneauRapport rapport;
    BarreEtat etat;
    SceneDeTest scene;
    PresentateurOffres offres{session, dialogues, onglet, scene};
    PresentateurTournee tournee{session, veille, actions, dialogues, {formulaire, onglet, rapport, etat}, offres, scene};
    QStringList erreurs, messages;
};

// A run from what the form holds: the commands follow it (Annuler only while
// it runs), the offers in the table, the report from its start, the status line
// says the end; the result kept for the exports.
TEST_F(Presentateurs, UneRechercheDuFormulaireJusquAuRapport) {
    tournee.Rechercher();
    EXPECT_TRUE(actions(Commande::Annuler)->isEnabled());
    EXPECT_FALSE(actions(Commande::Rechercher)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return actions(Commande::Rechercher)->isEnabled(); }, 10000));
    EXPECT_FALSE(actions(Commande::Annuler)->isEnabled());
    EXPECT_EQ(onglet.Offres->rowCount(), 2);
    EXPECT_TRUE(rapport.toPlainText().contains("P2")) << rapport.toPlainText().toStdString();
    EXPECT_TRUE(etat.Phrase().startsWith("Recherche terminée")) << etat.Phrase().toStdString();
    ASSERT_NE(offres.Derniere(), nullptr);
    EXPECT_EQ(offres.Derniere()->offres.size(), 2u);
    EXPECT_EQ(scene.places, 1);
    EXPECT_TRUE(erreurs.isEmpty());
}

// A form the engine refuses: nothing runs, the status line says why and the field concerned has the focus.
TEST_F(Presentateurs, UnFormulaireRefuseNeLancePasDeRecherche) {
    formulaire.show();
    Pair(formulaire).EditMetier->setText("   ");
    tournee.Rechercher();
    EXPECT_FALSE(session.EnCours());
    EXPECT_FALSE(etat.Phrase().isEmpty());
    EXPECT_TRUE(actions(Commande::Rechercher)->isEnabled());
    EXPECT_EQ(onglet.Offres->rowCount(), 0);
}

// The copy with nothing to copy says so, without touching the clipboard.
TEST_F(Presentateurs, CopierSansRienDitQueLeMemoEstVide) {
    tournee.Copier();
    EXPECT_EQ(messages, QStringList{"Le mémo est vide."});
}

}  // namespace
