/*
 * Checks the clean-up that turns the HTML of job offers into plain text lines, from blank-line
 * reduction and character-reference decoding up to tag removal and cutting out the useful part of
 * a detail page. Tables of small cases fix exact outputs, and a fixture page fixes the result for
 * a realistic document. Three further loops feed random or highly repetitive text to the
 * production functions and demand the same answer as line-based, pass-based or pattern-based
 * counterparts. The random generators have constant seeds, so a failing text comes back on the
 * next run.
 */
#include <gtest/gtest.h>

#include <random>

#include "Fixtures.h"
#include "NettoyageParMotifs.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using velmora::tests::ExtraireParMotifs;
using velmora::tests::NettoyerHTMLParMotifs;

// One table row; nom is streamed into the failure message because all rows of a table run inside a
// single TEST.
struct CasTexte {
    const char* nom;
    std::string entree;
    std::string attendu;
};

// Each kept line is trimmed and ends in CRLF, even a last line that had no terminator. A run of
// blank lines shrinks to one, also at the start, but disappears at the end. U+00A0 does not count
// as blank, so a line holding only that character is text.
TEST(ReduireLignesVides, Cas) {
    CasTexte cas[] = {
        {"vide", "", ""},
        {"blancs seulement", " \r\n\t\n\r  ", ""},
        {"lignes rognées", "  a \t\n\tb  ", "a\r\nb\r\n"},
        {"trois lignes vides en une", "a\r\n\r\n \r\n\r\nb", "a\r\n\r\nb\r\n"},
        {"vide au début gardée une fois", "\n\n a", "\r\na\r\n"},
        {"vides de fin supprimées", "a\n\n\n", "a\r\n"},
        {"espace insécable gardée", "\u00a0\n", "\u00a0\r\n"},
    };
    for (const auto& c : cas) EXPECT_EQ(ReduireLignesVides(c.entree), c.attendu) << c.nom;
    // Lone CR and LF sit beside the CRLF pair so that random joins also build pairs, reversed
    // pairs and breaks split by blanks.
    const std::vector<std::string> morceaux = {"a", " ", "\t", "\r", "\n", "\r\n", "\u00a0", "\x01", "b c"};
    std::mt19937 hasard(7);
    for (int essai = 0; essai < 3000; ++essai) {
        std::string texte;
        // The count is drawn once and lies between 0 and 19, so empty text is covered. Taking the
        // remainder of raw mt19937 output, rather than using a standard distribution, gives the
        // same texts with every standard library.
        for (int k = static_cast<int>(hasard() % 20); k > 0; --k) texte += morceaux[hasard() % morceaux.size()];
        ASSERT_EQ(ReduireLignesVides(texte), tests::ReduireLignesVidesParLignes(texte)) << testing::PrintToString(texte);
    }
}

// Decoding here is a single pass: "&amp;#10;" yields the text "&#10;", not a line break. Unlike
// ReduireLignesVides, the result carries no CRLF after its last line.
TEST(PreserverRetoursChariot, Cas) {
    // Hexadecimal 41 is 65, the letter A, and x, X or $ may introduce it. References lacking a
    // semicolon, surrogates such as D800, and values above 10FFFF or too long for an integer stay
    // as written. A backslash followed by r or n counts as a break, while backslash-t is left
    // alone.
    CasTexte cas[] = {
        {"retours encodés, toute casse", "a&#13;&#10;b&#xd;&#XA;c&#13;d&#10;e", "a\r\nb\r\nc\r\nd\r\ne"},
        {"références numériques", "&#x41;&#X41;&#65;&#$41;&#0065;", "AAAAA"},
        {"pas un nombre entier", "&#65a; &#; &#x; &#65", "&#65a; &#; &#x; &#65"},
        {"pas une valeur scalaire", "&#xD800; &#x110000; &#99999999999999999999;",
         "&#xD800; &#x110000; &#99999999999999999999;"},
        {"au-delà du plan de base", "&#x1F600;", "\U0001F600"},
        {"cinq noms en minuscules seulement", "&amp;&lt;&gt;&quot;&apos; &AMP; &nbsp; &eacute;",
         "&<>\"' &AMP; &nbsp; &eacute;"},
        {"une seule passe", "&amp;lt; &amp;#10;", "&lt; &#10;"},
        {"esperluettes isolées", "a & b &&amp;", "a & b &&"},
        {"barres obliques inverses", R"(a\r\nb\nc\rd\te)", "a\r\nb\r\nc\r\nd\\te"},
        {"fins de ligne normalisées puis réduites", "a\r\r\n\n\nb \n c", "a\r\n\r\nb\r\nc"},
        {"&#160; devient U+00A0", "a&#160;b", "a\u00a0b"},
    };
    for (const auto& c : cas) EXPECT_EQ(PreserverRetoursChariot(c.entree), c.attendu) << c.nom;
}

// References are resolved before tags are handled, so an encoded br still breaks the line.
// Decoding repeats until nothing changes: "&amp;amp;lt;" becomes "&amp;lt;", then "&lt;", then
// "<".
TEST(NettoyerHTML, Cas) {
    // Tag names must match in full and in any case: "scripts" loses only its tags, whereas a
    // closed script loses its content too. Without a closing tag, the script's content stays as
    // text. A "<" that no ">" follows is ordinary text.
    CasTexte cas[] = {
        {"scripts et styles retirés",
         "a<script type=\"x\">if (a<b) {}\n</SCRIPT>b<Style>p{}</style>c<scripts>d</scripts>", "abcd"},
        {"balise écrite en texte devient balise", "un&lt;br&gt;deux", "un\r\ndeux"},
        {"double encodage résolu jusqu'au point fixe", "un&amp;#10;deux &amp;amp;lt;", "un\r\ndeux <"},
        {"&nbsp; nommé reste, U+00A0 et &#160; deviennent espace", "a&nbsp;b\u00a0c&#160;d", "a&nbsp;b c d"},
        {"LI en capitales avec attributs", "<UL><LI CLASS=\"x\">un</LI><li>deux</ul>", "- un\r\n- deux"},
        {"STRONG ferme une ligne, pas à l'ouverture", "<STRONG>Salaire</STRONG>texte", "Salaire\r\ntexte"},
        {"PRE ne coupe pas la ligne", "a<pre>b</pre>c", "abc"},
        {"nom de balise entier", "a<pa>b</pa>c<p2>d<details>e", "abcde"},
        {"br sous toutes ses formes", "a<br>b<BR/>c<br />d<br\n>e", "a\r\nb\r\nc\r\nd\r\ne"},
        {"blancs autour des lignes et au milieu", "<p> a \t  b\t</p>\t c ", "a b\r\nc"},
        {"trois lignes vides en une", "<p>a</p><p></p><div></div><p>b</p>", "a\r\n\r\nb"},
        {"< sans >", "a < b <c", "a < b <c"},
        {"balise sur plusieurs lignes", "a<span\nclass=\"x\">b", "ab"},
        {"script sans fermeture gardé", "a<script>b", "ab"},
        {"barre oblique inverse suivie d'une lettre", R"(a\n b\t c)", "a\r\nb\\t c"},
    };
    for (const auto& c : cas) EXPECT_EQ(NettoyerHTML(c.entree), c.attendu) << c.nom;
}

// The text comes from the first main element up to the first closing tag, or from the whole page
// if either is absent. A line break is then inserted right after the identifier, matched as a
// substring: 123 inside 41234 gives "4123" and "4". The space that followed it survives at the
// start of the new line.
TEST(ExtrairePartieUtileDetail, Cas) {
    // This marker has priority over fin2 wherever the two stand: when both occur, the cut is made
    // here and an earlier fin2 remains in the text.
    const std::string fin1 = "D'autres offres peuvent vous int\u00e9resser";
    const std::string fin2 = "D\u00e9couvrez d'autres services web";
    struct Cas {
        const char* nom;
        std::string html;
        std::string identifiant;
        std::string attendu;
    } cas[] = {
        {"sans main, toute la page", "<p>avant</p>Offre n\u00b0 A1 texte", "A1", "Offre n\u00b0 A1\r\n texte"},
        {"main sans fermeture, toute la page", "<p>avant</p><main>Offre n\u00b0 A1 x", "A1", "Offre n\u00b0 A1\r\n x"},
        {"premier main jusqu'à la première fermeture",
         "hors<main class=\"m\">dedans</main>apres</main>", "Z", "dedans"},
        {"sans marqueur de début, début gardé", "<main>Titre A1 suite</main>", "A1", "Titre A1\r\n suite"},
        {"identifiant absent, pas de saut", "<main>Offre n\u00b0 suite</main>", "A1", "Offre n\u00b0 suite"},
        {"identifiant dans un mot plus long", "<main>Offre n\u00b0 41234 x</main>", "123", "Offre n\u00b0 4123\r\n4 x"},
        {"sans marqueur de fin, fin gardée", "<main>Offre n\u00b0 A1 fin</main>", "A1", "Offre n\u00b0 A1\r\n fin"},
        {"le premier marqueur de fin décide", "<main>Offre n\u00b0 A1 x " + fin2 + " y " + fin1 + " z</main>", "A1",
         "Offre n\u00b0 A1\r\n x " + fin2 + " y"},
        {"second marqueur de fin seul", "<main>Offre n\u00b0 A1 x " + fin2 + " z</main>", "A1", "Offre n\u00b0 A1\r\n x"},
        {"texte vide", "<main><script>x</script></main>", "A1", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(ExtrairePartieUtileDetail(c.html, c.identifiant), c.attendu) << c.nom;
}

TEST(ExtrairePartieUtileDetail, PageDeDetailRealiste) {
    // Two empty lines follow the number although cleaning leaves at most one, because the break
    // inserted after the identifier comes on top.
    const std::string attendu =
        "Offre n\u00b0 7412KQP\r\n"
        "\r\n"
        "\r\n"
        "Au sein d'une \u00e9quipe de&nbsp;8&nbsp;personnes, vous d\u00e9veloppez nos outils :\r\n"
        "\r\n"
        "Missions&nbsp;principales\r\n"
        "\r\n"
        "- Concevoir et\tcoder en C++20\r\n"
        "\r\n"
        "- \u00c9crire des tests\r\n"
        "unitaires\r\n"
        "\r\n"
        "- Relire le code\r\n"
        "de l'\u00e9quipe\r\n"
        "\r\n"
        "Horaires :\r\n"
        "35H/semaine\r\n"
        "Travail en journ\u00e9e\r\n"
        "\r\n"
        "Salaire :\r\n"
        "mensuel de 2&nbsp;800,00 &euro; sur 12 mois\r\n"
        "T\u00e9l\u00e9travail partiel\r\n"
        "\r\n"
        "Profil souhait\u00e9\r\n"
        "\r\n"
        "Exp\u00e9rience\r\n"
        "\r\n"
        "2 ans \u2013 exig\u00e9e";
    EXPECT_EQ(ExtrairePartieUtileDetail(LireFixture("detail_7412KQP.html"), "7412KQP"), attendu);
}

// The fixed point of the line-break normalisation is computed without one
// whole-text pass per layer of encoding; it must give what the passes give.
TEST(PointFixe, MemeResultatQuePasseApresPasse) {
    // Many pieces are fragments of references, so decoding one can complete another: "&#38;"
    // followed by "#13;" becomes "&#13;" and then a carriage return. Likewise "&#92;" before "n"
    // produces a written backslash-n.
    const std::vector<std::string> morceaux = {
        "&", "amp;", "#", "1", "3", "0", ";", "x", "X", "D", "d", "A", "a", "$", "\\", "n", "r", "lt;", "gt;",
        "&#10;", "&#13;", "&#92;", "&#38;", "&#35;", "&#x26;", "&#59;", "&#48;", "&#xD;", "&#xa;", "#38;", "#13;",
        " ", "\n", "\r", "\r\n", "\t", "\x01", "\u00e9", "<br>", "quot;", "&#160;", "&#32;", "&#0;", "9", "f"};
    std::mt19937 hasard(20261215);
    for (int essai = 0; essai < 30000; ++essai) {
        std::string texte;
        const int longueur = static_cast<int>(hasard() % 40);
        for (int i = 0; i < longueur; ++i) texte += morceaux[hasard() % morceaux.size()];
        ASSERT_EQ(retours::PointFixe(texte), retours::PointFixeParPasses(texte)) << testing::PrintToString(texte);
    }
    // Each pass removes one "amp;", so the first reference needs 300 passes to become "&#13;" and
    // one more to decode, while its neighbour "&amp;#10;" needs only two.
    const std::string profond = "a &" + std::string(0, ' ') + [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "amp;";
        return s;
    }() + "#13;&amp;#10;b";
    EXPECT_EQ(retours::PointFixe(profond), retours::PointFixeParPasses(profond));
}


TEST(PagesHostiles, MemesTextesQueLesMotifsSimples) {
    auto repeter = [](const std::string& motif, int fois) {
        std::string s;
        for (int i = 0; i < fois; ++i) s += motif;
        return s;
    };
    // Long runs of unclosed or nested openings make a search for the closing part fail again and
    // again. In the encoded br, "<" appears after 501 passes and ">" after 301, so the tag exists
    // only once both are resolved.
    std::vector<std::string> pages = {
        repeter("<main>", 500),
        repeter("<main>", 300) + "texte</main>",
        repeter("<script>", 500) + "</script>fin",
        repeter("<script>", 500),
        repeter("<style a=1>x", 300) + "</style>",
        repeter("<", 2000),
        "<p>" + repeter("<", 2000) + "</p>>",
        "&" + repeter("amp;", 500) + "lt;br&" + repeter("amp;", 300) + "gt;",
        "a" + repeter(" \t", 2000) + "b\n" + repeter(" ", 300) + "c",
        repeter("<li", 1000) + ">x",
        repeter("<p<div", 500) + ">",
        LireFixture("detail_7412KQP.html"),
    };
    // The offer marker and X1 are included so that random pages also reach the start cut and the
    // break after the identifier, X1 being the one passed below.
    const std::vector<std::string> morceaux = {
        "<main>", "</main>", "<MAIN class=a>", "<script>", "</SCRIPT>", "<style>", "</style>", "<", ">", "<li x>",
        "</li>", "<p>", "</p>", "<br/>", "<br >", " ", "\t", "\n", "\r\n", "&amp;", "&#10;", "&lt;", "&gt;", "mot",
        "\u00e9", "\u00a0", "<strong>", "</STRONG>", "<pre>", "Offre n\u00b0 ", "X1", "\\n"};
    std::mt19937 hasard(42);
    for (int i = 0; i < 3000; ++i) {
        std::string page;
        for (int k = static_cast<int>(hasard() % 30); k > 0; --k) page += morceaux[hasard() % morceaux.size()];
        pages.push_back(page);
    }
    for (const auto& page : pages) {
        // Whole results are compared; only the failure message is limited to the first 200 bytes,
        // since some pages run to thousands.
        ASSERT_EQ(NettoyerHTML(page), NettoyerHTMLParMotifs(page)) << testing::PrintToString(page.substr(0, 200));
        ASSERT_EQ(ExtrairePartieUtileDetail(page, "X1"), ExtraireParMotifs(page, "X1"))
            << testing::PrintToString(page.substr(0, 200));
    }
}
