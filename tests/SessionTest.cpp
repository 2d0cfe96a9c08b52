// The window's session alone, without a widget: runs recorded through its
// one connection, and a suivi that other programs write at the same time.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sqlite3.h>

#include "SQLiteDeTest.h"
#include "ServiceSuivi.h"
#include "SessionRecherche.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "Textes.h"

using namespace velmora;

namespace {

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        fichier = EnUTF8(dossier.filePath("recherche.velmora"));
        site.Servir("/offres/recherche", {.corps = PageDeResultats({"S1", "S2"})});
        site.ServirParDefaut([](const std::string& chemin) {
            return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste à Poitiers")};
        });
        session.OptionsMoteur.siteBase = site.Base();
        session.DefinirIntervalleDeVeille(100);
        QObject::connect(&session, &SessionRecherche::Terminee, [this](const IssueTournee& issue) { issues.push_back(issue); });
        QObject::connect(&session, &SessionRecherche::SuivisChanges, [this](const std::vector<std::pair<std::string, SuiviOffre>>& suivis) {
            for (const auto& [numero, suivi] : suivis) connus[numero] = suivi;
        });
        QObject::connect(&session, &SessionRecherche::Erreur,
                         [this](const QString& message, GenreErreur genre) { erreurs.emplace_back(EnUTF8(message), genre); });
    }

    void Ouvrir() {
        QSignalSpy ouvert(&session, &SessionRecherche::SuiviChange);
        session.OuvrirSuivi(EnQString(fichier), true);
        ASSERT_TRUE(ouvert.wait(5000));
    }
    void Rechercher() {
        const size_t avant = issues.size();
        session.Rechercher(CriteresRecherche("86194", "Développeur", 20), std::string("Dev"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return issues.size() > avant; }, 10000));
    }
    std::string Valeur(const std::string& sql) {
        session.Attendre();
        return ValeurSQL(fichier, sql);
    }

    QTemporaryDir dossier;
    std::string fichier;
    SiteFactice site;
    SessionRecherche session;
    std::vector<IssueTournee> issues;
    std::map<std::string, SuiviOffre> connus;  // what the session last said of each offer
    std::vector<std::pair<std::string, GenreErreur>> erreurs;
};

// Stopped before the first results page: interrupted, and recorded so, as the command line does.
TEST_F(Session, ArreteeAvantLaPremierePageEstEnregistreeInterrompue) {
    Ouvrir();
    site.Servir("/offres/recherche", {.bloquer = true});
    session.Rechercher(CriteresRecherche("86194", "Développeur", 20), std::string("Dev"));
    ASSERT_TRUE(site.AttendreRequete("/offres/recherche"));
    session.Arreter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !issues.empty(); }, 10000));
    EXPECT_FALSE(issues[0].resultat);
    EXPECT_EQ(issues[0].aboutissement, Aboutissement::Interrompue);
    EXPECT_TRUE(issues[0].enregistree);
    EXPECT_EQ(Valeur("SELECT aboutissement FROM execution"), "interrompue");
}

// The window's visit of a suivi lasts while it is open: closing it ends the
// visit, and what it showed as new is no longer new for the next one.
TEST_F(Session, FermerLeSuiviFinitLaVisite) {
    Ouvrir();
    Rechercher();
    FiltreSuivi nouvelles;
    nouvelles.nouvelles = true;
    EXPECT_EQ(Suivi(fichier).Offres(nouvelles).size(), 2u);
    session.FermerSuivi();
    session.Attendre();
    EXPECT_EQ(Valeur("SELECT valeur FROM meta WHERE cle = 'fin_visite'"), Valeur("SELECT max(id) FROM offre"));
    EXPECT_TRUE(Suivi(fichier).Offres(nouvelles).empty());
}

// Another program marks and notes: the session notices within its watch and
// reads them; a note typed over an older one is not written, and both texts are told.
TEST_F(Session, CeQuUnAutreProgrammeEcritEstVuEtJamaisEcrase) {
    Ouvrir();
    Rechercher();
    ASSERT_TRUE(issues.back().bilan);
    QSignalSpy ailleurs(&session, &SessionRecherche::ModifieAilleurs);
    ASSERT_EQ(ExecuterSQL(fichier, "UPDATE offre SET statut = 'ecartee', note = 'Entretien le 05/01' WHERE numero = 'S1'"), "");
    ASSERT_TRUE(ailleurs.wait(2000));
    // From here every write is the session's own, until the last one below.
    bool ecritAilleurs = false;
    int avantLAutre = 0;
    QObject::connect(&session, &SessionRecherche::ModifieAilleurs, &session, [&] { avantLAutre += !ecritAilleurs; });
    session.ChargerSuivis({"S1", "S2"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return connus.count("S1") && connus["S1"].statut == Statut::Ecartee; }, 2000));
    EXPECT_EQ(connus["S1"].note, "Entretien le 05/01");

    QSignalSpy conflit(&session, &SessionRecherche::NoteEnConflit);
    session.Noter("S1", "", "Relancer lundi");
    ASSERT_TRUE(conflit.wait(2000));
    EXPECT_EQ(conflit[0][1].value<std::string>(), "Relancer lundi");
    EXPECT_EQ(conflit[0][2].value<std::string>(), "Entretien le 05/01");
    EXPECT_EQ(Valeur("SELECT note FROM offre WHERE numero = 'S1'"), "Entretien le 05/01");

    // Notes typed one after the other, before the first is written, are written in turn.
    session.Noter("S2", "", "a");
    session.Noter("S2", "", "ab");
    EXPECT_EQ(Valeur("SELECT note FROM offre WHERE numero = 'S2'"), "ab");
    EXPECT_EQ(conflit.size(), 1);
    // The session's own writes are not taken for another program's: the
    // watch, alive, tells the next write from elsewhere, and only that one.
    session.Attendre();
    QTest::qWait(300);  // three of the watch's looks at the file, each of which would tell a write taken for another's
    ailleurs.clear();
    ecritAilleurs = true;
    ASSERT_EQ(ExecuterSQL(fichier, "UPDATE offre SET note = 'vu ailleurs' WHERE numero = 'S2'"), "");
    ASSERT_TRUE(ailleurs.wait(2000));
    EXPECT_EQ(avantLAutre, 0);
}

// The file removed while open: said once, writing fails by its kind, the
// table keeps what the file held, and a complete copy can be saved and opened.
TEST_F(Session, UnSuiviSupprimeSEnregistreSousUnAutreNom) {
    Ouvrir();
    Rechercher();
    session.Marquer({"S1"}, Statut::Interessante);
    session.Attendre();
    ASSERT_EQ(connus["S1"].statut, Statut::Interessante);
    QSignalSpy disparu(&session, &SessionRecherche::Information);
    std::filesystem::remove(CheminUTF8(fichier));
    ASSERT_TRUE(disparu.wait(2000));
    EXPECT_TRUE(disparu[0][0].toString().startsWith("Le suivi « " + EnQString(fichier) + " » n'existe plus : "));
    session.Marquer({"S1"}, Statut::Ecartee);
    session.Attendre();
    ASSERT_EQ(erreurs.size(), 1u);
    EXPECT_EQ(erreurs[0].second, GenreErreur::SuiviAbsent);
    EXPECT_EQ(connus["S1"].statut, Statut::Interessante);
    EXPECT_FALSE(std::filesystem::exists(CheminUTF8(fichier)));
    // A note the file refuses is kept, said, and written into the copy.
    QSignalSpy enAttente(&session, &SessionRecherche::NoteEnAttente);
    session.Noter("S2", "", "À relancer lundi");
    session.Attendre();
    ASSERT_EQ(enAttente.size(), 1);
    EXPECT_EQ(enAttente[0][2].value<std::string>(), "À relancer lundi");
    EXPECT_EQ(session.NotesEnAttente(), 1u);
    EXPECT_EQ(erreurs.size(), 1u);  // beside the field, not in a box

    const QString copie = dossier.filePath("copie.velmora");
    QSignalSpy rouvert(&session, &SessionRecherche::SuiviChange);
    session.EnregistrerSuiviSous(copie);
    ASSERT_TRUE(rouvert.wait(5000));
    session.Attendre();  // the note kept is being written into the copy
    EXPECT_EQ(session.CheminSuivi(), copie);
    EXPECT_EQ(ValeurSQL(EnUTF8(copie), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(ValeurSQL(EnUTF8(copie), "SELECT statut FROM offre WHERE numero = 'S1'"), "interessante");
    EXPECT_EQ(session.NotesEnAttente(), 0u);
    EXPECT_EQ(ValeurSQL(EnUTF8(copie), "SELECT note FROM offre WHERE numero = 'S2'"), "À relancer lundi");
}

}  // namespace

namespace {

// The suivi's thread keeps its word: a close asked while an open waits for a
// busy file wins, whatever order the answers come in; an answer that throws
// is told as an error, never the end of the program.
TEST(ServiceDuSuivi, LaFermetureDemandeePendantLOuvertureGagne) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const std::string a = EnUTF8(dossier.filePath("a.velmora")), b = EnUTF8(dossier.filePath("b.velmora"));
    { Suivi(a).Veille(); }
    { Suivi(b).Veille(); }
    ServiceSuivi service;
    std::vector<std::string> erreurs;
    QObject::connect(&service, &ServiceSuivi::Erreur, [&](const QString& message, GenreErreur) { erreurs.push_back(EnUTF8(message)); });
    bool ouvertA = false;
    service.Ouvrir(EnQString(a), false, [&](const QString& erreur) { ouvertA = erreur.isEmpty(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ouvertA; }));

    // Another program holds b for a moment, as velmora-cli writing: its opening waits.
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(b.c_str(), &autre), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool reponduB = false;
    service.Ouvrir(EnQString(b), false, [&](const QString&) { reponduB = true; });
    service.Fermer();
    QTest::qWait(300);
    sqlite3_exec(autre, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(autre);
    service.Attendre();
    QTest::qWait(50);  // the answers posted back are delivered
    EXPECT_FALSE(service.Ouvert());
    EXPECT_FALSE(reponduB);
    // A write asked now that nothing is open reaches no file; one asked of a file closed under it is told.
    bool lu = false;
    service.Executer<int>([](Suivi&) { return 1; }, [&](int) { lu = true; });
    service.Attendre();
    QTest::qWait(50);
    EXPECT_FALSE(lu);

    bool rouvert = false;
    service.Ouvrir(EnQString(a), false, [&](const QString& erreur) { rouvert = erreur.isEmpty(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return rouvert; }));
    EXPECT_TRUE(service.Ouvert());
    // An answer dies with its issuer (a dialog closed before the file answered); another's still comes.
    bool pourLeMort = false, pourLeVivant = false;
    auto* mort = new QObject;
    QObject vivant;
    service.Executer<int>([](Suivi&) { return 1; }, [&](int) { pourLeMort = true; }, false, mort);
    service.Executer<int>([](Suivi&) { return 1; }, [&](int) { pourLeVivant = true; }, false, &vivant);
    delete mort;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pourLeVivant; }));
    EXPECT_FALSE(pourLeMort);
    service.Executer<int>([](Suivi&) { return 1; }, [](int) -> void { throw std::runtime_error("panne"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !erreurs.empty(); }));
    EXPECT_EQ(erreurs.back(), "Erreur inattendue de Velmora (panne) : rien n'a été changé dans le suivi.");
    EXPECT_TRUE(service.Ouvert());
}

}  // namespace
