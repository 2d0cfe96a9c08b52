#pragma once

// What a search asks the site for: place, keyword, radius and the site's own filters.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A value the site's filter form offers: the code sent, the label shown.
struct ValeurFiltre {
    std::string_view code;
    std::string_view libelle;
};

// The contract types of the site's form ("typeContrat").
std::span<const ValeurFiltre> TypesDeContrat();

// The professional domains of the site's form ("domaine"), in the form's order.
std::span<const ValeurFiltre> Domaines();

// Publication ages the site accepts ("emission"), in days.
std::span<const int> AgesDePublication();

// "1, 3, 7, 14, 31"
std::string ListeDesAges();

// "1 jour", "3 jours", "1 semaine", "2 semaines", "1 mois" for the ages the
// site accepts; "N jours" for any other.
std::string LibelleAge(int jours);

enum class Tri { Pertinence, Date };

// The site's filters; every member at its default sends today's plain search.
struct Filtres {
    std::vector<std::string> typesContrat;  // codes of TypesDeContrat(), any letter case
    int publieesDepuis = 0;                 // days, one of AgesDePublication(); 0 for every offer
    Tri tri = Tri::Pertinence;
    std::string domaine;                    // code of Domaines(), any letter case; "" for every domain
    bool offresFranceTravailUniquement = false;
};

// Raises ErreurGenerale, naming the allowed values, when a filter holds a value the site does not offer.
void ValiderFiltres(const Filtres& filtres);

// A validated search. The constructor trims place and keyword, checks them in
// a fixed order (place, keyword, radius, UTF-8, then the filters) and raises
// ErreurGenerale with the first failure's message.
class CriteresRecherche {
public:
    CriteresRecherche(std::string_view Ville, std::string_view Metier, int32_t Distance, Filtres filtres = {});

    const std::string& Ville() const { return ville_; }
    const std::string& Metier() const { return metier_; }
    int32_t Distance() const { return distance_; }
    const Filtres& Filtrage() const { return filtres_; }

    // The first results page: keys in alphabetical order, as the site writes them.
    std::string AdresseDeRecherche(std::string_view siteBase) const;

    // "Filtres : CDI, CDD ; publiées depuis 7 jours ; tri par date", or "" when no filter is set.
    std::string LigneDesFiltres() const;

    // One line for people: "Développeur · Poitiers (86) · 20 km · CDI, CDD · 1 semaine".
    std::string Resume() const;

private:
    std::string ville_;
    std::string metier_;
    int32_t distance_;
    Filtres filtres_;
};

}  // namespace velmora
