// The tracking file: files refused, a file busy or full, new and gone offers
// across runs, duplicates, statuses and the log, full-text search.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BaseSQLite.h"
#include "Empreinte.h"
#include "LignesDuSuivi.h"
#include "SQLiteDeTest.h"
#include "SiteFactice.h"
#include "Exports.h"
#include "FichierDeSortie.h"
#include "ReparationSuivi.h"
#include "Suivi.h"
#include "Texte.h"
#include "Tournee.h"

using namespace velmora;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string Lire(const fs::path& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

void SQL(const fs::path& chemin, const std::string& sql) { EXPECT_EQ(ExecuterSQL(chemin.string(), sql), ""); }

std::string UneValeur(const fs::path& chemin, const std::string& sql) { return ValeurSQL(chemin.string(), sql); }

// A results-list item of the site's shape, with its own title, company and place.
std::string Item(const std::string& id, const std::string& intitule, const std::string& entreprise, const std::string& lieu) {
    return "<li data-id-offre=\"" + id + "\" class=\"result\"><a href=\"/offres/recherche/detail/" + id +
           "\"><span class=\"media-heading-title\">" + intitule + "</span><p class=\"subtext\">" + entreprise +
           " -&nbsp;<span>" + lieu + "</span></p></a></li>\n";
}

class SuiviSurSiteFactice : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = fs::temp_directory_path() / ("velmora-suivi-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        fichier = (dossier / "recherche.velmora").string();
        site = std::make_unique<SiteFactice>();
        site->ServirParDefaut([](const std::string& chemin) {
            const std::string id = chemin.substr(chemin.rfind('/') + 1);
            return SiteFactice::Reponse{.corps = PageDeDetail(id, "Développeur d'applications web, Poitiers")};
        });
    }
    void TearDown() override {
        site.reset();
        fs::remove_all(dossier);
    }

    // The site now lists these offers, on one page or, with `coupure`, a first page then a page that fails.
    void Lister(const std::vector<std::string>& ids, bool coupure = false) {
        std::string page = "<main><ul>";
        for (const auto& id : ids) page += Item(id, "Poste " + id, "Entreprise " + id, "86 - POITIERS");
        if (coupure)
            page += "<a href=\"/offres/recherche/p2\">\nAfficher les 20 offres suivantes</a>";
        site->Servir("/offres/recherche", {.corps = page + "</ul></main>"});
        site->Servir("/offres/recherche/p2", {.statut = 404});
    }
    ResultatRecherche Lancer(const std::atomic<bool>* arret = nullptr) const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        options.arret = arret;
        return LancerRecherche(CriteresRecherche("86194", "Développeur", 20), options);
    }
    BilanExecution Enregistrer(const ResultatRecherche& resultat, const std::string& nom = "Dev") {
        Suivi suivi(fichier);
        return suivi.EnregistrerExecution(resultat, nom);
    }

    fs::path dossier;
    std::string fichier;
    std::unique_ptr<SiteFactice> site;
};

TEST_F(SuiviSurSiteFactice, NouvellesEtDisparuesDUneRechercheALAutre) {
    struct Etape {
        const char* nom;
        std::vector<std::string> listees;
        bool coupure;
        size_t nouvelles, disparues;
        std::vector<std::string> disparuesDuFichier;  // offers with a "gone" date afterwards
    } etapes[] = {
        {"première recherche", {"A", "B", "C"}, false, 3, 0, {}},
        {"A retirée, D publiée", {"B", "C", "D"}, false, 1, 1, {"A"}},
        {"coupée à la page 2 : rien ne disparaît", {"B"}, true, 0, 0, {"A"}},
        {"A revient", {"A", "B", "C", "D"}, false, 0, 0, {}},
        {"rien de changé", {"A", "B", "C", "D"}, false, 0, 0, {}},
        {"C et D retirées, E publiée", {"A", "B", "E"}, false, 1, 2, {"C", "D"}},
    };
    for (const Etape& e : etapes) {
        Suivi(fichier).FinirVisite();  // each run is looked at by the person, as from the command line
        Lister(e.listees, e.coupure);
        const ResultatRecherche resultat = Lancer();
        const BilanExecution bilan = Enregistrer(resultat);
        EXPECT_EQ(bilan.nouvelles, e.nouvelles) << e.nom;
        EXPECT_EQ(bilan.disparues, e.disparues) << e.nom;
        ASSERT_EQ(bilan.suivis.size(), resultat.offres.size()) << e.nom;
        std::vector<std::string> disparues;
        for (const OffreSuivie& o : Suivi(fichier).Offres())
            if (!o.suivi.disparueLe.empty()) disparues.push_back(o.offre.identifiant);
        std::sort(disparues.begin(), disparues.end());
        EXPECT_EQ(disparues, e.disparuesDuFichier) << e.nom;
    }
    // The last run's new offer is the only one new since the last visit; every run is kept.
    FiltreSuivi nouvelles;
    nouvelles.nouvelles = true;
    const auto nouvellesDuFichier = Suivi(fichier).Offres(nouvelles);
    ASSERT_EQ(nouvellesDuFichier.size(), 1u);
    EXPECT_EQ(nouvellesDuFichier[0].offre.identifiant, "E");
    EXPECT_EQ(UneValeur(fichier, "SELECT group_concat(aboutissement, ',') FROM execution"),
              "complète,complète,limitée,complète,complète,complète");
    const auto recherche = Suivi(fichier).Recherche("Dev");
    ASSERT_TRUE(recherche && recherche->derniere);
    EXPECT_EQ(recherche->offres, 3u);
    EXPECT_EQ(recherche->derniere->disparues, 2u);
}

// New means "arrived since the end of the person's previous visit": runs
// during a visit add to it, runs nobody watches leave their finds new, and only
// opening an offer or marking it seen ends its newness before the visit ends.
TEST_F(SuiviSurSiteFactice, NouvelleDepuisLaDerniereVisite) {
    auto nouvelles = [](Suivi& suivi) {
        FiltreSuivi filtre;
        filtre.nouvelles = true;
        std::vector<std::string> ids;
        for (const OffreSuivie& o : suivi.Offres(filtre)) ids.push_back(o.offre.identifiant);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    using Ids = std::vector<std::string>;
    {
        Suivi visite(fichier);  // a window open on the suivi
        Lister({"A", "B"});
        visite.EnregistrerExecution(Lancer(), "Dev");
        Lister({"A", "B", "C"});
        const BilanExecution bilan = visite.EnregistrerExecution(Lancer(), "Dev");
        EXPECT_EQ(bilan.nouvelles, 1u);  // the run's own line: first seen by this run
        EXPECT_EQ(nouvelles(visite), (Ids{"A", "B", "C"}));
        {
            // A command's visit that ends meanwhile takes nothing from the window's.
            Suivi commande(fichier);
            commande.FinirVisite();
        }
        EXPECT_EQ(nouvelles(visite), (Ids{"A", "B", "C"}));
        visite.FinirVisite();
    }
    {
        Suivi veille(fichier);  // runs nobody watches
        Lister({"A", "B", "C", "D", "E", "F"});
        const BilanExecution bilan = veille.EnregistrerExecution(Lancer(), "Dev");
        EXPECT_EQ(bilan.nouvelles, 3u);
    }
    Suivi visite(fichier);
    EXPECT_EQ(nouvelles(visite), (Ids{"D", "E", "F"}));
    EXPECT_EQ(visite.Recherche("Dev")->nouvelles, 3u);
    Lister({"A", "B", "C", "D", "E", "F"});
    const BilanExecution encore = visite.EnregistrerExecution(Lancer(), "Dev");
    EXPECT_EQ(encore.nouvelles, 0u);
    EXPECT_EQ(std::count_if(encore.suivis.begin(), encore.suivis.end(), [](const SuiviOffre& s) { return s.nouvelle; }), 3);
    visite.MarquerLue("d");
    visite.MarquerVues({"E", "INCONNUE"});
    EXPECT_EQ(nouvelles(visite), (Ids{"F"}));
    visite.MarquerVuesDeLaRecherche("Dev");
    EXPECT_TRUE(nouvelles(visite).empty());
    EXPECT_EQ(visite.Recherche("Dev")->nouvelles, 0u);
    EXPECT_THROW(visite.MarquerVuesDeLaRecherche("Autre"), ErreurGenerale);
}

// The person's notes are searched with the offers' words, and only their current words.
TEST_F(SuiviSurSiteFactice, LesNotesSontCherchees) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    auto trouvees = [&](const std::string& mots) {
        FiltreSuivi filtre;
        filtre.texte = mots;
        std::vector<std::string> ids;
        for (const OffreSuivie& o : suivi.Offres(filtre)) ids.push_back(o.offre.identifiant);
        return ids;
    };
    suivi.Noter("A", "Penser à relancer jeudi");
    suivi.Marquer("B", Statut::Candidature, "Envoyé par courriel, C++ demandé");
    EXPECT_EQ(trouvees("relancer"), std::vector<std::string>{"A"});
    EXPECT_EQ(trouvees("courriel"), std::vector<std::string>{"B"});
    EXPECT_EQ(trouvees("c++"), std::vector<std::string>{"B"});
    EXPECT_EQ(suivi.NoterSi("A", "Penser à relancer jeudi", "Entretien mardi"), std::nullopt);
    EXPECT_TRUE(trouvees("relancer").empty());
    EXPECT_EQ(trouvees("entretien"), std::vector<std::string>{"A"});
    // A run that reads the offers again keeps their notes in the index.
    Lister({"A", "B"});
    suivi.EnregistrerExecution(Lancer(), "Dev");
    EXPECT_EQ(trouvees("entretien"), std::vector<std::string>{"A"});
    SQL(fichier, "INSERT INTO offre_mots (offre_mots) VALUES ('integrity-check')");
}

// The watch's settings live in the suivi; a setting written by hand falls back to its default.
TEST_F(SuiviSurSiteFactice, ReglagesDeLaVeille) {
    Suivi suivi(fichier);
    EXPECT_EQ(suivi.Veille(), ReglagesVeille{});
    ReglagesVeille r;
    r.active = true;
    r.intervalle = std::chrono::hours(8);
    r.heureDebut = 7;
    r.heureFin = 22;
    suivi.DefinirVeille(r);
    const auto debut = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours(9);
    suivi.NoterTourDeVeille(debut);
    r.dernierTour = debut;
    EXPECT_EQ(Suivi(fichier).Veille(), r);
    SQL(fichier, "UPDATE meta SET valeur = 'beaucoup' WHERE cle = 'veille_intervalle_heures'");
    EXPECT_EQ(Suivi(fichier).Veille().intervalle, std::chrono::hours(4));
}

TEST_F(SuiviSurSiteFactice, UneRechercheInterrompueNeMarqueRienDisparu) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Lister({"C"});
    // Stopped once the page was read: recorded as interrupted.
    OptionsRecherche options;
    options.siteBase = site->Base();
    options.crochet = [](const Progression&) { return Suite::Arreter; };
    const ResultatRecherche resultat = LancerRecherche(CriteresRecherche("86194", "Développeur", 20), options);
    ASSERT_TRUE(resultat.interrompue);
    const BilanExecution bilan = Enregistrer(resultat);
    EXPECT_EQ(bilan.disparues, 0u);
    EXPECT_EQ(UneValeur(fichier, "SELECT aboutissement FROM execution ORDER BY id DESC LIMIT 1"), "interrompue");
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM offre WHERE disparueLe IS NOT NULL"), "0");
}

TEST_F(SuiviSurSiteFactice, LaPersonneGardeSesStatutsEtSesNotes) {
    Lister({"A", "B", "C"});
    Enregistrer(Lancer());
    {
        Suivi suivi(fichier);
        suivi.Marquer("a", Statut::Candidature, "CV envoyé ; relancer lundi");
        suivi.Marquer("B", Statut::Interessante);
        suivi.MarquerLue("B");  // a later status stays
        suivi.MarquerLue("C");
        suivi.Noter("C", "Trop loin ?");
        try {
            suivi.Marquer("Z9", Statut::Lue);
            ADD_FAILURE();
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(std::string(e.what()), "Le suivi « " + fichier + " » ne contient pas l'offre n° Z9.");
        }
    }
    // Runs never touch what the person wrote; an application stays in the log when its status moves on.
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    suivi.Marquer("A", Statut::Ecartee);
    std::map<std::string, std::pair<Statut, std::string>> attendus = {
        {"A", {Statut::Ecartee, "CV envoyé ; relancer lundi"}}, {"B", {Statut::Interessante, ""}}, {"C", {Statut::Lue, "Trop loin ?"}}};
    for (const OffreSuivie& o : suivi.Offres()) {
        EXPECT_EQ(o.suivi.statut, attendus[o.offre.identifiant].first) << o.offre.identifiant;
        EXPECT_EQ(o.suivi.note, attendus[o.offre.identifiant].second) << o.offre.identifiant;
    }
    const std::vector<FicheCandidature> journal = suivi.Candidatures();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].numero, "A");
    EXPECT_EQ(journal[0].intitule, "Poste A");
    EXPECT_EQ(journal[0].note, "CV envoyé ; relancer lundi");
    EXPECT_EQ(journal[0].date, Aujourdhui());
    EXPECT_EQ(journal[0].relance, JourDeRelance(Aujourdhui(), 7));
    EXPECT_EQ(journal[0].statut, Statut::Ecartee);
}

// An application is a record changed field by field, that stays when its
// offer's status moves on; follow-ups come due the oldest first, those
// without an offer of the suivi among them; a number that is neither an offer
// nor an application, or a day that does not exist, changes nothing.
// Known answers of FIPS 180-4, around the 55- and 56-byte edges of the padding.
TEST(Empreinte, SHA256CommeLaNorme) {
    const std::pair<std::string, const char*> cas[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    // With the processor's SHA instructions and without, whole and given in uneven pieces.
    for (const bool instructions : {true, false}) {
        const bool avant = interne::UtiliserInstructionsSHA(instructions);
        for (const auto& [texte, empreinte] : cas) {
            EXPECT_EQ(EmpreinteSHA256(texte), empreinte) << texte.size() << (instructions ? " avec" : " sans");
            CalculSHA256 calcul;
            for (size_t debut = 0, pas = 1; debut < texte.size(); debut += pas, pas = pas * 3 % 1031)
                calcul.Ajouter(std::string_view(texte).substr(debut, pas));
            EXPECT_EQ(calcul.Finir(), empreinte) << texte.size() << " par morceaux";
        }
        interne::UtiliserInstructionsSHA(avant);
    }
}

// Proofs kept inside the suivi with an application or an activity: the bytes
// come back as they went in (a PDF holds zero bytes), with their size and
// fingerprint; a file over 20 MB, a name already there or an unknown number
// is refused with nothing written; a repaired copy keeps them.
TEST_F(SuiviSurSiteFactice, PiecesJointesGardeesDansLeSuivi) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    std::string pdf = "%PDF-1.4\n";
    pdf += std::string("\0\x01\xff", 3) + "%%EOF\n";
    {
        Suivi suivi(fichier);
        suivi.Postuler("A", {});
        suivi.AjouterActivite({TypeActivite::Atelier, "2026-12-02", 120, "Atelier CV", ""});
        const PieceJointe lettre = suivi.Joindre("A", {{"/home/camille/Documents/lettre.pdf", pdf}}).at(0);
        EXPECT_EQ(lettre.nom, "lettre.pdf");
        EXPECT_EQ(lettre.type, "application/pdf");
        EXPECT_EQ(lettre.taille, static_cast<int64_t>(pdf.size()));
        EXPECT_EQ(lettre.sha256, EmpreinteSHA256(pdf));
        suivi.Joindre("a0001", {{"attestation.png", "\x89PNG"}});
        const std::string avant = UneValeur(fichier, "SELECT count(*) FROM piece");
        for (const auto& [titulaire, nom, taille] : {std::tuple{"A", "lettre.pdf", size_t{10}}, {"Z9", "x.txt", size_t{1}},
                                                     {"A", "gros.pdf", size_t{25 * 1024 * 1024}}, {"A0042", "y.txt", size_t{1}}})
            try {
                suivi.Joindre(titulaire, {{"bien.txt", "x"}, {nom, std::string(taille, 'x')}});  // the first is not kept either
                ADD_FAILURE() << titulaire << " " << nom;
            } catch (const ErreurGenerale& e) {
                EXPECT_EQ(e.Genre(), GenreErreur::Saisie) << e.what();
                if (taille > 1000) {
                    EXPECT_NE(std::string(e.what()).find("au plus 20 Mo"), std::string::npos) << e.what();
                }
            }
        EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM piece"), avant);
        ASSERT_EQ(suivi.CandidatureDe("A")->pieces, 1u);
        ASSERT_EQ(suivi.Pieces("A0001").size(), 1u);
        EXPECT_EQ(suivi.Activites()[0].numero, "A0001");
        // An activity recorded with its proofs, in one write: a piece refused leaves no activity either.
        EXPECT_THROW(suivi.AjouterActivite({TypeActivite::Salon, "2026-12-03", 60, "Salon", ""}, {{"a.txt", "x"}, {"a.txt", "y"}}),
                     ErreurGenerale);
        EXPECT_EQ(suivi.Activites().size(), 1u);
        EXPECT_EQ(suivi.AjouterActivite({TypeActivite::Salon, "2026-12-03", 60, "Salon", ""}, {{"convocation.txt", "x"}}), "A0002");
        EXPECT_EQ(suivi.Pieces("A0002").at(0).nom, "convocation.txt");
    }
    const std::string copie = (dossier / "reparee.velmora").string();
    ReparerSuivi(fichier, copie);
    Suivi reparee(copie);
    EXPECT_EQ(reparee.ContenuDePiece("A", "lettre.pdf"), pdf);
    EXPECT_EQ(reparee.ContenuDePiece("A0001", "attestation.png"), "\x89PNG");
    reparee.RetirerPiece("A", "lettre.pdf");
    EXPECT_TRUE(reparee.Pieces("A").empty());
    EXPECT_EQ(reparee.CandidatureDe("A")->pieces, 0u);
}

// The offer as applied to: its text that day stays with the application when
// the site changes the offer afterwards.
TEST_F(SuiviSurSiteFactice, LOffreTelleQuAuJourDeLaCandidature) {
    Lister({"A"});
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    const std::string ce_jour_la = suivi.OffreNumero("A")->offre.texte;
    ASSERT_FALSE(ce_jour_la.empty());
    suivi.Postuler("A", {});
    SQL(fichier, "UPDATE offre_texte SET texte = 'Poste pourvu.' WHERE offre = (SELECT id FROM offre WHERE numero = 'A')");
    EXPECT_EQ(suivi.OffreNumero("A")->offre.texte, "Poste pourvu.");
    EXPECT_EQ(suivi.CandidatureDe("A")->texteOffre, ce_jour_la);
}

// An ad posted again (the same title, employer and place): applying to the
// copy finds the application already sent to the first, and not the other way
// round when the copy has none.
TEST_F(SuiviSurSiteFactice, CandidatureDejaEnvoyeeALaMemeAnnonce) {
    Lister({"A", "B", "C"});
    Enregistrer(Lancer());
    SQL(fichier, "UPDATE offre SET doublonDe = 'A' WHERE numero = 'B'");
    Suivi suivi(fichier);
    EXPECT_FALSE(suivi.CandidatureALaMemeAnnonce("B"));
    ChangementCandidature envoi;
    envoi.date = "2026-12-02";
    suivi.Postuler("A", envoi);
    ASSERT_TRUE(suivi.CandidatureALaMemeAnnonce("B"));
    EXPECT_EQ(suivi.CandidatureALaMemeAnnonce("B")->numero, "A");
    EXPECT_EQ(suivi.CandidatureALaMemeAnnonce("B")->date, "2026-12-02");
    EXPECT_FALSE(suivi.CandidatureALaMemeAnnonce("A"));
    EXPECT_FALSE(suivi.CandidatureALaMemeAnnonce("C"));
}

// The weekly targets: each from its day, the same day replaced, refused
// outside 0 to 35 hours or without a real day; the journal carries them all.
TEST_F(SuiviSurSiteFactice, EngagementsDatesEtRefuses) {
    Suivi suivi(fichier);
    EXPECT_TRUE(suivi.Engagements().empty());
    suivi.ChangerEngagement({Engagement{"2026-12-10", 10 * 60}, "Camille Martin", "1234567A"});
    suivi.ChangerEngagement({Engagement{"2026-12-01", 15 * 60}, std::nullopt, std::nullopt});
    suivi.ChangerEngagement({Engagement{"2026-12-10", 12 * 60 + 30}, std::nullopt, std::nullopt});  // the same day: replaced
    for (const Engagement& refuse : {Engagement{"2026-12-01", 36 * 60}, Engagement{"2026-12-01", -1}, Engagement{"2026-02-30", 60},
                                     Engagement{"01/12/2026", 60}})
        try {
            suivi.ChangerEngagement({refuse, "Autre nom", std::nullopt});
            ADD_FAILURE() << refuse.depuis << " " << refuse.minutes;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.Genre(), GenreErreur::Saisie) << e.what();
        }
    const std::vector<Engagement> engagements = suivi.Engagements();
    ASSERT_EQ(engagements.size(), 2u);
    EXPECT_EQ(engagements[0].depuis, "2026-12-01");
    EXPECT_EQ(engagements[0].minutes, 15 * 60);
    EXPECT_EQ(engagements[1].minutes, 12 * 60 + 30);
    EXPECT_EQ(suivi.JournalDe("2026-12-01", "2026-12-14").engagements.size(), 2u);
    EXPECT_EQ(suivi.ReglagesDuJournal().nom, "Camille Martin");  // a refused change wrote nothing, its name neither
    EXPECT_EQ(suivi.ReglagesDuJournal().identifiant, "1234567A");
}

TEST_F(SuiviSurSiteFactice, CandidaturesEnregistreesEtRelances) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    ChangementCandidature envoi;
    envoi.date = "2026-12-02";
    envoi.canal = Canal::Courriel;
    envoi.contact = "m.durand@exemple.fr";
    FicheCandidature a = suivi.Postuler("a", envoi);
    EXPECT_EQ(a.numero, "A");
    EXPECT_EQ(a.relance, "2026-12-09");  // the default follow-up moved with the day it was sent
    EXPECT_EQ(a.statut, Statut::Candidature);

    // Refused: the person sets the offer aside, and says so in its application.
    suivi.Marquer("A", Statut::Ecartee);
    ChangementCandidature refus;
    refus.resultat = Resultat::Refus;
    a = suivi.Postuler("A", refus);
    EXPECT_EQ(a.statut, Statut::Ecartee);
    EXPECT_EQ(a.canal, Canal::Courriel);
    EXPECT_EQ(a.date, "2026-12-02");
    EXPECT_EQ(a.resultat, Resultat::Refus);

    // Followed up today: the next follow-up is one delay (the suivi's) later.
    suivi.DefinirReglagesDuJournal({10, 60, "Camille"});
    EXPECT_EQ(suivi.Postuler("B").relance, JourDeRelance(Aujourdhui(), 10));
    ChangementCandidature relancee;
    relancee.resultat = Resultat::Relancee;
    const FicheCandidature b = suivi.Postuler("B", relancee);
    EXPECT_EQ(b.relanceeLe, Aujourdhui());
    EXPECT_EQ(b.relance, JourDeRelance(Aujourdhui(), 10));

    // Without an offer of the suivi: numbered in turn, with a note of their own.
    EXPECT_EQ(suivi.AjouterCandidature({"Boulangerie Martin", "Vendeur", "Poitiers", "", "", "", Canal::SurPlace, "2026-12-01"}), "C0001");
    EXPECT_EQ(suivi.AjouterCandidature({"Garage", "Mécanicien", "", "", "", "", std::nullopt, ""}), "C0002");
    EXPECT_EQ(suivi.NoterSi("c0001", "", "Rappeler le gérant"), std::nullopt);
    EXPECT_EQ(suivi.CandidatureDe("C0001")->note, "Rappeler le gérant");

    const std::string horizon = JourDeRelance(Aujourdhui(), 10);
    std::vector<std::string> dues;
    for (const FicheCandidature& c : suivi.Relances(horizon)) dues.push_back(c.numero + " " + c.relance);
    EXPECT_EQ(dues, (std::vector<std::string>{"C0001 2026-12-11", "B " + horizon, "C0002 " + horizon}));
    FiltreSuivi aRelancer;
    aRelancer.relancesAu = horizon;
    std::vector<std::string> lignes;
    for (const OffreSuivie& o : suivi.Offres(aRelancer)) lignes.push_back(o.offre.identifiant + " " + o.offre.entreprise);
    EXPECT_EQ(lignes, (std::vector<std::string>{"C0001 Boulangerie Martin", "B Entreprise B", "C0002 Garage"}));
    aRelancer.texte = "boulangerie";
    ASSERT_EQ(suivi.Offres(aRelancer).size(), 1u);

    // Refused, and nothing changed.
    const std::string avant = UneValeur(fichier, "SELECT group_concat(numero || date || resultat, '|') FROM candidature");
    ChangementCandidature mauvais;
    mauvais.relance = "2026-02-30";
    for (auto [numero, changement] : {std::pair{"Z9", refus}, std::pair{"A", mauvais}}) {
        try {
            suivi.Postuler(numero, changement);
            ADD_FAILURE() << numero;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.Genre(), GenreErreur::Saisie) << numero;
        }
    }
    EXPECT_EQ(UneValeur(fichier, "SELECT group_concat(numero || date || resultat, '|') FROM candidature"), avant);

    // The journal of a period, and a repaired copy that keeps every record.
    suivi.AjouterActivite({TypeActivite::Atelier, "2026-12-03", 90, "Atelier CV", ""});
    const Journal decembre = suivi.JournalDe("2026-12-01", "2026-12-05");
    EXPECT_EQ(decembre.reglages.nom, "Camille");
    ASSERT_EQ(decembre.candidatures.size(), 2u);
    EXPECT_EQ(decembre.candidatures[0].numero, "C0001");
    ASSERT_EQ(decembre.activites.size(), 1u);
    const std::string copie = (dossier / "reparee.velmora").string();
    EXPECT_TRUE(ReparerSuivi(fichier, copie).RienPerdu());
    EXPECT_EQ(UneValeur(copie, "SELECT count(*) FROM candidature") + UneValeur(copie, "SELECT count(*) FROM activite"), "41");
}

// Repair reads everything that still reads: a file cut short at its declared
// size, each table past a damaged page; it counts what it lost when it can,
// never makes up an application, and puts the new suivi in place only once
// complete, leaving nothing else behind.
TEST_F(SuiviSurSiteFactice, LaReparationRepritToutCeQuiSeLit) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Suivi(fichier).MarquerCandidature("A", {});
    // Enough activities to fill several pages.
    SQL(fichier, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                 "INSERT INTO activite (type, date, minutes, libelle, creeeLe) "
                 "SELECT 'atelier', date('now', '-' || (i % 300) || ' days'), 60, 'Atelier n° ' || i, '' FROM n");
    const fs::path reparee = dossier / "reparee.velmora";
    auto reparer = [&](const fs::path& source) {
        fs::remove(reparee);
        RapportReparation rapport = ReparerSuivi(source.string(), reparee.string());
        std::vector<std::string> restes;  // what the repair leaves in the folder
        for (const auto& f : fs::directory_iterator(dossier)) restes.push_back(f.path().filename().string());
        std::sort(restes.begin(), restes.end());
        return std::pair{rapport, restes};
    };
    auto page = [&](const std::string& table, const char* type) {
        return std::stoll(UneValeur(fichier, "SELECT pageno FROM dbstat WHERE name = '" + table + "' AND pagetype = '" + type +
                                                 "' ORDER BY pageno LIMIT 1 OFFSET 2"));
    };
    const int64_t taillePage = std::stoll(UneValeur(fichier, "PRAGMA page_size"));
    auto abimer = [&](const fs::path& copie, int64_t numero) {
        fs::copy_file(fichier, copie, fs::copy_options::overwrite_existing);
        std::fstream f(copie, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((numero - 1) * taillePage);
        f.write(std::string(static_cast<size_t>(taillePage), '\xFF').data(), taillePage);
    };

    // A leaf of the activities damaged: those past it are read too, and the lost ones counted.
    const fs::path feuille = dossier / "feuille.velmora";
    const int64_t abimee = page("activite", "leaf");
    const long surLaPage = std::stol(UneValeur(fichier, "SELECT ncell FROM dbstat WHERE pageno = " + std::to_string(abimee)));
    abimer(feuille, abimee);
    auto [rapport, restes] = reparer(feuille);
    const TableReparee& activites = rapport.tables[8];
    EXPECT_EQ(activites.gardees, 3000 - surLaPage) << rapport.Lignes()[8];  // all but that page's
    ASSERT_TRUE(activites.perdues) << rapport.Lignes()[8];
    EXPECT_EQ(activites.gardees + *activites.perdues, 3000) << rapport.Lignes()[8];
    EXPECT_FALSE(rapport.RienPerdu());
    EXPECT_EQ(UneValeur(reparee, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(restes, (std::vector<std::string>{"feuille.velmora", "recherche.velmora", "reparee.velmora"}));

    // The applications' pages damaged, their count with them: lost in an unknown number, none made up from a status.
    const fs::path candidatures = dossier / "candidatures.velmora";
    fs::copy_file(fichier, candidatures);
    for (const char* nom : {"candidature", "sqlite_autoindex_candidature_1", "sqlite_autoindex_candidature_2", "candidature_date"}) {
        const std::string pages = UneValeur(fichier, std::string("SELECT group_concat(pageno) FROM dbstat WHERE name = '") + nom + "'");
        std::fstream f(candidatures, std::ios::in | std::ios::out | std::ios::binary);
        for (const std::string& n : LireLignes(RemplacerTout(pages, ",", "\n"))) {
            f.seekp((std::stoll(n) - 1) * taillePage);
            f.write(std::string(static_cast<size_t>(taillePage), '\xFF').data(), taillePage);
        }
    }
    auto [rapport2, restes2] = reparer(candidatures);
    EXPECT_FALSE(rapport2.tables[7].perdues) << rapport2.Lignes()[7];
    EXPECT_NE(rapport2.Lignes()[7].find("nombre de perdues inconnu"), std::string::npos) << rapport2.Lignes()[7];
    EXPECT_EQ(UneValeur(reparee, "SELECT count(*) FROM candidature"), "0");
    EXPECT_EQ(UneValeur(reparee, "SELECT statut FROM offre WHERE numero = 'A'"), "candidature");

    // Cut short by a page: read at its declared size, nothing lost.
    const fs::path courte = dossier / "courte.velmora";
    fs::copy_file(fichier, courte);
    fs::resize_file(courte, fs::file_size(courte) - static_cast<uintmax_t>(taillePage));
    auto [rapport3, restes3] = reparer(courte);
    EXPECT_EQ(rapport3.tables[2].gardees, 2) << rapport3.Lignes()[2];
    EXPECT_EQ(rapport3.tables[7].gardees, 1) << rapport3.Lignes()[7];

    // A target that cannot be made is named as the fault, and nothing is left.
    try {
        ReparerSuivi(fichier, (dossier / "absent" / "g.velmora").string());
        ADD_FAILURE() << "réparé dans un dossier absent";
    } catch (const ErreurGenerale& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible d'écrire le suivi réparé"), std::string::npos) << e.what();
    }
}

// Repair keeps every piece with its owner whichever kinds of owner the file
// holds, names a piece whose content no longer matches its SHA-256, ends in
// bounded time on damaged cell pointers, and leaves no scratch file, not even
// one a killed repair left before it.
TEST_F(SuiviSurSiteFactice, LaReparationGardeLesPiecesEtDitLesAlterees) {
    Lister({"A"});
    Enregistrer(Lancer());
    struct Cas {
        const char* nom;
        bool candidature, activite;
    };
    for (const Cas& cas : {Cas{"candidatures seules", true, false}, Cas{"activités seules", false, true}, Cas{"les deux", true, true},
                           Cas{"aucune", false, false}}) {
        const fs::path source = dossier / "source.velmora", reparee = dossier / "reparee.velmora";
        fs::remove(source);
        fs::remove(reparee);
        fs::copy_file(fichier, source);
        long attendues = 0;
        {
            Suivi suivi(source.string());
            if (cas.candidature) {
                suivi.Postuler("A", {});
                suivi.Joindre("A", {{"lettre.pdf", "%PDF-1.4 lettre"}, {"cv.pdf", "%PDF-1.4 cv"}});
                attendues += 2;
            }
            if (cas.activite) {
                suivi.AjouterActivite({TypeActivite::Atelier, "2026-12-02", 60, "Atelier CV", ""}, {{"attestation.png", "\x89PNG"}});
                attendues += 1;
            }
        }
        const RapportReparation rapport = ReparerSuivi(source.string(), reparee.string());
        EXPECT_TRUE(rapport.RienPerdu()) << cas.nom << " : " << rapport.Lignes().back();
        EXPECT_EQ(rapport.tables.back().gardees, attendues) << cas.nom;
        EXPECT_EQ(UneValeur(reparee, "SELECT count(*) FROM piece"), std::to_string(attendues)) << cas.nom;
    }

    // One byte of a piece changed in the file: named as altered, kept as it reads.
    const fs::path alteree = dossier / "alteree.velmora", reparee = dossier / "reparee2.velmora";
    fs::copy_file(fichier, alteree);
    {
        Suivi suivi(alteree.string());
        suivi.Postuler("A", {});
        suivi.Joindre("A", {{"lettre.txt", std::string(50000, 'L')}});
    }
    {
        std::string octets = Lire(alteree);
        const size_t ou = octets.find(std::string(1000, 'L'));
        ASSERT_NE(ou, std::string::npos);
        octets[ou + 10] = 'M';
        std::ofstream(alteree, std::ios::binary | std::ios::trunc) << octets;
    }
    const RapportReparation rapport = ReparerSuivi(alteree.string(), reparee.string());
    EXPECT_FALSE(rapport.RienPerdu());
    ASSERT_EQ(rapport.piecesAlterees.size(), 1u);
    EXPECT_EQ(rapport.piecesAlterees[0], "« lettre.txt » de A");
    const std::vector<std::string> lignes = rapport.Lignes();
    EXPECT_NE(std::find_if(lignes.begin(), lignes.end(), [](const std::string& l) { return l.starts_with("pièce altérée : « lettre.txt » de A"); }),
              lignes.end())
        << Joindre(lignes, "\n");
}

TEST_F(SuiviSurSiteFactice, LaReparationDUnePageDePiecesAbimeeFinit) {
    Lister({"A"});
    Enregistrer(Lancer());
    {
        Suivi suivi(fichier);
        suivi.Postuler("A", {});
        for (int i = 0; i < 4; ++i) suivi.Joindre("A", {{"piece" + std::to_string(i) + ".bin", std::string(1 << 20, static_cast<char>('a' + i))}});
    }
    const int64_t taillePage = std::stoll(UneValeur(fichier, "PRAGMA page_size"));
    const int64_t feuille = std::stoll(UneValeur(fichier, "SELECT rootpage FROM sqlite_schema WHERE name = 'piece'"));
    std::string octets = Lire(fichier);
    for (int i = 0; i < 32; ++i) octets[static_cast<size_t>((feuille - 1) * taillePage + 8 + i)] ^= static_cast<char>(0x5A + i);
    const fs::path abimee = dossier / "abimee.velmora", reparee = dossier / "reparee.velmora";
    std::ofstream(abimee, std::ios::binary) << octets;
    // Scratch files of a repair killed before: removed by this one.
    std::ofstream(dossier / ".reparee.velmora.reparation-999999999.tmp") << "x";
    std::ofstream(dossier / ".reparee.velmora.reparation-999999999.tmp-journal") << "x";
    const auto debut = std::chrono::steady_clock::now();
    const RapportReparation rapport = ReparerSuivi(abimee.string(), reparee.string());
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 60s);
    EXPECT_FALSE(rapport.RienPerdu());
    EXPECT_EQ(UneValeur(reparee, "PRAGMA integrity_check"), "ok");
    std::vector<std::string> restes;
    for (const auto& f : fs::directory_iterator(dossier)) restes.push_back(f.path().filename().string());
    std::sort(restes.begin(), restes.end());
    EXPECT_EQ(restes, (std::vector<std::string>{"abimee.velmora", "recherche.velmora", "reparee.velmora"}));
}

// Listings too large to hold go out offer by offer, byte for byte as the whole exports write them.
TEST_F(SuiviSurSiteFactice, ExportEnFluxCommeLExportEntier) {
    Lister({"A", "B", "C"});
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    suivi.Noter("B", "=SOMME(A1) ; \"guillemets\"\nligne");
    ChangementCandidature entretien;
    entretien.entretien = "2026-12-10 14:30";
    suivi.Postuler("C", entretien);
    FiltreSuivi filtre;
    ResultatRecherche resultat;
    resultat.debut = std::chrono::system_clock::now();
    std::vector<SuiviOffre> suivis;
    for (OffreSuivie& o : suivi.Offres(filtre)) {
        resultat.offres.push_back(o.offre);
        suivis.push_back(o.suivi);
    }
    resultat.offresTrouvees = resultat.offres.size();
    for (const bool json : {false, true}) {
        for (const bool vide : {false, true}) {
            std::string flux;
            ExportEnFlux ecriture(json, [&](std::string_view texte) { flux += texte; }, resultat.debut, vide ? 0 : resultat.offres.size());
            if (!vide)
                for (size_t i = 0; i < resultat.offres.size(); ++i) ecriture.Ajouter(resultat.offres[i], &suivis[i]);
            ecriture.Terminer();
            ResultatRecherche attendu = resultat;
            std::vector<SuiviOffre> suivisAttendus = suivis;
            if (vide) attendu.offres.clear(), attendu.offresTrouvees = 0, suivisAttendus.clear();
            EXPECT_EQ(flux, json ? ExporterJSON(attendu, &suivisAttendus) : ExporterCSV(attendu, &suivisAttendus)) << json << vide;
        }
    }
}

TEST_F(SuiviSurSiteFactice, DoublonsProbablesEtRechercheDansLesTextes) {
    site->Servir("/offres/recherche",
                 {.corps = "<main><ul>" + Item("P1", "Développeur Web (H/F)", "Société Générale", "86 - POITIERS") +
                           Item("P2", "developpeur  web (h/f)", "SOCIETE GENERALE", "86 - Poitiers") +
                           Item("P3", "Apiculteur", "Le Rucher", "86 - Vouneuil") +
                           Item("P4", "Développeur embarqué", "Capteurs", "86 - Chauvigny") +
                           Item("P5", "Développeur .NET", "Logiciels", "86 - Loudun") + "</ul></main>"});
    site->Servir("/offres/recherche/detail/P3", {.corps = PageDeDetail("P3", "Élevage d'abeilles, récolte du miel")});
    site->Servir("/offres/recherche/detail/P4", {.corps = PageDeDetail("P4", "Programmation en C++ sur microcontrôleur")});
    site->Servir("/offres/recherche/detail/P5", {.corps = PageDeDetail("P5", "Langage C# ; un peu de C")});
    Enregistrer(Lancer());
    Suivi suivi(fichier);
    EXPECT_EQ(suivi.OffreNumero("P2")->suivi.doublonDe, "P1");
    EXPECT_EQ(suivi.OffreNumero("P1")->suivi.doublonDe, "");
    struct Cas {
        std::string mots;
        std::vector<std::string> trouvees;
    } cas[] = {
        {"apicult", {"P3"}}, {"abeilles miel", {"P3"}}, {"societe poitiers", {"P2", "P1"}}, {"rucher developpeur", {}},
        {"OR * NEAR(", {}}, {"d’abeilles", {"P3"}}, {"élevage-abeilles", {"P3"}},
        {"DÉVELOP web", {"P2", "P1"}}, {"developpeur", {"P5", "P4", "P2", "P1"}},
        // What the index's words alone cannot say is compared on the text: never every offer.
        {"C++", {"P4"}}, {"c#", {"P5"}}, {"développeur C++", {"P4"}},
    };
    for (const Cas& c : cas) {
        FiltreSuivi filtre;
        filtre.texte = c.mots;
        std::vector<std::string> trouvees;
        for (const OffreSuivie& o : suivi.Offres(filtre)) trouvees.push_back(o.offre.identifiant);
        EXPECT_EQ(trouvees, c.trouvees) << c.mots;
        EXPECT_EQ(suivi.CompterOffres(filtre), c.trouvees.size()) << c.mots;
    }
    // Counted as listed, whether the file's conditions say it or the exclusions are applied one offer at a time.
    suivi.Exclure({GenreExclusion::Employeur, "Logiciels"});
    for (const std::string mots : {"", "developpeur", "c#"}) {
        FiltreSuivi filtre;
        filtre.texte = mots;
        for (const VueMasquees vue : {VueMasquees::Sans, VueMasquees::Seules, VueMasquees::Toutes}) {
            filtre.masquees = vue;
            EXPECT_EQ(suivi.CompterOffres(filtre), suivi.Offres(filtre).size()) << mots << static_cast<int>(vue);
        }
    }
    // Nothing to search: said, rather than every offer.
    for (const std::string mots : {"+", "\" « »", "#"}) {
        FiltreSuivi filtre;
        filtre.texte = mots;
        try {
            suivi.Offres(filtre);
            ADD_FAILURE() << mots;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.Genre(), GenreErreur::Saisie);
            EXPECT_EQ(e.what(), "Rien à chercher dans « " + mots + " ».");
        }
    }
}

// A damaged file is never written, whether it is small enough to be read
// whole before the first write or only its structure and the pages written are checked.
TEST_F(SuiviSurSiteFactice, UnFichierEndommageNEstJamaisEcrit) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    const std::string sain = Lire(fichier);
    const int64_t taillePage = std::stoll(UneValeur(fichier, "PRAGMA page_size"));
    const int64_t racineOffres = std::stoll(UneValeur(fichier, "SELECT rootpage FROM sqlite_schema WHERE name = 'offre'"));
    struct Dommage {
        const char* nom;
        int64_t position;
        std::string octets;
    } dommages[] = {
        {"l'arbre des offres", (racineOffres - 1) * taillePage, std::string(8, '\xFF')},
        {"la liste des pages libres", 32, std::string("\x00\x01\x86\x9F\x00\x00\x00\x01", 8)},
    };
    for (const Dommage& d : dommages) {
        for (const int64_t verificationEntiere : {int64_t{64} << 20, int64_t{0}}) {
            { std::ofstream(fichier, std::ios::binary | std::ios::trunc) << sain; }
            {
                std::fstream abime(fichier, std::ios::in | std::ios::out | std::ios::binary);
                abime.seekp(d.position);
                abime.write(d.octets.data(), static_cast<std::streamsize>(d.octets.size()));
            }
            const std::string avant = Lire(fichier);
            try {
                OptionsSuivi options;
                options.verificationEntiere = verificationEntiere;
                Suivi(fichier, options).Marquer("A", Statut::Lue);
                ADD_FAILURE() << d.nom << " " << verificationEntiere;
            } catch (const ErreurGenerale& e) {
                EXPECT_EQ(e.Genre(), GenreErreur::SuiviEndommage) << d.nom << " " << verificationEntiere << " " << e.what();
            }
            EXPECT_EQ(Lire(fichier), avant) << d.nom << " " << verificationEntiere;
        }
    }
}

// A journal beside the file: one left by a write cut short is applied, and the
// file opens as it was before that write; one of another program's write
// under way is left to it, and the file opens as it stands.
TEST_F(SuiviSurSiteFactice, UnJournalADroiteDuFichier) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open(fichier.c_str(), &autre), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> fermer(autre, &sqlite3_close);
    // A write that has begun to change the file itself (its cache too small
    // to hold it), copied with its journal as a power cut would leave them.
    ASSERT_EQ(sqlite3_exec(autre, "PRAGMA cache_size = 1; BEGIN IMMEDIATE; UPDATE offre SET note = 'coupée'; "
                                  "UPDATE offre_texte SET texte = texte || zeroblob(40000)", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string coupe = (dossier / "coupe.velmora").string();
    fs::copy_file(fichier, coupe);
    fs::copy_file(fichier + "-journal", coupe + "-journal");
    ASSERT_EQ(sqlite3_exec(autre, "ROLLBACK; PRAGMA cache_size = -2000", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Suivi suivi(coupe);
        EXPECT_EQ(suivi.OffreNumero("A")->suivi.note, "");
        EXPECT_FALSE(fs::exists(coupe + "-journal"));
    }
    // Another program's write under way, its changes still in its cache: the file is read as it stands.
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE; UPDATE offre SET note = 'pas encore'", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(fs::exists(fichier + "-journal"));
    {
        OptionsSuivi options;
        options.attente = std::chrono::milliseconds(0);
        EXPECT_EQ(Suivi(fichier, options).OffreNumero("A")->suivi.note, "");
    }
    ASSERT_EQ(sqlite3_exec(autre, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(Suivi(fichier).OffreNumero("A")->suivi.note, "pas encore");
}

TEST_F(SuiviSurSiteFactice, FichiersRefusesSansEtreTouches) {
    const fs::path texte = dossier / "notes.velmora";
    { std::ofstream(texte) << "Mes candidatures de l'an dernier\n"; }
    const fs::path autre = dossier / "autre.velmora";
    SQL(autre, "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    const fs::path autreAvecIdentifiant = dossier / "autre-id.velmora";
    SQL(autreAvecIdentifiant, "PRAGMA application_id = 42; CREATE TABLE t(x);");
    const fs::path recent = dossier / "recent.velmora";
    { Suivi creation(recent.string()); }
    // A newer file that says older programs cannot use it.
    SQL(recent, "PRAGMA user_version = 99; UPDATE meta SET valeur = '99' WHERE cle = 'version_compatible';");
    // Fields of the file that make no sense: never used, never trusted.
    const fs::path compatible = dossier / "compatible.velmora";
    { Suivi creation(compatible.string()); }
    SQL(compatible, "UPDATE meta SET valeur = '99' WHERE cle = 'version_compatible';");  // its own version, but a newer format
    auto versionAbsurde = [&](const std::string& nom, int version) {
        const fs::path f = dossier / nom;
        { Suivi creation(f.string()); }
        SQL(f, "PRAGMA user_version = " + std::to_string(version));
        return f;
    };
    const fs::path negative = versionAbsurde("negative.velmora", -1), nulle = versionAbsurde("nulle.velmora", 0);
    auto endommage = [](const fs::path& f, int version) {
        return "Le suivi « " + f.string() + " » est endommagé : son numéro de version (" + std::to_string(version) +
               ") n'a pas de sens. Il n'a pas été modifié ; « velmora-cli reparer » ou « Réparer une copie… » en font un "
               "nouveau suivi avec ce qui se lit encore.";
    };
    struct Cas {
        fs::path chemin;
        std::string message;
    } cas[] = {
        {texte, "Le fichier « " + texte.string() + " » n'est pas un suivi Velmora : il n'a pas été modifié."},
        {autre, "Le fichier « " + autre.string() + " » n'est pas un suivi Velmora : il n'a pas été modifié."},
        {autreAvecIdentifiant, "Le fichier « " + autreAvecIdentifiant.string() + " » n'est pas un suivi Velmora : il n'a pas été modifié."},
        {recent, "Le suivi « " + recent.string() + " » a été enregistré par une version plus récente de Velmora : "
                 "mettez Velmora à jour pour l'ouvrir. Il n'a pas été modifié."},
        {compatible, "Le suivi « " + compatible.string() + " » a été enregistré par une version plus récente de Velmora : "
                     "mettez Velmora à jour pour l'ouvrir. Il n'a pas été modifié."},
        {negative, endommage(negative, -1)},
        {nulle, endommage(nulle, 0)},
        {dossier, "« " + dossier.string() + " » n'est pas un fichier : ce ne peut pas être un suivi Velmora."},
    };
    for (const Cas& c : cas) {
        const std::string avant = fs::is_regular_file(c.chemin) ? Lire(c.chemin) : "";
        try {
            Suivi suivi(c.chemin.string());
            ADD_FAILURE() << c.chemin;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        if (fs::is_regular_file(c.chemin)) {
            EXPECT_EQ(Lire(c.chemin), avant) << c.chemin;
        }
    }
    // Without leave to create, a missing file is an error, and stays missing.
    OptionsSuivi sansCreer;
    sansCreer.creer = false;
    EXPECT_THROW(Suivi((dossier / "absent.velmora").string(), sansCreer), ErreurGenerale);
    EXPECT_FALSE(fs::exists(dossier / "absent.velmora"));
}

// A constraint of the schema that refuses a write is a fault of ours: said,
// nothing changed, and the file stays writable for the next write.
TEST_F(SuiviSurSiteFactice, UneContrainteRefuseeNeCondamnePasLeFichier) {
    { Suivi creation(fichier); }
    BaseSQLite base(fichier, false, fichier);
    try {
        Transaction transaction(base);
        base.Executer("INSERT INTO activite (type, date, minutes, libelle, creeeLe) VALUES ('sieste', '2026-12-01', 60, 'x', '')");
        ADD_FAILURE() << "la contrainte n'a rien refusé";
    } catch (const ErreurGenerale& e) {
        EXPECT_EQ(e.Genre(), GenreErreur::Interne) << e.what();
    }
    Transaction transaction(base);
    base.Executer("INSERT INTO activite (type, date, minutes, libelle, creeeLe) VALUES ('atelier', '2026-12-01', 60, 'x', '')");
    transaction.Valider();
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM activite"), "1");
}

// A file of an earlier version on a full disk: read in the version it has;
// a write is refused in words that say why, and the file keeps what it held.
TEST_F(SuiviSurSiteFactice, UnAncienFichierSurUnDisquePleinSeLitEncore) {
    fs::copy_file(fs::path(VELMORA_FIXTURES) / "suivi_v1.velmora", fichier);
    const std::string avant = Lire(fichier);
    OptionsSuivi plein;
    plein.pagesMax = std::stoll(UneValeur(fichier, "PRAGMA page_count"));
    Suivi suivi(fichier, plein);
    EXPECT_EQ(suivi.Offres().size(), 4u);
    EXPECT_EQ(suivi.Candidatures().size(), 1u);
    try {
        suivi.Marquer("V1D", Statut::Lue);
        ADD_FAILURE() << "écrit sur un disque plein";
    } catch (const ErreurGenerale& e) {
        EXPECT_EQ(e.Genre(), GenreErreur::DisquePlein) << e.what();
        EXPECT_NE(std::string(e.what()).find("il peut être lu"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Lire(fichier), avant);
}

TEST_F(SuiviSurSiteFactice, UnFichierNeufEstUnSuiviAJournalDeRetour) {
    { std::ofstream vide(fichier); }  // an empty file, as "touch" makes it
    ASSERT_EQ(fs::file_size(fichier), 0u);
    Lister({"A"});
    Enregistrer(Lancer());
    EXPECT_EQ(UneValeur(fichier, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(UneValeur(fichier, "PRAGMA application_id"), std::to_string(Suivi::IdentifiantApplication));
    EXPECT_EQ(UneValeur(fichier, "PRAGMA user_version"), std::to_string(Suivi::Version));
    EXPECT_EQ(UneValeur(fichier, "PRAGMA integrity_check"), "ok");
}

// Another program writing the same file: the suivi waits for it, up to its limit, then says so.
TEST_F(SuiviSurSiteFactice, OccupeParUnAutreProgrammePuisLibre) {
    Lister({"A", "B"});
    const ResultatRecherche resultat = Lancer();
    Enregistrer(resultat);
    const std::string avant = Lire(fichier);
    for (auto [tenu, attente, reussi] : {std::tuple{300ms, 10000ms, true}, std::tuple{1000ms, 100ms, false}}) {
        std::atomic<bool> verrouille{false};
        std::thread autre([&, tenu = tenu] {
            sqlite3* base = nullptr;
            sqlite3_open(fichier.c_str(), &base);
            sqlite3_exec(base, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            verrouille = true;
            std::this_thread::sleep_for(tenu);
            sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(base);
        });
        while (!verrouille) std::this_thread::sleep_for(1ms);
        OptionsSuivi options;
        options.attente = attente;
        try {
            Suivi(fichier, options).EnregistrerExecution(resultat, "Dev");
            EXPECT_TRUE(reussi);
        } catch (const ErreurGenerale& e) {
            EXPECT_FALSE(reussi) << e.what();
            EXPECT_EQ(std::string(e.what()), "Le suivi « " + fichier + " » est occupé par un autre programme Velmora. "
                                             "Réessayez dans un moment : rien n'y a été changé.");
        }
        autre.join();
    }
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM execution"), "2");
}

TEST_F(SuiviSurSiteFactice, DisquePleinLeFichierGardeCeQuIlAvait) {
    Lister({"A"});
    Enregistrer(Lancer());
    std::vector<std::string> beaucoup;
    for (int i = 0; i < 200; ++i) beaucoup.push_back("N" + std::to_string(i));
    Lister(beaucoup);
    const ResultatRecherche resultat = Lancer();
    OptionsSuivi options;
    options.pagesMax = std::stoll(UneValeur(fichier, "PRAGMA page_count")) + 2;
    try {
        Suivi(fichier, options).EnregistrerExecution(resultat, "Dev");
        ADD_FAILURE();
    } catch (const ErreurGenerale& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Le disque est plein : le suivi « " + fichier + " » n'a pas pu être enregistré. Il garde ce qu'il contenait.");
    }
    EXPECT_EQ(UneValeur(fichier, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM offre"), "1");
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM execution"), "1");

    // A new suivi that the disk cannot hold is not left behind, empty or half made.
    const std::string neuf = (dossier / "neuf.velmora").string();
    options.pagesMax = 3;
    EXPECT_THROW(Suivi(neuf, options), ErreurGenerale);
    EXPECT_FALSE(fs::exists(neuf));
    EXPECT_FALSE(fs::exists(neuf + "-journal"));
}

TEST_F(SuiviSurSiteFactice, RecherchesEnregistreesEtCriteresRetrouves) {
    Suivi suivi(fichier);
    Filtres filtres;
    filtres.typesContrat = {"cdd", "CDI"};
    filtres.publieesDepuis = 7;
    suivi.EnregistrerRecherche("  Dev Poitiers ", CriteresRecherche("86194", "Développeur", 20, filtres));
    suivi.EnregistrerRecherche("Admin", CriteresRecherche("75056", "Agent administratif", 5));
    // A run without a name, with a saved search's criteria, belongs to that search.
    Lister({"A"});
    OptionsRecherche options;
    options.siteBase = site->Base();
    suivi.EnregistrerExecution(LancerRecherche(CriteresRecherche("86194", "Développeur", 20, filtres), options), std::nullopt);
    const std::vector<RechercheSuivie> recherches = suivi.Recherches();
    ASSERT_EQ(recherches.size(), 2u);
    EXPECT_EQ(recherches[0].nom, "Admin");
    EXPECT_FALSE(recherches[0].derniere);
    EXPECT_EQ(recherches[1].nom, "Dev Poitiers");
    EXPECT_EQ(recherches[1].criteres.Resume(), "Développeur \u00b7 Poitiers (86) \u00b7 20 km \u00b7 CDD, CDI \u00b7 1 semaine");
    ASSERT_TRUE(recherches[1].derniere);
    EXPECT_EQ(recherches[1].derniere->nouvelles, 1u);
    suivi.SupprimerRecherche("Admin");
    EXPECT_THROW(suivi.SupprimerRecherche("Admin"), ErreurGenerale);
    EXPECT_THROW(suivi.EnregistrerRecherche("   ", CriteresRecherche("86194", "x", 1)), ErreurGenerale);
    EXPECT_EQ(suivi.Recherches().size(), 1u);
}

}  // namespace

// The use case both programs call: each way a run ends, and what the suivi keeps of it.
TEST_F(SuiviSurSiteFactice, UneTourneeEnregistreChaqueIssue) {
    struct Cas {
        const char* nom;
        SiteFactice::Reponse page;
        bool arreterAvant;  // stopped before the first results page is read
        Aboutissement aboutissement;
        bool resultat;
    } cas[] = {
        {"complète", {.corps = PageDeResultats({"A", "B"})}, false, Aboutissement::Complete, true},
        {"arrêtée avant la première page", {.corps = PageDeResultats({"A"})}, true, Aboutissement::Interrompue, false},
        {"page de résultats en erreur", {.statut = 403}, false, Aboutissement::Echouee, false},
    };
    const CriteresRecherche criteres("86194", "Développeur", 20);
    for (const Cas& c : cas) {
        site->Servir("/offres/recherche", c.page);
        std::atomic<bool> arret{c.arreterAvant};
        OptionsRecherche options;
        options.siteBase = site->Base();
        options.arret = &arret;
        Suivi suivi(fichier);
        const IssueTournee issue = Tourner(criteres, std::string("Dev"), options, AccesDirect(suivi));
        EXPECT_EQ(issue.aboutissement, c.aboutissement) << c.nom;
        EXPECT_EQ(issue.resultat.has_value(), c.resultat) << c.nom;
        EXPECT_TRUE(issue.enregistree) << c.nom;
        EXPECT_EQ(UneValeur(fichier, "SELECT aboutissement FROM execution ORDER BY id DESC LIMIT 1"),
                  std::string(NomDeLAboutissement(c.aboutissement)))
            << c.nom;
    }
    // Without a suivi nothing is recorded, and the run is the same.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"A"})});
    OptionsRecherche options;
    options.siteBase = site->Base();
    const IssueTournee seule = Tourner(criteres, std::nullopt, options);
    EXPECT_FALSE(seule.enregistree);
    ASSERT_TRUE(seule.resultat);
    EXPECT_EQ(seule.resultat->offres.size(), 1u);
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM execution"), "3");
}

// What another program writes: seen by the connection's data version, notes
// never written over what was not read, statuses read back by number.
TEST_F(SuiviSurSiteFactice, UnAutreProgrammeEcritLeMemeFichier) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Suivi fenetre(fichier);
    const int64_t avant = fenetre.VersionDesDonnees();
    EXPECT_EQ(fenetre.VersionDesDonnees(), avant);
    Suivi(fichier).Marquer("A", Statut::Ecartee, std::string("Entretien le 05/01 à 10h"));
    EXPECT_NE(fenetre.VersionDesDonnees(), avant);

    const auto suivis = fenetre.SuivisDesOffres({"B", "A", "INCONNUE"});
    ASSERT_EQ(suivis.size(), 2u);
    for (const auto& [numero, s] : suivis)
        if (numero == "A") {
            EXPECT_EQ(s.statut, Statut::Ecartee);
            EXPECT_EQ(s.note, "Entretien le 05/01 à 10h");
        }

    // The window last read an empty note: its text does not replace the one written since.
    EXPECT_EQ(fenetre.NoterSi("A", "", "x"), std::optional<std::string>("Entretien le 05/01 à 10h"));
    EXPECT_EQ(UneValeur(fichier, "SELECT note FROM offre WHERE numero = 'A'"), "Entretien le 05/01 à 10h");
    EXPECT_EQ(fenetre.NoterSi("A", "Entretien le 05/01 à 10h", "Entretien le 05/01 à 10h, salle 2"), std::nullopt);
    EXPECT_EQ(UneValeur(fichier, "SELECT note FROM offre WHERE numero = 'A'"), "Entretien le 05/01 à 10h, salle 2");
}

// A suivi removed while open: writing says so by its kind, and a complete copy can still be made.
TEST_F(SuiviSurSiteFactice, UnSuiviSupprimeOuvertSEnregistreSousUnAutreNom) {
    Lister({"A", "B"});
    Enregistrer(Lancer());
    Suivi(fichier).Marquer("B", Statut::Interessante, std::string("à relancer"));
    Suivi ouvert(fichier);
    ASSERT_TRUE(ouvert.Present());
    fs::remove(fichier);
    EXPECT_FALSE(ouvert.Present());
    try {
        ouvert.Marquer("A", Statut::Lue);
        ADD_FAILURE() << "écrit dans un fichier supprimé";
    } catch (const ErreurGenerale& e) {
        EXPECT_EQ(e.Genre(), GenreErreur::SuiviAbsent);
        EXPECT_EQ(std::string(e.what()).rfind("Le suivi « " + fichier + " » n'existe plus : ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(fs::exists(fichier));  // nothing made anew
    const std::string copie = (dossier / "copie.velmora").string();
    ouvert.EnregistrerSous(copie);
    EXPECT_EQ(UneValeur(copie, "PRAGMA integrity_check"), "ok");
    Suivi relu(copie);
    const auto b = relu.OffreNumero("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->suivi.statut, Statut::Interessante);
    EXPECT_EQ(b->suivi.note, "à relancer");
    EXPECT_EQ(relu.Recherches().size(), 1u);
}

// A file made by the first release (version 1) moves on when opened, keeping
// everything; a newer file that says this version can use it opens.
TEST_F(SuiviSurSiteFactice, FormatDuFichierMigreEtVersionsCompatibles) {
    fs::copy_file(fs::path(VELMORA_FIXTURES) / "suivi_v1.velmora", fichier);
    ASSERT_EQ(UneValeur(fichier, "PRAGMA user_version"), "1");
    {
        Suivi suivi(fichier);
        EXPECT_EQ(LignesDesOffres(suivi), (std::vector<std::string>{"V1D a-lire  nouvelle", "V1C interessante À voir",
                                                                    "V1B ecartee ", "V1A candidature CV envoyé, relancer lundi disparue"}));
        ASSERT_EQ(suivi.Recherches().size(), 1u);
        EXPECT_EQ(suivi.Recherches()[0].nom, "Dev Poitiers");
        // The application that was only a status is a record now: its day, a follow-up a week later.
        const std::vector<FicheCandidature> candidatures = suivi.Candidatures();
        ASSERT_EQ(candidatures.size(), 1u);
        EXPECT_EQ(candidatures[0].numero, "V1A");
        EXPECT_EQ(candidatures[0].date, UneValeur(fichier, "SELECT date(candidatureLe, 'localtime') FROM offre WHERE numero = 'V1A'"));
        EXPECT_EQ(candidatures[0].relance, JourPlus(candidatures[0].date, 7));
        EXPECT_EQ(candidatures[0].resultat, Resultat::EnAttente);
        EXPECT_FALSE(candidatures[0].canal);
    }
    EXPECT_EQ(UneValeur(fichier, "PRAGMA user_version"), std::to_string(Suivi::Version));
    EXPECT_EQ(UneValeur(fichier, "SELECT valeur FROM meta WHERE cle = 'version_compatible'"), "5");
    EXPECT_EQ(UneValeur(fichier, "PRAGMA integrity_check"), "ok");
    {
        // Still new after the upgrade, until a visit ends; the notes kept before are searchable.
        Suivi suivi(fichier);
        FiltreSuivi nouvelles;
        nouvelles.nouvelles = true;
        ASSERT_EQ(suivi.Offres(nouvelles).size(), 1u);
        EXPECT_EQ(suivi.Offres(nouvelles)[0].offre.identifiant, "V1D");
        FiltreSuivi lundi;
        lundi.texte = "lundi";
        ASSERT_EQ(suivi.Offres(lundi).size(), 1u);
        EXPECT_EQ(suivi.Offres(lundi)[0].offre.identifiant, "V1A");
    }
    EXPECT_EQ(UneValeur(fichier, "SELECT count(*) FROM execution"), "2");

    // A later version that only added to the format, and says so.
    SQL(fichier, "PRAGMA user_version = 9; CREATE TABLE plus_tard (x);");
    Suivi(fichier).Marquer("V1D", Statut::Lue);
    EXPECT_EQ(UneValeur(fichier, "SELECT statut FROM offre WHERE numero = 'V1D'"), "lue");
    EXPECT_EQ(UneValeur(fichier, "PRAGMA user_version"), "9");
}

namespace {

// Every file Velmora writes goes through one writer: whatever surface calls
// it, the open suivi, any suivi and their side files are refused the same
// way, a failure leaves the old file as it was, and what a killed write left
// beside the target goes with the next write of it.
TEST_F(SuiviSurSiteFactice, UnSeulEcrivainDesFichiersDeSortie) {
    Lister({"A"});
    Enregistrer(Lancer());
    const fs::path autre = dossier / "autre.velmora";
    fs::copy_file(fichier, autre);
    const std::string avantSuivi = Lire(fichier);
    for (const std::string& cible : {fichier, autre.string(), fichier + "-journal", fichier + "-wal",
                                     fichier + "-shm", fichier + ".veille", autre.string() + "-journal"}) {
        try {
            FichierDeSortie(cible, fichier).Valider("export");
            ADD_FAILURE() << "écrit : " << cible;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.Genre(), GenreErreur::DestinationRefusee) << cible << " : " << e.what();
            EXPECT_EQ(e.ActionAttendue(), Action::ChoisirUnAutreFichier) << cible;
        }
        if (cible != fichier && cible != autre.string()) {
            EXPECT_FALSE(fs::exists(cible)) << cible;
        }
    }
    EXPECT_EQ(Lire(fichier), avantSuivi);

    // A write cut short (here, by a file size limit, as a full disk): the old file stays, nothing is left beside it.
    const fs::path rapport = dossier / "rapport.txt";
    { std::ofstream(rapport) << "ancien"; }
    { std::ofstream(dossier / ".rapport.txt.999999999-tue.tmp") << "laissé par une écriture tuée"; }
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit avant{};
        ::getrlimit(RLIMIT_FSIZE, &avant);
        rlimit limite = avant;
        limite.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limite);
        try {
            FichierDeSortie(rapport.string()).Valider(std::string(100000, 'x'));
            ADD_FAILURE() << "écrit au-delà de la limite";
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.ActionAttendue(), Action::LibererDeLaPlace) << e.what();
        }
        ::setrlimit(RLIMIT_FSIZE, &avant);
    }
    EXPECT_EQ(Lire(rapport), "ancien");
    FichierDeSortie(rapport.string()).Valider("nouveau");
    EXPECT_EQ(Lire(rapport), "nouveau");
    std::vector<std::string> restes;
    for (const auto& f : fs::directory_iterator(dossier)) restes.push_back(f.path().filename().string());
    std::sort(restes.begin(), restes.end());
    EXPECT_EQ(restes, (std::vector<std::string>{"autre.velmora", "rapport.txt", "recherche.velmora"}));

    if (::geteuid() != 0) {  // root writes anywhere
        const fs::path ferme = dossier / "ferme";
        fs::create_directory(ferme);
        fs::permissions(ferme, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(FichierDeSortie((ferme / "x.txt").string()), ErreurGenerale);
        fs::permissions(ferme, fs::perms::owner_all);
    }
}

}  // namespace
