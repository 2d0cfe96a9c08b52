// A local site for measuring and trying velmora-cli outside the tests (the
// Windows build under Wine, say).
// Usage: velmora_site_hostile gros|goutte|ordinaire|vide SECONDES
//   gros:      one offer whose detail page streams 50 Mo without Content-Length;
//   goutte:    one offer whose detail page sends one byte a second;
//   ordinaire: two results pages, accented offers, one shell page with its JSON, one 404;
//   vide:      a search that finds nothing;
//   vitrine:   twelve offers that read like the real site's (the README's screenshot), the first
//              three described through the site's JSON with their pay;
//   nombreux:  5,000 offers on 250 results pages, texts of a real size (what one run can list);
//   veille:    two offers, then four from the second search on (what a watch finds),
//              each search counted on standard error ("recherches : 2").
// Prints the site's base address, then serves for SECONDES seconds.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "OffresInventees.h"
#include "SiteFactice.h"

int main(int argc, char** argv) {
    const std::string genre = argc == 3 ? argv[1] : "";
    if (genre != "gros" && genre != "goutte" && genre != "ordinaire" && genre != "vide" && genre != "vitrine" &&
        genre != "veille" && genre != "nombreux") {
        std::cerr << "usage : velmora_site_hostile gros|goutte|ordinaire|vide|vitrine|veille|nombreux SECONDES\n";
        return 2;
    }
    SiteFactice site;
    const std::string page = PageDeDetail("G1", "Poste");
    if (genre == "gros") {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({"G1"})});
        site.Servir("/offres/recherche/detail/G1", {.corps = page + std::string(50 * 1024 * 1024, ' '), .flux = true});
    } else if (genre == "goutte") {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({"G1"})});
        site.Servir("/offres/recherche/detail/G1", {.corps = page, .intervalle = std::chrono::seconds(1)});
    } else if (genre == "ordinaire") {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({"A1", "B2"}, "page2?n=2&amp;t=1")});
        site.Servir("/offres/page2", {.corps = PageDeResultats({"C3", "D4"})});
        site.Servir("/offres/recherche/detail/A1", {.corps = PageDeDetail("A1", "Éducateur spécialisé — 35 h, <b>CDI</b>")});
        site.Servir("/offres/recherche/detail/B2", {.corps = "<main><descriptif-offre></descriptif-offre></main>"});
        site.Servir("/api-descriptifoffre/offre/B2",
                    {.corps = R"j({"numeroOffre":"Offre n° B2","intituleOffre":"Aide-soignant(e)","descriptif":"Équipe de nuit\nTemps plein"})j",
                     .typeContenu = "application/json"});
        site.Servir("/offres/recherche/detail/C3", {.corps = PageDeDetail("C3", "Cuisinier &amp; pâtissier&#10;Saison")});
    } else if (genre == "vitrine") {
        struct Annonce {
            const char* intitule;
            const char* entreprise;
            const char* lieu;
            const char* contrat;
            const char* publiee;
        } annonces[] = {
            {"Développeur / Développeuse web (H/F)", "ATELIER NUMÉRIQUE", "86 - POITIERS", "CDI", "Publié aujourd'hui"},
            {"Développeur Java (H/F)", "LOGICIELS DU CLAIN", "86 - CHASSENEUIL DU POITOU", "CDI", "Publié hier"},
            {"Technicien / Technicienne support informatique (H/F)", "CENTRE HOSPITALIER", "86 - POITIERS", "CDD",
             "Publié il y a 2 jours"},
            {"Développeur C++ embarqué (H/F)", "SYSTÈMES EMBARQUÉS OUEST", "86 - BUXEROLLES", "CDI", "Publié il y a 3 jours"},
            {"Analyste programmeur / Analyste programmeuse (H/F)", "MUTUELLE DU POITOU", "86 - POITIERS", "CDI",
             "Publié il y a 4 jours"},
            {"Développeur full stack (H/F)", "START VIENNE", "86 - FUTUROSCOPE", "CDI", "Publié il y a 5 jours"},
            {"Intégrateur / Intégratrice web (H/F)", "AGENCE PIXEL", "86 - POITIERS", "Intérim", "Publié il y a 6 jours"},
            {"Chef de projet informatique (H/F)", "COLLECTIVITÉ TERRITORIALE", "86 - POITIERS", "CDD", "Publié il y a 7 jours"},
            {"Développeur Python (H/F)", "DONNÉES ET TERRITOIRES", "86 - MIGNÉ AUXANCES", "CDI", "Publié il y a 8 jours"},
            {"Administrateur / Administratrice systèmes (H/F)", "UNIVERSITÉ", "86 - POITIERS", "CDD", "Publié il y a 9 jours"},
            {"Développeur mobile (H/F)", "APPLIS DU CENTRE", "86 - SAINT BENOIT", "CDI", "Publié il y a 10 jours"},
            {"Testeur / Testeuse logiciel (H/F)", "QUALITÉ LOGICIELLE", "86 - POITIERS", "Intérim", "Publié il y a 12 jours"},
        };
        std::string resultats = "<main><h1 class=\"title\">\n12 offres\n</h1><ul>";
        // Pay as the site words it, for the first offers (one near the minimum wage, by the hour).
        const char* const salaires[] = {"Horaire de 11.88 Euros", "Mensuel de 2100 Euros à 2400 Euros sur 12 mois",
                                        "Annuel de 32000 Euros sur 12 mois"};
        int numero = 0;
        for (const Annonce& a : annonces) {
            const std::string id = "215V" + std::to_string(10 + numero++);
            resultats += "<li data-id-offre=\"" + id + "\" class=\"result\"><a href=\"/offres/recherche/detail/" + id +
                    "\"><span class=\"media-heading-title\">" + a.intitule + "</span><p class=\"subtext\">" + a.entreprise +
                    "&nbsp;-&nbsp;<span>" + a.lieu + "</span></p><p class=\"date\">" + a.publiee +
                    "</p><p class=\"contrat\">" + a.contrat + "<span class=\"type-contrat\">Temps plein</span></p></a></li>\n";
            const std::string ville = std::string(a.lieu).substr(5);
            if (numero <= 3) {
                // Described as the site does today: an empty element, the text and the pay from its JSON.
                site.Servir("/offres/recherche/detail/" + id, {.corps = "<main><descriptif-offre></descriptif-offre></main>"});
                const nlohmann::json descriptif = {
                    {"numeroOffre", "Offre n° " + id},
                    {"intituleOffre", a.intitule},
                    {"descriptif", std::string(a.entreprise) + " recrute pour son site de " + ville +
                                       ".\nVos missions : concevoir et faire évoluer nos applications, travailler avec "
                                       "l'équipe produit, assurer la qualité du code.\nPoste à pourvoir dès que possible."},
                    {"salaire", salaires[numero - 1]}};
                site.Servir("/api-descriptifoffre/offre/" + id, {.corps = descriptif.dump(), .typeContenu = "application/json"});
                continue;
            }
            site.Servir("/offres/recherche/detail/" + id,
                        {.corps = PageDeDetail(id, std::string(a.intitule) + "</p><p>" + a.entreprise + " recrute pour son site de " +
                                                       ville +
                                                       ".</p><p>Vos missions :</p><ul><li>concevoir et faire évoluer nos "
                                                       "applications ;</li><li>travailler avec l'équipe produit ;</li><li>"
                                                       "assurer la qualité du code.</li></ul><p>Salaire : selon profil. "
                                                       "Poste à pourvoir dès que possible.")});
        }
        site.Servir("/offres/recherche", {.corps = resultats + "</ul></main>"});
    } else if (genre == "nombreux") {
        Redacteur redacteur;
        for (int rangPage = 0; rangPage < 250; ++rangPage) {
            std::vector<std::string> ids;
            for (int rang = 0; rang < 20; ++rang) {
                ids.push_back("N" + std::to_string(100000 + rangPage * 20 + rang));
                site.Servir("/offres/recherche/detail/" + ids.back(), {.corps = PageDeDetail(ids.back(), redacteur.Texte(TailleTexteReelle))});
            }
            const std::string suivante = rangPage + 1 < 250 ? "page" + std::to_string(rangPage + 1) : "";
            site.Servir(rangPage == 0 ? "/offres/recherche" : "/offres/page" + std::to_string(rangPage),
                        {.corps = PageDeResultats(ids, suivante)});
        }
    } else if (genre == "veille") {
        site.ServirSuite("/offres/recherche", {{.corps = PageDeResultats({"V1", "V2"})}, {.corps = PageDeResultats({"V1", "V2", "V3", "V4"})}});
        for (const char* id : {"V1", "V2", "V3", "V4"})
            site.Servir(std::string("/offres/recherche/detail/") + id, {.corps = PageDeDetail(id, std::string("Poste ") + id)});
    } else {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({})});
    }
    std::cout << site.Base() << std::endl;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(std::stoi(argv[2]));
    for (size_t dites = 0; std::chrono::steady_clock::now() < fin; std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        if (const size_t recherches = site.NombreRequetes("/offres/recherche"); recherches != dites && genre == "veille")
            std::cerr << "recherches : " << (dites = recherches) << std::endl;
    return 0;
}
