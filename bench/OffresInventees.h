#pragma once

// Offers for the suivi's benchmarks: texts of a chosen size (2.5 KB by
// default; real offers run to about 3.9 KB) from a vocabulary of a few
// thousand made-up French-looking words drawn with a skew, as words are in
// real offers.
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

// Texts of real offers, as the site gives them today.
constexpr size_t TailleTexteReelle = 3900;

// A finished run listing offers [premiere, premiere + nombre).
velmora::ResultatRecherche Execution(Redacteur& redacteur, size_t premiere, size_t nombre, size_t taille = TailleTexte);

// A suivi of `nombre` offers at `chemin`, made anew through the engine as
// runs of 1,000 would make it: each run lists 1,000 offers it sees first.
void FaireSuivi(const std::string& chemin, size_t nombre, size_t taille = TailleTexte);
inline void FaireVingtMille(const std::string& chemin) { FaireSuivi(chemin, 20000); }
