#pragma once

// The applications and other job-search activities a suivi records, the
// words they are typed and shown with, and the journal an adviser asks for.
// Days are kept as "2026-12-02" (the person's own calendar day) and typed
// and shown as "02/12/2026".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Offres.h"

namespace velmora {

enum class Canal { SiteFranceTravail, Courriel, SiteEmployeur, Courrier, SurPlace, Telephone, Reseau, Autre };
enum class Resultat { EnAttente, Relancee, Entretien, Refus, Embauche, SansReponse };
enum class TypeActivite { Atelier, Entretien, Formation, Immersion, Salon, RendezVous, Autre };

// Every value of one of these enumerations, in its order.
template <class E> std::vector<E> ValeursDe();
// Its name in the file and on the command line ("site-france-travail").
template <class E> std::string_view NomDe(E valeur);
// Its label for people ("Site France Travail").
template <class E> std::string_view LibelleDe(E valeur);
// The value of a name (case and spaces around ignored), or nullopt.
template <class E> std::optional<E> ValeurNommee(std::string_view nom);
// "site-france-travail, courriel, …": what a message lists as accepted.
template <class E> std::string ListeDesNoms();

// An application: to an offer of the suivi, or without one (a spontaneous
// application, an offer seen elsewhere), numbered "C0001".
struct FicheCandidature {
    std::string numero;
    bool libre = false;            // without an offer of the suivi
    std::string date;              // the day it was sent
    std::optional<Canal> canal;    // none for an application recorded before channels were
    std::string contact;
    std::string relance;           // the day to follow it up; "" for none
    Resultat resultat = Resultat::EnAttente;
    std::string entretien;         // "2026-12-10 14:30" (Paris time) once an interview is set
    std::string relanceeLe;        // the day it was last followed up
    std::string resultatLe;        // the day of its outcome ("" while none, or unknown)
    std::string employeur, intitule, lieu, lien;
    std::string note;              // the person's own, private: never printed for an adviser
    std::string commentaire;       // what the person writes for the journal and the dossier
    std::optional<Statut> statut;  // the offer's status today
    size_t pieces = 0;             // proofs kept with it
    std::string texteOffre = {};   // the offer's text as it read the day the person applied ("" when unknown)
};

// What a form or a command changes in an application; what is absent stays.
struct ChangementCandidature {
    std::optional<std::string> date, relance, entretien, contact, note, commentaire;
    std::optional<Canal> canal;
    std::optional<Resultat> resultat;
    std::optional<std::string> resultatLe;  // the outcome's day, today when not given
    bool Vide() const {
        return !date && !relance && !entretien && !contact && !note && !commentaire && !canal && !resultat && !resultatLe;
    }
};

// An application without an offer of the suivi.
struct CandidatureLibre {
    std::string employeur, intitule, lieu, lien, contact, note;
    std::optional<Canal> canal;
    std::string date;  // "" for today
    std::string commentaire = {};  // for the journal and the dossier
};

struct Activite {
    TypeActivite type = TypeActivite::Autre;
    std::string date;
    int minutes = 0;
    std::string libelle, note;
    std::string numero = {};  // "A0001" once recorded
};

// A proof kept with an application or an activity: a letter, an e-mail, a
// reply, an attestation; its content is read apart.
struct PieceJointe {
    std::string nom, type;  // "lettre.pdf", "application/pdf"
    int64_t taille = 0;     // bytes
    std::string ajouteeLe;  // the day it was added
    std::string sha256;
    bool dejaJointe = false;  // returned by Joindre: the same content was already there (under this name)
};
inline constexpr int64_t TaillePieceMaximum = 20 * 1024 * 1024;

// The journal's own settings, kept in the suivi.
struct ReglagesJournal {
    int delaiRelance = 7;            // days from an application (or a follow-up) to the next follow-up
    int minutesParCandidature = 60;  // what an application counts for in the weekly hours
    std::string nom;                 // printed on the journal
    std::string identifiant;         // the person's France Travail identifier, printed under the name
};

// The weekly hours of activity the person's contract sets ("contrat
// d'engagement"), from a day on; 0 when the adviser waived them. A later
// engagement leaves the weeks before it as they were.
struct Engagement {
    std::string depuis;       // "2026-12-01"
    int minutes = 15 * 60;    // a week's target, 0 to 35 hours
};
inline constexpr int MinutesEngagementMaximum = 35 * 60;
// What `engagement` changes: a target, the name, the identifier; what is absent stays.
struct ChangementEngagement {
    std::optional<Engagement> engagement;
    std::optional<std::string> nom, identifiant;
    std::vector<std::string> retirees;  // the days of periods to remove ("2026-12-01"), before `engagement` is written
};

// A period's applications and activities, as the journal shows them.
// A control of the job search received ("J'ai reçu un contrôle"): the day
// it came, the period it asks about, the day the answer was sent and the
// SHA-256 of the dossier made for it ("" until then).
struct ControleDeRecherche {
    std::string recu, du, au, reponse, dossier;
};

struct Journal {
    std::string du, au;  // the period, both days included
    std::string faitLe;  // the day it was made
    ReglagesJournal reglages;
    std::vector<FicheCandidature> candidatures;  // by date
    std::vector<Activite> activites;             // by date
    std::vector<Engagement> engagements;         // by day, every one the suivi holds
    // The control received within the period, or asking about exactly this period.
    std::optional<ControleDeRecherche> controle;
};

// One week (Monday to Sunday) of the period, with its time spent searching.
struct SemaineJournal {
    std::string lundi, dimanche;
    size_t candidatures = 0;
    int minutesCandidatures = 0;
    int minutesActivites = 0;
    std::optional<int> objectif = std::nullopt;  // the engagement's minutes that week; none before the first
    int Minutes() const { return minutesCandidatures + minutesActivites; }
};
std::vector<SemaineJournal> Semaines(const Journal& journal);
// The target of the week ending on `dimanche`: the engagement in force that
// day (one that starts within the week counts for it); none before the first.
std::optional<int> ObjectifDeLaSemaine(const std::vector<Engagement>& engagements, std::string_view dimanche);
// "atteint", "manque 5 h 30", "dispensé" (a target of 0); "" without a target.
std::string BilanDeLaSemaine(const SemaineJournal& semaine);
// "9 h 30 sur 15 h"; "9 h 30" without a target.
std::string HeuresSurObjectif(int minutes, std::optional<int> objectif);

// What an application without an offer of the suivi shows where an offer's text would be.
std::string TexteDeLaCandidature(const FicheCandidature& candidature);

// --- What people type, and how it is shown ---
// 15 → "15 octets", 12 600 → "12,3 Ko", 3 500 000 → "3,3 Mo".
std::string TailleAffichee(int64_t octets);
// 21 000 000 → "21 000 000 octets (20,03 Mo)"; without `rondeur`, "21 000 000 octets": never a rounding that contradicts a limit.
std::string TailleExacte(int64_t octets, bool rondeur = true);
// "02/12/2026" (or "2/12/2026") → "2026-12-02"; nullopt for anything else, or a day that does not exist.
std::optional<std::string> DateSaisie(std::string_view texte);
// "2026-12-02" → "02/12/2026"; "" stays "".
std::string DateAffichee(std::string_view jour);
// "10/12/2026 14:30" (or "14h30") → "2026-12-10 14:30".
std::optional<std::string> MomentSaisi(std::string_view texte);
// "2026-12-10 14:30" → "10/12/2026 14:30".
std::string MomentAffiche(std::string_view moment);
// "2h30", "2 h", "45min", "1:30" → minutes; nullopt for none, or more than a day.
std::optional<int> DureeSaisie(std::string_view texte);
// 150 → "2 h 30", 45 → "45 min", 120 → "2 h".
std::string DureeAffichee(int minutes);
// A week's hours as typed: "15", "15h", "15 h 30", "15:30", "0" → minutes;
// nullopt for anything else, or more than 35 hours.
std::optional<int> HeuresHebdomadairesSaisies(std::string_view texte);
// 0 → "0 h", else as DureeAffichee.
std::string HeuresAffichees(int minutes);
// The day `jours` after `jour` ("2026-12-02", 7 → "2026-12-09").
std::string JourPlus(std::string_view jour, int jours);
// A French public holiday: the fixed ones, and Easter Monday, Ascension and
// Whit Monday.
bool JourFerie(std::chrono::year_month_day jour);
// The week's last working day: `jour` is a working day (not a Saturday, a
// Sunday nor a public holiday) and none follows it before Sunday (Friday,
// or Thursday before a Friday off).
bool DernierJourOuvreDeLaSemaine(std::string_view jour);
// Reminders said at the first round of the watch inside their window of days,
// once each, so that a computer off on the one day misses none:
// - a short week, from its last working day to its Sunday;
bool DansLaFinDeSemaine(std::string_view jour);
// - the month's journal, from the 27th until the month has passed: the month
//   whose journal `jour` is in the window of ("2026-12" from 27/12/2026 to
//   31/12/2026), "" outside it.
std::string MoisDuJournalARappeler(std::string_view jour);
// - the monthly declaration ("actualisation"), open from day `debut` of a
//   month to day `fin` of the next (the 28th to the 15th today; the service
//   may change them): the month declared and the days left after `jour`
//   (0 on its last day); none outside it.
struct Actualisation {
    std::string mois;         // "2026-12": declared from 28/12/2026 to 15/01/2027
    std::string dernierJour;  // "2027-01-15"
    int joursRestants = 0;
};
std::optional<Actualisation> ActualisationOuverte(std::string_view jour, int debut = 28, int fin = 15);
// - a control received on `recu` ("2027-01-04"), to be answered within 10
//   days: the days left after `jour` (10 on the day it came, 0 on the last,
//   negative once passed); none when either is not a day.
inline constexpr int JoursPourRepondreAuControle = 10;
std::optional<int> JoursPourRepondre(std::string_view recu, std::string_view jour);
// "Contrôle : 6 jours pour répondre", "Contrôle : dernier jour pour répondre", "Contrôle : le délai de réponse est passé".
std::string PhraseDuControle(int joursRestants);
// "Actualisation de décembre 2026 : jusqu'au 15/01/2027 (12 jours)", "… : dernier jour".
std::string PhraseDeLActualisation(const Actualisation& actualisation);
// The day to follow up something done on `jour`, `jours` later: moved on to
// the next working day (not a Saturday, a Sunday nor a public holiday);
// "" when `jour` is not a day.
std::string JourDeRelance(std::string_view jour, int jours);
// The application a person makes on `jour` when they say nothing more: that
// day, to be followed up `delaiRelance` days later (a working day), waiting
// for an answer. What marking an offer "candidature" records, and what the
// forms start from.
FicheCandidature CandidatureDuJour(std::string_view jour, int delaiRelance);
// Why `jour` cannot be the day a thing done happened (an application sent,
// an activity): later than `aujourdhui`, or more than five years before it;
// nullopt when it can. `quoi` names it: "de candidature", "de l'activité".
std::optional<std::string> JourPasseRefuse(std::string_view jour, std::string_view aujourdhui, std::string_view quoi);
// Today, in the machine's time zone.
std::string Aujourdhui();

}  // namespace velmora
