// What the parts of the suivi share: its dates (UTC in the file, local on
// screen), offer numbers, and the words that name the file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <sqlite3.h>

#include "BaseSQLite.h"
#include "Erreur.h"
#include "Interne.h"
#include "SchemaSuivi.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace interne {

std::string Guillemets(const std::string& chemin) { return "« " + chemin + " »"; }

std::string Horodatage(std::chrono::system_clock::time_point moment) {
    return FormaterDate(moment, "%Y-%m-%dT%H:%M:%SZ", false);
}

std::string Maintenant() { return Horodatage(std::chrono::system_clock::now()); }

std::string DateLocale(const std::string& horodatage, bool avecHeure) {
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0;
    if (std::sscanf(horodatage.c_str(), "%d-%d-%dT%d:%d:%dZ", &annee, &mois, &jour, &heure, &minute, &seconde) != 6)
        return {};
    using namespace std::chrono;
    const sys_days jours{year{annee} / month{static_cast<unsigned>(mois)} / day{static_cast<unsigned>(jour)}};
    return FormaterDate(jours + hours{heure} + minutes{minute} + seconds{seconde}, avecHeure ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", true);
}

std::string NumeroNormalise(std::string_view numero) { return MajusculesASCII(Rogner(numero)); }

ErreurGenerale OffreAbsente(const std::string& chemin, std::string_view numero) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " ne contient pas l'offre n° " + NumeroNormalise(numero) + ".",
                          GenreErreur::Saisie);
}

std::string AdresseRangee(const Offre& offre) {
    return offre.adresse == std::string(SiteBase) + "/offres/recherche/detail/" + offre.identifiant ? std::string()
                                                                                                   : offre.adresse;
}

std::string AdresseLue(const std::string& numero, std::string rangee) {
    return rangee.empty() ? std::string(SiteBase) + "/offres/recherche/detail/" + numero : std::move(rangee);
}

ErreurGenerale RechercheAbsente(const std::string& chemin, std::string_view nom) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " n'a pas de recherche nommée « " + Rogner(nom) + " ».",
                          GenreErreur::Saisie);
}

int64_t FinVisiteLue(BaseSQLite& base) {
    const std::optional<std::string> valeur = schema::LireReglage(base, std::string(CleFinVisite));
    try {
        return valeur ? std::stoll(*valeur) : 0;
    } catch (const std::exception&) {
        return 0;  // unreadable: every offer not seen yet counts as new, and none is lost
    }
}

}  // namespace interne

}  // namespace velmora
