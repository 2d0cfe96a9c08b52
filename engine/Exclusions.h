#pragma once

// The offers a person never wants to see: an employer's (a staffing agency
// that posts the same offer dozens of times), or those that hold a word or
// phrase. Hidden offers are still read and recorded; they are only not shown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Offres.h"

namespace velmora {

enum class GenreExclusion { Employeur, Mot };

struct Exclusion {
    GenreExclusion genre = GenreExclusion::Mot;
    std::string valeur;  // as the person typed it
    bool operator==(const Exclusion&) const = default;
};

// "employeur", "mot": the names the file and the command line use.
std::string_view NomDuGenre(GenreExclusion genre);
std::optional<GenreExclusion> GenreNomme(std::string_view nom);

// Whether an offer is hidden by a list of exclusions: its employer is one of
// those named, or its title, employer or text holds one of the words; both
// compared without case, accents or spaces.
class Masque {
public:
    Masque() = default;
    explicit Masque(const std::vector<Exclusion>& exclusions);
    bool Vide() const { return employeurs_.empty() && mots_.empty(); }
    // True when some exclusion looks into the offers' texts.
    bool LitLesTextes() const { return !mots_.empty(); }
    bool Cache(const Offre& offre) const;

private:
    std::vector<std::string> employeurs_, mots_;
};

// "5 offre(s) masquée(s) par vos exclusions."
std::string LigneDesMasquees(size_t masquees);

}  // namespace velmora
