// A local site for measuring and trying velmora-cli outside the tests (the
// Windows build under Wine, say).
// Usage: velmora_site_hostile gros|goutte|ordinaire|vide SECONDES
//   gros:      one offer whose detail page streams 50 Mo without Content-Length;
//   goutte:    one offer whose detail page sends one byte a second;
//   ordinaire: two results pages, accented offers, one shell page with its JSON, one 404;
//   vide:      a search that finds nothing.
// Prints the site's base address, then serves for SECONDES seconds.
#include <iostream>
#include <string>
#include <thread>

#include "SiteFactice.h"

int main(int argc, char** argv) {
    const std::string genre = argc == 3 ? argv[1] : "";
    if (genre != "gros" && genre != "goutte" && genre != "ordinaire" && genre != "vide") {
        std::cerr << "usage : velmora_site_hostile gros|goutte|ordinaire|vide SECONDES\n";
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
    } else {
        site.Servir("/offres/recherche", {.corps = PageDeResultats({})});
    }
    std::cout << site.Base() << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[2])));
    return 0;
}
