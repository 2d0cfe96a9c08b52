// What the parts of the suivi share: its dates (UTC in the file, local on
// screen), offer numbers, and the words that name the file.
#include <charconv>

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

std::optional<std::chrono::system_clock::time_point> MomentDuFichier(const std::string& horodatage) {
    // "2026-12-16T08:30:00Z", exactly: each field read at its place.
    if (horodatage.size() != 20 || horodatage[4] != '-' || horodatage[7] != '-' || horodatage[10] != 'T' ||
        horodatage[13] != ':' || horodatage[16] != ':' || horodatage[19] != 'Z')
        return std::nullopt;
    auto champ = [&](size_t debut, size_t longueur) -> std::optional<int> {
        int valeur = 0;
        const char* fin = horodatage.data() + debut + longueur;
        const auto [ou, erreur] = std::from_chars(horodatage.data() + debut, fin, valeur);
        return erreur == std::errc() && ou == fin ? std::optional(valeur) : std::nullopt;
    };
    const auto annee = champ(0, 4), mois = champ(5, 2), jour = champ(8, 2), heure = champ(11, 2), minute = champ(14, 2),
               seconde = champ(17, 2);
    if (!annee || !mois || !jour || !heure || !minute || !seconde) return std::nullopt;
    using namespace std::chrono;
    // A field of the file, checked before it is counted in nanoseconds: a
    // day that exists, in years the clock can hold.
    const year_month_day date{year{*annee} / month{static_cast<unsigned>(*mois)} / day{static_cast<unsigned>(*jour)}};
    if (*annee < 1970 || *annee > 2200 || !date.ok() || *heure > 23 || *minute > 59 || *seconde > 60) return std::nullopt;
    return system_clock::time_point(sys_days{date} + hours{*heure} + minutes{*minute} + seconds{*seconde});
}

std::string DateLocale(const std::string& horodatage, bool avecHeure) {
    const auto moment = MomentDuFichier(horodatage);
    return moment ? FormaterDate(*moment, avecHeure ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", true) : std::string();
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
