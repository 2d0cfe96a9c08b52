#pragma once

// What the parts of the suivi's implementation share; not for its callers.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "BaseSQLite.h"
#include "Erreur.h"
#include "Suivi.h"

namespace velmora {

struct Suivi::Etat {
    explicit Etat(const std::string& chemin, bool creer) : base(chemin, creer, chemin) {}
    BaseSQLite base;
    int64_t version = 0;    // the file's, once open: older when it could not be brought up to date
    int64_t finVisite = 0;  // the end of the visit before this connection's (0 for none)
    std::string_view nouvelle;
};

namespace interne {

std::string Guillemets(const std::string& chemin);
// "2026-12-16T08:30:00Z".
std::string Horodatage(std::chrono::system_clock::time_point moment);
std::string Maintenant();
// "2026-12-16" or "2026-12-16 09:30" in the machine's time zone; "" for "".
std::string DateLocale(const std::string& horodatage, bool avecHeure = false);
std::string NumeroNormalise(std::string_view numero);
ErreurGenerale OffreAbsente(const std::string& chemin, std::string_view numero);
// A note as the file keeps it: text, without control characters.
std::string NoteAEnregistrer(std::string_view note);
// Writes an offer's note, and its words into the full-text index, in the
// caller's transaction; false when the file holds no offer of that number.
bool EcrireNote(BaseSQLite& base, std::string_view numero, const std::string& note);
// The file keeps an offer's address only when it is not the site's own.
std::string AdresseRangee(const Offre& offre);
std::string AdresseLue(const std::string& numero, std::string rangee);

// Sets an offer's status in the caller's transaction (with its application
// for "candidature"); false when the file holds no offer of that number.
bool EcrireStatut(BaseSQLite& base, std::string_view numero, Statut statut);
// Gives the offer `id` (just marked "candidature") an application when it
// has none: today, to be followed up one delay later. In the caller's transaction.
void AssurerCandidature(BaseSQLite& base, int64_t offre);
// The applications as a table of one shape (`candidature` from version 5;
// before, the offers marked "candidature", as applications in waiting).
std::string SourceCandidatures(int64_t version);
// The application of offer `o` as one column of a query: a JSON object, or NULL.
std::string_view ColonneCandidature(int64_t version);
// An offer's application from that column (its offer's own fields from `offre`).
std::shared_ptr<const FicheCandidature> CandidatureDeColonne(const std::string& json, const Offre& offre,
                                                            const SuiviOffre& suivi);

}  // namespace interne
}  // namespace velmora
