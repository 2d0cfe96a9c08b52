#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora {

// What went wrong, for the callers that act on it (the plain words of a
// failed offer, what a surface offers to do); the message is for people and
// may be reworded freely. What to do about it is ActionDe(genre).
enum class GenreErreur {
    Interne,         // a fault of ours: anything not below
    Saisie,          // a value the person gave is refused (its field beside it): an offer number, a day, a commune
    Annulee,         // stopped by the user before anything was read
    Reessayer,       // a passing condition: a file changed while it was read
    Site,            // the site answered, but not as expected (a refused redirect, a status)
    SiteMuet,        // no usable answer: connection, time-out, 429 or 5xx after every attempt
    OffreRetiree,    // the offer is no longer on the site (404, 410, sent elsewhere)
    PageIllisible,   // a page or its description that cannot be read (encoding, size, format)
    Fichier,         // a file other than a suivi: an export, a page read from disk
    Suivi,           // the suivi, for a cause not below
    SuiviOccupe,     // another program holds its lock
    SuiviLectureSeule,
    SuiviAbsent,     // missing, or removed or moved while open
    SuiviRefuse,     // not a suivi, or one of a newer Velmora
    SuiviEndommage,  // damaged, or a proof in it altered
    DisquePlein,
    DestinationRefusee,  // an output aimed at a suivi (or any SQLite file) or its side files, which it must never replace
};

// Which value a refused input is, so that a form can put the cursor there.
enum class ChampErreur { Aucun, Commune, Metier, Rayon, Filtre };

// What the person (or a script) is to do about an error; every surface chooses from it alone.
enum class Action {
    CorrigerUneValeur,      // a value typed or given (exit status 2)
    Reessayer,              // later, as it is
    Attendre,               // another program holds the suivi
    ChoisirUnAutreFichier,  // the file cannot be used for this
    LibererDeLaPlace,
    Reparer,                // the suivi is damaged: make a repaired copy
    Annule,                 // the person stopped it
    FauteDuProgramme,       // ours: to report
};
Action ActionDe(GenreErreur genre);

// The one error type of the engine: a French message meant for the user, its kind and the field it is about.
class ErreurGenerale : public std::runtime_error {
public:
    // Every error says its kind: what the caller is to do about it.
    ErreurGenerale(const std::string& message, GenreErreur genre, ChampErreur champ = ChampErreur::Aucun)
        : std::runtime_error(message), genre_(genre), champ_(champ) {}

    GenreErreur Genre() const { return genre_; }
    ChampErreur ChampConcerne() const { return champ_; }
    Action ActionAttendue() const { return ActionDe(genre_); }

private:
    GenreErreur genre_;
    ChampErreur champ_;
};

// The French words for a system error a file can give (errno, as the C
// runtime gives it on Linux and on Windows): "le disque est plein". Never
// the system's own text, which follows the machine's language.
std::string RaisonSysteme(int numero);
std::string RaisonSysteme(const std::error_code& erreur);
// What a file's system error means for the person: a full disk, or a file to choose again.
GenreErreur GenreSysteme(int numero);

}  // namespace velmora
