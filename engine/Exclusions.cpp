/*
 * Hides offers by comparing normalised keys: the exclusions are reduced to keys once, when a
 * Masque is built, and each offer is reduced the same way when it is tested. An employer must
 * match as a whole, while a word may match anywhere, even inside a longer word.
 */
#include "Exclusions.h"

#include <algorithm>

#include "Texte.h"

namespace velmora {

std::string_view NomDuGenre(GenreExclusion genre) { return genre == GenreExclusion::Employeur ? "employeur" : "mot"; }

std::optional<GenreExclusion> GenreNomme(std::string_view nom) {
    if (nom == "employeur") return GenreExclusion::Employeur;
    if (nom == "mot") return GenreExclusion::Mot;
    return std::nullopt;
}

Masque::Masque(const std::vector<Exclusion>& exclusions) {
    for (const Exclusion& e : exclusions) {
        std::string cle = CleSansCasseNiAccentsNiEspaces(e.valeur);
        // An empty key would be found in any text and so hide all offers.
        if (cle.empty()) continue;
        (e.genre == GenreExclusion::Employeur ? employeurs_ : mots_).push_back(std::move(cle));
    }
}

bool Masque::Cache(const Offre& offre) const {
    if (Vide()) return false;
    const std::string employeur = CleSansCasseNiAccentsNiEspaces(offre.entreprise);
    if (!employeur.empty() && std::find(employeurs_.begin(), employeurs_.end(), employeur) != employeurs_.end()) return true;
    // The long text is normalised only when some word needs it; an employer match has already
    // returned.
    if (mots_.empty()) return false;
    const std::string tout = CleSansCasseNiAccentsNiEspaces(offre.intitule + "\n" + offre.entreprise + "\n" + offre.texte);
    return std::any_of(mots_.begin(), mots_.end(), [&](const std::string& mot) { return tout.find(mot) != std::string::npos; });
}

std::string LigneDesMasquees(size_t masquees) {
    return std::to_string(masquees) + " offre(s) masquée(s) par vos exclusions.";
}

}  // namespace velmora
