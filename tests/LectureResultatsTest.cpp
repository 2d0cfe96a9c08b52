/*
 * Checks the two readers of a results page: one collects the offer identifiers found in detail
 * paths, the other builds the address of the next page. Both are first run over tables of small
 * strings, one rule per row, then over the same saved page of twenty results. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "UScrapingVelmora.h"

using namespace velmora;

// An identifier is the run of ASCII letters and digits right after the path, put in capitals and
// kept once, where it is first met. With B, A, b the result is {B, A}: b becomes B, which is
// already there. An empty run, as before "-x", gives nothing.
TEST(ExtraireIdentifiants, Cas) {
    struct Cas {
        const char* nom;
        std::string html;
        std::vector<std::string> attendu;
    } cas[] = {
        {"page vide", "", {}},
        {"casse des identifiants", R"(<a href="/offres/recherche/detail/123abc">x</a> /offres/recherche/detail/123ABC)",
         {"123ABC"}},
        {"chemin en capitales", "/Offres/Recherche/Detail/abc12", {"ABC12"}},
        {"fin au premier caractère hors classe",
         "/offres/recherche/detail/A1-B /offres/recherche/detail/B2/x /offres/recherche/detail/C3\"", {"A1", "B2", "C3"}},
        {"chemin sans identifiant", "/offres/recherche/detail/-x /offres/recherche/detail/\"", {}},
        {"scripts et attributs", R"(<script>u="/offres/recherche/detail/9Z"</script><div data-u="/offres/recherche/detail/8Y">)",
         {"9Z", "8Y"}},
        {"ordre de première rencontre", "/offres/recherche/detail/B /offres/recherche/detail/A /offres/recherche/detail/b",
         {"B", "A"}},
        // U+017F and U+212A fold to s and k, but an identifier is ASCII only.
        {"lettres non ASCII", "/offres/recherche/detail/AB\u017fC /offres/recherche/detail/\u212a1", {"AB"}},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's name tells which one
    // failed.
    for (const auto& c : cas) EXPECT_EQ(ExtraireIdentifiants(c.html), c.attendu) << c.nom;
}

TEST(ExtraireIdentifiants, PageDeResultatsRealiste) {
    std::vector<std::string> attendu = {"7412KQP", "7412KQM", "7412KPZ", "7411ZXW", "7411ZXA", "7411ZWB", "7411YTR",
                                        "7411YSQ", "7411XKD", "7411XJF", "7411WMN", "7411WLC", "7411VHG", "7411VGA",
                                        "7411TRE", "7411TQB", "7411SPL", "7411SNK", "7411RMD", "7411RLA"};
    EXPECT_EQ(ExtraireIdentifiants(LireFixture("resultats_20.html")), attendu);
}

// The link used is the nearest one opened before the first marker: with /un then /deux ahead of
// it, /deux wins. An empty href still counts as a link and gives the bare host, while no usable
// link gives an empty string.
TEST(TrouverUrlPageSuivante, Cas) {
    const std::string marqueur = "Afficher les 20 offres suivantes";
    struct Cas {
        const char* nom;
        std::string html;
        std::string attendu;
    } cas[] = {
        {"page vide", "", ""},
        {"sans marqueur", R"(<a href="/p2">Afficher plus</a>)", ""},
        {"marqueur sans ouvreur avant", marqueur + R"( <a href="/p2">)", ""},
        {"ouvreur sans guillemet fermant", R"(<a href=")" + marqueur, ""},
        {"valeur vide", R"(<a href="">)" + marqueur, "https://candidat.francetravail.fr"},
        {"chemin relatif", R"(<a href="/p2?a=1&amp;b=2">)" + marqueur, "https://candidat.francetravail.fr/p2?a=1&b=2"},
        {"&amp; en toute casse, une passe", R"(<a href="/p?a&AMP;b&amp;amp;c">)" + marqueur,
         "https://candidat.francetravail.fr/p?a&b&amp;c"},
        {"autres entités intactes", R"(<a href="/p?a&lt;b">)" + marqueur, "https://candidat.francetravail.fr/p?a&lt;b"},
        {"adresse absolue", R"(<a href="https://ailleurs.example/p">)" + marqueur, "https://ailleurs.example/p"},
        {"HTTP en capitales", R"(<a href="HTTP://ailleurs.example/p">)" + marqueur, "HTTP://ailleurs.example/p"},
        {"ouvreur le plus proche", R"(<a href="/un"><a href="/deux">)" + marqueur, "https://candidat.francetravail.fr/deux"},
        {"seul le premier marqueur", R"(<a href="/un">)" + marqueur + R"(<a href="/deux">)" + marqueur,
         "https://candidat.francetravail.fr/un"},
        {"marqueur sensible à la casse", R"(<a href="/un">afficher les 20 offres suivantes)", ""},
        // Resolved as a browser does, as the search itself follows it: never glued to the host's name.
        {"chemin sans barre", R"(<a href="p2?a=1">)" + marqueur, "https://candidat.francetravail.fr/p2?a=1"},
        {"lien qui ne mène à aucune page", R"x(<a href="javascript:void(0)">)x" + marqueur, ""},
    };
    for (const auto& c : cas) EXPECT_EQ(TrouverUrlPageSuivante(c.html), c.attendu) << c.nom;
}

TEST(TrouverUrlPageSuivante, LienEcritCommeLeSiteAujourdHui) {
    std::string page = LireFixture("resultats_20.html");
    const std::string chemin = "/offres/recherche.rechercheoffre:afficherplusderesultats/20-39/1"
                               "?lieux=86194&motsCles=d%C3%A9veloppeur&rayon=20";
    EXPECT_EQ(TrouverUrlPageSuivante(page), "https://candidat.francetravail.fr" + chemin);
    // The second argument replaces the default host; the path and its percent-encoded query must
    // stay the same.
    EXPECT_EQ(TrouverUrlPageSuivante(page, "http://127.0.0.1:8080"), "http://127.0.0.1:8080" + chemin);
}
