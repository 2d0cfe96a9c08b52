#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora {

// What went wrong, for the callers that act on it (the field to focus, the
// plain words of a failed offer, the exit status); the message is for people
// and may be reworded freely.
enum class GenreErreur {
    Interne,         // anything not below
    Commune,         // the commune of a search
    Metier,          // the job keyword
    Rayon,           // the radius
    Filtre,          // a filter value the site does not offer
    Saisie,          // other input: an offer number, text that is not UTF-8
    Annulee,         // stopped by the user before anything was read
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
    SuiviEndommage,
    DisquePlein,
    DestinationRefusee,  // an export aimed at a suivi (or any SQLite file), which it must never replace
};

// The one error type of the engine: a French message meant for the user, and its kind.
class ErreurGenerale : public std::runtime_error {
public:
    // Every error says its kind: what the caller is to do about it.
    ErreurGenerale(const std::string& message, GenreErreur genre)
        : std::runtime_error(message), genre_(genre) {}

    GenreErreur Genre() const { return genre_; }

private:
    GenreErreur genre_;
};

// The French words for a system error a file can give (errno, as the C
// runtime gives it on Linux and on Windows): "le disque est plein". Never
// the system's own text, which follows the machine's language.
std::string RaisonSysteme(int numero);
std::string RaisonSysteme(const std::error_code& erreur);
// What a file's system error means for the person: a full disk, or a file to choose again.
GenreErreur GenreSysteme(int numero);

}  // namespace velmora
