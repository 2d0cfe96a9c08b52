#pragma once

// Offers for the suivi's benchmarks: texts of about 2.5 KB from a vocabulary
// of a few thousand made-up French-looking words drawn with a skew, as words
// are in real offers.
#include <random>
#include <string>
#include <vector>

#include "UScrapingVelmora.h"

class Redacteur {
public:
    Redacteur();
    std::string Texte(size_t taille);
    std::string Mot(size_t i) const { return mots_[i % mots_.size()]; }

private:
    std::mt19937 alea_{20261216};
    std::vector<std::string> mots_;
};

constexpr size_t TailleTexte = 2500;

// A finished run listing offers [premiere, premiere + nombre).
velmora::ResultatRecherche Execution(Redacteur& redacteur, size_t premiere, size_t nombre);

// A suivi of 20,000 offers at `chemin` (20 runs of 1,000), made anew.
void FaireVingtMille(const std::string& chemin);
