#pragma once

// SQLite's connection and statements, each owned once; failures raise
// ErreurGenerale with a French message that names the file.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

#include "Erreur.h"

namespace velmora {

class BaseSQLite;

// A prepared statement. Bind, then read rows with Suivante(); it is reset
// (and its bindings cleared) by the next Lier after a run, or by Terminer.
class Instruction {
public:
    Instruction(BaseSQLite& base, std::string_view sql);
    Instruction(Instruction&&) noexcept = default;
    Instruction& operator=(Instruction&&) noexcept = default;

    Instruction& Lier(int rang, std::string_view texte);
    Instruction& Lier(int rang, const std::string& texte) { return Lier(rang, std::string_view(texte)); }
    Instruction& Lier(int rang, const char* texte) { return Lier(rang, std::string_view(texte)); }
    Instruction& Lier(int rang, int64_t entier);
    Instruction& Lier(int rang, std::nullopt_t);
    Instruction& Lier(int rang, const std::optional<std::string>& texte);
    Instruction& Lier(int rang, std::optional<int64_t> entier) { return entier ? Lier(rang, *entier) : Lier(rang, std::nullopt); }
    // Bytes as they are (a file kept in the suivi), not text.
    Instruction& LierOctets(int rang, std::string_view octets);
    // The value in column `colonne` of the row `source` is on, whatever its type (another connection's, too).
    Instruction& LierValeur(int rang, const Instruction& source, int colonne);

    // Steps once: true while a row is there to read.
    bool Suivante();
    // Runs the statement to its end and resets it; the rows changed.
    int64_t Executer();
    // Resets the statement for another run.
    void Terminer();

    std::string Texte(int colonne) const;
    std::string Octets(int colonne) const;
    std::optional<std::string> TexteOuRien(int colonne) const;
    int64_t Entier(int colonne) const;
    bool EstNul(int colonne) const;

private:
    struct Finaliser {
        void operator()(sqlite3_stmt* instruction) const;
    };
    BaseSQLite* base_;
    std::unique_ptr<sqlite3_stmt, Finaliser> instruction_;
    bool enCours_ = false;
};

// One value of a BLOB column read a part at a time (sqlite3_blob_open): a
// file kept in the suivi copied out without being whole in memory.
class BlobLu {
public:
    BlobLu(BaseSQLite& base, const char* table, const char* colonne, int64_t ligne);
    BlobLu(BlobLu&&) noexcept = default;
    BlobLu& operator=(BlobLu&&) noexcept = default;

    int64_t Taille() const;
    // `taille` bytes from `depuis` into `vers`.
    void Lire(char* vers, int taille, int64_t depuis);

private:
    struct Fermer {
        void operator()(sqlite3_blob* blob) const;
    };
    BaseSQLite* base_;
    std::unique_ptr<sqlite3_blob, Fermer> blob_;
};

// How a connection to a suivi is set up, in one place.
struct OptionsBase {
    std::chrono::milliseconds attente{10000};  // another program's write is waited for this long
    int cacheKo = 8192;                         // pages kept in memory
    int64_t pagesMax = 0;                       // the file may not grow past this many pages (0: no limit)
    // A new file: pages of 16 KB hold several offer texts each, where 4 KB
    // pages would hold one and waste the rest; a rollback journal, never WAL,
    // since the file may sit on a USB stick or a network share.
    int taillePage = 16384;
};

// One connection to one file.
class BaseSQLite {
public:
    // `nomPourMessages` is how messages name the file (as the user wrote it).
    BaseSQLite(const std::string& chemin, bool creer, std::string nomPourMessages, bool lectureSeule = false);

    sqlite3* Poignee() const { return base_.get(); }
    const std::string& Nom() const { return nom_; }

    // Runs statements that return no rows.
    void Executer(const std::string& sql);
    // A PRAGMA that returns one integer.
    int64_t PragmaEntier(const std::string& pragma);
    int64_t DerniereLigne() const;
    // The file could only be opened for reading.
    bool LectureSeule() const;
    void DelaiOccupe(std::chrono::milliseconds delai);
    // The connection as `options` say: its wait, foreign keys, full sync, cache and size limit.
    void Configurer(const OptionsBase& options);
    // A new, empty file's page size and rollback journal.
    void PreparerNouveau(const OptionsBase& options);

    // A complete copy into the file `chemin` (replaced when it exists): written
    // beside it first, then renamed into place.
    void Copier(const std::string& chemin);
    // A private copy of the whole file, in a temporary file that goes when it
    // is closed; named in messages as this file is.
    BaseSQLite CopieDeTravail();

    // Runs `pragma` (integrity_check, quick_check): a file that fails it is
    // never written through this connection again, and the failure is raised.
    void VerifierIntegrite(const std::string& pragma);
    // Before a write: raises for a damaged file, and checks the file once on
    // the first write: whole (integrity_check) up to `verificationEntiere` bytes.
    void ExigerEcriture();
    void LimiterLaVerificationEntiere(int64_t octets) { verificationEntiere_ = octets; }
    // From now on every write through this connection is refused with `raison`
    // (a file that can be read but not brought up to date).
    void InterdireLEcriture(ErreurGenerale raison) { interdite_ = std::move(raison); }

    // Raises the French message for SQLite's result `code`.
    [[noreturn]] void Echouer(int code);

private:
    struct Fermer {
        void operator()(sqlite3* base) const;
    };
    std::unique_ptr<sqlite3, Fermer> base_;
    std::string nom_;
    bool verifiee_ = false;        // the file was checked before its first write
    int64_t verificationEntiere_ = int64_t{64} << 20;
    std::string endommage_;        // why nothing may be written any more; "" while sound
    std::optional<ErreurGenerale> interdite_;  // why no write is allowed, for a sound file
};

// BEGIN IMMEDIATE, so that the write lock is taken (or waited for) at once;
// rolled back unless Valider was reached.
class Transaction {
public:
    explicit Transaction(BaseSQLite& base);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Valider();

private:
    BaseSQLite& base_;
    bool valide_ = false;
};

}  // namespace velmora
