#include <gtest/gtest.h>

#include "Regex.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;

TEST(Texte, RognerOteLesControlesMaisPasLEspaceInsecable) {
    struct Cas {
        std::string entree, attendu;
    } cas[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\x01 a b \x1f", "a b"},
        {"\u00a0a\u00a0", "\u00a0a\u00a0"},
        {"\r\n Offre \r\n", "Offre"},
    };
    for (const auto& c : cas) EXPECT_EQ(Rogner(c.entree), c.attendu) << c.entree;
}

// A CRLF pair counts as one line end, and a final line end adds no empty line. So "a\r\r\n" is a
// CR then a CRLF and gives "a" and "", while "a\n\r\nb" has one empty line between its letters.
TEST(Texte, LignesSeLisentAuxTroisFinsEtSEcriventEnCRLF) {
    struct Cas {
        std::string entree;
        std::vector<std::string> lignes;
    } cas[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cas) EXPECT_EQ(LireLignes(c.entree), c.lignes) << c.entree;
    EXPECT_EQ(JoindreLignes({}), "");
    // Every element gets its own CRLF, the last and the empty one included; a CRLF already inside
    // an element passes through unchanged.
    EXPECT_EQ(JoindreLignes({"a", "", "b\r\nc"}), "a\r\n\r\nb\r\nc\r\n");
    EXPECT_EQ(Regle(), std::string(70, '-'));
}

TEST(Texte, UTF8StrictRefuseLesFormesMalFormees) {
    struct Cas {
        std::string octets;
        bool valide;
    } cas[] = {
        {"", true},
        {"D\xc3\xa9veloppeur", true},
        {"\xef\xbb\xbf" "BOM", true},
        {"\xf4\x8f\xbf\xbf", true},    // U+10FFFF
        {"\xe9t\xe9", false},           // ISO-8859-1
        {"\xc0\xaf", false},            // overlong "/"
        {"\xe0\x80\xaf", false},        // overlong, three bytes
        {"\xf0\x80\x80\xaf", false},    // overlong, four bytes
        {"\xed\xa0\x80", false},        // surrogate D800
        {"\xf4\x90\x80\x80", false},    // above U+10FFFF
        {"\xc3", false},                // truncated
        {"\xe2\x82", false},            // truncated
        {"\x80", false},                // lone continuation
        {"\xff", false},
    };
    // PrintToString escapes the bytes, so a malformed row stays readable in the failure message.
    for (const auto& c : cas) EXPECT_EQ(EstUTF8Valide(c.octets), c.valide) << testing::PrintToString(c.octets);
}

TEST(Regex, OptionsEtOperations) {
    Regex sansCasse("<b>(.*?)</b>", Regex::SansCasse | Regex::PointToutCompris);
    // The lazy group stops at the first closing tag, which gives two results instead of one long
    // one, and dot-all lets the first run across its CRLF.
    EXPECT_EQ(sansCasse.TousLesGroupes1("<B>un\r\ndeux</b> <b>trois</B>"),
              (std::vector<std::string>{"un\r\ndeux", "trois"}));
    // Group 0 is the whole match, tags included.
    EXPECT_EQ(sansCasse.PremierGroupe("x <b>é</b>", 0), "<b>é</b>");
    EXPECT_EQ(sansCasse.PremierGroupe("rien", 1), std::nullopt);

    // Without dot-all, "." stops at any newline, CR alone included (newline ANY).
    Regex point("a.b");
    EXPECT_EQ(point.RemplacerTout("a\rb a\nb a\u0085b axb", "#"), "a\rb a\nb a\u0085b #");

    // Replacement texts are literal.
    EXPECT_EQ(Regex("(o)").RemplacerTout("foo", "$1\\"), "f$1\\$1\\");

    // Without Unicode properties, \w and \b know only ASCII word characters.
    EXPECT_EQ(Regex(R"(\w+)").RemplacerTout("élan", "#"), "é#");

    // The expression spans construction and first use, so the test holds whichever of the two
    // raises the error.
    EXPECT_THROW(Regex("(").TousLesGroupes1(""), ErreurGenerale);
    // The byte FF never occurs in UTF-8: such a subject must raise an error, not come back
    // unchanged as if nothing had matched.
    EXPECT_THROW(Regex("a").RemplacerTout("\xff", ""), ErreurGenerale);
}

// A stored name is data, never a path: whatever a damaged or crafted suivi
// holds, the file name made from it stays in its folder, opens on Windows,
// and fits within 255 bytes with its prefix; a listing shows controls escaped.
TEST(Texte, UnNomStockeDevientUnNomDeFichierSur) {
    const std::string long300(300, 'a');
    const struct {
        std::string nom, prefixe, attendu;
    } cas[] = {
        {"lettre.pdf", "", "lettre.pdf"},
        {"../../../../x", "", "_.._.._.._x"},
        {"..", "", "piece"},
        {"", "", "piece"},
        {"C:\\Windows\\cv.doc", "", "C__Windows_cv.doc"},
        {"cv\x1b[2J.pdf", "", "cv[2J.pdf"},
        {"facture\xe2\x80\xae" "fdp.exe", "", "facturefdp.exe"},  // U+202E, which shows "exe.pdf"
        {"a:b*c?d<e>f|g\"h.txt", "", "a_b_c_d_e_f_g_h.txt"},
        {"nom.  ", "", "nom"},
        {"CON.txt", "", "_CON.txt"},
        {"lettre\nfausse ligne.pdf", "", "lettrefausse ligne.pdf"},
        {"\xff\xfe.pdf", "", "__.pdf"},
        {"Réponse employeur.eml", "Annexe 03 - ", "Annexe 03 - Réponse employeur.eml"},
    };
    for (const auto& c : cas) EXPECT_EQ(NomDeFichierSur(c.nom, c.prefixe), c.attendu) << c.nom;
    const std::string coupe = NomDeFichierSur(long300 + ".pdf", "Annexe 01 - ");
    EXPECT_EQ(coupe.size(), 255u);
    EXPECT_TRUE(coupe.ends_with("a.pdf"));
    std::string accents = std::string(200, 'a');
    for (int i = 0; i < 40; ++i) accents += "é";
    accents = NomDeFichierSur(accents + ".pdf", "Annexe 01 - ");
    EXPECT_LE(accents.size(), 255u);
    EXPECT_TRUE(EstUTF8Valide(accents));

    EXPECT_EQ(NomAffichable("cv\x1b[2J.pdf"), "cv\\x1b[2J.pdf");
    EXPECT_EQ(NomAffichable("a\nb"), "a\\x0ab");
    EXPECT_EQ(NomAffichable("x\xe2\x80\xae" "y"), "x\\u202ey");
    EXPECT_EQ(NomAffichable("\xff"), "\\xff");
    EXPECT_EQ(NomAffichable("Réponse.eml"), "Réponse.eml");
}
