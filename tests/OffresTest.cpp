// Offers as data: the results list's items, the records of a run, CSV and JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Exports.h"
#include "FaitsOffre.h"
#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;

namespace {

// Four items, from complete to cut short: a missing part must come out empty and must not be
// filled from the next item.
TEST(ExtraireResumes, ItemsDuSiteEtPartiesManquantes) {
    const std::string page =
        // The site's shape (results page of 2026).
        "<ul><li data-id-offre=\"215ABCD\" class=\"result\"><a class=\"media with-fav\" href=\"/offres/recherche/detail/215ABCD\">"
        "<div class=\"media-body\"><h2 data-intitule-offre=\"215ABCD\" class=\"t4 media-heading\"><span "
        "class=\"media-heading-title\">Serveur / Serveuse (H/F) &amp; barman</span></h2><p translate=\"no\" class=\"subtext\">\n"
        "HOTEL DU LAC\n&nbsp;-&nbsp;<span>73 - AUSSOIS</span></p><p class=\"description\">Service du soir…</p>"
        "<p class=\"contrat visible-xs\">Saisonnier\n&nbsp;-&nbsp;Temps plein</p><p class=\"date\">\nPublié aujourd'hui\n"
        "</p></div><div class=\"media-right media-middle hidden-xs\"><p class=\"contrat\">Saisonnier<span "
        "class=\"type-contrat\">Temps plein</span></p></div></a></li>"
        // The employer badge inside the date paragraph is not part of the date.
        "<li data-id-offre=\"215BADG\" class=\"result\"><p class=\"date\">\nPublié hier\n<span data-original-title=\"Un "
        "employeur…\" class=\"label label-info label-tooltip label-handi\">\nEmployeur handi-engagé\n</span></p></li>"
        // No place, no contract, no date; identifier in lower case.
        "<li data-id-offre=\"216efgh\" class=\"result\"><span class=\"media-heading-title\">Plongeur</span>"
        "<p class=\"subtext\">CAFE</p></li>"
        // Cut short: the page ends inside the item.
        "<li data-id-offre=\"217IJKL\"><span class=\"media-heading-title\">Cuisinier";
    auto resumes = ExtraireResumes(page);
    ASSERT_EQ(resumes.size(), 4u);
    const ResumeOffre& a = resumes[0];
    EXPECT_EQ(a.identifiant, "215ABCD");
    EXPECT_EQ(a.intitule, "Serveur / Serveuse (H/F) & barman");
    // The employer is followed by a line break, a hard space and a dash in the same paragraph as
    // the place; none of these may stay in either field.
    EXPECT_EQ(a.entreprise, "HOTEL DU LAC");
    EXPECT_EQ(a.lieu, "73 - AUSSOIS");
    // The item gives the contract twice, once with the working time in the same text and once with
    // it in a nested span. The two fields must come out apart.
    EXPECT_EQ(a.contrat, "Saisonnier");
    EXPECT_EQ(a.tempsDeTravail, "Temps plein");
    EXPECT_EQ(a.publiee, "Publié aujourd'hui");
    EXPECT_EQ(resumes[1].publiee, "Publié hier");
    const ResumeOffre& b = resumes[2];
    EXPECT_EQ(b.identifiant, "216EFGH");
    EXPECT_EQ(b.entreprise, "CAFE");
    // The joined string is empty only if all four fields are.
    EXPECT_EQ(b.lieu + b.contrat + b.tempsDeTravail + b.publiee, "");
    // The title has no closing tag, so it runs to the end of the page and the item is still kept.
    EXPECT_EQ(resumes[3].intitule, "Cuisinier");
    EXPECT_TRUE(ExtraireResumes("").empty());
    // An attribute opened at the very end holds no identifier, so there is no item.
    EXPECT_TRUE(ExtraireResumes("<li data-id-offre=\"").empty());
}

// Reads RFC 4180 CSV with ';' between cells.
std::vector<std::vector<std::string>> LireCSV(std::string_view csv) {
    // One row with one empty cell to start with, so lignes.back().back() is valid from the first
    // character.
    std::vector<std::vector<std::string>> lignes(1, std::vector<std::string>(1));
    bool citee = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (citee) {
            // Inside quotes, two quotes in a row stand for one and both are consumed, while a lone
            // one closes the quoted part. Separators and line ends met there are ordinary text.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') lignes.back().back() += '"', ++i;
            else if (c == '"') citee = false;
            else lignes.back().back() += c;
        } else if (c == '"') {
            citee = true;
        } else if (c == ';') {
            lignes.back().emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            // The 1 is a size: the new row opens with one empty cell, ready for the next
            // character.
            lignes.emplace_back(1);
            ++i;
        } else {
            lignes.back().back() += c;
        }
    }
    // The final line end has opened a row that holds nothing. The text must end with CR LF, or
    // this would drop a real row.
    lignes.pop_back();  // after the last CR LF
    return lignes;
}

// Runs a whole search before each test, and the tests then read its result. The three offers take
// three paths: H1 is answered by an HTML page, J2 by JSON and E3 by an HTTP error.
class OffresDUneRecherche : public ::testing::Test {
protected:
    void SetUp() override {
        site = std::make_unique<SiteFactice>();
        // Every answer must be in place before LancerRecherche is called at the end of this
        // method.
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"H1", "J2", "E3"})});
        site->Servir("/offres/recherche/detail/H1", {.corps = PageDeDetail("H1", "=HYPERLINK(\"x\"); \"cité\"\nsuite")});
        // The description element is empty, so the text of J2 has to come from the JSON served
        // next. Its title, employer and salary start with -, @ and +, which the CSV test needs.
        site->Servir("/offres/recherche/detail/J2", {.corps = "<main><descriptif-offre></descriptif-offre></main>"});
        site->Servir("/api-descriptifoffre/offre/J2",
                     {.corps = R"j({"numeroOffre":"Offre n° J2","intituleOffre":"-Chef de rang","descriptif":"Texte J2",
                                  "etablissement":{"libelleEnseigne":"@RESTO"},"lieuTravail":{"syntheseLieuTravail":"86 - BUXEROLLES"},
                                  "syntheseContrat":"CDD - 6 Mois","salaire":"+2000 Euros",
                                  "conditionTravailPoste":{"listeLibelleTypeHoraire":["35H/semaine","Travail le samedi"]},
                                  "dateDerniereModification":"12 décembre 2026","experienceProfil":{"experience":"2 An(s)"}})j"});
        site->Servir("/offres/recherche/detail/E3", {.statut = 404});
        OptionsRecherche options;
        // Sends the requests to the test site instead of the public one.
        options.siteBase = site->Base();
        resultat = LancerRecherche(CriteresRecherche("86194", "Serveur", 20, {.typesContrat = {"CDI"}}), options);
    }
    // Kept as a member because the tests still ask it for its base address after the search.
    std::unique_ptr<SiteFactice> site;
    ResultatRecherche resultat;
};

TEST_F(OffresDUneRecherche, EnregistrementsDansLOrdreDuRapport) {
    ASSERT_EQ(resultat.offres.size(), 3u);
    const Offre& h1 = resultat.offres[0];  // an HTML page: what the list gave
    EXPECT_EQ(h1.intitule, "Poste H1");
    EXPECT_EQ(h1.entreprise, "ENTREPRISE H1");
    EXPECT_EQ(h1.lieu, "86 - POITIERS");
    EXPECT_EQ(h1.contrat, "CDI");
    EXPECT_EQ(h1.publiee, "Publié aujourd'hui");
    EXPECT_EQ(h1.adresse, site->Base() + "/offres/recherche/detail/H1");
    EXPECT_NE(resultat.rapport.find(h1.texte), std::string::npos);
    const Offre& j2 = resultat.offres[1];  // the JSON takes over
    EXPECT_EQ(j2.intitule, "-Chef de rang");
    EXPECT_EQ(j2.entreprise, "@RESTO");
    EXPECT_EQ(j2.lieu, "86 - BUXEROLLES");
    EXPECT_EQ(j2.contrat, "CDD - 6 Mois");
    // The two labels of the JSON list are joined with a comma and a space.
    EXPECT_EQ(j2.tempsDeTravail, "35H/semaine, Travail le samedi");
    EXPECT_EQ(j2.salaire, "+2000 Euros");
    EXPECT_EQ(j2.actualisee, "12 décembre 2026");
    EXPECT_EQ(j2.experience, "2 An(s)");
    // The JSON gives a modification date but no publication wording, so the value from the list
    // survives.
    EXPECT_EQ(j2.publiee, "Publié aujourd'hui");
    const Offre& e3 = resultat.offres[2];
    // A failed offer keeps its place and what the list said of it; erreur carries the reason.
    EXPECT_EQ(e3.erreur, "Erreur HTTP 404 pour l'URL : " + e3.adresse);
    EXPECT_EQ(e3.intitule, "Poste E3");
    // The report can be rebuilt from the records alone, byte for byte.
    EXPECT_EQ(RedigerRapport(resultat), resultat.rapport);
}

TEST_F(OffresDUneRecherche, CSVRelu) {
    const std::string csv = ExporterCSV(resultat);
    ASSERT_TRUE(csv.starts_with("\xef\xbb\xbf"));
    // Skips the three bytes of the UTF-8 mark, which would otherwise stick to the first heading.
    auto lignes = LireCSV(std::string_view(csv).substr(3));
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], (std::vector<std::string>{"Numéro", "Intitulé", "Entreprise", "Lieu", "Contrat", "Temps de travail",
                                                   "Salaire", "Publiée", "Actualisée", "Lien", "Erreur", "Publiée le",
                                                   "Salaire mensuel min", "Salaire mensuel max"}));
    // "Publié aujourd'hui" is relative to the run, so the expected day comes from its start and
    // not from the clock at this point, which may have passed midnight.
    const std::string aujourdhui = EnFrancais(JourLocal(resultat.debut));
    for (size_t i = 0; i < resultat.offres.size(); ++i) {
        const Offre& o = resultat.offres[i];
        auto garde = [](const std::string& v) {  // the formula guard
            // A spreadsheet may take a cell starting with one of these characters as a formula; a
            // leading apostrophe makes it text. An empty value has no first character and stays
            // empty.
            return !v.empty() && std::string("=+-@\t\r").find(v[0]) != std::string::npos ? "'" + v : v;
        };
        // The last two cells are empty in every row: even "+2000 Euros" gives no monthly range.
        EXPECT_EQ(lignes[i + 1], (std::vector<std::string>{o.identifiant, garde(o.intitule), garde(o.entreprise), o.lieu,
                                                           o.contrat, o.tempsDeTravail, garde(o.salaire), o.publiee,
                                                           o.actualisee, o.adresse, o.erreur, aujourdhui, "", ""}));
    }
    // Written out in full, so that these three cells do not depend on the lambda above being
    // right.
    EXPECT_EQ(lignes[2][1], "'-Chef de rang");
    EXPECT_EQ(lignes[2][2], "'@RESTO");
    EXPECT_EQ(lignes[2][6], "'+2000 Euros");
}

// Values are compared as they are in the records: the apostrophe added for spreadsheets has no
// place in JSON.
TEST_F(OffresDUneRecherche, JSONRelu) {
    auto document = nlohmann::json::parse(ExporterJSON(resultat));
    EXPECT_EQ(document["criteres"]["commune"], "86194");
    EXPECT_EQ(document["criteres"]["metier"], "Serveur");
    EXPECT_EQ(document["criteres"]["rayon"], 20);
    EXPECT_EQ(document["criteres"]["typesContrat"], nlohmann::json::array({"CDI"}));
    EXPECT_EQ(document["offresTrouvees"], 3);
    // The time changes with each run, so only the length is checked; 25 characters fit a form such
    // as 2026-12-14T09:30:00+01:00.
    EXPECT_TRUE(std::string(document["date"]).size() == 25) << document["date"];
    ASSERT_EQ(document["offres"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Offre& o = resultat.offres[i];
        const auto& j = document["offres"][i];
        EXPECT_EQ(j["numero"], o.identifiant);
        EXPECT_EQ(j["intitule"], o.intitule);
        EXPECT_EQ(j["entreprise"], o.entreprise);
        EXPECT_EQ(j["salaire"], o.salaire);
        EXPECT_EQ(j["lien"], o.adresse);
        EXPECT_EQ(j["erreur"], o.erreur);
        EXPECT_EQ(j["texte"], o.texte);
    }
}

// The JSON is written by hand for speed: it stays byte for byte what the
// JSON library writes, whatever the strings hold.
TEST(ExporterJSON, CommeLaBibliothequeLEcrit) {
    std::string controles;
    // Starts at zero, so the string holds all 32 control characters, the null one included; it
    // must not pass through a C string, which would end there.
    for (char c = 0; c < 0x20; ++c) controles += c;
    // The last three are not valid UTF-8: a stray byte, a two-byte character without its second
    // byte, and an encoded surrogate. The order matters, as the checks at the end use positions 1
    // and 4.
    const std::string cas[] = {"", controles, "\"guillemets\" et \\ barre", "\x7f é \xe2\x80\xa8 😀",
                               "mauvais \xff octet", "coupé \xc3", "\xed\xa0\x80 surrogate"};
    std::vector<std::string> textes(std::begin(cas), std::end(cas));
    for (size_t decalage = 0; decalage < 10; ++decalage)  // each byte to escape at each place of a block of eight
        textes.push_back(std::string(decalage, 'a') + "\"é\\\x01\tà bientôt\x1f");
    ResultatRecherche resultat{.criteres = CriteresRecherche("86194", "Serveur", 20)};
    for (const std::string& texte : textes) {
        Offre o;
        o.identifiant = "X1";
        o.intitule = texte;
        o.texte = texte + "\n" + texte;
        resultat.offres.push_back(o);
    }
    const std::string ecrit = ExporterJSON(resultat);
    // The library reads the text and writes it again with an indent of two. ordered_json keeps the
    // keys in the order read, where the plain type would sort them; false leaves accented letters
    // unescaped. Parsing throws on invalid UTF-8, so bad bytes must already have been replaced.
    EXPECT_EQ(ecrit, nlohmann::ordered_json::parse(ecrit).dump(2, ' ', false) + "\n");
    // The same comparison for a run without offers, where the list is empty.
    const std::string vide = ExporterJSON(ResultatRecherche{.criteres = resultat.criteres});
    EXPECT_EQ(vide, nlohmann::ordered_json::parse(vide).dump(2, ' ', false) + "\n");
    // Comparing with the original string shows that the escapes read back to the same 32
    // characters; the line above compares only the way they are written.
    EXPECT_EQ(nlohmann::json::parse(ecrit)["offres"][1]["intitule"], controles);
    // One invalid byte becomes one replacement character, and the text around it is kept.
    EXPECT_EQ(nlohmann::json::parse(ecrit)["offres"][4]["intitule"], "mauvais \uFFFD octet");
}

}  // namespace
