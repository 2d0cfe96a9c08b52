#pragma once

// A new suivi made from what a damaged one still lets read: its rows, table
// by table, into a file of today's format, whose indexes and full-text index
// are then built anew. The damaged file is never written.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What one table gave: rows kept, and rows lost (unreadable, or that no
// longer fit with the rest).
struct TableReparee {
    std::string table;
    long gardees = 0;
    std::optional<long> perdues = 0;  // nothing when their number cannot be known (the table no longer says how many it held)
    bool illisible = false;  // its reading met damage (what read past it was taken too)
    bool arretee = false;    // its reading was stopped at DureeMaximaleDeLecture
};

struct RapportReparation {
    std::vector<TableReparee> tables;
    // The pieces kept whose content is no longer the one their SHA-256 was
    // made of: "« lettre.pdf » de 215PYPJ" (the offer's, application's or activity's number).
    std::vector<std::string> piecesAlterees;
    // "recherches : 2 gardée(s), 0 perdue(s)", one line per table.
    std::vector<std::string> Lignes() const;
    bool RienPerdu() const;
};

// Reads `source` (a copy of the file as it lies, without applying a rollback
// journal beside it; a file cut short read at its declared size; each table
// read on past a damaged page) and writes the new suivi `cible`, which must
// not exist yet: made under another name beside it, renamed when complete.
// Raises ErreurGenerale when `source` is not a suivi at all (SuiviRefuse) or
// cannot be read (Suivi), or `cible` cannot be made (DestinationRefusee, Fichier).
// `progression` hears of each table as it is read: its name for people, the
// rows read so far and how many it declares (when it still says). The whole
// reading is bounded in time (DureeMaximaleDeLecture for the file's size):
// a table still being read then is counted as unreadable past that point.
using ProgressionReparation = std::function<void(const std::string& table, long lues, std::optional<long> attendues)>;
RapportReparation ReparerSuivi(const std::string& source, const std::string& cible, const ProgressionReparation& progression = {});
// How long reading a damaged file of `octets` may take at most.
std::chrono::seconds DureeMaximaleDeLecture(uintmax_t octets);

}  // namespace velmora
