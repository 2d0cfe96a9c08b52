// Writes a generated page to a file, for measurements outside the benchmarks
// (peak memory of velmora-cli, say). Usage: velmora_ecrire_page KIND BYTES FILE
// with KIND one of: detail, mains, scripts, chevrons, references.
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "Pages.h"

int main(int argc, char** argv) {
    const std::map<std::string, std::string (*)(size_t)> generateurs = {
        {"detail", PageDeDetailRealiste},       {"mains", PageMainsSansFermeture},
        {"scripts", PageScriptsSansFermeture},  {"chevrons", PageChevronsOuvrants},
        {"references", PageReferencesImbriquees}};
    if (argc != 4 || !generateurs.count(argv[1])) {
        std::cerr << "usage : velmora_ecrire_page detail|mains|scripts|chevrons|references OCTETS FICHIER\n";
        return 2;
    }
    std::ofstream(argv[3], std::ios::binary) << generateurs.at(argv[1])(std::stoul(argv[2]));
    return 0;
}
