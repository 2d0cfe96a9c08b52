#pragma once

// The suivi's file format: numbered versions, each reached from the one
// before by one migration step, and the oldest version of the program that
// can still read and write a file of each version (kept in the file, as
// Chromium's sql::MetaTable keeps a "compatible version"). The next change
// of the format is one more step here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class BaseSQLite;

namespace schema {

// The version this program writes (PRAGMA user_version).
inline constexpr int64_t Version = 9;
// PRAGMA application_id of a suivi: "Vlmr".
inline constexpr int64_t IdentifiantApplication = 0x566C6D72;

// An application for each offer marked "candidature" that has none (a file
// of an older version): the day it was first marked, to be followed up a
// week later.
inline constexpr std::string_view CandidaturesDesStatuts = R"sql(
INSERT INTO candidature (offre, date, relance, creeeLe)
    SELECT id, date(candidatureLe, 'localtime'), date(candidatureLe, 'localtime', '+7 days'), candidatureLe
    FROM offre WHERE candidatureLe IS NOT NULL AND id NOT IN (SELECT offre FROM candidature WHERE offre IS NOT NULL);
)sql";

// What a file's own version (PRAGMA user_version, a field of the file) means here.
enum class EtatVersion {
    Invalide,  // below 1: no suivi has it
    Ancienne,  // brought up to date by Migrer before use
    Actuelle,  // this version, or a newer one (VersionCompatibleDuFichier says if it can be used)
};
EtatVersion Juger(int64_t version);

// True when a file of `version` keeps applications as records (before, only
// an offer's status said that the person had applied).
bool GardeLesCandidatures(int64_t version);

// The oldest version of the format whose program can use a file at `version`
// (this program's own versions; a newer file says so in its meta table).
int64_t VersionCompatible(int64_t version);

// What the file itself says: its meta table's compatible version, or its
// own version for a file without one (a newer file that never said is taken
// as needing its own version).
int64_t VersionCompatibleDuFichier(BaseSQLite& base, int64_t version);

// Brings a file at `depuis` (0 for a new one) to Version, one transaction per step;
// a failed step leaves the file at the version before it.
void Migrer(BaseSQLite& base, int64_t depuis);

// A setting kept in the file's meta table (version 2 on), or nullopt.
std::optional<std::string> LireReglage(BaseSQLite& base, const std::string& cle);
// Written in the caller's transaction.
void EcrireReglage(BaseSQLite& base, const std::string& cle, const std::string& valeur);

}  // namespace schema
}  // namespace velmora
