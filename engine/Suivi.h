#pragma once

// The tracking file ("suivi"): a SQLite file the user names and owns, which
// keeps saved searches, their runs, every offer ever seen with what the
// person made of it, and the application log. Nothing is written anywhere
// else, and nothing at all without a file.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Candidatures.h"
#include "Criteres.h"
#include "Exclusions.h"
#include "Veille.h"
#include "Offres.h"
#include "SchemaSuivi.h"
#include "UScrapingVelmora.h"

namespace velmora {

class BaseSQLite;
class ErreurGenerale;

// How a run ended, as the file records it.
enum class Aboutissement { Complete, Limitee, Interrompue, Echouee };

// "complète", "limitée", "interrompue", "échouée".
std::string_view NomDeLAboutissement(Aboutissement aboutissement);

// A finished run's outcome: interrupted, cut short (page limit, a results
// page that failed, fewer offers than announced) or complete.
Aboutissement AboutissementDe(const ResultatRecherche& resultat);

// True when the file at `chemin` (links followed) starts with SQLite's
// header: a suivi, or another program's database, which an export never replaces.
bool CommenceCommeSQLite(const std::string& chemin);

// Raises (DestinationRefusee) when an export to `chemin` would replace a
// suivi: "« … » est un suivi Velmora : l'export ne le remplace pas."
void RefuserExportSurUnSuivi(const std::string& chemin);
// The names of a suivi's side files: SQLite's rollback journal ("F-journal"),
// its WAL files, the watch's lock ("F.veille"). An export there would be taken
// for them (the next command deletes a "hot journal"): raises
// DestinationRefusee when `chemin` is one of them for `suivi`, or for an
// existing suivi when `suivi` is "".
inline constexpr std::string_view SuffixesDeTravail[] = {"-journal", "-wal", "-shm", ".veille"};
void RefuserFichierDeTravail(const std::string& chemin, const std::string& suivi = {});

// Removes a suivi that this command created and could not finish, with its journal.
void EffacerSuiviCree(const std::string& chemin);

// SQLite's version, as the program runs it ("3.40.1").
std::string VersionSQLite();

// "3 nouvelle(s) offre(s) depuis la dernière recherche, 1 disparue(s).": the
// report's line for a run recorded in a suivi.
std::string LigneDuSuivi(size_t nouvelles, size_t disparues);

// One run of a search, as recorded.
struct ExecutionSuivie {
    std::string debut;  // local date and time, "2026-12-16 09:30"
    Aboutissement aboutissement = Aboutissement::Complete;
    std::string message;  // the error of a failed run
    size_t offresTrouvees = 0;
    size_t nouvelles = 0;
    size_t disparues = 0;
};

// A saved search with its last run.
struct RechercheSuivie {
    std::string nom;
    CriteresRecherche criteres;
    size_t offres = 0;     // offers it lists today (seen by its runs and not gone)
    size_t nouvelles = 0;  // offers it has listed that are new for the person (see FiltreSuivi::nouvelles)
    std::optional<ExecutionSuivie> derniere;
};

// What recording a run found.
struct BilanExecution {
    size_t nouvelles = 0;  // offers this run saw first
    size_t disparues = 0;
    std::vector<SuiviOffre> suivis;  // one per offer of the run, in its order
    std::vector<bool> masquees;      // one per offer: hidden by the person's exclusions
    std::vector<bool> premieres;     // one per offer: seen by this run for the first time
    size_t NombreDeMasquees() const;
};

// Which offers a listing shows of those the person's exclusions hide.
enum class VueMasquees { Sans, Seules, Toutes };

// An offer as the file holds it.
struct OffreSuivie {
    Offre offre;
    SuiviOffre suivi;
};

// Which offers a listing shows.
struct FiltreSuivi {
    std::optional<Statut> statut;
    // Only the new ones: first seen after the end of the person's previous
    // visit (the suivi open in a window, or a command that ran and reported
    // searches), and neither opened nor marked as seen since.
    bool nouvelles = false;
    bool sansEcartees = false;      // hide those set aside
    bool disparues = false;         // only those gone from a search that listed them
    VueMasquees masquees = VueMasquees::Sans;
    std::string texte;              // words, searched in title, company, place and text (case and accents ignored)
    // Only the applications to follow up on this day or before ("2026-12-17"),
    // the oldest due first, those without an offer of the suivi included.
    std::string relancesAu;
    // Only the offers applied to, and the applications without an offer of
    // the suivi beside them ("C0001"), the latest sent first.
    bool candidatures = false;
    bool avecTexte = true;          // load each offer's text too
};

struct OptionsSuivi {
    // How long to wait for another program (the window, the command line)
    // that is writing the same file.
    std::chrono::milliseconds attente{10000};
    // The file may not grow past this many pages (0: no limit), as on a full disk.
    int64_t pagesMax = 0;
    // A missing file is created; without, it is an error.
    bool creer = true;
    // Up to this size the file is read whole (a tenth of a second) before the
    // first write; beyond, its schema and free pages, and each page as it is read.
    int64_t verificationEntiere = int64_t{64} << 20;
    // A command that writes: the file is checked (and its write lock tried)
    // when it opens, before anything is read from it, so that no answer comes
    // from a damaged index.
    bool pourEcrire = false;
};

// One connection to a tracking file; use it from one thread at a time.
// Every failure raises ErreurGenerale with a French message that names the
// file; a failed write leaves the file as it was.
class Suivi {
public:
    // Opens `chemin`; with `options.creer`, a missing or empty file becomes a
    // new suivi (removed again if that fails), without it both are refused.
    // Any other file — not SQLite, another program's database, a suivi of a
    // newer version — is refused before it is touched. A damaged file
    // (found when a journal beside it was applied, or before the first write
    // of this connection) is read, never written.
    explicit Suivi(const std::string& chemin, OptionsSuivi options = {});
    ~Suivi();
    Suivi(Suivi&&) noexcept;
    Suivi& operator=(Suivi&&) noexcept;

    const std::string& Chemin() const { return chemin_; }

    // Raises unless the file can be written: its lock had, the file sound, its
    // folder open to the journal (a run is refused before it starts rather than after).
    void VerifierEcriture();

    // True when this run (its criteria and its start) is recorded in the file.
    bool ExecutionEnregistree(const ResultatRecherche& resultat);

    // --- Saved searches ---
    std::vector<RechercheSuivie> Recherches();
    std::optional<RechercheSuivie> Recherche(std::string_view nom);
    // Saves `criteres` under `nom` (trimmed, not empty), or updates that search's criteria.
    void EnregistrerRecherche(std::string_view nom, const CriteresRecherche& criteres);
    // Raises when there is no search of that name. Its runs go; offers and the person's data stay.
    void SupprimerRecherche(std::string_view nom);

    // --- Runs ---
    // Records a finished run in one transaction: the search (under `nom`, or
    // the unnamed search of the same criteria), the run, its offers, and
    // those a complete run no longer lists.
    BilanExecution EnregistrerExecution(const ResultatRecherche& resultat, const std::optional<std::string>& nom);
    // Records a run that failed with `message` (or was stopped before it read
    // anything: Interrompue); it marks nothing.
    void EnregistrerEchec(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                          std::chrono::system_clock::time_point debut, const std::string& message,
                          Aboutissement aboutissement = Aboutissement::Echouee);

    // --- Offers ---
    // Newest first; `masquees`, when given, gets how many the exclusions hid.
    std::vector<OffreSuivie> Offres(const FiltreSuivi& filtre = {}, size_t* masquees = nullptr);
    // The same offers one at a time, none kept: a listing of any size in flat
    // memory (the applications without an offer of `relancesAu` excepted).
    void ParcourirOffres(const FiltreSuivi& filtre, const std::function<void(OffreSuivie&)>& chaque, size_t* masquees = nullptr);
    // How many offers ParcourirOffres lists for `filtre`.
    size_t CompterOffres(const FiltreSuivi& filtre);
    std::optional<OffreSuivie> OffreNumero(std::string_view numero);
    // Sets an offer's status (and its note when given); "candidature" gives it
    // an application when it has none. Raises for a number the file does not hold.
    void Marquer(std::string_view numero, Statut statut, const std::optional<std::string>& note = std::nullopt);
    void Noter(std::string_view numero, std::string_view note);
    // Writes `note` only over `attendue`, the note the caller last read: when
    // the file holds another one (written meanwhile by another program),
    // nothing is written and that note is returned.
    std::optional<std::string> NoterSi(std::string_view numero, std::string_view attendue, std::string_view note);
    // An offer opened in the browser: "a-lire" becomes "lue"; a later status
    // stays; the offer is no longer new.
    void MarquerLue(std::string_view numero);
    // "Marquer comme vues": these offers (numbers the file does not hold are
    // passed over), or every offer a saved search has listed, are no longer new.
    void MarquerVues(const std::vector<std::string>& numeros);
    void MarquerVuesDeLaRecherche(std::string_view nom);
    // Ends the person's visit: what the file holds now is no longer new for
    // the next one. Newness is judged, for the whole life of this connection,
    // against the end of the visit before it opened. Never raises: a file that
    // refuses the write keeps its offers new for the next visit.
    void FinirVisite();
    // What the file knows of each of these offers, by number (those it does not hold are left out).
    std::vector<std::pair<std::string, SuiviOffre>> SuivisDesOffres(const std::vector<std::string>& numeros);

    // --- Applications and activities ---
    // Changes the application to the offer `numero`, or the one numbered so
    // ("C0001"): only what `changement` holds. An offer without one is
    // marked "candidature" and gets one of today first; an offer whose
    // application stays while its status moved on (écartée) keeps its status. "Relancée" also records today as the follow-up and proposes
    // the next one a delay later; an interview's moment makes the outcome
    // "Entretien". Days are "2026-12-02". Raises Saisie for a number the file
    // holds neither as an offer nor as an application, and for a bad value.
    FicheCandidature Postuler(std::string_view numero, const ChangementCandidature& changement = {});
    // `marquer … candidature`: the offer marked "candidature" whatever its
    // status, and its application changed, in one transaction (nothing
    // written when anything is refused).
    FicheCandidature MarquerCandidature(std::string_view numero, const ChangementCandidature& changement);
    // An application without an offer of the suivi; returns its number ("C0001").
    std::string AjouterCandidature(const CandidatureLibre& candidature);
    // An activity, with its proofs when given, in one transaction (nothing written when a piece is
    // refused); returns its number ("A0001").
    struct FichierAJoindre {
        std::string nom, contenu;
    };
    std::string AjouterActivite(const Activite& activite, const std::vector<FichierAJoindre>& pieces = {});
    std::optional<FicheCandidature> CandidatureDe(std::string_view numero);
    // The text shown for that number: the offer as the suivi holds it, followed
    // by its text on the day the person applied when it changed since; for an
    // application without an offer, the application itself; "" for neither.
    std::string TexteAMontrer(const std::string& numero);
    // The earliest application to another offer of the same ad (the ad posted again), if any.
    std::optional<FicheCandidature> CandidatureALaMemeAnnonce(std::string_view numero);
    // Sent between `du` and `au` (both included; "" for no bound), oldest first.
    std::vector<FicheCandidature> Candidatures(std::string_view du = {}, std::string_view au = {});
    std::vector<Activite> Activites(std::string_view du = {}, std::string_view au = {});
    // Applications still waiting (en attente, relancée) whose follow-up day is `au` or before, the oldest due first.
    std::vector<FicheCandidature> Relances(std::string_view au);
    ReglagesJournal ReglagesDuJournal();
    void DefinirReglagesDuJournal(const ReglagesJournal& reglages);
    // The journal of a period, made today.
    Journal JournalDe(std::string_view du, std::string_view au);
    // --- Proofs, kept inside the suivi ---
    // `titulaire`: an offer's number or "C0001" (its application), or "A0001" (an activity).
    std::vector<PieceJointe> Pieces(std::string_view titulaire);
    // Keeps each file's content under its name (its folder left out), all of
    // them or none: raises Saisie, nothing written, for a file over
    // TaillePieceMaximum, another content under a name already there, or a
    // titulaire the suivi does not hold. A content already joined to it is
    // not kept twice: it comes back as that piece, `dejaJointe`.
    std::vector<PieceJointe> Joindre(std::string_view titulaire, const std::vector<FichierAJoindre>& fichiers);
    // The file at `chemin` (UTF-8), read to be joined: opened once; anything
    // but a regular file, and a file over TaillePieceMaximum, is refused
    // (Saisie) before it is read; one that changes while it is read too (Reessayer).
    static FichierAJoindre LireAJoindre(const std::string& chemin);
    // Every file read first (one refused refuses them all, nothing written), then joined in one transaction.
    static std::vector<FichierAJoindre> LireAJoindre(const std::vector<std::string>& chemins);
    std::vector<PieceJointe> JoindreLesFichiers(std::string_view titulaire, const std::vector<std::string>& chemins);
    // All of them or none (Saisie for a name it does not have, nothing removed).
    void RetirerPieces(std::string_view titulaire, const std::vector<std::string>& noms);
    void RetirerPiece(std::string_view titulaire, std::string_view nom) { RetirerPieces(titulaire, {std::string(nom)}); }
    // A piece's content, checked against its SHA-256 whenever it is read:
    // ContenuDePiece raises SuiviEndommage for one altered in the file;
    // LirePiece says so beside the bytes (the dossier prints that it is).
    struct ContenuLu {
        std::string octets;
        bool alteree = false;
    };
    ContenuLu LirePiece(std::string_view titulaire, std::string_view nom);
    // The same content handed to `vers` a megabyte at a time, never whole in
    // memory (a dossier of fifty 15 MB scans); returns whether it is altered
    // (`vers` has had it all the same: the caller decides what it shows).
    bool CopierPiece(std::string_view titulaire, std::string_view nom, const std::function<void(std::string_view)>& vers);
    std::string ContenuDePiece(std::string_view titulaire, std::string_view nom);
    // Every piece of the file checked: the altered ones ("« lettre.pdf » de
    // 215PYPJ"); `verifiees` gets how many were checked.
    std::vector<std::string> PiecesAlterees(size_t* verifiees = nullptr);

    // The weekly targets, oldest first.
    std::vector<Engagement> Engagements();
    // A target from its day on (replacing one of the same day), and the
    // person's name and identifier, in one transaction; raises Saisie (nothing
    // written) for a day that is not one, or hours outside 0 to 35.
    void ChangerEngagement(const ChangementEngagement& changement);
    // This week (Monday to today): its hours and its target.
    SemaineJournal CetteSemaine();

    // --- Exclusions ---
    // Oldest first.
    std::vector<Exclusion> Exclusions();
    // Adds it (trimmed; raises Saisie when empty); the same employer or words again change nothing.
    void Exclure(const Exclusion& exclusion);
    // Removes the exclusions of that value (either kind); raises Saisie when there is none.
    void RetirerExclusion(std::string_view valeur);
    // Adds and removes exclusions in one transaction: all of them, or none (Saisie for one refused).
    void ChangerExclusions(const std::vector<Exclusion>& ajoutees, const std::vector<std::string>& retirees);

    // --- The watch ---
    // Its settings as the file holds them (the defaults for a file that has none).
    ReglagesVeille Veille();
    void DefinirVeille(const ReglagesVeille& reglages);
    // A round of the watch starts now.
    void NoterTourDeVeille(std::chrono::system_clock::time_point debut);
    // A reminder was told, for `quand`: the follow-ups on a day ("2026-12-17"),
    // a short week by its Monday, the journal by its month ("2026-12"); once
    // each, whichever process watches.
    void NoterRappel(Rappel rappel, std::string_view quand);
    // The monthly declaration of `mois` ("2026-12") done; the days it opens and closes.
    void NoterActualisationFaite(std::string_view mois);
    void DefinirJoursDActualisation(int debut, int fin);
    // A control received ("J'ai reçu un contrôle"): the day it came, the
    // period asked, and the day the answer was sent ("" until then). One at a
    // time: a new one replaces the last.
    using Controle = ControleDeRecherche;
    std::optional<Controle> ControleRecu();
    void RecevoirControle(const Controle& controle);
    void NoterReponseAuControle(std::string_view jour);
    // The SHA-256 of the dossier written for the control (the file sent), kept with it for the journal.
    void NoterDossierDuControle(std::string_view sha256);
    // The visit ends and another starts at once (the window goes to the
    // notification area): what runs find from now on is new for the next one.
    void RecommencerVisite();

    // --- The file ---
    // Changes whenever another connection (another program) has committed a
    // change since the last call; cheap enough to ask every second.
    int64_t VersionDesDonnees();
    // False once the file is no longer at its path (removed or moved while open).
    bool Present() const;
    // A complete copy of the file as it is now, into `chemin` (replaced), with
    // SQLite's backup; works from a file removed while open, which the
    // connection still reads.
    void EnregistrerSous(const std::string& chemin);

    // The schema version this program writes.
    static constexpr int64_t Version = schema::Version;
    // PRAGMA application_id of a suivi: "Vlmr".
    static constexpr int64_t IdentifiantApplication = schema::IdentifiantApplication;

private:
    void Ouvrir(const OptionsSuivi& options, bool creer);
    void LireParUneCopie(const ErreurGenerale& raison);
    void AjouterCandidaturesLibres(std::vector<OffreSuivie>& offres, const FiltreSuivi& filtre);
    void TrouverLesMots(const std::string& requete);
    void EcrireFinDeVisite();
    FicheCandidature EcrireCandidature(std::string_view numero, const ChangementCandidature& changement, bool marquer);

    struct Etat;
    std::string chemin_;
    std::unique_ptr<Etat> etat_;
};

}  // namespace velmora
