/*
 * Checks how an offer's description gets into the report, first as a plain conversion from JSON to
 * text, then through a whole Scrap run against a local fake site. The results page leads to the
 * detail page; when that page holds only an empty descriptif-offre element, the text has to come
 * from a third request, for JSON. The fixture class serves the first two pages, and each test adds
 * or replaces the reply it is about. Expected reports are built with the same line-joining helper
 * as the expected text, so line endings agree throughout.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;

namespace {

// The full text expected from the JSON fixture, shared by the direct conversion test and the one
// that goes through Scrap. Sections are set apart by one blank line, and list entries start with a
// dash.
const std::string TexteFixture = JoindreLignes({
    "Offre n° 7412KQP",
    "Développeur C++ (H/F)",
    "86 - POITIERS",
    "Actualisé le 14 décembre 2026",
    "",
    "Au sein d'une équipe de 8 personnes :",
    "",
    "- concevoir et coder en C++20 ;",
    "- écrire des tests & les relire.",
    "Télétravail partiel.",
    "",
    "Type de contrat",
    "CDI - Contrat travail",
    "",
    "Durée du travail",
    "35H/semaine",
    "Travail en journée",
    "",
    "Salaire",
    "Mensuel de 2800.00 Euros sur 12 mois",
    "",
    "Emploi accessible aux travailleurs handicapés",
    "",
    "Profil souhaité",
    "",
    "Expérience",
    "2 An(s) (souhaité)",
    "",
    "Formation",
    "- Bac+3, Bac+4 ou équivalents Informatique (exigé)",
    "",
    "Savoirs et savoir-faire",
    "- Concevoir une application web (exigé)",
    "- Rédiger des tests unitaires (souhaité)",
    "",
    "Savoir-être professionnels",
    "- Travailler en équipe",
    "- Faire preuve de rigueur",
    "",
    "Informations complémentaires",
    "Qualification : Cadre",
    "Métier : Développeur / Développeuse informatique (M1805)",
    "Secteur d'activité : Édition de logiciels applicatifs",
    "",
    "Entreprise",
    "LOGICIELS DU POITOU",
    "Éditeur de logiciels poitevin.",
    "Effectif : 20 à 49 salariés",
});

// The text without its final line break, as the report holds it.
std::string SansDerniereFin(std::string texte) { return texte.substr(0, texte.size() - 2); }

TEST(TexteDescriptifOffre, FixtureCompleteAvecChampsNulsVidesEtNonDisponibles) {
    EXPECT_EQ(TexteDescriptifOffre(LireFixture("descriptif_7412KQP.json")), SansDerniereFin(TexteFixture));
}

// Separates what is tolerated from what is fatal. A field of the wrong type is left out and the
// rest is kept: in the list [1,null,"Rigueur"] only "Rigueur" survives, and "oui" is not a
// boolean, so "1 an" gets no "(exigé)" or "(souhaité)". A missing, null or "Non disponible"
// numeroOffre rejects the whole document, as do broken JSON, a top-level array, half a surrogate
// pair and bytes that aren't UTF-8.
TEST(TexteDescriptifOffre, MinimalEtRejets) {
    struct Cas {
        const char* nom;
        std::string json;
        // No value means the JSON must be refused, which differs from an accepted but empty text.
        std::optional<std::string> attendu;
    } cas[] = {
        {"numéro seul", R"({"numeroOffre":"Offre n° 1"})", "Offre n° 1"},
        {"champs d'un autre type ignorés",
         R"({"numeroOffre":"Offre n° 1","intituleOffre":5,"lieuTravail":"x","listeCompetence":{"a":1},
             "listeSavoirEtre":[1,null,"Rigueur"],"experienceProfil":{"experience":"1 an","estUneExperienceIndispensable":"oui"}})",
         "Offre n° 1\r\n\r\nProfil souhaité\r\n\r\nExpérience\r\n1 an\r\n\r\nSavoir-être professionnels\r\n- Rigueur"},
        {"JSON invalide", R"({"numeroOffre":"Offre n° 1")", std::nullopt},
        {"sans numeroOffre", R"({"intituleOffre":"Développeur"})", std::nullopt},
        {"numeroOffre nul", R"({"numeroOffre":null})", std::nullopt},
        {"numeroOffre Non disponible", R"({"numeroOffre":"Non disponible"})", std::nullopt},
        {"tableau", R"([{"numeroOffre":"Offre n° 1"}])", std::nullopt},
        {"demi-paire de substitution", R"({"numeroOffre":"Offre \ud800"})", std::nullopt},
        {"pas UTF-8", "{\"numeroOffre\":\"Offre n\xb0 1\"}", std::nullopt},
        {"vide", "", std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(TexteDescriptifOffre(c.json), c.attendu) << c.nom;
}

// Only a complete opening tag counts, in any case. The name must end at a space, a line break or
// ">", so the longer name descriptif-offres doesn't match, and neither does a tag that is never
// closed.
TEST(ContientDescriptifOffre, Cas) {
    struct Cas {
        std::string html;
        bool attendu;
    } cas[] = {
        {R"(<descriptif-offre id-offre="215PYPJ" id="webco-descriptif-offre"></descriptif-offre>)", true},
        {"<DESCRIPTIF-OFFRE>", true},
        {"<descriptif-offre\n>", true},
        {"<descriptif-offres>", false},
        {"descriptif-offre", false},
        {"<descriptif-offre", false},
        {"", false},
    };
    for (const auto& c : cas) EXPECT_EQ(ContientDescriptifOffre(c.html), c.attendu) << c.html;
}

class ScrapAvecDescriptif : public ::testing::Test {
protected:
    // Each test gets its own site, so the request counts and positions checked below start from
    // zero.
    void SetUp() override {
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"7412KQP"})});
        site->Servir("/offres/recherche/detail/7412KQP", {.corps = PageCoquille});
    }
    void TearDown() override { site.reset(); }

    // Runs the complete search and returns the report. Replies must be registered before this
    // call, since the pages are requested during it.
    std::string Rapport() const {
        OptionsRecherche options;
        // Sends the run to the local site instead of the real one.
        options.siteBase = site->Base();
        return Scrap("86194", "Développeur", 20, options);
    }
    // The layout of a report with one successful offer. The text is passed without its final line
    // break because joining the lines adds it, and the link is built at run time from the address
    // of this test's site.
    std::string RapportAttendu(const std::string& texte) const {
        return JoindreLignes({"1 offre(s) trouvée(s)", "", "OFFRE 1 SUR 1", Regle(), texte, "",
                              "Lien : " + site->Base() + "/offres/recherche/detail/7412KQP", "", Regle(), ""});
    }

    // Shaped like today's detail page: the description is left to the browser.
    inline static const std::string PageCoquille =
        "<html><body><main><div class=\"title\">Développeur C++ (H/F)</div>"
        "<p class=\"title-complementary\">Développeur C++ (H/F)\n<span class=\"location\">86 - POITIERS</span></p>"
        "<button>Envoyer à un ami</button>"
        "<descriptif-offre id-offre=\"7412KQP\" id=\"webco-descriptif-offre\"></descriptif-offre>"
        "<h2>D'autres offres peuvent vous intéresser :</h2></main></body></html>";
    std::unique_ptr<SiteFactice> site;
};

TEST_F(ScrapAvecDescriptif, LeJSONDonneLeTexteComplet) {
    site->Servir("/api-descriptifoffre/offre/7412KQP",
                 {.corps = LireFixture("descriptif_7412KQP.json"), .typeContenu = "application/json"});
    EXPECT_EQ(Rapport(), RapportAttendu(SansDerniereFin(TexteFixture)));
    auto requetes = site->Requetes();
    // Stops the test here if a request is missing, since the third one is read by index below. The
    // expected order is results page, detail page, then JSON.
    ASSERT_EQ(requetes.size(), 3u);
    EXPECT_EQ(requetes[2].cible, "/api-descriptifoffre/offre/7412KQP");
    auto accept = requetes[2].entetes.equal_range("Accept");
    // The range must hold a header before its first value is read.
    ASSERT_NE(accept.first, accept.second);
    EXPECT_EQ(accept.first->second, "application/json");
}

// The shell page alone holds only the site's furniture: without its JSON the offer fails.
TEST_F(ScrapAvecDescriptif, EchecDuJSONFaitEchouerLOffreAvecSaCause) {
    // The 404 message quotes the full address, which is known only once the site is running.
    const std::string json = site->Base() + "/api-descriptifoffre/offre/7412KQP";
    struct Cas {
        SiteFactice::Reponse reponse;
        std::string cause;
    } cas[] = {
        {{.statut = 404, .corps = "{}"}, "Erreur HTTP 404 pour l'URL : " + json},
        {{.corps = "{\"numeroOffre\": "}, "JSON invalide"},
        {{.corps = "{\"intituleOffre\": \"sans numéro\"}"}, "pas de \"numeroOffre\""},
        {{.corps = "{\"numeroOffre\": \"Offre n\xb0 7412KQP\"}"}, "réponse qui n'est pas de l'UTF-8 valide"},
        {{.corps = "{\"numeroOffre\": \"Offre n° 999XYZ\", \"descriptif\": \"Autre\"}"},
         "la description reçue est celle d'une autre offre : Offre n° 999XYZ"},
    };
    for (const auto& c : cas) {
        // Replaces the reply of the previous case on the same path, while the results page and the
        // shell page stay as they were set up.
        site->Servir("/api-descriptifoffre/offre/7412KQP", c.reponse);
        // A failed offer is still counted as found, but its number and the error take the place of
        // the heading, the text and the link. The cause in brackets tells the cases apart; the
        // last one is valid JSON that is refused because its number, 999XYZ, isn't the one
        // requested.
        EXPECT_EQ(Rapport(), JoindreLignes({"1 offre(s) trouvée(s)", "", "Offre n° 7412KQP",
                                            "Erreur pendant le téléchargement : La description de l'offre n'a pas pu "
                                            "être lue (" + c.cause + ")",
                                            "", Regle(), ""}));
    }
}

TEST_F(ScrapAvecDescriptif, PageQuiPorteSonTexteSansRequeteJSON) {
    // Takes the place of the shell page from the set-up with one that carries the description
    // itself.
    site->Servir("/offres/recherche/detail/7412KQP", {.corps = PageDeDetail("7412KQP", "Texte complet")});
    // The expected text comes from the extraction function itself, so this checks that Scrap takes
    // that route, not what the extraction keeps.
    EXPECT_EQ(Rapport(), RapportAttendu(ExtrairePartieUtileDetail(PageDeDetail("7412KQP", "Texte complet"), "7412KQP")));
    // The JSON is a fallback: a page that already has its text must not cost an extra request.
    EXPECT_EQ(site->NombreRequetes("/api-descriptifoffre/offre/7412KQP"), 0u);
}

}  // namespace
