#pragma once

// A new suivi made from what a damaged one still lets read: its rows, table
// by table, into a file of today's format, whose indexes and full-text index
// are then built anew. The damaged file is never written.
#include <string>
#include <vector>

namespace velmora {

// What one table gave: rows kept, and rows lost (unreadable, or that no
// longer fit with the rest).
struct TableReparee {
    std::string table;
    long gardees = 0;
    long perdues = 0;
    bool illisible = false;  // its reading stopped on damage: rows past that point are lost too
};

struct RapportReparation {
    std::vector<TableReparee> tables;
    // "recherches : 2 gardée(s), 0 perdue(s)", one line per table.
    std::vector<std::string> Lignes() const;
    bool RienPerdu() const;
};

// Reads `source` (a copy of the file as it lies, without applying any journal
// beside it) and writes the new suivi `cible`, which must not exist yet.
// Raises ErreurGenerale when `source` is not a suivi at all or `cible` cannot be made.
RapportReparation ReparerSuivi(const std::string& source, const std::string& cible);

}  // namespace velmora
