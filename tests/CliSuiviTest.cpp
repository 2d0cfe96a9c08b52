// velmora-cli with a tracking file: rechercher --suivi, suivi, marquer, journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>

#include "Candidatures.h"
#include "Commande.h"
#include "SQLiteDeTest.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string Valeur(const fs::path& chemin, const std::string& sql) { return ValeurSQL(chemin.string(), sql); }

class CliSuivi : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = fs::temp_directory_path() / ("velmora-cli-suivi-" + std::to_string(::getpid()));
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        fichier = dossier / "recherche.velmora";
        site = std::make_unique<SiteFactice>();
        Lister({"C1", "C2", "C3"});
        site->ServirParDefaut([](const std::string& chemin) {
            return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste à pourvoir")};
        });
    }
    void TearDown() override {
        site.reset();
        fs::remove_all(dossier);
    }
    void Lister(const std::vector<std::string>& ids) { site->Servir("/offres/recherche", {.corps = PageDeResultats(ids)}); }
    std::string Rechercher(const std::string& suite = "") const {
        return Cli() + " rechercher --site " + site->Base() + " --commune 86194 --metier 'Développeur' --rayon 20 --suivi '" +
               fichier.string() + "'" + suite;
    }
    // The suivi made read-only for the user, and what runs a command as that
    // user (root writes through any permission: "nobody" then); nullopt when
    // the command cannot run so.
    std::optional<std::string> EnLectureSeule() const {
        fs::permissions(dossier, fs::perms::all);
        fs::permissions(fichier, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (::geteuid() != 0) return std::string();
        const std::string prefixe = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Executer(prefixe + Cli() + " --help").statut != 0) return std::nullopt;
        return prefixe;
    }
    std::string Commande(const std::string& commande, const std::string& suite = "") const {
        return Cli() + " " + commande + " '" + fichier.string() + "'" + suite;
    }

    fs::path dossier;
    fs::path fichier;
    std::unique_ptr<SiteFactice> site;
};

TEST_F(CliSuivi, LeRapportDitCeQuiEstNouveauEtDisparu) {
    OptionsRecherche options;
    options.siteBase = site->Base();
    const std::string sansSuivi = Scrap("86194", "Développeur", 20, options);
    auto premiere = Executer(Rechercher(" --nom 'Dev Poitiers' --vues"));  // shown to a person: a visit
    ASSERT_EQ(premiere.statut, 0) << premiere.erreurs;
    // The report as without a file, plus one line after the count line.
    EXPECT_EQ(premiere.sortie, RemplacerTout(sansSuivi, "3 offre(s) trouvée(s)\r\n",
                                             "3 offre(s) trouvée(s)\r\n3 nouvelle(s) offre(s) depuis la dernière "
                                             "recherche, 0 disparue(s).\r\n"));

    Lister({"C1", "C2", "C4"});
    auto texte = Executer(Rechercher(" --nouvelles --vues"));
    ASSERT_EQ(texte.statut, 0) << texte.erreurs;
    EXPECT_TRUE(texte.sortie.starts_with("3 offre(s) trouvée(s)\r\n1 nouvelle(s) offre(s) depuis la dernière recherche, "
                                         "1 disparue(s).\r\n\r\nOFFRE 3 SUR 3\r\n"))
        << texte.sortie;
    EXPECT_EQ(texte.sortie.find("OFFRE 1 SUR 3"), std::string::npos);

    Lister({"C1", "C2", "C4", "C5"});
    auto csv = Executer(Rechercher(" --nouvelles --format csv --vues"));
    auto lignes = LireLignes(csv.sortie);
    ASSERT_EQ(lignes.size(), 2u) << csv.sortie;
    EXPECT_TRUE(lignes[0].ends_with(";Lien;Erreur;Nouvelle;Statut;Vue le;Disparue le;Note;Publiée le;Salaire mensuel min;Salaire mensuel max"));
    EXPECT_TRUE(lignes[1].starts_with("C5;")) << lignes[1];
    EXPECT_NE(lignes[1].find(";oui;a-lire;20"), std::string::npos) << lignes[1];  // new, to read, seen today

    auto json = Executer(Rechercher(" --format json"));
    const auto document = nlohmann::json::parse(json.sortie);
    ASSERT_EQ(document["offres"].size(), 4u);
    const auto& c1 = document["offres"][0];
    EXPECT_EQ(c1["nouvelle"], false);
    EXPECT_EQ(c1["statut"], "a-lire");
    EXPECT_TRUE(c1["disparueLe"].is_null());
    EXPECT_TRUE(c1["doublonDe"].is_null());
    EXPECT_EQ(c1["note"], "");
    EXPECT_EQ(c1["vueLe"].get<std::string>().size(), 10u);

    // The saved search and its last run.
    auto liste = Executer(Commande("suivi"));
    ASSERT_EQ(liste.statut, 0) << liste.erreurs;
    EXPECT_TRUE(liste.sortie.starts_with("Dev Poitiers\n  Développeur \u00b7 Poitiers (86) \u00b7 20 km\n  Dernière recherche : "))
        << liste.sortie;
    EXPECT_NE(liste.sortie.find(", complète ; 4 offre(s), 0 nouvelle(s), 0 disparue(s)\n"), std::string::npos) << liste.sortie;
}

// A run ends the person's visit only when its report is shown to a person:
// printed to a terminal, or with --vues. What a scheduled run writes to a
// file, a pipe or nowhere stays new for the next visit (--non-vues forces it).
TEST_F(CliSuivi, SeulUnRapportLuParQuelquUnFinitLaVisite) {
    // Standard output on a terminal of its own, as when a person types the command.
    auto dansUnTerminal = [](const std::string& ligne) { return "script -qec \"" + ligne + "\" /dev/null"; };
    const std::string lancer = " --lancer --site " + site->Base();
    struct Cas {
        const char* nom;
        std::string ligne;
        size_t nouvellesApres;
    } cas[] = {
        {"rechercher, rapport dans un tube", Rechercher(), 4},
        {"rechercher --sortie", Rechercher(" --sortie '" + (dossier / "r.txt").string() + "'"), 4},
        {"rechercher --vues", Rechercher(" --vues"), 0},
        {"rechercher dans un terminal", dansUnTerminal(Rechercher()), 0},
        {"rechercher dans un terminal --non-vues", dansUnTerminal(Rechercher(" --non-vues")), 4},
        {"rechercher dans un terminal --sortie", dansUnTerminal(Rechercher(" --sortie '" + (dossier / "r.txt").string() + "'")), 4},
        {"suivi --lancer > fichier (cron)", Commande("suivi", lancer + " --format csv"), 4},
        {"suivi --lancer dans un terminal", dansUnTerminal(Commande("suivi", lancer)), 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove(fichier);
        Lister({"C1", "C2", "C3"});
        ASSERT_EQ(Executer(Rechercher(" --nom Dev --non-vues")).statut, 0);
        Lister({"C1", "C2", "C3", "C4"});
        const auto r = Executer(c.ligne);
        ASSERT_EQ(r.statut, 0) << r.erreurs << r.sortie;
        const auto nouvelles = Executer(Commande("suivi", " --offres --nouvelles --format csv"));
        ASSERT_EQ(nouvelles.statut, 0) << nouvelles.erreurs;
        EXPECT_EQ(LireLignes(nouvelles.sortie).size(), c.nouvellesApres + 1) << nouvelles.sortie;
    }
}

TEST_F(CliSuivi, FichiersRefusesAvantToutARequete) {
    const fs::path texte = dossier / "texte.velmora";
    { std::ofstream(texte) << "pas une base"; }
    const fs::path recent = dossier / "recent.velmora";
    ASSERT_EQ(Executer(Cli() + " rechercher --site " + site->Base() +
                       " --commune 86194 --metier x --rayon 5 --suivi '" + recent.string() + "'").statut, 0);
    const size_t requetes = site->Requetes().size();
    ASSERT_EQ(ExecuterSQL(recent.string(), "PRAGMA user_version = 99; UPDATE meta SET valeur = '99' WHERE cle = 'version_compatible'"), "");
    for (const fs::path& refuse : {texte, recent}) {
        const std::string avant = LireTout(refuse);
        fichier = refuse;
        auto r = Executer(Rechercher());
        EXPECT_EQ(r.statut, 1) << refuse;
        EXPECT_EQ(r.sortie, "");
        EXPECT_NE(r.erreurs.find("« " + refuse.string() + " »"), std::string::npos) << r.erreurs;
        EXPECT_EQ(LireTout(refuse), avant);
        EXPECT_EQ(Executer(Commande("marquer", " C1 lue")).statut, 1);
        EXPECT_EQ(LireTout(refuse), avant);
    }
    EXPECT_EQ(site->Requetes().size(), requetes);
}

// A file the user may only read: refused before any request. Root writes
// through any permission, so the command runs as "nobody" there.
TEST_F(CliSuivi, FichierEnLectureSeuleRefuseAvantLaRecherche) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    const std::optional<std::string> prefixe = EnLectureSeule();
    if (!prefixe) GTEST_SKIP() << "velmora-cli ne peut pas être lancé en tant que nobody";
    const std::string avant = LireTout(fichier);
    const size_t requetes = site->Requetes().size();
    auto r = Executer(*prefixe + Rechercher());
    EXPECT_EQ(r.statut, 1);
    EXPECT_NE(r.erreurs.find("Le suivi « " + fichier.string() + " » est en lecture seule : rien n'y a été enregistré."),
              std::string::npos)
        << r.erreurs;
    EXPECT_EQ(site->Requetes().size(), requetes);
    EXPECT_EQ(LireTout(fichier), avant);
    // Reading it is still fine.
    EXPECT_EQ(Executer(*prefixe + Commande("suivi", " --offres")).statut, 0);
}

// A process killed during a run leaves the file as it was before the run.
TEST_F(CliSuivi, ProcessusTueEnCoursDeRecherche) {
    ASSERT_EQ(Executer(Rechercher(" --nom Dev")).statut, 0);
    const std::string avant = LireTout(fichier);
    Lister({"C1", "C2", "C3", "C4"});
    site->Servir("/offres/recherche/detail/C4", {.bloquer = true});
    Processus cli({VELMORA_CLI, "rechercher", "--site", site->Base(), "--commune", "86194", "--metier", "Développeur",
                   "--rayon", "20", "--suivi", fichier.string(), "--nom", "Dev"});
    ASSERT_TRUE(cli.Demarre());
    ASSERT_TRUE(site->AttendreRequete("/offres/recherche/detail/C4"));
    cli.Signaler(SIGKILL);
    cli.Attendre();
    EXPECT_EQ(Valeur(fichier, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM execution"), "1");
    EXPECT_EQ(LireTout(fichier), avant);
}

// An export never replaces a suivi, whatever path leads to it; nothing is written.
TEST_F(CliSuivi, UnExportNeRemplaceJamaisUnSuivi) {
    ASSERT_EQ(Executer(Rechercher(" --nom Dev")).statut, 0);
    const std::string avant = LireTout(fichier);
    const fs::path lien = dossier / "lien.csv";
    fs::create_symlink(fichier, lien);
    const fs::path neuf = dossier / "neuf.velmora";
    struct Cas {
        std::string commande;
        fs::path nomme;  // as the message names it
    } cas[] = {
        {Commande("journal", " --sortie '" + fichier.string() + "'"), fichier},
        {Commande("journal", " --sortie '" + lien.string() + "'"), lien},
        {Rechercher(" --sortie '" + fichier.string() + "'"), fichier},
        {Cli() + " rechercher --site " + site->Base() + " --commune 86194 --metier x --rayon 5 --suivi '" + neuf.string() +
             "' --sortie '" + neuf.string() + "'",
         neuf},
    };
    const size_t requetes = site->Requetes().size();
    for (const Cas& c : cas) {
        auto r = Executer(c.commande);
        EXPECT_EQ(r.statut, 2) << c.commande;
        EXPECT_NE(r.erreurs.find("« " + c.nomme.string() + " » est un suivi Velmora : l'export ne le remplace pas."),
                  std::string::npos)
            << r.erreurs;
        EXPECT_EQ(LireTout(fichier), avant);
    }
    EXPECT_FALSE(fs::exists(neuf));
    EXPECT_EQ(site->Requetes().size(), requetes);
}

// Reading never makes a suivi of an empty file; a damaged file is never
// written, and says so in French before any request.
TEST_F(CliSuivi, FichiersVidesOuEndommagesJamaisEcrits) {
    const fs::path vide = dossier / "vide.velmora";
    { std::ofstream creation(vide); }
    for (const std::string& commande : {"marquer '" + vide.string() + "' C1 lue", "suivi '" + vide.string() + "' --offres",
                                       "journal '" + vide.string() + "'"}) {
        auto r = Executer(Cli() + " " + commande);
        EXPECT_EQ(r.statut, 1) << commande;
        EXPECT_NE(r.erreurs.find("est vide : ce n'est pas un suivi Velmora"), std::string::npos) << r.erreurs;
        EXPECT_EQ(fs::file_size(vide), 0u) << commande;
    }

    ASSERT_EQ(Executer(Rechercher(" --nom Dev")).statut, 0);
    {
        std::fstream abime(fichier, std::ios::in | std::ios::out | std::ios::binary);
        abime.seekp(16384);  // the second page: the header of a table's tree
        abime.write(std::string(20, '\xFF').data(), 20);
    }
    const std::string avant = LireTout(fichier);
    const size_t requetes = site->Requetes().size();
    for (const std::string& suite : {std::string(" --nom Dev"), std::string()}) {
        auto r = Executer(Rechercher(suite));
        EXPECT_EQ(r.statut, 1);
        EXPECT_NE(r.erreurs.find("Le suivi « " + fichier.string() + " » est endommagé : Velmora n'y écrira plus rien."),
                  std::string::npos)
            << r.erreurs;
    }
    auto marquee = Executer(Commande("marquer", " C1 lue"));
    EXPECT_NE(marquee.statut, 0);
    EXPECT_EQ(LireTout(fichier), avant);
    EXPECT_EQ(site->Requetes().size(), requetes);

    // A sound suivi made from what still reads; the damaged one untouched.
    const fs::path repare = dossier / "repare.velmora";
    auto r = Executer(Commande("reparer", " --sortie '" + repare.string() + "'"));
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(r.sortie.starts_with("Suivi réparé : " + repare.string())) << r.sortie;
    EXPECT_NE(r.sortie.find("  offres : 3 gardée(s), 0 perdue(s).\n"), std::string::npos) << r.sortie;
    EXPECT_EQ(Valeur(repare, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Valeur(repare, "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(Executer(Cli() + " marquer '" + repare.string() + "' C1 candidature").statut, 0);
    EXPECT_EQ(Executer(Cli() + " suivi '" + repare.string() + "' --offres --texte 'poste'").statut, 0);
    EXPECT_EQ(LireTout(fichier), avant);
    // Never over an existing file.
    EXPECT_EQ(Executer(Commande("reparer", " --sortie '" + repare.string() + "'")).statut, 2);

    // The offers' unique index no longer finds C2 (one byte of its key
    // changed, the pages well formed): a write says the file is damaged,
    // never that the offer is not there.
    const fs::path index = dossier / "index.velmora";
    fs::copy_file(repare, index);
    const int64_t taillePage = std::stoll(Valeur(index, "PRAGMA page_size"));
    const int64_t racine = std::stoll(Valeur(index, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_offre_1'"));
    std::string octets = LireTout(index);
    const size_t cle = octets.find("C2", static_cast<size_t>((racine - 1) * taillePage));
    ASSERT_LT(cle, static_cast<size_t>(racine * taillePage));
    octets[cle + 1] = '9';
    { std::ofstream(index, std::ios::binary | std::ios::trunc) << octets; }
    auto damage = Executer(Cli() + " marquer '" + index.string() + "' C2 lue");
    EXPECT_EQ(damage.statut, 1) << damage.erreurs;
    EXPECT_NE(damage.erreurs.find("est endommagé"), std::string::npos) << damage.erreurs;
    EXPECT_EQ(LireTout(index), octets);
}

// Notes are text: not UTF-8 is refused, control characters are dropped.
TEST_F(CliSuivi, LesNotesSontDuTexte) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    auto invalide = Executer(Commande("marquer", " C1 lue --note \"$(printf 'caf\\351 \\377')\""));
    EXPECT_EQ(invalide.statut, 2) << invalide.erreurs;
    EXPECT_NE(invalide.erreurs.find("La note n'est pas du texte UTF-8 valide"), std::string::npos) << invalide.erreurs;
    EXPECT_EQ(Valeur(fichier, "SELECT statut || '|' || note FROM offre WHERE numero = 'C1'"), "a-lire|");
    ASSERT_EQ(Executer(Commande("marquer", " C1 lue --note \"$(printf 'Appel\\007 \\033[31mrouge')\"")).statut, 0);
    EXPECT_EQ(Valeur(fichier, "SELECT note FROM offre WHERE numero = 'C1'"), "Appel [31mrouge");
    // Words that search nothing are said, with the status of a usage error.
    auto rien = Executer(Commande("suivi", " --offres --texte '+'"));
    EXPECT_EQ(rien.statut, 2);
    EXPECT_EQ(rien.erreurs, "Rien à chercher dans « + ».\n");
}

// Ctrl-C before the first results page has come: the run is recorded as
// interrupted, by a search and by a saved search run alike.
TEST_F(CliSuivi, ArreteeAvantLaPremierePageDeResultatsEstInterrompue) {
    ASSERT_EQ(Executer(Rechercher(" --nom Dev")).statut, 0);
    site->Servir("/offres/recherche", {.bloquer = true});
    const std::vector<std::vector<std::string>> commandes = {
        {VELMORA_CLI, "rechercher", "--site", site->Base(), "--commune", "86194", "--metier", "Développeur", "--rayon", "20",
         "--suivi", fichier.string(), "--nom", "Dev"},
        {VELMORA_CLI, "suivi", fichier.string(), "--lancer", "--site", site->Base()},
    };
    for (const auto& commande : commandes) {
        const size_t avant = site->NombreRequetes("/offres/recherche");
        Processus cli(commande);
        ASSERT_TRUE(cli.Demarre());
        ASSERT_TRUE(site->AttendreRequete("/offres/recherche", std::chrono::seconds(10), avant + 1));
        cli.Signaler(SIGINT);
        auto r = cli.Attendre();
        EXPECT_EQ(r.statut, 130) << commande[1] << r.erreurs;
        EXPECT_EQ(Valeur(fichier, "SELECT aboutissement || ':' || message FROM execution ORDER BY id DESC LIMIT 1"),
                  "interrompue:Recherche annulée.")
            << commande[1];
    }
}

// An application recorded from the command line, its follow-up listed, the
// journal written in both formats; a value the command does not know changes nothing.
TEST_F(CliSuivi, CandidaturesRelancesEtJournal) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    auto marquee = Executer(Commande("marquer", " c2 candidature --date 02/12/2026 --canal courriel "
                                                "--contact m.durand@exemple.fr --commentaire '=Envoyé le CV ; relance lundi'"));
    EXPECT_EQ(marquee.statut, 0) << marquee.erreurs;
    EXPECT_EQ(marquee.sortie, "Offre n° C2 : Candidature.\nCandidature du 02/12/2026 (Courriel), à relancer le 09/12/2026 : En attente.\n");
    const std::string avant = LireTout(fichier);
    const std::string demain = DateAffichee(JourPlus(Aujourdhui(), 1));
    struct Cas {
        std::string commande, arguments, message;
    } refus[] = {
        // Days an adviser would frown at: refused, in French, before anything is written.
        {"marquer", " C1 candidature --date " + demain, "La date de candidature (" + demain + ") est dans le futur"},
        {"marquer", " C2 candidature --relance 01/12/2026", "Le jour de relance (01/12/2026) précède la candidature (02/12/2026)"},
        {"marquer", " C2 candidature --date +1/+2/2026", "Date invalide pour --date : « +1/+2/2026 »"},
        {"marquer", " C2 candidature --date 01/12/2062", "La date de candidature (01/12/2062) est dans le futur"},
        {"candidature", " --employeur X --intitule Y --date " + demain, "La date de candidature (" + demain + ") est dans le futur"},
        {"activite", " --type atelier --date " + demain + " --duree 1h --libelle x", "La date de l'activité (" + demain + ") est dans le futur"},
        {"marquer", " Z9 lue", "Le suivi « " + fichier.string() + " » ne contient pas l'offre n° Z9."},
        {"marquer", " C1 envoyee", "Statut inconnu : « envoyee ». Valeurs possibles : a-lire, lue, interessante, candidature, ecartee."},
        {"marquer", " C2 candidature --canal pigeon",
         "Valeur inconnue pour --canal : « pigeon ». Valeurs possibles : site-france-travail, courriel, site-employeur, "
         "courrier, sur-place, telephone, reseau, autre."},
        {"marquer", " C2 candidature --resultat gagne", "Valeur inconnue pour --resultat : « gagne ». Valeurs possibles : "
                                                       "en-attente, relancee, entretien, refus, embauche, sans-reponse."},
        {"marquer", " C2 candidature --date 31/02/2026", "Date invalide pour --date : « 31/02/2026 » (attendu : JJ/MM/AAAA)."},
        {"marquer", " C1 lue --canal courriel", "Les options d'une candidature"},
        {"activite", " --type sieste --date 03/12/2026 --duree 1h --libelle x", "Valeur inconnue pour --type : « sieste »."},
        {"activite", " --type atelier --date 03/12/2026 --duree 90 --libelle x", "Durée invalide pour --duree : « 90 »"},
        {"journal", " --format pdf", "Un journal PDF s'écrit dans un fichier : ajoutez --sortie FICHIER.pdf."},
        {"engagement", " --heures 36", "Heures invalides pour --heures : « 36 »"},
        {"engagement", " --heures 15 --depuis 31/11/2026", "Date invalide pour --depuis : « 31/11/2026 »"},
        {"engagement", " --depuis 01/12/2026", "--depuis date des heures : ajoutez --heures."},
        // SQLite's name for the suivi's journal: the next command would take the export for it, and delete it.
        {"journal", " --sortie '" + fichier.string() + "-journal'",
         "« " + fichier.string() + "-journal » est le nom d'un fichier de travail du suivi « " + fichier.string() + " »"},
#ifdef VELMORA_PDF
        {"dossier", " --du 31/12/2026 --au 01/12/2026 --sortie x.pdf", "La période finit avant de commencer"},
        {"dossier", " --sortie '" + fichier.string() + "'", "« " + fichier.string() + " » est un suivi Velmora : l'export ne le remplace pas."},
        {"dossier", " --sortie '" + fichier.string() + "-journal' --zip",
         "« " + fichier.string() + "-journal » est le nom d'un fichier de travail du suivi « " + fichier.string() + " »"},
#endif
    };
    for (const Cas& c : refus) {
        auto r = Executer(Commande(c.commande, c.arguments));
        EXPECT_EQ(r.statut, 2) << c.arguments;
        EXPECT_EQ(r.erreurs.rfind(c.message, 0), 0u) << r.erreurs;
        EXPECT_EQ(LireTout(fichier), avant) << c.arguments;
    }
    // One option alone changes only its field.
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --resultat entretien --entretien '10/12/2026 14:30'")).statut, 0);
    EXPECT_EQ(Valeur(fichier, "SELECT date || ' ' || canal || ' ' || contact || ' ' || resultat || ' ' || entretien FROM candidature"),
              "2026-12-02 courriel m.durand@exemple.fr entretien 2026-12-10 14:30");
    auto libre = Executer(Commande("candidature", " --employeur 'Boulangerie Martin' --intitule Vendeur --canal sur-place --date 05/12/2026"));
    EXPECT_EQ(libre.sortie, "C0001\n") << libre.erreurs;
    auto activite = Executer(Commande("activite", " --type atelier --date 08/12/2026 --duree 2h30 --libelle 'Atelier CV'"));
    EXPECT_EQ(activite.sortie, "Activité A0001 enregistrée : Atelier, 08/12/2026, 2 h 30.\n") << activite.erreurs;

    // Due on the day asked: the offer's application waits no longer (an interview), the other does,
    // from a working day (05/12 + 7 days is a Saturday: Monday 14/12).
    auto relances = Executer(Commande("relances", " --au 14/12/2026 --format csv"));
    auto lignesRelances = LireLignes(relances.sortie);
    ASSERT_EQ(lignesRelances.size(), 2u) << relances.sortie;
    EXPECT_EQ(lignesRelances[1], "14/12/2026;05/12/2026;Boulangerie Martin;Vendeur;;Sur place;;En attente;C0001;;;0");
    EXPECT_EQ(Executer(Commande("relances", " --au 13/12/2026")).sortie, "Aucune candidature à relancer.\n");

    auto journal = Executer(Commande("journal", " --du 01/12/2026 --au 31/12/2026"));
    ASSERT_EQ(journal.statut, 0) << journal.erreurs;
    auto lignes = LireLignes(journal.sortie);
    ASSERT_EQ(lignes.size(), 4u) << journal.sortie;
    EXPECT_EQ(lignes[0], "\xef\xbb\xbf" "Date;Nature;Employeur;Poste;Lieu;Canal;Contact;Résultat;Entretien;À relancer le;Relancée le;Durée;Numéro;Lien;Commentaire;Pièces");
    EXPECT_EQ(lignes[1], "02/12/2026;Candidature;ENTREPRISE C2;Poste C2;86 - POITIERS;Courriel;m.durand@exemple.fr;Entretien;"
                         "10/12/2026 14:30;09/12/2026;;;C2;" + site->Base() + "/offres/recherche/detail/C2;\"'=Envoyé le CV ; relance lundi\";0");
    EXPECT_EQ(lignes[3], "08/12/2026;Atelier;;Atelier CV;;;;;;;;2:30;A0001;;;");
    EXPECT_EQ(LireLignes(Executer(Commande("journal", " --du 03/12/2026 --au 04/12/2026")).sortie).size(), 1u);

    const fs::path pdf = dossier / "journal.pdf";
    const std::string demandePDF = " --du 01/12/2026 --au 31/12/2026 --format pdf --nom 'Camille Martin' --identifiant 1234567A --sortie '" +
                                   pdf.string() + "'";
#ifdef VELMORA_PDF
    auto ecrit = Executer(Commande("journal", demandePDF));
    ASSERT_EQ(ecrit.statut, 0) << ecrit.erreurs;
    EXPECT_EQ(ecrit.erreurs, "Export terminé : " + pdf.string() + "\n");
    ASSERT_EQ(LireTout(pdf).rfind("%PDF", 0), 0u);
    if (Executer("command -v pdftotext").statut == 0) {
        // The font's ligatures ("ﬁ") read as their letters.
        const std::string texte = RemplacerTout(RemplacerTout(Executer("pdftotext -layout '" + pdf.string() + "' -").sortie, "\uFB01", "fi"),
                                                "\uFB00", "ff");
        for (const char* attendu : {"Journal de recherche d'emploi", "Camille Martin", "du 01/12/2026 au 31/12/2026", "ENTREPRISE C2",
                                    "Courriel", "Entretien le", "Boulangerie", "Atelier CV", "2 h 30",
                                    "du 30/11/2026 au 06/12/2026", "Page 1 sur 1", "Identifiant France Travail : 1234567A",
                                    "Je certifie l'exactitude des informations ci-dessus."})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
    }

#else
    // A build without Qt says so, and writes nothing.
    auto refuse = Executer(Commande("journal", demandePDF));
    EXPECT_EQ(refuse.statut, 2);
    EXPECT_EQ(refuse.erreurs, "Cette version de velmora-cli n'écrit pas de PDF : demandez --format csv.\n");
    EXPECT_FALSE(fs::exists(pdf));
#endif

    auto offres = Executer(Commande("suivi", " --offres --statut candidature --format json"));
    const auto document = nlohmann::json::parse(offres.sortie);
    ASSERT_EQ(document["offres"].size(), 1u);
    EXPECT_EQ(document["offres"][0]["candidature"]["canal"], "courriel");
    EXPECT_EQ(document["offres"][0]["candidature"]["entretien"], "2026-12-10T14:30");
    EXPECT_EQ(document["offres"][0]["candidature"]["relance"], "2026-12-09");

    // An outcome carries its own day: today unless given, never the interview's.
    auto refusee = Executer(Commande("marquer", " C2 candidature --resultat refus"));
    EXPECT_EQ(refusee.sortie, "Offre n° C2 : Candidature.\nCandidature du 02/12/2026 (Courriel), à relancer le 09/12/2026 : Refus le " +
                                  DateAffichee(Aujourdhui()) + ".\n")
        << refusee.erreurs;
    auto sansReponse = Executer(Commande("marquer", " C0001 candidature --resultat sans-reponse --resultat-le 10/12/2026"));
    EXPECT_EQ(sansReponse.sortie, "Candidature n° C0001 : Candidature du 05/12/2026 (Sur place), à relancer le 14/12/2026 : "
                                  "Sans réponse le 10/12/2026.\n")
        << sansReponse.erreurs;
}

// What a command recorded stays said when its output cannot be written (a
// full disk): exit 4 and a line on standard error, never as if nothing was done.
TEST_F(CliSuivi, UneEcritureFaiteLeDitMemeSansSortie) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full absent";
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    struct Cas {
        std::string commande, arguments, dit;
    } cas[] = {
        {"candidature", " --employeur Boulangerie --intitule Vendeur", "C0001 enregistrée ; la sortie n'a pas pu être écrite.\n"},
        {"marquer", " C2 lue", "Offre n° C2 enregistrée ; la sortie n'a pas pu être écrite.\n"},
        {"activite", " --type atelier --date 03/12/2026 --duree 1h --libelle x", "Activité enregistrée ; la sortie n'a pas pu être écrite.\n"},
    };
    for (const Cas& c : cas) {
        auto r = Executer("(" + Commande(c.commande, c.arguments) + " > /dev/full)");
        EXPECT_EQ(r.statut, 4) << c.commande;
        EXPECT_EQ(r.erreurs, c.dit);
    }
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM candidature WHERE numero = 'C0001'"), "1");
    EXPECT_EQ(Valeur(fichier, "SELECT statut FROM offre WHERE numero = 'C2'"), "lue");
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM activite"), "1");
}

// A row taller than a page (a long note) goes on over the next pages: all
// of its words are there, and the pages are numbered.
TEST_F(CliSuivi, UneLigneDeJournalPlusHauteQuUnePage) {
#ifndef VELMORA_PDF
    GTEST_SKIP() << "velmora-cli sans PDF";
#endif
    if (Executer("command -v pdftotext").statut != 0) GTEST_SKIP() << "pdftotext absent";
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    std::string note;
    for (int i = 0; i < 140; ++i) note += "Compte rendu, point " + std::to_string(i) + " : très instructif. ";
    ASSERT_EQ(Executer(Commande("activite", " --type formation --date 03/12/2026 --duree 3h --libelle Formation --note '" + note + "'")).statut, 0);
    const fs::path pdf = dossier / "long.pdf";
    ASSERT_EQ(Executer(Commande("journal", " --du 01/12/2026 --au 31/12/2026 --format pdf --sortie '" + pdf.string() + "'")).statut, 0);
    const std::string texte = Executer("pdftotext -layout '" + pdf.string() + "' -").sortie;
    EXPECT_NE(texte.find("point 139 : très instructif."), std::string::npos) << texte;
    EXPECT_NE(texte.find("Page 2 sur"), std::string::npos) << texte;
}

// The week's target against what was done: three applications and a 2-hour
// workshop in one week of a 15-hour engagement; the command line says where
// the week stands, the journal's weekly table shows the target and what is missing.
TEST_F(CliSuivi, EngagementDeLaSemaineDansLeJournal) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    const auto engagement = Executer(Commande("engagement", " --heures 15 --depuis 30/11/2026 --nom 'Camille Martin' --identifiant 1234567A"));
    ASSERT_EQ(engagement.statut, 0) << engagement.erreurs;
    EXPECT_EQ(engagement.sortie.rfind("Engagement : 15 h par semaine depuis le 30/11/2026.\n", 0), 0u) << engagement.sortie;
    for (const char* employeur : {"Alpha", "Beta", "Gamma"})
        ASSERT_EQ(Executer(Commande("candidature", std::string(" --employeur ") + employeur + " --intitule Vendeur --date 01/12/2026")).statut, 0);
    ASSERT_EQ(Executer(Commande("activite", " --type atelier --date 02/12/2026 --duree 2h --libelle 'Atelier CV'")).statut, 0);
    EXPECT_NE(Executer(Commande("engagement", "")).sortie.find("Nom : Camille Martin\n"), std::string::npos);
    // Hours as people say them, a day that is no day refused, and a period typed wrong removed: all or nothing.
    const auto demi = Executer(Commande("engagement", " --heures 12,5 --depuis 14/12/2026"));
    EXPECT_NE(demi.sortie.find("Engagement : 12 h 30 par semaine depuis le 14/12/2026.\n"), std::string::npos) << demi.sortie;
    EXPECT_EQ(Executer(Commande("engagement", " --heures 15 --depuis 14/12/3456")).statut, 2);
    const auto deux = Executer(Commande("engagement", " --retirer 14/12/2026 --retirer 01/01/2020"));
    EXPECT_EQ(deux.statut, 2);
    EXPECT_NE(deux.erreurs.find("Aucun engagement ne commence le 01/01/2020 : rien n'a été changé."), std::string::npos) << deux.erreurs;
    const auto retire = Executer(Commande("engagement", " --retirer 14/12/2026"));
    EXPECT_EQ(retire.statut, 0) << retire.erreurs;
    EXPECT_EQ(retire.sortie.find("12 h 30"), std::string::npos) << retire.sortie;
    EXPECT_NE(retire.sortie.find("Engagement : 15 h par semaine depuis le 30/11/2026.\n"), std::string::npos) << retire.sortie;
#ifdef VELMORA_PDF
    if (Executer("command -v pdftotext").statut != 0) GTEST_SKIP() << "pdftotext absent";
    const fs::path pdf = dossier / "engagement.pdf";
    ASSERT_EQ(Executer(Commande("journal", " --du 30/11/2026 --au 06/12/2026 --format pdf --sortie '" + pdf.string() + "'")).statut, 0);
    const std::string texte = Executer("pdftotext -layout '" + pdf.string() + "' -").sortie;
    EXPECT_NE(texte.find("Objectif"), std::string::npos) << texte;
    EXPECT_NE(texte.find("15 h"), std::string::npos) << texte;
    EXPECT_NE(texte.find("manque 10 h"), std::string::npos) << texte;  // 3 × 1 h + 2 h of 15 h
#endif
}

// A control received today: 10 days to answer, then the answer recorded;
// the monthly declaration said open or closed with its days, and done.
TEST_F(CliSuivi, ControleRecuEtActualisation) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    const std::string aujourdhui = DateAffichee(Aujourdhui());
    const auto recu = Executer(Commande("controle", " --recu " + aujourdhui + " --du 01/10/2026 --au 31/12/2026"));
    ASSERT_EQ(recu.statut, 0) << recu.erreurs;
    const auto jours = Executer(Commande("controle", ""));
    EXPECT_NE(jours.sortie.find("Contrôle : 10 jours pour répondre."), std::string::npos) << jours.sortie;
    EXPECT_NE(jours.sortie.find("période du 01/10/2026 au 31/12/2026"), std::string::npos) << jours.sortie;
    EXPECT_EQ(Executer(Commande("controle", " --du 01/10/2026")).statut, 2);
#ifdef VELMORA_PDF
    // The dossier made for that period is the one the journal names, by its fingerprint, with the answer.
    const fs::path envoye = dossier / "dossier.pdf", journal = dossier / "journal.pdf";
    ASSERT_EQ(Executer(Commande("dossier", " --du 01/10/2026 --au 31/12/2026 --sortie '" + envoye.string() + "'")).statut, 0);
#endif
    const auto reponse = Executer(Commande("controle", " --reponse " + aujourdhui));
    EXPECT_NE(reponse.sortie.find("réponse envoyée le " + aujourdhui), std::string::npos) << reponse.sortie;
#ifdef VELMORA_PDF
    if (Executer("command -v pdftotext").statut == 0) {
        ASSERT_EQ(Executer(Commande("journal", " --du 01/10/2026 --au 31/12/2026 --format pdf --sortie '" + journal.string() + "'")).statut, 0);
        const std::string texte = RemplacerTout(Executer("pdftotext -raw '" + journal.string() + "' - | tr '\\n' ' '").sortie, " ", "");
        for (const std::string& attendu : {std::string("Contrôledelarecherched'emploi"), "Reçule" + RemplacerTout(aujourdhui, " ", ""),
                                           std::string("du01/10/2026au31/12/2026"), "envoyéele" + aujourdhui,
                                           Executer("sha256sum '" + envoye.string() + "'").sortie.substr(0, 64)})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
    }
#endif

    const bool ouverte = ActualisationOuverte(Aujourdhui()).has_value();
    const auto etat = Executer(Commande("actualisation", ""));
    EXPECT_EQ(etat.statut, 0) << etat.erreurs;
    EXPECT_NE(etat.sortie.find(ouverte ? "à faire" : "Aucune actualisation ouverte"), std::string::npos) << etat.sortie;
    const auto faite = Executer(Commande("actualisation", " --faite"));
    EXPECT_EQ(faite.statut, ouverte ? 0 : 2) << faite.erreurs;
    if (ouverte) EXPECT_NE(Executer(Commande("actualisation", "")).sortie.find("— faite."), std::string::npos);
}

// Proofs joined to an application from the command line: listed with their
// fingerprints, extracted byte for byte; a file over 20 MB is refused in
// French with the suivi unchanged; the journal counts them.
TEST_F(CliSuivi, PiecesJointesAUneCandidature) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --date 02/12/2026")).statut, 0);
    const fs::path lettre = dossier / "lettre.pdf", courriel = dossier / "envoi.eml", gros = dossier / "gros.bin";
    std::string pdf = "%PDF-1.4\n";
    pdf += std::string("\0\xff\x10", 3) + "%%EOF\n";
    { std::ofstream(lettre, std::ios::binary) << pdf; }
    { std::ofstream(courriel, std::ios::binary) << "From: camille@exemple.fr\r\nSubject: Candidature\r\n\r\nBonjour\r\n"; }
    { std::ofstream(gros, std::ios::binary) << std::string(25 * 1024 * 1024, 'x'); }
    const auto jointes = Executer(Commande("joindre", " C2 '" + lettre.string() + "' '" + courriel.string() + "'"));
    ASSERT_EQ(jointes.statut, 0) << jointes.erreurs;
    EXPECT_EQ(jointes.sortie.rfind("lettre.pdf — application/pdf — " + std::to_string(pdf.size()) + " octets — ajoutée le ", 0), 0u)
        << jointes.sortie;
    EXPECT_NE(jointes.sortie.find("envoi.eml — message/rfc822"), std::string::npos) << jointes.sortie;
    EXPECT_NE(jointes.sortie.find(Executer("sha256sum '" + lettre.string() + "'").sortie.substr(0, 64)), std::string::npos);

    const std::string avant = LireTout(fichier);
    const auto refus = Executer(Commande("joindre", " C2 '" + gros.string() + "'"));
    EXPECT_EQ(refus.statut, 2);
    EXPECT_NE(refus.erreurs.find("« gros.bin » fait 26 214 400 octets (25,00 Mo) : une pièce jointe fait au plus 20 Mo (20 971 520 octets). "
                                 "Rien n'a été joint."),
              std::string::npos)
        << refus.erreurs;
    EXPECT_EQ(LireTout(fichier), avant);

    const fs::path sortie = dossier / "lettre-extraite.pdf";
    ASSERT_EQ(Executer(Commande("joindre", " C2 --extraire lettre.pdf --sortie '" + sortie.string() + "'")).statut, 0);
    EXPECT_EQ(LireTout(sortie), pdf);
    ASSERT_EQ(Executer(Commande("joindre", " C2 --retirer envoi.eml")).statut, 0);
    const auto lignes = LireLignes(Executer(Commande("journal", " --du 01/12/2026 --au 31/12/2026")).sortie);
    ASSERT_GE(lignes.size(), 2u);
    EXPECT_TRUE(lignes[1].ends_with(";1")) << lignes[1];
    // The follow-ups and the listing say it too.
    const std::string relances = Executer(Commande("relances", " --au 31/12/2026")).sortie;
    EXPECT_NE(relances.find(" · 1 pièce jointe\n"), std::string::npos) << relances;
    const auto offres = nlohmann::json::parse(Executer(Commande("suivi", " --offres --statut candidature --format json")).sortie);
    EXPECT_EQ(offres["offres"][0]["candidature"]["pieces"], 1);
}

// What the adviser reads is what the person chose to send: the note under
// the offer stays private, the application's comment is printed.
TEST_F(CliSuivi, LaNotePriveeNeVaPasAuConseiller) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --date 02/12/2026 --note 'Salaire trop bas, je postule pour la forme' "
                                           "--commentaire 'CV et lettre envoyés par courriel'")).statut,
              0);
    ASSERT_EQ(Executer(Commande("candidature", " --employeur Boulangerie --intitule Vendeur --lieu 'BUXEROLLES' --date 03/12/2026 "
                                               "--note 'Patron désagréable' "
                                               "--commentaire 'Déposé en main propre'")).statut,
              0);
    // --note alone changes the private note, never the comment.
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --note 'Relu'")).statut, 0);
    EXPECT_EQ(Valeur(fichier, "SELECT commentaire FROM candidature WHERE offre IS NOT NULL"), "CV et lettre envoyés par courriel");
    const std::string csv = Executer(Commande("journal", " --du 01/12/2026 --au 31/12/2026 --format csv")).sortie;
    EXPECT_NE(csv.find("CV et lettre envoyés par courriel"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Déposé en main propre"), std::string::npos) << csv;
    for (const char* prive : {"Relu", "pour la forme", "désagréable"}) EXPECT_EQ(csv.find(prive), std::string::npos) << prive;
#ifdef VELMORA_PDF
    if (Executer("command -v pdftotext").statut != 0) return;
    const fs::path pdf = dossier / "dossier.pdf";
    ASSERT_EQ(Executer(Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --sortie '" + pdf.string() + "'")).statut, 0);
    const std::string texte = Executer("pdftotext '" + pdf.string() + "' -").sortie;
    EXPECT_NE(texte.find("Déposé en main propre"), std::string::npos);
    // A word wider than its cell is made smaller, never split at a letter; a date stays whole.
    EXPECT_NE(texte.find("BUXEROLLES"), std::string::npos) << texte;
    EXPECT_NE(texte.find("03/12/2026"), std::string::npos) << texte;
    for (const char* prive : {"Relu", "pour la forme", "désagréable"}) EXPECT_EQ(texte.find(prive), std::string::npos) << prive;
#endif
}

// A proof is what the person gave, or nothing: only regular files are
// joined, removals are all or none, the same content is not kept twice, and
// a piece altered in the file is named by every command that reads it.
TEST_F(CliSuivi, LesPiecesTiennentParole) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --date 02/12/2026")).statut, 0);
    const fs::path lettre = dossier / "lettre.txt", tube = dossier / "tube";
    { std::ofstream(lettre, std::ios::binary) << std::string(40000, 'L'); }
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const std::string avant = LireTout(fichier);
    for (const std::string& chemin : {dossier.string(), tube.string(), std::string("/dev/zero")}) {
        const auto refus = Executer(Commande("joindre", " C2 '" + chemin + "'"));
        EXPECT_EQ(refus.statut, 2) << chemin << " : " << refus.erreurs;
        EXPECT_NE(refus.erreurs.find("n'est pas un fichier ordinaire"), std::string::npos) << refus.erreurs;
    }
    EXPECT_EQ(LireTout(fichier), avant);

    ASSERT_EQ(Executer(Commande("joindre", " C2 '" + lettre.string() + "'")).statut, 0);
    const auto encore = Executer(Commande("joindre", " C2 '" + lettre.string() + "'"));
    EXPECT_EQ(encore.statut, 0) << encore.erreurs;
    EXPECT_NE(encore.erreurs.find("« lettre.txt » est déjà jointe à C2 (même contenu)"), std::string::npos) << encore.erreurs;
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM piece"), "1");

    // Two removals, one of them wrong: neither happens.
    const auto retrait = Executer(Commande("joindre", " C2 --retirer lettre.txt --retirer absente.pdf"));
    EXPECT_EQ(retrait.statut, 2);
    EXPECT_NE(retrait.erreurs.find("Aucune pièce « absente.pdf »"), std::string::npos) << retrait.erreurs;
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM piece"), "1");

    EXPECT_EQ(Executer(Commande("joindre", " --verifier")).statut, 0);
    // One byte of the piece changed inside the file.
    std::string octets = LireTout(fichier);
    octets[octets.find(std::string(1000, 'L')) + 7] = 'M';
    { std::ofstream(fichier, std::ios::binary | std::ios::trunc) << octets; }
    const auto verifiee = Executer(Commande("joindre", " --verifier"));
    EXPECT_EQ(verifiee.statut, 1);
    EXPECT_NE(verifiee.sortie.find("Pièce altérée : « lettre.txt » de C2"), std::string::npos) << verifiee.sortie;
    const fs::path extraite = dossier / "extraite.txt";
    const auto extraction = Executer(Commande("joindre", " C2 --extraire lettre.txt --sortie '" + extraite.string() + "'"));
    EXPECT_EQ(extraction.statut, 1);
    EXPECT_NE(extraction.erreurs.find("a été altérée dans le suivi"), std::string::npos) << extraction.erreurs;
    EXPECT_FALSE(fs::exists(extraite));
    const fs::path repare = dossier / "repare.velmora";
    const auto reparation = Executer(Commande("reparer", " --sortie '" + repare.string() + "'"));
    EXPECT_EQ(reparation.statut, 0);
    EXPECT_EQ(reparation.sortie.find("rien n'a été perdu"), std::string::npos) << reparation.sortie;
    EXPECT_NE(reparation.sortie.find("pièce altérée : « lettre.txt » de C2"), std::string::npos) << reparation.sortie;
#ifdef VELMORA_PDF
    if (Executer("command -v pdftotext").statut != 0) return;
    const fs::path pdf = dossier / "dossier.pdf";
    ASSERT_EQ(Executer(Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --sortie '" + pdf.string() + "'")).statut, 0);
    const std::string texte = Executer("pdftotext -layout '" + pdf.string() + "' -").sortie;
    EXPECT_NE(texte.find("pièce altérée dans le suivi"), std::string::npos);
    EXPECT_EQ(texte.find("permet de le vérifier"), std::string::npos);
    // The text is the text: no "ﬁ" ligature stands for "fi", so a search for "certifie" finds it.
    EXPECT_NE(texte.find("Je certifie l'exactitude"), std::string::npos);
    EXPECT_EQ(texte.find("\xef\xac\x81"), std::string::npos);
    // The program that draws it dying (here, short of memory): said in French, nothing written.
    const fs::path manque = dossier / "manque.pdf";
    const auto mort = Executer("ulimit -v 100000; " + Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --sortie '" + manque.string() + "'"));
    EXPECT_EQ(mort.statut, 1);
    EXPECT_NE(mort.erreurs.find("Le programme qui dessine le PDF s'est arrêté (mémoire ?) : aucun dossier n'a été écrit."), std::string::npos)
        << mort.erreurs;
    EXPECT_FALSE(fs::exists(manque));
#endif
}

// Deflate bombs: one-page PDFs whose content inflates to gigabytes of zeros
// (a few megabytes in the file). A page of one content stream is placed as it
// is, never inflated; one of several streams, which placing would join
// decoded, is described past 200 MB. Either way the dossier is made within a
// few hundred megabytes of memory.
TEST_F(CliSuivi, UnPDFBombeResteSaTaille) {
#ifndef VELMORA_PDF
    GTEST_SKIP() << "velmora-cli sans PDF";
#endif
    if (Executer("command -v python3").statut != 0 || Executer("command -v pdftotext").statut != 0) GTEST_SKIP() << "python3 ou pdftotext absent";
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --date 02/12/2026")).statut, 0);
    const fs::path pieces = VELMORA_PIECES_LOURDES, pdf = dossier / "dossier.pdf";
    for (const auto& [nom, mo, flux] : {std::tuple{"bombe.pdf", "1", "1"}, std::tuple{"bombes.pdf", "1", "2"}}) {
        const fs::path bombe = dossier / nom;
        ASSERT_EQ(Executer("python3 '" + pieces.string() + "' bombe " + mo + " '" + bombe.string() + "' " + flux).statut, 0);
        ASSERT_LT(fs::file_size(bombe), 5u << 20);
        ASSERT_EQ(Executer(Commande("joindre", " C2 '" + bombe.string() + "'")).statut, 0);
    }
    const auto fait = Executer("ulimit -v 600000; " + Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --sortie '" + pdf.string() + "'"));
    ASSERT_EQ(fait.statut, 0) << fait.erreurs;
    EXPECT_LT(fs::file_size(pdf), 8u << 20);
    // The annexes' pages, found by the outline (a reader inflating the placed bomb would take its gigabyte).
    const auto plan = nlohmann::json::parse(Executer("qpdf --json --json-key=outlines '" + pdf.string() + "'").sortie)["outlines"];
    const auto page = [&](int annexe) { return std::to_string(plan.back()["kids"][annexe]["destpageposfrom1"].get<int>()); };
    const auto texte = [&](const std::string& p) { return Executer("pdftotext -f " + p + " -l " + p + " '" + pdf.string() + "' - | tr '\\n' ' '").sortie; };
    const std::string decrite = texte(page(1));
    EXPECT_GT(fs::file_size(pdf), 1u << 20);  // the bomb's page is there, as compressed as it came
    EXPECT_EQ(std::stoi(page(1)), std::stoi(page(0)) + 1);  // on its one page
    EXPECT_NE(decrite.find("Ce PDF n'a pas pu être placé : son contenu décompressé dépasse 200 Mo."), std::string::npos) << decrite;
}

// The control's dossier from the command line: the cover, the journal, each
// application with the offer as it read that day, and the pieces as annexes
// (a PDF's page placed on the dossier's page, an e-mail printed, an image, a
// damaged PDF only described); A4, numbered, with an outline, its fonts
// embedded. --zip holds the same PDF and the originals byte for byte.
TEST_F(CliSuivi, DossierPourUnControle) {
    ASSERT_EQ(Executer(Rechercher()).statut, 0);
    const fs::path pdf = dossier / "dossier.pdf";
#ifndef VELMORA_PDF
    auto refuse = Executer(Commande("dossier", " --sortie '" + pdf.string() + "'"));
    EXPECT_EQ(refuse.statut, 2);
    EXPECT_FALSE(fs::exists(pdf));
    GTEST_SKIP() << "velmora-cli sans PDF";
#endif
    for (const char* outil : {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm", "qpdf", "python3"})
        if (Executer(std::string("command -v ") + outil).statut != 0) GTEST_SKIP() << outil << " absent";
    ASSERT_EQ(Executer(Commande("engagement", " --heures 15 --depuis 30/11/2026 --nom 'Camille Martin' --identifiant 1234567A")).statut, 0);
    ASSERT_EQ(Executer(Commande("marquer", " C2 candidature --date 02/12/2026 --canal courriel --contact rh@exemple.fr")).statut, 0);
    ASSERT_EQ(Executer(Commande("candidature", " --employeur 'Boulangerie Martin' --intitule Vendeur --date 03/12/2026")).statut, 0);
    ASSERT_EQ(Executer(Commande("activite", " --type atelier --date 02/12/2026 --duree 2h --libelle 'Atelier CV'")).statut, 0);

    // The pieces: a one-page PDF (the journal of one day), that page as a PNG, an e-mail, a PDF that is not one.
    const fs::path lettre = dossier / "lettre.pdf", image = dossier / "attestation", courriel = dossier / "envoi.eml",
                   abime = dossier / "abime.pdf";
    ASSERT_EQ(Executer(Commande("journal", " --du 01/11/2026 --au 01/11/2026 --format pdf --sortie '" + lettre.string() + "'")).statut, 0);
    ASSERT_EQ(Executer("pdftoppm -png -r 30 -singlefile '" + lettre.string() + "' '" + image.string() + "'").statut, 0);
    {  // the e-mail carries the letter as its attachment
        std::ofstream(courriel, std::ios::binary)
            << "From: =?UTF-8?Q?Camille_Martin?= <camille@exemple.fr>\r\nTo: rh@exemple.fr\r\nDate: Wed, 2 Dec 2026 09:14:00 +0100\r\n"
               "Subject: =?UTF-8?Q?Candidature_au_poste_=C3=A0_Poitiers?=\r\nContent-Type: multipart/mixed; boundary=\"LIM\"\r\n\r\n"
               "--LIM\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
               "Content-Transfer-Encoding: quoted-printable\r\n\r\nVeuillez trouver ci-joint mon CV et ma lettre de motivati=\r\non, "
               "=E0 votre attention.\r\n--LIM\r\nContent-Type: application/pdf; name=\"motivation.pdf\"\r\n"
               "Content-Disposition: attachment; filename=\"motivation.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            << Executer("base64 -w 76 '" + lettre.string() + "'").sortie << "--LIM--\r\n";
    }
    { std::ofstream(abime, std::ios::binary) << "%PDF-1.4\nrien de plus\n"; }
    ASSERT_EQ(Executer(Commande("joindre", " C2 '" + lettre.string() + "' '" + courriel.string() + "' '" + abime.string() + "'")).statut, 0);
    ASSERT_EQ(Executer(Commande("joindre", " A0001 '" + image.string() + ".png'")).statut, 0);

    const auto fait = Executer(Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --sortie '" + pdf.string() + "'"));
    ASSERT_EQ(fait.statut, 0) << fait.erreurs;
    EXPECT_EQ(fait.erreurs, "Export terminé : " + pdf.string() + "\n");
    const std::string info = Executer("pdfinfo '" + pdf.string() + "'").sortie;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string pages = std::to_string(std::stoi(info.substr(info.find("Pages:") + 6)));
    for (const std::string& ligne : LireLignes(Executer("pdffonts '" + pdf.string() + "' | tail -n +3").sortie))
        EXPECT_NE(ligne.find(" yes "), std::string::npos) << "police non incorporée : " << ligne;

    const auto texte = [&](const std::string& plage) {
        return RemplacerTout(RemplacerTout(Executer("pdftotext " + plage + " '" + pdf.string() + "' -").sortie, "\uFB01", "fi"), "\uFB00", "ff");
    };
    const std::string tout = texte("");
    for (const std::string& attendu :
         {std::string("Dossier de recherche d'emploi"), std::string("Camille Martin"), std::string("Identifiant France Travail : 1234567A"),
          std::string("Objectif du contrat d'engagement : 15 h par semaine depuis le 30/11/2026."), std::string("manque 11 h"),
          std::string("Candidature du 02/12/2026 : ENTREPRISE C2"), std::string("rh@exemple.fr"),
          std::string("L'offre telle qu'elle était le jour de la candidature (02/12/2026)"), std::string("Poste à pourvoir"),
          std::string("Candidature du 03/12/2026 : Boulangerie Martin"), std::string("Annexe 1 — lettre.pdf — candidature ENTREPRISE C2"),
          std::string("Annexe 2 — envoi.eml — candidature ENTREPRISE C2"), std::string("Candidature au poste à Poitiers"),
          std::string("ma lettre de motivation, à votre attention."), std::string("Annexe 3 — abime.pdf"), std::string("n'a pas pu être lu"),
          std::string("Annexe 4 — attestation.png — activité Atelier CV"), std::string("Page 1 sur " + pages)})
        EXPECT_NE(tout.find(attendu), std::string::npos) << attendu << "\n" << tout;

    // The outline: the parts, each application and each annex, leading to their pages.
    const auto plan = nlohmann::json::parse(Executer("qpdf --json --json-key=outlines '" + pdf.string() + "'").sortie)["outlines"];
    std::vector<std::string> parties;
    for (const auto& partie : plan) parties.push_back(partie["title"]);
    EXPECT_EQ(parties, (std::vector<std::string>{"Page de garde", "Journal de recherche d'emploi", "Candidatures (2)", "Annexes (4)"}));
    ASSERT_EQ(plan.size(), 4u);
    ASSERT_EQ(plan[2]["kids"].size(), 2u);
    ASSERT_EQ(plan[3]["kids"].size(), 4u);
    EXPECT_EQ(plan[3]["kids"][0]["title"], "Annexe 1 — lettre.pdf");
    // The annexed PDF's own page is there, under the annex's header.
    const std::string page = std::to_string(plan[3]["kids"][0]["destpageposfrom1"].get<int>());
    const std::string annexe = texte("-f " + page + " -l " + page);
    EXPECT_NE(annexe.find("Annexe 1 — lettre.pdf"), std::string::npos) << annexe;
    EXPECT_NE(annexe.find("Période : du 01/11/2026 au 01/11/2026"), std::string::npos) << annexe;
    // The letter the e-mail carried, placed after the e-mail's page, under its name.
    const int apres = plan[3]["kids"][1]["destpageposfrom1"].get<int>() + 1;
    const std::string jointe = texte("-f " + std::to_string(apres) + " -l " + std::to_string(apres));
    EXPECT_NE(jointe.find("Annexe 2 — envoi.eml — candidature ENTREPRISE C2 — pièce jointe au courriel : motivation.pdf"), std::string::npos)
        << jointe;
    EXPECT_NE(jointe.find("Période : du 01/11/2026 au 01/11/2026"), std::string::npos) << jointe;

    // The archive: the same dossier and every piece as it was joined.
    const fs::path zip = dossier / "dossier.zip";
    ASSERT_EQ(Executer(Commande("dossier", " --du 01/12/2026 --au 31/12/2026 --zip --sortie '" + zip.string() + "'")).statut, 0);
    const auto contenu = Executer("python3 -c \"import sys, zipfile, hashlib\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                                  "for i in z.infolist(): print(i.filename, hashlib.sha256(z.read(i)).hexdigest())\" '" + zip.string() + "'");
    ASSERT_EQ(contenu.statut, 0) << contenu.erreurs;
    const auto empreinte = [](const fs::path& f) { return Executer("sha256sum '" + f.string() + "'").sortie.substr(0, 64); };
    const std::vector<std::string> membres = LireLignes(contenu.sortie);
    ASSERT_EQ(membres.size(), 5u) << contenu.sortie;
    EXPECT_EQ(membres[0].rfind("Dossier_controle_2026-12-01_2026-12-31.pdf ", 0), 0u) << membres[0];
    EXPECT_EQ(membres[1], "Pièces/Annexe 01 - lettre.pdf " + empreinte(lettre));
    EXPECT_EQ(membres[2], "Pièces/Annexe 02 - envoi.eml " + empreinte(courriel));
    EXPECT_EQ(membres[4], "Pièces/Annexe 04 - attestation.png " + empreinte(image.string() + ".png"));
}

// A file of the first release that may only be read: its applications (statuses then) still give a journal.
TEST_F(CliSuivi, UnSuiviDeLaPremiereVersionEnLectureSeuleDonneSonJournal) {
    fs::copy_file(fs::path(VELMORA_FIXTURES) / "suivi_v1.velmora", fichier, fs::copy_options::overwrite_existing);
    const std::optional<std::string> prefixe = EnLectureSeule();
    if (!prefixe) GTEST_SKIP() << "velmora-cli ne peut pas être lancé en tant que nobody";
    const std::string avant = LireTout(fichier);
    const std::string jour = Valeur(fichier, "SELECT strftime('%d/%m/%Y', candidatureLe, 'localtime') FROM offre WHERE numero = 'V1A'");
    auto journal = Executer(*prefixe + Commande("journal", " --du " + jour + " --au " + jour));
    ASSERT_EQ(journal.statut, 0) << journal.erreurs;
    auto lignes = LireLignes(journal.sortie);
    ASSERT_EQ(lignes.size(), 2u) << journal.sortie;
    EXPECT_EQ(lignes[1].rfind(jour + ";Candidature;ENTREPRISE V1A;Poste V1A;", 0), 0u) << lignes[1];
    // Words are looked for there too: what they find is kept beside the file, never in it.
    auto trouvees = Executer(*prefixe + Commande("suivi", " --offres --texte poste --format csv"));
    ASSERT_EQ(trouvees.statut, 0) << trouvees.erreurs;
    EXPECT_EQ(LireLignes(trouvees.sortie).size(), 5u) << trouvees.sortie;
    EXPECT_EQ(LireTout(fichier), avant);
    EXPECT_EQ(Valeur(fichier, "PRAGMA user_version"), "1");
}

// Exclusions from the command line: added, listed, removed; the reports leave
// their offers out and count them, --toutes shows them, the listing agrees.
TEST_F(CliSuivi, LesExclusionsMasquentSansRienOublier) {
    ASSERT_EQ(Executer(Rechercher(" --nom Dev")).statut, 0);
    auto ajout = Executer(Commande("exclusions", " --employeur 'Entreprise c2' --mot 'poste C3' --employeur 'ENTREPRISE C2'"));
    ASSERT_EQ(ajout.statut, 0) << ajout.erreurs;
    EXPECT_EQ(ajout.sortie, "employeur : Entreprise c2\nmot : poste C3\n");

    Lister({"C1", "C2", "C3", "C4"});
    auto rapport = Executer(Rechercher(" --nom Dev"));
    ASSERT_EQ(rapport.statut, 0) << rapport.erreurs;
    EXPECT_NE(rapport.sortie.find("\r\n2 offre(s) masquée(s) par vos exclusions.\r\n"), std::string::npos) << rapport.sortie;
    EXPECT_EQ(rapport.sortie.find("/detail/C2\r\n"), std::string::npos);
    EXPECT_NE(rapport.sortie.find("/detail/C4\r\n"), std::string::npos);
    auto toutes = Executer(Rechercher(" --nom Dev --toutes"));
    EXPECT_EQ(toutes.sortie.find("masquée(s)"), std::string::npos);
    EXPECT_NE(toutes.sortie.find("/detail/C2\r\n"), std::string::npos);
    // Recorded all the same: the listing hides them unless asked.
    EXPECT_TRUE(Executer(Commande("suivi", " --offres")).sortie.starts_with("2 offre(s) dans le suivi."));
    EXPECT_TRUE(Executer(Commande("suivi", " --offres --toutes")).sortie.starts_with("4 offre(s) dans le suivi."));

    EXPECT_EQ(Executer(Commande("exclusions", " --retirer 'entreprise C2'")).sortie, "mot : poste C3\n");
    auto inconnue = Executer(Commande("exclusions", " --retirer Personne"));
    EXPECT_EQ(inconnue.statut, 2);
    EXPECT_EQ(inconnue.erreurs, "Le suivi « " + fichier.string() + " » n'a pas d'exclusion « Personne » : rien n'a été changé.\n");
    EXPECT_EQ(Executer(Commande("exclusions", " --mot '  '")).statut, 2);
    // One command, one transaction: a value refused leaves the others unwritten too; said as what it is.
    auto invalide = Executer(Commande("exclusions", " --employeur Garage --employeur \"$(printf '\\377')\""));
    EXPECT_EQ(invalide.statut, 2);
    EXPECT_EQ(invalide.erreurs, "L'exclusion n'est pas du texte UTF-8 valide : rien n'a été changé.\n");
    EXPECT_EQ(Valeur(fichier, "SELECT count(*) FROM exclusion WHERE valeur = 'Garage'"), "0");
    EXPECT_EQ(Executer(Commande("exclusions", " --retirer 'poste c3'")).sortie, "Aucune exclusion dans ce suivi.\n");
}

TEST_F(CliSuivi, LancerLesRecherchesEnregistrees) {
    // Each run here is shown to a person (--vues): what it reports is no longer new at the next.
    ASSERT_EQ(Executer(Rechercher(" --nom Dev --vues")).statut, 0);
    auto autre = Executer(Cli() + " rechercher --site " + site->Base() + " --commune 75056 --metier Cuisinier --rayon 5 --suivi '" +
                          fichier.string() + "' --nom Cuisine --vues");
    ASSERT_EQ(autre.statut, 0) << autre.erreurs;

    Lister({"C1", "C2", "C3", "C9"});
    auto r = Executer(Commande("suivi", " --lancer --vues --site " + site->Base()));
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(r.sortie.starts_with("1 nouvelle(s) offre(s) dans 2 recherche(s).\r\n"
                                     "Recherche « Cuisine » : 1 nouvelle(s) offre(s) depuis la dernière recherche, 0 disparue(s).\r\n"
                                     "Recherche « Dev » : 0 nouvelle(s) offre(s) depuis la dernière recherche, 0 disparue(s).\r\n"
                                     "\r\nOFFRE 1 SUR 1\r\n"))
        << r.sortie;
    EXPECT_NE(r.sortie.find("Lien : " + site->Base() + "/offres/recherche/detail/C9\r\n"), std::string::npos);

    // JSON, written offer by offer, is the document the library would write whole.
    Lister({"C1", "C2", "C3", "C9", "C10"});
    auto enJSON = Executer(Commande("suivi", " --lancer --vues --format json --site " + site->Base()));
    EXPECT_EQ(enJSON.statut, 0) << enJSON.erreurs;
    const auto lu = nlohmann::ordered_json::parse(enJSON.sortie);
    EXPECT_EQ(lu.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", enJSON.sortie);
    std::vector<std::string> cles;
    for (auto element = lu.begin(); element != lu.end(); ++element) cles.push_back(element.key());
    EXPECT_EQ(cles, (std::vector<std::string>{"date", "recherches", "offresNouvelles", "offresMasquees", "offres"}));
    EXPECT_EQ(lu["offresNouvelles"], 1);
    EXPECT_EQ(lu["offres"][0]["numero"], "C10");
    EXPECT_EQ(lu["recherches"].size(), 2u);

    // The worst run decides the status: one of them fails.
    site->Servir("/offres/recherche", {.statut = 404});
    auto echec = Executer(Commande("suivi", " --lancer --nom Dev --format json --site " + site->Base()));
    EXPECT_EQ(echec.statut, 1);
    const auto document = nlohmann::json::parse(echec.sortie);
    EXPECT_EQ(document["recherches"][0]["aboutissement"], "échouée");
    EXPECT_EQ(document["offres"].size(), 0u);
    EXPECT_NE(Executer(Commande("suivi")).sortie.find("échouée (Erreur HTTP 404 pour l'URL : "), std::string::npos);

    auto inconnue = Executer(Commande("suivi", " --lancer --nom Personne"));
    EXPECT_EQ(inconnue.statut, 2);
    EXPECT_EQ(inconnue.erreurs, "Le suivi « " + fichier.string() + " » n'a pas de recherche nommée « Personne ».\n");
}

}  // namespace
