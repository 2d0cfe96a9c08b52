/*
 * Checks the commune directory in three ways: searches on the built-in list, parsing of a small
 * list given as text, and the lookup by code that works without the index. Results are pointers to
 * communes, which Codes turns into strings so that a failed comparison prints readable codes. The
 * expected values are real communes, so a change to the built-in list can break these tests
 * without any change to the code.
 */
#include <gtest/gtest.h>

#include "Communes.h"

using namespace velmora;

namespace {

// Keeps the order of the results and stops at the shorter of n and the list, so too few results
// make the comparison fail instead of reading past the end.
std::vector<std::string> Codes(const std::vector<const Commune*>& communes, size_t n) {
    std::vector<std::string> codes;
    for (size_t i = 0; i < std::min(n, communes.size()); ++i) codes.push_back(communes[i]->code);
    return codes;
}

TEST(Communes, RechercheParNomCodePostalOuCodeINSEE) {
    const auto& repertoire = RepertoireCommunes::Integre();
    EXPECT_GT(repertoire.Taille(), 35000u);
    struct Cas {
        const char* saisie;
        std::vector<std::string> premiers;
    } cas[] = {
        {"saint etienne", {"42218"}},          // accents, case, hyphens
        {"SAINT-ÉTIENNE", {"42218"}},
        {"Saint Étienne du Rouvray", {"76575"}},
        {"poitiers", {"86194"}},
        {"86000", {"86194"}},                  // postcode
        {"86194", {"86194"}},                  // INSEE code
        {"75101", {"75101"}},                  // arrondissement municipal
        {"Paris 1er", {"75101"}},
        {"2A004", {"2A004"}},                  // Corsica
        {"2a004", {"2A004"}},
        {"Ajaccio", {"2A004"}},
        {"Pointe-à-Pitre", {"97120"}},         // overseas
        {"l'abergement clemenciat", {"01001"}},
    };
    // Only as many results as the case lists are compared, here the first one: a search may return
    // more communes, but the expected one must lead.
    for (const auto& c : cas)
        EXPECT_EQ(Codes(repertoire.Chercher(c.saisie), c.premiers.size()), c.premiers) << c.saisie;
    EXPECT_TRUE(repertoire.Chercher("zzzzqq").empty());
    // A query of blanks counts as no query and must not match the whole list.
    EXPECT_TRUE(repertoire.Chercher("  ").empty());
}

TEST(Communes, HomonymesParPopulationDecroissante) {
    const auto& repertoire = RepertoireCommunes::Integre();
    auto saintDenis = repertoire.Homonymes("Saint-Denis");
    // The size is asserted first because the checks below mean little on a nearly empty list.
    ASSERT_GE(saintDenis.size(), 3u);
    // The two large ones first (La Réunion's is the larger), then the others.
    EXPECT_EQ(Codes(saintDenis, 2), (std::vector<std::string>{"97411", "93066"}));
    // Compares neighbours, starting at 1 so that i - 1 exists; equal populations are accepted.
    for (size_t i = 1; i < saintDenis.size(); ++i)
        EXPECT_GE(saintDenis[i - 1]->population, saintDenis[i]->population);
    // Exact names come before longer ones in the completer's list.
    auto liste = repertoire.Chercher("Saint-Denis", 50);
    EXPECT_EQ(Codes(liste, saintDenis.size()), Codes(saintDenis, saintDenis.size()));
}

TEST(Communes, CodePostalDesArrondissements) {
    const auto& repertoire = RepertoireCommunes::Integre();
    // Up to 5 codes are requested where one is expected, so a second commune under the same
    // postcode would fail the test. The postcode 75001 leads to the arrondissement 75101, not to a
    // code for the whole of Paris.
    EXPECT_EQ(Codes(repertoire.ParCodePostal("75001"), 5), (std::vector<std::string>{"75101"}));
    EXPECT_EQ(Codes(repertoire.ParCodePostal("13001"), 5), (std::vector<std::string>{"13201"}));
    EXPECT_EQ(Codes(repertoire.ParCodePostal("86000"), 5), (std::vector<std::string>{"86194"}));
}

TEST(Communes, LibellesEtNormalisation) {
    const Commune* poitiers = RepertoireCommunes::Integre().ParCode("86194");
    ASSERT_NE(poitiers, nullptr);
    EXPECT_EQ(LibelleCommune(*poitiers), "Poitiers (86)");
    EXPECT_EQ(PropositionCommune(*poitiers), "Poitiers (86) \u2014 86194");
    // Both kinds of apostrophe and the hyphens become spaces, runs of spaces shrink to one, the
    // ends are trimmed, accents and capitals go, and the ligature becomes "oe".
    EXPECT_EQ(NormaliserNomCommune("  L’Île-d'Yeu -- Œuvre  "), "l ile d yeu oeuvre");
}

TEST(Communes, ListeLueDepuisSonTexte) {
    // Fields are separated by tabs and postcodes by commas. The comment line and the line without
    // tabs are skipped, which leaves 2 communes, and 99002 is kept although its postcode field is
    // empty.
    RepertoireCommunes repertoire("# commentaire\n99001\tVille\t99\t99000,99100\t10\nmal formée\n99002\tVille\t98\t\t20\n");
    EXPECT_EQ(repertoire.Taille(), 2u);
    // 99002 comes first with a population of 20 against 10, although it is second in the text.
    EXPECT_EQ(Codes(repertoire.Homonymes("ville"), 2), (std::vector<std::string>{"99002", "99001"}));
    // The start of a postcode is enough: "991" begins 99100, the second postcode of 99001, but
    // neither of the INSEE codes.
    EXPECT_EQ(Codes(repertoire.Chercher("991"), 2), (std::vector<std::string>{"99001"}));
}

// Straight from the list, without its index: the same communes as the index gives.
TEST(Communes, CodeLuSansIndex) {
    const RepertoireCommunes& repertoire = RepertoireCommunes::Integre();
    // Lower case and surrounding spaces must be accepted by both lookups, since each gets the code
    // as written here.
    for (const char* code : {"01001", "2A004", "2b033", " 86194 ", "75101", "97611"}) {
        std::optional<Commune> lue = CommuneDuCode(code);
        const Commune* indexee = repertoire.ParCode(code);
        ASSERT_TRUE(lue.has_value()) << code;
        ASSERT_NE(indexee, nullptr) << code;
        EXPECT_EQ(lue->code, indexee->code);
        EXPECT_EQ(lue->nom, indexee->nom);
        EXPECT_EQ(lue->codesPostaux, indexee->codesPostaux);
        EXPECT_EQ(lue->population, indexee->population);
    }
    // The whole code has to match: "0100" is the start of 01001 and "010011" extends it, yet both
    // are refused, as is 99999, which has the right shape but is not listed.
    for (const char* inconnu : {"", "99999", "0100", "010011", "Poitiers"}) EXPECT_FALSE(CommuneDuCode(inconnu)) << inconnu;
}

}  // namespace
