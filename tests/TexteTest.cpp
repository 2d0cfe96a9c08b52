/*
 * Pins down how text is trimmed, split into lines, joined again, checked as UTF-8 and matched by
 * patterns. Most cases sit in tables of input and expected result, and each row prints its own
 * input when it fails, so one bad row does not hide the others. The tests share no state and need
 * no order among themselves.
 */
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
