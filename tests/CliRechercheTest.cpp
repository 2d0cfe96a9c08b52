/*
 * Runs the command-line program as a separate process, for the search commands against a fake job
 * site, and checks its exit status, both output streams, the files it writes and the requests the
 * site received. A test changes the site's answers with Servir, runs a command line, then reads
 * the result. Expected reports come from calling the library inside the test process against the
 * same site, so those calls add to the site's request log as well. The statuses checked are 0 for
 * a full report, 1 for a failure, 2 for wrong usage, 3 for an incomplete report and 130 after
 * Ctrl+C.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "Commande.h"
#include "Exports.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Gives each test its own site, so answers overridden by one test and requests logged by it do not
// reach the next.
class CliRecherche : public ::testing::Test {
protected:
    // The results page lists C1, C2, C3 in that order and the report numbers them the same way: a
    // test that blocks or fails C2 is acting on « OFFRE 2 SUR 3 ».
    void SetUp() override {
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"C1", "C2", "C3"})});
        for (auto id : {"C1", "C2", "C3"})
            site->Servir(std::string("/offres/recherche/detail/") + id, {.corps = PageDeDetail(id, "Poste à pourvoir")});
    }
    void TearDown() override { site.reset(); }

    // Builds a valid search as one shell line, hence the single quotes round the accented word.
    // The suffix is glued on as it is, so it must start with a space. EchecEtUsage looks for
    // pieces such as "--rayon 20" in this text, so a change of spelling here must be made there
    // too.
    std::string Ligne(const std::string& suite = "") const {
        return Cli() + " rechercher --site " + site->Base() + " --commune 86194 --metier 'Développeur' --rayon 20" + suite;
    }
    // Must keep the same commune, trade and distance as Ligne, since the two reports are compared
    // byte for byte.
    std::string RapportAttendu() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        return Scrap("86194", "Développeur", 20, options);
    }

    // Created in SetUp because its Base() address goes into each command line that names the site.
    std::unique_ptr<SiteFactice> site;
};

TEST_F(CliRecherche, RapportSurLaSortieStandard) {
    auto r = Executer(Ligne());
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, RapportAttendu());
    EXPECT_EQ(r.erreurs, "");  // no progress when standard error is not a terminal
}

// The export replaces a file that already has content, and the exact comparison would show any
// leftover of the old text.
TEST_F(CliRecherche, SortieDansUnFichierAvecBOM) {
    auto chemin = std::filesystem::temp_directory_path() / "velmora-cli-export.txt";
    { std::ofstream(chemin) << "ancien contenu plus long que rien"; }
    auto r = Executer(Ligne(" --sortie '" + chemin.string() + "'"));
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, "");
    // The file starts with the UTF-8 byte order mark, which the report on standard output does not
    // have; standard output itself stays empty when a file is named.
    EXPECT_EQ(LireTout(chemin), "\xef\xbb\xbf" + RapportAttendu());
    std::filesystem::remove(chemin);
}

// Separates a failure met while searching (1) from a value refused beforehand (2).
TEST_F(CliRecherche, EchecEtUsage) {
    site->Servir("/offres/recherche", {.statut = 500});
    auto r = Executer(Ligne());
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.sortie, "");
    // The whole error text is fixed, address included: parameters in alphabetical order, « é »
    // sent as its two UTF-8 bytes %C3%A9, and tri=0 when no sort is asked for.
    EXPECT_EQ(r.erreurs, "ERREUR\n" + Regle() + "\nErreur HTTP 500 pour l'URL : " + site->Base() +
                             "/offres/recherche?lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true"
                             "&rayon=20&tri=0\n");

    // This line names no site, so the bad number has to be refused before anything is requested.
    auto invalide = Executer(Cli() + " rechercher --commune 86194 --metier x --rayon beaucoup");
    EXPECT_EQ(invalide.statut, 2);
    // Every wrong value is a wrong usage (2), refused before the first request, as the README's table says.
    const size_t requetes = site->Requetes().size();
    // Only the first entry spells out std::tuple: the loop takes its element type from it, and the
    // other braces are converted to that type.
    for (const auto& [avant, apres, message] :
         {std::tuple{"--rayon 20", "--rayon 150", "La distance doit être comprise entre 0 et 100 km."},
          {"--commune 86194", "--commune zzzzzq", "Aucune commune ne correspond à « zzzzzq »."},
          {"--metier 'Développeur'", "--metier ''", "Le métier est obligatoire."}}) {
        std::string ligne = Ligne();
        // Swaps one valid option for a wrong one and leaves the rest valid, so the message can
        // only concern that option. If the text to replace were not in the line, find would return
        // npos and replace would throw.
        ligne.replace(ligne.find(avant), std::string_view(avant).size(), apres);
        auto refus = Executer(ligne);
        EXPECT_EQ(refus.statut, 2) << apres << " : " << refus.erreurs;
        EXPECT_NE(refus.erreurs.find(message), std::string::npos) << refus.erreurs;
    }
    EXPECT_EQ(site->Requetes().size(), requetes);
}

// The site holds back C2, which keeps the search unfinished for as long as the test needs to
// interrupt it.
TEST_F(CliRecherche, CtrlCRendLeRapportPartiel) {
    site->Servir("/offres/recherche/detail/C2", {.bloquer = true});
    // Arguments are given one by one, so « Développeur » needs none of the shell quotes that Ligne
    // adds.
    Processus cli({VELMORA_CLI, "rechercher", "--site", site->Base(), "--commune", "86194", "--metier", "Développeur",
                   "--rayon", "20"});
    ASSERT_TRUE(cli.Demarre());
    // The signal must come after this request: sent earlier, it could reach the program before the
    // search has begun.
    site->AttendreRequete("/offres/recherche/detail/C2");
    ASSERT_EQ(site->NombreRequetes("/offres/recherche/detail/C2"), 1u);
    cli.Signaler(SIGINT);
    auto r = cli.Attendre();
    // 130 is the usual shell convention for a stop by SIGINT: 128 + 2.
    EXPECT_EQ(r.statut, 130) << r.erreurs;
    // Offers download in parallel: the first may or may not be reported yet,
    // but the second, held back by the site, cannot be.
    const bool premiere = r.sortie.find("OFFRE 1 SUR 3") != std::string::npos;
    EXPECT_EQ(r.sortie.find("OFFRE 2 SUR 3"), std::string::npos);
    // The closing count must agree with the offers printed above it: 1 if the first one made it
    // into the report, 0 otherwise.
    EXPECT_TRUE(r.sortie.ends_with("Recherche interrompue : " + std::string(premiere ? "1" : "0") +
                                   " offre(s) sur 3 traitée(s).\r\n"))
        << r.sortie;
}

}  // namespace

namespace {

// A name or a postcode becomes the commune code the site expects: 86000 gives 86194 and 75001
// gives 75101. Case, accents and hyphens may be left out, as in « saint etienne ». A five-digit
// code that matches nothing, 99999, is sent unchanged.
TEST_F(CliRecherche, CommuneParNomOuCodePostal) {
    struct Cas {
        std::string commune;
        std::string lieuxEnvoye;
    } cas[] = {{"Poitiers", "86194"}, {"86000", "86194"}, {"75001", "75101"}, {"saint etienne", "42218"},
               {"99999", "99999"}};
    for (const auto& c : cas) {
        auto r = Executer(Cli() + " rechercher --site " + site->Base() + " --commune '" + c.commune +
                          "' --metier x --rayon 5");
        EXPECT_EQ(r.statut, 0) << c.commune << r.erreurs;
        std::string derniereRecherche;
        // The log grows with each case, so the last match is the one for this command. The
        // question mark in the prefix leaves out the detail pages, whose path goes on with a
        // slash.
        for (const auto& requete : site->Requetes())
            if (requete.cible.starts_with("/offres/recherche?")) derniereRecherche = requete.cible;
        EXPECT_TRUE(derniereRecherche.starts_with("/offres/recherche?lieux=" + c.lieuxEnvoye + "&"))
            << c.commune << " : " << derniereRecherche;
    }
}

// Two communes share this name, so the program chooses neither: it prints both with their codes,
// ends as wrong usage and sends nothing.
TEST_F(CliRecherche, NomAmbiguListeLesCandidates) {
    auto r = Executer(Cli() + " rechercher --site " + site->Base() + " --commune Saint-Denis --metier x --rayon 5");
    EXPECT_EQ(r.statut, 2);
    EXPECT_EQ(r.sortie, "");
    EXPECT_NE(r.erreurs.find("Saint-Denis (93) \u2014 93066"), std::string::npos) << r.erreurs;
    EXPECT_NE(r.erreurs.find("Saint-Denis (974) \u2014 97411"), std::string::npos);
    EXPECT_TRUE(site->Requetes().empty());

    // The same « name (department) — code » form, here as a normal result on standard output.
    auto liste = Executer(Cli() + " communes 86000");
    EXPECT_EQ(liste.statut, 0);
    EXPECT_EQ(liste.sortie, "Poitiers (86) \u2014 86194\n");
}

}  // namespace

namespace {

TEST_F(CliRecherche, FiltresDansLAdresseEtValeursInconnuesRefusees) {
    auto r = Executer(Ligne(" --contrat cdi,CDD --depuis 14 --tri date --domaine M18 --offres-france-travail"));
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    // The first request is the search itself. It shows each option translated: "cdi" put in
    // capitals, "date" turned into tri=1, and --offres-france-travail into
    // offresPartenaires=false.
    EXPECT_EQ(site->Requetes()[0].cible,
              "/offres/recherche?domaine=M18&emission=14&lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=false"
              "&rayon=20&tri=1&typeContrat=CDI,CDD");
    EXPECT_TRUE(r.sortie.starts_with("3 offre(s) trouvée(s)\r\nFiltres : CDI, CDD ; publiées depuis 14 jours ; "
                                     "tri par date ; domaine Informatique / Télécommunication ; "
                                     "offres France Travail uniquement\r\n\r\nOFFRE 1 SUR 3\r\n"))
        << r.sortie;

    // One unknown value is enough to refuse a list, as in "CDI,STAGE". Messages are searched for
    // as fragments, so the domain case can stop after the first few codes.
    struct Cas {
        std::string options, message;
    } cas[] = {
        {" --contrat CDI,STAGE", "Type de contrat inconnu : « STAGE ». Valeurs possibles : CDI, CDD, MIS, DIN, SAI, E2, FS, FV."},
        {" --depuis 5", "Durée de publication non proposée par le site : 5 jour(s). Valeurs possibles : 1, 3, 7, 14, 31."},
        {" --tri alpha", "Tri inconnu : « alpha ». Valeurs possibles : pertinence, date."},
        {" --domaine Q", "Domaine inconnu : « Q ». Valeurs possibles : M, B, C, F, D, E, M14,"},
    };
    // Taken after the successful search above, so that the final comparison counts only what the
    // refused commands would have sent.
    const size_t requetes = site->Requetes().size();
    for (const auto& c : cas) {
        auto refus = Executer(Ligne(c.options));
        EXPECT_EQ(refus.statut, 2) << c.options;
        EXPECT_NE(refus.erreurs.find(c.message), std::string::npos) << refus.erreurs;
    }
    EXPECT_EQ(site->Requetes().size(), requetes);
}

}  // namespace

namespace {

// Goes through the ways a search can end short of a full report. Each step overrides pages on the
// same site, so later steps still see the earlier overrides unless they replace them.
TEST_F(CliRecherche, StatutsDeSortie) {
    // Everything written to a full disk: the report is lost, which is a failure.
    auto r = Executer("sh -c \"" + Ligne() + " > /dev/full\"");
    // /dev/full refuses every write with a "no space left" error, so the search succeeds and only
    // the output is lost.
    EXPECT_EQ(r.statut, 1) << r.erreurs;
    EXPECT_NE(r.erreurs.find("Impossible d'écrire le rapport sur la sortie standard."), std::string::npos) << r.erreurs;

    // One offer that cannot be downloaded does not stop the others: offer 3 is still reported, and
    // status 3 says that something is lacking.
    site->Servir("/offres/recherche/detail/C2", {.statut = 404});
    auto uneEnEchec = Executer(Ligne());
    EXPECT_EQ(uneEnEchec.statut, 3);
    EXPECT_NE(uneEnEchec.sortie.find("OFFRE 3 SUR 3"), std::string::npos);

    // A later results page that fails: what was found is reported, as incomplete.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"C1", "C3"}, "/offres/recherche/p2")});
    // The first page now lists only C1 and C3, so the 404 still set on C2 plays no part: status 3
    // here comes from the second page alone.
    site->Servir("/offres/recherche/p2", {.statut = 404});
    auto coupee = Executer(Ligne());
    EXPECT_EQ(coupee.statut, 3) << coupee.erreurs;
    EXPECT_TRUE(coupee.sortie.starts_with("2 offre(s) trouvée(s)\r\nRecherche arrêtée à la page 2 de résultats : "
                                          "Erreur HTTP 404 pour l'URL : " + site->Base() + "/offres/recherche/p2\r\n\r\n"))
        << coupee.sortie;

    // Offers announced but none readable: the site changed, which is a failure, not an empty search.
    site->Servir("/offres/recherche", {.corps = "<main><h1 class=\"title\">171 offres</h1><a href=\"/offre/C1\">C1</a></main>"});
    auto changee = Executer(Ligne());
    EXPECT_EQ(changee.statut, 1);
    EXPECT_NE(changee.erreurs.find("La page de résultats annonce 171 offres mais aucune n'a pu être lue : "
                                   "le site a peut-être changé."),
              std::string::npos)
        << changee.erreurs;
}

// Adds a directory of its own to the site, so a test can list exactly what an export left behind.
class CliSortie : public CliRecherche {
protected:
    void SetUp() override {
        CliRecherche::SetUp();
        // The process number keeps test processes running at the same time apart; the directory is
        // emptied first in case an earlier run with the same number left files.
        dossier = std::filesystem::temp_directory_path() / ("velmora-sortie-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dossier);
        std::filesystem::create_directories(dossier);
    }
    void TearDown() override {
        std::filesystem::remove_all(dossier);
        CliRecherche::TearDown();
    }
    // The path goes between single quotes in the shell line, so it must not contain an apostrophe.
    ResultatCommande Exporter(const std::filesystem::path& cible) {
        return Executer(Ligne(" --sortie '" + cible.string() + "'"));
    }
    // Sorted because directory_iterator gives entries in no set order, and the tests compare the
    // whole list.
    std::vector<std::string> Contenu() const {
        std::vector<std::string> noms;
        for (const auto& entree : std::filesystem::directory_iterator(dossier)) noms.push_back(entree.path().filename());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
    std::filesystem::path dossier;
};

// A target that cannot be written must be refused before the search, not after the downloads. The
// fake suivi is a bare 100-byte SQLite header: the 16-byte signature, its final NUL kept by the
// explicit length, then 84 zero bytes.
TEST_F(CliSortie, CiblesRefuseesAvantLaPremiereRequete) {
    std::filesystem::create_directory(dossier / "un-dossier");
    // Another suivi here: the names of its side files are never an export's.
    { std::ofstream(dossier / "s.velmora", std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(84, '\0'); }
    struct Cas {
        std::filesystem::path cible;
        int statut;
        std::string message;
    } cas[] = {
        {dossier / "absent" / "rapport.txt", 1, "Impossible d'écrire dans le dossier de "},
        {dossier / "absent" / "rapport.txt", 1, " : le fichier ou le dossier n'existe pas."},  // in French, whatever the locale
        {dossier / "un-dossier", 1, "La cible n'est pas un fichier ordinaire : "},
        {"/dev/null", 1, "La cible n'est pas un fichier ordinaire : /dev/null"},
        {dossier / "s.velmora-journal", 2, "est le nom d'un fichier de travail du suivi"},
        {dossier / "s.velmora-wal", 2, "est le nom d'un fichier de travail du suivi"},
        {dossier / "s.velmora-shm", 2, "est le nom d'un fichier de travail du suivi"},
        {dossier / "s.velmora.veille", 2, "est le nom d'un fichier de travail du suivi"},
    };
    for (const auto& c : cas) {
        auto r = Exporter(c.cible);
        EXPECT_EQ(r.statut, c.statut) << c.cible;
        EXPECT_NE(r.erreurs.find(c.message), std::string::npos) << r.erreurs;
    }
    EXPECT_TRUE(site->Requetes().empty());
    // Refusals leave no trace either: the missing "absent" directory is not created and no
    // temporary file remains.
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"s.velmora", "un-dossier"}));
}

// Exporting through a symbolic link rewrites the file it points to and keeps the link. The second
// link, lien.txt.velmora-tmp, would lead a write under that predictable name into victime.txt.
TEST_F(CliSortie, LienSuiviDroitsGardesNomPrevisibleSansEffet) {
    namespace fs = std::filesystem;
    const fs::path vraie = dossier / "vrai.txt";
    { std::ofstream(vraie) << "ancien"; }
    // Read and write for the owner alone, narrower than the usual default for a new file, so a
    // replacement that lost the old permissions would be noticed.
    fs::permissions(vraie, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(vraie, dossier / "lien.txt");
    // A link planted where an older version put its temporary file.
    const fs::path victime = dossier / "victime.txt";
    { std::ofstream(victime) << "intact"; }
    fs::create_symlink(victime, dossier / "lien.txt.velmora-tmp");

    auto r = Exporter(dossier / "lien.txt");
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(fs::is_symlink(dossier / "lien.txt"));
    EXPECT_EQ(LireTout(vraie), "\xef\xbb\xbf" + RapportAttendu());
    EXPECT_EQ(fs::status(vraie).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(LireTout(victime), "intact");
    // Exactly the four entries set up above: no temporary file is left next to the target.
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"lien.txt", "lien.txt.velmora-tmp", "victime.txt", "vrai.txt"}));
}

// An interrupted export must not swap yesterday's complete report for a partial one: the file
// keeps its content and the partial report goes to standard output instead.
TEST_F(CliSortie, CtrlCLaisseLeFichierEtDonneLeRapportPartiel) {
    const auto cible = dossier / "rapport.txt";
    { std::ofstream(cible) << "rapport complet d'hier"; }
    site->Servir("/offres/recherche/detail/C2", {.bloquer = true});
    Processus cli({VELMORA_CLI, "rechercher", "--site", site->Base(), "--commune", "86194", "--metier", "Développeur",
                   "--rayon", "20", "--sortie", cible.string()});
    ASSERT_TRUE(cli.Demarre());
    site->AttendreRequete("/offres/recherche/detail/C2");
    cli.Signaler(SIGINT);
    auto r = cli.Attendre();
    EXPECT_EQ(r.statut, 130) << r.erreurs;
    EXPECT_NE(r.sortie.find("Recherche interrompue : "), std::string::npos);
    EXPECT_EQ(LireTout(cible), "rapport complet d'hier");
    EXPECT_EQ(Contenu(), std::vector<std::string>{"rapport.txt"});
}

// These lines are refused while arguments are read, so no site is set up. Numbers must be plain
// decimal: "0x10" and an empty value are both rejected.
TEST(CliUsage, MessagesEnFrancais) {
    struct Cas {
        std::string arguments, message;
    } cas[] = {
        {"", "Une commande est nécessaire : identifiants, suivante, texte, texte-json, communes, offre, rechercher, suivi, "
                "marquer, candidature, activite, relances, journal, engagement, actualisation, controle, joindre, dossier, exclusions, reparer."},
        {"recherche --rayon 3", "Commande inconnue : « recherche ». Vouliez-vous dire « rechercher » ?"},
        {"rechercher --metier x", "Options obligatoires manquantes : --commune, --rayon."},
        {"rechercher --commune 86194 --metier x", "Option obligatoire manquante : --rayon."},
        {"rechercher --commune 86194 --metier x --rayon 0x10", "Valeur invalide pour --rayon : « 0x10 »"},
        {"rechercher --commune 86194 --metier x --rayon ''", "Valeur invalide pour --rayon : «  »"},
        {"rechercher --commune 86194 --metier x --rayon", "L'option --rayon attend une valeur."},
        {"rechercher --commune 86194 --metier x --rayon 5 --depuis abc", "Valeur invalide pour --depuis : « abc »."},
        {"rechercher --commune 86194 --metier x --rayon 5 surplus", "Argument inattendu : surplus."},
    };
    for (const auto& c : cas) {
        auto r = Executer(Cli() + " " + c.arguments);
        EXPECT_EQ(r.statut, 2) << c.arguments;
        // rfind from position 0 tests for a prefix: the precise message comes first and the usage
        // text after it.
        EXPECT_EQ(r.erreurs.rfind(c.message, 0), 0u) << c.arguments << "\n" << r.erreurs;
        EXPECT_NE(r.erreurs.find("Utilisation:"), std::string::npos) << c.arguments;
    }
}

}  // namespace

namespace {

// The number is typed in lower case and read as C2. The expected text comes from LireOffre, and a
// single offer is numbered as 1 out of 1.
TEST_F(CliRecherche, UneOffreParSonNumero) {
    auto r = Executer(Cli() + " offre --site " + site->Base() + " c2");
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    OptionsRecherche options;
    options.siteBase = site->Base();
    EXPECT_EQ(r.sortie, LireOffre("C2", options).rapport);
    EXPECT_TRUE(r.sortie.starts_with("OFFRE 1 SUR 1\r\n"));

    auto absente = Executer(Cli() + " offre --site " + site->Base() + " Z9");
    EXPECT_EQ(absente.statut, 1);
    // For an offer that cannot be downloaded, the explanation is a report on standard output, and
    // status 1 marks the failure.
    EXPECT_EQ(absente.sortie, "Offre n° Z9\r\nErreur pendant le téléchargement : Erreur HTTP 404 pour l'URL : " + site->Base() +
                                  "/offres/recherche/detail/Z9\r\n\r\n" + Regle() + "\r\n\r\n");
    auto invalide = Executer(Cli() + " offre --site " + site->Base() + " 'a/b'");
    EXPECT_EQ(invalide.statut, 2);  // wrong usage, as the README says of an offer number
    EXPECT_EQ(invalide.erreurs, "Le numéro d'offre ne contient que des lettres et des chiffres.\n");
    // A 404 is final: the page was asked for once, with no second try.
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/Z9"), 1u);
}

}  // namespace

namespace {

// The CSV is compared whole with the library's own export, while the JSON is parsed and checked
// field by field.
TEST_F(CliRecherche, FormatsCSVEtJSON) {
    OptionsRecherche options;
    options.siteBase = site->Base();
    const ResultatRecherche attendu = LancerRecherche(CriteresRecherche("86194", "Développeur", 20), options);
    auto csv = Executer(Ligne(" --format csv"));
    ASSERT_EQ(csv.statut, 0) << csv.erreurs;
    EXPECT_EQ(csv.sortie, ExporterCSV(attendu));
    auto json = Executer(Ligne(" --format json"));
    ASSERT_EQ(json.statut, 0) << json.erreurs;
    auto document = nlohmann::json::parse(json.sortie);
    EXPECT_EQ(document["offres"].size(), 3u);
    // Offers download in parallel, yet the export keeps the order of the results page: index 1 is
    // C2.
    EXPECT_EQ(document["offres"][1]["numero"], "C2");
    EXPECT_EQ(document["offres"][1]["texte"], attendu.offres[1].texte);
    auto inconnu = Executer(Ligne(" --format xls"));
    EXPECT_EQ(inconnu.statut, 2);
    EXPECT_TRUE(inconnu.erreurs.starts_with("Format inconnu : « xls ». Valeurs possibles : texte, csv, json."));
}

}  // namespace
