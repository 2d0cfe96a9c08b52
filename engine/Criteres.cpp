/*
 * Checks what the user typed for a job search and turns it into the address to request and into
 * lines of text describing it. The constructor of CriteresRecherche refuses bad input by raising
 * ErreurGenerale, then puts the filters in a standard form; the other methods rely on that and
 * check nothing again. The tables of contract types, fields and ages serve both to validate and to
 * list the possible values in error messages, so the two cannot disagree.
 */
#include "Criteres.h"

#include <algorithm>

#include "Communes.h"
#include "Erreur.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

// The code goes into the address, the label is for people. Codes must be in upper case, here and
// in `domaines`, because Trouver compares them with the upper-case form of what was typed.
constexpr ValeurFiltre typesDeContrat[] = {
    {"CDI", "CDI"},
    {"CDD", "CDD"},
    {"MIS", "Intérim"},
    {"DIN", "CDI intérimaire"},
    {"SAI", "Saisonnier"},
    {"E2", "Contrat apprentissage"},
    {"FS", "Contrat de professionnalisation"},
    {"FV", "Préparation opérationnelle à l'emploi"},
};

constexpr ValeurFiltre domaines[] = {
    {"M", "Achats / Comptabilité / Gestion"},
    {"B", "Arts / Artisanat d'art"},
    {"C", "Banque / Assurance"},
    {"F", "Bâtiment / Travaux Publics"},
    {"D", "Commerce / Vente"},
    {"E", "Communication / Multimédia"},
    {"M14", "Conseil / Etudes"},
    {"M13", "Direction d'entreprise"},
    {"A", "Espaces verts et naturels / Agriculture"},
    {"G", "Hôtellerie - Restauration / Tourisme / Animation"},
    {"C15", "Immobilier"},
    {"H", "Industrie"},
    {"M18", "Informatique / Télécommunication"},
    {"I", "Installation / Maintenance"},
    {"M17", "Marketing / Stratégie commerciale"},
    {"M15", "Ressources Humaines"},
    {"J", "Santé"},
    {"M16", "Secrétariat / Assistanat"},
    {"K", "Services à la personne / à la collectivité"},
    {"L", "Spectacle"},
    {"L14", "Sport"},
    {"N", "Transport / Logistique"},
};

// In days. A filter value of 0 means no limit and is therefore not in the list.
constexpr int agesDePublication[] = {1, 3, 7, 14, 31};

// Ignores the case of ASCII letters but not surrounding blanks, so callers trim first. The pointer
// leads into the table itself and is null for an unknown code.
const ValeurFiltre* Trouver(std::span<const ValeurFiltre> valeurs, std::string_view code) {
    const std::string majuscules = MajusculesASCII(code);
    auto it = std::find_if(valeurs.begin(), valeurs.end(), [&](const ValeurFiltre& v) { return v.code == majuscules; });
    return it == valeurs.end() ? nullptr : &*it;
}

std::string Codes(std::span<const ValeurFiltre> valeurs) {
    std::vector<std::string> codes;
    for (const ValeurFiltre& v : valeurs) codes.emplace_back(v.code);
    return Joindre(codes, ", ");
}

// Codes in upper case, each once, in the order given; blank ones dropped.
std::vector<std::string> CodesDistincts(const std::vector<std::string>& codes) {
    std::vector<std::string> distincts;
    for (const std::string& code : codes) {
        std::string majuscules = MajusculesASCII(Rogner(code));
        if (!majuscules.empty() && std::find(distincts.begin(), distincts.end(), majuscules) == distincts.end())
            distincts.push_back(std::move(majuscules));
    }
    return distincts;
}

}  // namespace

// These three return views of constant tables that last as long as the program, so callers may
// keep them.
std::span<const ValeurFiltre> TypesDeContrat() { return typesDeContrat; }
std::span<const ValeurFiltre> Domaines() { return domaines; }
std::span<const int> AgesDePublication() { return agesDePublication; }

std::string ListeDesAges() {
    std::vector<std::string> ages;
    for (int jours : agesDePublication) ages.push_back(std::to_string(jours));
    return Joindre(ages, ", ");
}

// Accepts filters as typed, in any letter case and with blanks around them, and raises at the
// first bad one. Blank codes pass, since they mean no filter and CodesDistincts drops them later.
void ValiderFiltres(const Filtres& filtres) {
    for (const std::string& saisi : filtres.typesContrat) {
        const std::string code = Rogner(saisi);
        if (!code.empty() && !Trouver(typesDeContrat, code))
            throw ErreurGenerale("Type de contrat inconnu : « " + code + " ». Valeurs possibles : " +
                                 Codes(typesDeContrat) + ".",
                                 GenreErreur::Saisie, ChampErreur::Filtre);
    }
    if (filtres.publieesDepuis != 0 &&
        std::find(std::begin(agesDePublication), std::end(agesDePublication), filtres.publieesDepuis) ==
            std::end(agesDePublication))
        throw ErreurGenerale("Durée de publication non proposée par le site : " +
                             std::to_string(filtres.publieesDepuis) + " jour(s). Valeurs possibles : " + ListeDesAges() + ".",
                             GenreErreur::Saisie, ChampErreur::Filtre);
    if (const std::string domaine = Rogner(filtres.domaine); !domaine.empty() && !Trouver(domaines, domaine))
        throw ErreurGenerale("Domaine inconnu : « " + domaine + " ». Valeurs possibles : " + Codes(domaines) + ".", GenreErreur::Saisie, ChampErreur::Filtre);
}

// The fields are trimmed before the checks, so a town or a job made only of blanks counts as
// missing. Distances of 0 and 100 are both accepted.
CriteresRecherche::CriteresRecherche(std::string_view Ville, std::string_view Metier, int32_t Distance, Filtres filtres)
    : ville_(Rogner(Ville)), metier_(Rogner(Metier)), distance_(Distance), filtres_(std::move(filtres)) {
    if (ville_.empty()) throw ErreurGenerale("Le code INSEE de la ville est obligatoire.", GenreErreur::Saisie, ChampErreur::Commune);
    if (metier_.empty()) throw ErreurGenerale("Le métier est obligatoire.", GenreErreur::Saisie, ChampErreur::Metier);
    if (distance_ < 0 || distance_ > 100) throw ErreurGenerale("La distance doit être comprise entre 0 et 100 km.", GenreErreur::Saisie, ChampErreur::Rayon);
    if (!EstUTF8Valide(ville_) || !EstUTF8Valide(metier_)) throw ErreurGenerale("Le texte n'est pas de l'UTF-8 valide.", GenreErreur::Saisie);
    // Validation comes before the filters are standardised, and both must stay: LigneDesFiltres
    // and Resume use the result of Trouver without testing for null, and AdresseDeRecherche puts
    // the codes in the address without encoding them.
    ValiderFiltres(filtres_);
    filtres_.typesContrat = CodesDistincts(filtres_.typesContrat);
    filtres_.domaine = MajusculesASCII(Rogner(filtres_.domaine));
}

// Optional parameters placed before `lieux` carry their "&" at the end, those after it at the
// start, so any combination joins correctly. With town 86194, job "soudeur", 10 km, no filter and
// no sort by date, the query is
// lieux=86194&motsCles=soudeur&offresPartenaires=true&rayon=10&tri=0.
std::string CriteresRecherche::AdresseDeRecherche(std::string_view siteBase) const {
    std::string url = std::string(siteBase) + "/offres/recherche?";
    if (!filtres_.domaine.empty()) url += "domaine=" + filtres_.domaine + "&";
    if (filtres_.publieesDepuis != 0) url += "emission=" + std::to_string(filtres_.publieesDepuis) + "&";
    url += "lieux=" + EncoderURL(ville_) + "&motsCles=" + EncoderURL(metier_);
    // The meaning is reversed: asking for France Travail's offers only means refusing the
    // partners' ones.
    url += filtres_.offresFranceTravailUniquement ? "&offresPartenaires=false" : "&offresPartenaires=true";
    url += "&rayon=" + std::to_string(distance_);
    url += filtres_.tri == Tri::Date ? "&tri=1" : "&tri=0";
    // How the site joins several types is not known for sure: commas, as a list value.
    if (!filtres_.typesContrat.empty()) url += "&typeContrat=" + Joindre(filtres_.typesContrat, ",");
    return url;
}

// Only the filters that are set appear, for example "Filtres : CDI, CDD ; publiées depuis 7 jours
// ; tri par date". With none set the result is empty, without the heading.
std::string CriteresRecherche::LigneDesFiltres() const {
    std::vector<std::string> parties;
    if (!filtres_.typesContrat.empty()) parties.push_back(Joindre(filtres_.typesContrat, ", "));
    if (filtres_.publieesDepuis != 0)
        parties.push_back("publiées depuis " + std::to_string(filtres_.publieesDepuis) +
                          (filtres_.publieesDepuis == 1 ? " jour" : " jours"));
    if (filtres_.tri == Tri::Date) parties.push_back("tri par date");
    if (!filtres_.domaine.empty())
        parties.push_back("domaine " + std::string(Trouver(domaines, filtres_.domaine)->libelle));
    if (filtres_.offresFranceTravailUniquement) parties.push_back("offres France Travail uniquement");
    return parties.empty() ? std::string() : "Filtres : " + Joindre(parties, " ; ");
}

// Ages with a usual name get it; of those the table offers, only 3 reaches the default and gives
// "3 jours".
std::string LibelleAge(int jours) {
    switch (jours) {
        case 1: return "1 jour";
        case 7: return "1 semaine";
        case 14: return "2 semaines";
        case 31: return "1 mois";
        default: return std::to_string(jours) + " jours";
    }
}

// Job, place and distance always come first, then the filters that are set: "soudeur · Poitiers
// (86) · 10 km · CDI · 1 semaine". A code the built-in list does not know is shown as it was
// given, since a search may still use it.
std::string CriteresRecherche::Resume() const {
    const std::optional<Commune> commune = CommuneDuCode(ville_);
    std::vector<std::string> parties = {metier_, commune ? LibelleCommune(*commune) : ville_,
                                        std::to_string(distance_) + " km"};
    if (!filtres_.typesContrat.empty()) parties.push_back(MajusculesASCII(Joindre(filtres_.typesContrat, ", ")));
    if (filtres_.publieesDepuis != 0) parties.push_back(LibelleAge(filtres_.publieesDepuis));
    if (filtres_.tri == Tri::Date) parties.push_back("tri par date");
    if (!filtres_.domaine.empty()) parties.push_back(std::string(Trouver(domaines, filtres_.domaine)->libelle));
    if (filtres_.offresFranceTravailUniquement) parties.push_back("offres France Travail uniquement");
    return Joindre(parties, " \u00b7 ");
}

}  // namespace velmora
