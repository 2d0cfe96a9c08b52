// A local misbehaving site, for measurements of velmora-cli outside the tests.
// Usage: velmora_site_hostile gros|goutte SECONDES
//   gros:   one offer whose detail page streams 50 Mo without Content-Length;
//   goutte: one offer whose detail page sends one byte a second.
// Prints the site's base address, then serves for SECONDES seconds.
#include <iostream>
#include <string>
#include <thread>

#include "SiteFactice.h"

int main(int argc, char** argv) {
    const std::string genre = argc == 3 ? argv[1] : "";
    if (genre != "gros" && genre != "goutte") {
        std::cerr << "usage : velmora_site_hostile gros|goutte SECONDES\n";
        return 2;
    }
    SiteFactice site;
    site.Servir("/offres/recherche", {.corps = PageDeResultats({"G1"})});
    const std::string page = PageDeDetail("G1", "Poste");
    if (genre == "gros")
        site.Servir("/offres/recherche/detail/G1", {.corps = page + std::string(50 * 1024 * 1024, ' '), .flux = true});
    else
        site.Servir("/offres/recherche/detail/G1", {.corps = page, .intervalle = std::chrono::seconds(1)});
    std::cout << site.Base() << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[2])));
    return 0;
}
