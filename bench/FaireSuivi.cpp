// Makes a suivi of many offers for timing the programs on it:
//   velmora_faire_suivi FICHIER NOMBRE [TAILLE_DES_TEXTES]
#include <cstdlib>
#include <iostream>
#include <string>

#include "OffresInventees.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage : velmora_faire_suivi FICHIER NOMBRE [TAILLE_DES_TEXTES]\n";
        return 2;
    }
    const size_t nombre = std::strtoull(argv[2], nullptr, 10);
    const size_t taille = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : TailleTexteReelle;
    FaireSuivi(argv[1], nombre, taille);
    return 0;
}
