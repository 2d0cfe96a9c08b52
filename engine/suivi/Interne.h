#pragma once

// What the parts of the suivi's implementation share; not for its callers.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BaseSQLite.h"
#include "Erreur.h"
#include "Suivi.h"

namespace velmora {

struct Suivi::Etat {
    Etat(const std::string& chemin, bool creer) : base(chemin, creer, chemin) {}
    BaseSQLite base;
    int64_t finVisite = 0;  // the end of the visit before this connection's (0 for none)
};

namespace interne {

std::string Guillemets(const std::string& chemin);
// "2026-12-16T08:30:00Z".
std::string Horodatage(std::chrono::system_clock::time_point moment);
std::string Maintenant();
// A moment as the file keeps it ("2026-12-16T08:30:00Z"); none for text that
// is not one, or a day that does not exist or lies outside 1970–2200.
std::optional<std::chrono::system_clock::time_point> MomentDuFichier(const std::string& horodatage);
// "2026-12-16" or "2026-12-16 09:30" in the machine's time zone; "" for "" (or not a moment).
std::string DateLocale(const std::string& horodatage, bool avecHeure = false);
std::string NumeroNormalise(std::string_view numero);
// An activity's number: "A0001" for the row 1.
std::string NumeroDActivite(int64_t id);
// Within the caller's transaction: the files joined to `titulaire` (an offer's or an application's number, or "A0001").
std::vector<PieceJointe> EcrirePieces(BaseSQLite& base, const std::string& chemin, std::string_view titulaire,
                                      const std::vector<Suivi::FichierAJoindre>& fichiers);
// Every piece of the file whose content is not its SHA-256: "« lettre.pdf » de 215PYPJ".
std::vector<std::string> PiecesAlterees(BaseSQLite& base, size_t* verifiees = nullptr);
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
// The application of offer `o` as one column of a query: a JSON array, or NULL.
inline constexpr std::string_view ColonneCandidature =
    "(SELECT json_array(c.date, c.canal, c.contact, c.relance, c.resultat, c.entretien, c.relanceeLe, c.resultatLe, "
    "(SELECT count(*) FROM piece p WHERE p.candidature = c.id), c.commentaire) "
    "FROM candidature c WHERE c.offre = o.id)";
// An offer's application from that column (its offer's own fields from `offre`).
std::shared_ptr<const FicheCandidature> CandidatureDeColonne(const std::string& json, const Offre& offre,
                                                            const SuiviOffre& suivi);

// --- The connection ---------------------------------------------------------

// Pages a connection keeps (KB, as PRAGMA cache_size counts them): enough
// for reads, which take each page once; a run's transaction gets more.
inline constexpr int CacheOrdinaire = -8192;

// --- Searches and runs --------------------------------------------------------

// Criteria as the file keeps them: JSON, keys in a fixed order, so that runs
// of equal criteria compare equal.
std::string CriteresEnJSON(const CriteresRecherche& criteres);
// Raises SuiviEndommage for criteria it cannot read.
CriteresRecherche CriteresDuJSON(const std::string& texte, const std::string& fichier);
ErreurGenerale RechercheAbsente(const std::string& chemin, std::string_view nom);
// The search a run belongs to: the one named `nom` (its criteria updated),
// else a search of the same criteria; created when there is none.
int64_t RechercheDuRun(BaseSQLite& base, const CriteresRecherche& criteres, const std::optional<std::string>& nom);
int64_t NouvelleExecution(BaseSQLite& base, int64_t recherche, std::chrono::system_clock::time_point debut,
                          Aboutissement aboutissement, const std::string& message, size_t trouvees, size_t lues,
                          size_t echouees);

// --- Words --------------------------------------------------------------------

// The words of `texte` as the full-text index cuts them.
std::vector<std::string> MotsIndexes(std::string_view texte);
// Words typed in a search box: an FTS5 query of the words as the index cuts
// them, each quoted (nothing in it is query syntax) and taken as a word
// start, all required; and the terms the words alone cannot say ("C++",
// "C#"), compared on the offers' own text, without case, accents or spaces.
struct RechercheMots {
    std::optional<std::string> requete;
    std::vector<std::string> exacts;
};
RechercheMots AnalyserRecherche(std::string_view texte);
// True when the offer's title, company, place, text and note hold every exact term.
bool ContientLesTermes(const OffreSuivie& o, const std::string& texte, const std::vector<std::string>& exacts);
// Title, company and place without case, accents or spaces, hashed (64-bit
// FNV-1a, the same on every system); none for an offer without a title.
std::optional<int64_t> CleDoublon(const Offre& offre);

// --- Offers as listed -----------------------------------------------------------

// Whether an offer is new for the person: seen first after the end of their
// previous visit, and neither opened nor marked as seen since. Offers' ids grow
// in the order the file first saw them: a visit ends after the largest id then
// held (?99), with no clock to compare.
inline constexpr std::string_view Nouvelle = "(o.connueLe IS NULL AND o.id > ?99)";
// The columns LireOffreSuivie reads, of the offer `o`.
std::string ColonnesOffre();
inline constexpr std::string_view ColonneTexte = ", coalesce((SELECT texte FROM offre_texte t WHERE t.offre = o.id), '')";
// The WHERE clause of a listing, less its slice: ?1 to ?6 and ?99 as LierLeFiltre binds them.
std::string ConditionsDuFiltre(bool avecMots);
Instruction& LierLeFiltre(Instruction& instruction, const FiltreSuivi& filtre, int64_t finVisite);
// An offer from a row of ColonnesOffre (column `texte` after them when asked for).
OffreSuivie LireOffreSuivie(const Instruction& ligne, bool avecTexte);

// --- Visits ---------------------------------------------------------------------

// The meta key of the end of the person's last visit: the largest offer id the file held then.
inline constexpr std::string_view CleFinVisite = "fin_visite";
int64_t FinVisiteLue(BaseSQLite& base);

}  // namespace interne
}  // namespace velmora
