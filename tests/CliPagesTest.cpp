/*
 * Runs the command-line program on saved pages or piped text and checks exit status, standard
 * output and standard error. Where a library function gives the expected text, the test shows that
 * the command passes the result through unchanged, not that the extraction itself is right. No
 * page is fetched from a site.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Commande.h"
#include "Fixtures.h"
#include "UScrapingVelmora.h"

using namespace velmora;

TEST(CliPages, IdentifiantsUnParLigne) {
    auto r = Executer(Cli() + " identifiants " + Fixture("resultats_20.html"));
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    std::string attendu;
    for (const auto& id : ExtraireIdentifiants(LireFixture("resultats_20.html"))) attendu += id + "\n";
    EXPECT_EQ(r.sortie, attendu);
}

TEST(CliPages, SuivanteAvecOuSansLien) {
    // The base only completes the relative link found in the page; no server is started on that
    // port.
    auto r = Executer(Cli() + " suivante --site http://127.0.0.1:9 " + Fixture("resultats_20.html"));
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie,
              "http://127.0.0.1:9/offres/recherche.rechercheoffre:afficherplusderesultats/20-39/1"
              "?lieux=86194&motsCles=d%C3%A9veloppeur&rayon=20\n");

    // "-" reads the page from standard input. A last page is a success with empty output, so a
    // script can stop on it.
    auto sansLien = Executer("printf '<p>fin</p>' | " + Cli() + " suivante -");
    EXPECT_EQ(sansLien.statut, 0);
    EXPECT_EQ(sansLien.sortie, "");
}

TEST(CliPages, TexteOctetPourOctetSuiviDeCRLF) {
    auto r = Executer(Cli() + " texte --identifiant 7412KQP " + Fixture("detail_7412KQP.html"));
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, ExtrairePartieUtileDetail(LireFixture("detail_7412KQP.html"), "7412KQP") + "\r\n");
}

TEST(CliPages, ErreursDeFichierEtDUsage) {
    // Status 1 is for input that cannot be used, 2 for a wrong command line. In the second case
    // \351 is the byte 0xE9, which opens a three-byte UTF-8 sequence that nothing completes.
    struct Cas {
        std::string ligne;
        int statut;
        std::string erreurContient;
    } cas[] = {
        {Cli() + " identifiants /nexiste/pas.html", 1, "Impossible de lire le fichier : /nexiste/pas.html"},
        {"printf 'caf\\351' | " + Cli() + " identifiants -", 1, "UTF-8"},
        {Cli(), 2, "Utilisation"},
        {Cli() + " inconnue", 2, "Utilisation"},
        {Cli() + " texte " + Fixture("detail_7412KQP.html"), 2, "--identifiant"},
        {Cli() + " identifiants", 2, "FICHIER"},
    };
    for (const auto& c : cas) {
        auto r = Executer(c.ligne);
        EXPECT_EQ(r.statut, c.statut) << c.ligne;
        EXPECT_NE(r.erreurs.find(c.erreurContient), std::string::npos) << c.ligne << "\n" << r.erreurs;
        // Error text must stay off standard output, where a pipeline would take it for data.
        EXPECT_EQ(r.sortie, "") << c.ligne;
    }
}

TEST(CliPages, TexteJsonEtDescriptionInvalide) {
    auto r = Executer(Cli() + " texte-json " + Fixture("descriptif_7412KQP.json"));
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, *TexteDescriptifOffre(LireFixture("descriptif_7412KQP.json")) + "\r\n");

    auto invalide = Executer("printf '{\"intituleOffre\":\"x\"}' | " + Cli() + " texte-json -");
    EXPECT_EQ(invalide.statut, 1);
    EXPECT_EQ(invalide.sortie, "");
    EXPECT_NE(invalide.erreurs.find("numeroOffre"), std::string::npos);
}
