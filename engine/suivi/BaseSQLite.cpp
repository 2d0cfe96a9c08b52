/*
 * Wraps SQLite's C interface so that a failed call on the checked paths becomes an ErreurGenerale
 * carrying a French message and a kind. A BaseSQLite owns the connection, Instruction and BlobLu
 * read and write through it, and both hand their result codes back to its Echouer. A Transaction
 * takes the write lock, then has the file checked before its first write, and rolls back unless
 * Valider succeeded. Damage met along the way is remembered in the connection, so reads may go on
 * while later transactions are refused. Whole-file copies go through SQLite's backup, into a file
 * beside the target or a private temporary database.
 */
#include "BaseSQLite.h"

#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "Erreur.h"
#include "Texte.h"

namespace velmora {

namespace {

// The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xFF gives 5,
// SQLITE_BUSY. SQLITE_READONLY_DBMOVED is tested whole and first, because masked it is 1032 & 0xFF
// = 8 and would pass for an ordinary read-only file.
GenreErreur GenreSQLite(int code) {
    if (code == SQLITE_READONLY_DBMOVED) return GenreErreur::SuiviAbsent;
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return GenreErreur::SuiviOccupe;
        case SQLITE_READONLY: return GenreErreur::SuiviLectureSeule;
        case SQLITE_FULL: return GenreErreur::DisquePlein;
        case SQLITE_CORRUPT: return GenreErreur::SuiviEndommage;
        case SQLITE_NOTADB: return GenreErreur::SuiviRefuse;
        case SQLITE_NOMEM: return GenreErreur::Interne;
        default: return GenreErreur::Suivi;
    }
}

std::string MessageEndommage(const std::string& nom) {
    return "Le suivi « " + nom + " » est endommagé : Velmora n'y écrira plus rien. Vous pouvez encore le lire.";
}

// A read (or a write) that met the damage itself: what was asked cannot be read any more.
std::string MessageLectureEndommagee(const std::string& nom) {
    return "Le suivi « " + nom + " » est endommagé là où il fallait lire : Velmora n'y écrira plus rien. "
           "« velmora-cli reparer » ou « Réparer une copie… » en font un nouveau suivi avec tout ce qui se lit encore.";
}

// SQLite's results in French; its own English texts never reach the person,
// its code is given where nothing else can be said.
std::string MessageSQLite(int code, const std::string& nom) {
    const std::string fichier = "« " + nom + " »";
    // On Unix a file removed or renamed while open is still written, to nothing anyone can reach: SQLite refuses.
    if (code == SQLITE_READONLY_DBMOVED)
        return "Le suivi " + fichier + " n'existe plus : il a été supprimé ou déplacé pendant qu'il était ouvert. "
               "Rien n'y a été enregistré ; « Enregistrer le suivi sous… » en garde une copie complète.";
    // These two extended codes must be tested before the switch, whose mask would reduce them to
    // SQLITE_READONLY and SQLITE_CANTOPEN and lose the fact that the folder is the cause.
    if (code == SQLITE_READONLY_DIRECTORY || code == SQLITE_CANTOPEN_ISDIR)
        return "Le dossier du suivi " + fichier + " n'accepte pas d'écriture (Velmora y écrit un journal le temps "
               "d'enregistrer) : rien n'y a été enregistré.";
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Le suivi " + fichier + " est occupé par un autre programme Velmora. Réessayez dans un moment : "
                   "rien n'y a été changé.";
        case SQLITE_READONLY:
            return "Le suivi " + fichier + " est en lecture seule : rien n'y a été enregistré.";
        case SQLITE_FULL:
            return "Le disque est plein : le suivi " + fichier + " n'a pas pu être enregistré. "
                   "Il garde ce qu'il contenait.";
        case SQLITE_IOERR:
            return "Erreur de lecture ou d'écriture du suivi " + fichier + " (code SQLite " + std::to_string(code) +
                   ") : il garde ce qu'il contenait.";
        case SQLITE_CORRUPT:
            return MessageEndommage(nom);
        case SQLITE_NOTADB:
            return "Le fichier " + fichier + " n'est pas un suivi Velmora.";
        case SQLITE_CANTOPEN:
            return "Impossible d'ouvrir le suivi " + fichier + " ou d'écrire à côté de lui : rien n'y a été enregistré.";
        case SQLITE_NOMEM:
            return "Mémoire insuffisante";
        default:
            return "Erreur du suivi " + fichier + " (code SQLite " + std::to_string(code) + ").";
    }
}

}  // namespace

// With the v2 close, a connection that still has statements or blobs open is released when the
// last of them ends, so the order in which they are destroyed does not matter.
void BaseSQLite::Fermer::operator()(sqlite3* base) const { sqlite3_close_v2(base); }

void Instruction::Finaliser::operator()(sqlite3_stmt* instruction) const { sqlite3_finalize(instruction); }

// `lectureSeule` wins over `creer`: a read-only opening creates nothing. SQLITE_OPEN_NOMUTEX drops
// SQLite's own lock on the connection, so two threads must not use it at the same time.
BaseSQLite::BaseSQLite(const std::string& chemin, bool creer, std::string nomPourMessages, bool lectureSeule)
    : nom_(std::move(nomPourMessages)) {
    sqlite3* base = nullptr;
    const int drapeaux = (lectureSeule ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (creer ? SQLITE_OPEN_CREATE : 0)) |
                         SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(chemin.c_str(), &base, drapeaux, nullptr);
    base_.reset(base);  // a handle comes back even on failure, and must be closed
    if (code != SQLITE_OK) Echouer(code);
    // Without this, later calls would return primary codes alone, and the cases for a moved file
    // or a folder that refuses writes could not be told apart.
    sqlite3_extended_result_codes(base, 1);
}

// Each path throws, and callers such as Suivante count on it not returning. For damage two texts
// are used: `endommage_` keeps the general one, raised again at later attempts to write, while the
// error thrown now says that the requested read failed.
void BaseSQLite::Echouer(int code) {
    // A damaged file: nothing more is written to it.
    if ((code & 0xFF) == SQLITE_CORRUPT) {
        endommage_ = MessageEndommage(nom_);
        throw ErreurGenerale(MessageLectureEndommagee(nom_), GenreErreur::SuiviEndommage);
    }
    // A constraint of the schema refused a write: a fault of ours, not of the
    // file, which keeps what it held and stays writable.
    if ((code & 0xFF) == SQLITE_CONSTRAINT)
        throw ErreurGenerale("Velmora a tenté une écriture que le suivi « " + nom_ + " » refuse (code SQLite " + std::to_string(code) +
                                 ") : rien n'a été changé. C'est une erreur de Velmora ; le suivi reste intact.",
                             GenreErreur::Interne);
    throw ErreurGenerale(MessageSQLite(code, nom_), GenreSQLite(code));
}

void BaseSQLite::VerifierIntegrite(const std::string& pragma) {
    if (!endommage_.empty()) throw ErreurGenerale(endommage_, GenreErreur::SuiviEndommage);
    Instruction verification(*this, "PRAGMA " + pragma);
    if (verification.Suivante() && verification.Texte(0) == "ok") return;
    endommage_ = MessageEndommage(nom_);
    throw ErreurGenerale(endommage_, GenreErreur::SuiviEndommage);
}

// Damage and a standing prohibition are looked at before `verifiee_`, so they still refuse writes
// after a successful check. The check itself runs once per connection, and `verifiee_` is set only
// at the end, so one that was cut short is tried again.
void BaseSQLite::ExigerEcriture() {
    if (!endommage_.empty()) throw ErreurGenerale(endommage_, GenreErreur::SuiviEndommage);
    if (interdite_) throw *interdite_;
    if (verifiee_) return;
    // The size is in bytes: 1000 pages of 4096 make 4,096,000, compared with
    // `verificationEntiere_`. A file exactly at the limit still gets the full check.
    if (PragmaEntier("page_count") * PragmaEntier("page_size") <= verificationEntiere_) {
        // Every index against its table too: a damaged index answers "no
        // such offer" where the table holds it, and quick_check does not see it.
        VerifierIntegrite("integrity_check");
    } else {
        // Reading a large file whole would cost more than the write itself:
        // its schema and free pages are checked now, and every page the
        // writes read is checked as it is read.
        Executer("PRAGMA cell_size_check = ON");
        VerifierIntegrite("quick_check(sqlite_schema)");
    }
    verifiee_ = true;
}

// `sql` may hold several statements separated by semicolons; they run in order and stop at the
// first failure, without undoing those before it unless a transaction is open. Rows are discarded.
void BaseSQLite::Executer(const std::string& sql) {
    const int code = sqlite3_exec(base_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) Echouer(code);
}

int64_t BaseSQLite::PragmaEntier(const std::string& pragma) {
    Instruction instruction(*this, "PRAGMA " + pragma);
    if (!instruction.Suivante()) return 0;
    return instruction.Entier(0);
}

bool BaseSQLite::LectureSeule() const { return sqlite3_db_readonly(base_.get(), "main") == 1; }

int64_t BaseSQLite::DerniereLigne() const { return sqlite3_last_insert_rowid(base_.get()); }

// SQLite retries for up to this long before it reports a busy file; zero or less makes it give up
// at once.
void BaseSQLite::DelaiOccupe(std::chrono::milliseconds delai) {
    sqlite3_busy_timeout(base_.get(), static_cast<int>(delai.count()));
}

// These settings belong to the connection, not the file, so each opening needs them. Call it
// outside a transaction, where SQLite ignores a change of foreign_keys.
void BaseSQLite::Configurer(const OptionsBase& options) {
    DelaiOccupe(options.attente);
    // The minus sign makes cache_size a number of KiB instead of pages: 2000 gives -2000, about 2
    // MB whatever the page size.
    Executer("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL; PRAGMA cache_size = -" + std::to_string(options.cacheKo));
    // Growing past this limit gives SQLITE_FULL, reported like a full disk. Zero or less leaves
    // SQLite's own limit.
    if (options.pagesMax > 0) Executer("PRAGMA max_page_count = " + std::to_string(options.pagesMax));
}

// Must run before anything is written to the new database: once it has content, page_size no
// longer changes it without a VACUUM.
void BaseSQLite::PreparerNouveau(const OptionsBase& options) {
    Executer("PRAGMA page_size = " + std::to_string(options.taillePage) + "; PRAGMA journal_mode = DELETE");
}

namespace {

// Every page of `source` into `cible`, with SQLite's backup; SQLite's result.
int Sauvegarder(sqlite3* source, sqlite3* cible) {
    struct Finir {
        void operator()(sqlite3_backup* sauvegarde) const { sqlite3_backup_finish(sauvegarde); }
    };
    std::unique_ptr<sqlite3_backup, Finir> sauvegarde(sqlite3_backup_init(cible, "main", source, "main"));
    // When the backup cannot start, SQLite leaves the error on the destination connection, not the
    // source.
    if (!sauvegarde) return sqlite3_errcode(cible);
    // -1 copies all remaining pages in one step, so success is SQLITE_DONE, not SQLITE_OK.
    const int code = sqlite3_backup_step(sauvegarde.get(), -1);
    // `release` keeps the deleter from finishing the backup a second time. Finishing by hand gives
    // its result, which counts only if the step reached the end.
    const int fin = sqlite3_backup_finish(sauvegarde.release());
    return code != SQLITE_DONE ? code : fin;
}

}  // namespace

// The copy is built under a random name in the target's own folder, then renamed over it, so an
// existing file at `chemin` is replaced only by a complete copy.
void BaseSQLite::Copier(const std::string& chemin) {
    const std::string nomTemporaire = chemin + ".velmora-" + std::to_string(std::random_device{}());
    const std::filesystem::path cible = CheminUTF8(chemin), temporaire = CheminUTF8(nomTemporaire);
    {
        // This block closes the copy before the rename, since Windows may refuse to move an open
        // file. Messages name `chemin`, not the temporary name.
        BaseSQLite copie(nomTemporaire, true, chemin);
        if (const int code = Sauvegarder(Poignee(), copie.Poignee()); code != SQLITE_OK) {
            std::error_code ignoree;
            std::filesystem::remove(temporaire, ignoree);
            copie.Echouer(code);
        }
    }
    std::error_code erreur;
    std::filesystem::rename(temporaire, cible, erreur);
    if (erreur) {
        std::filesystem::remove(temporaire, erreur);
        throw ErreurGenerale("Impossible d'écrire « " + chemin + " » : la copie du suivi n'a pas pu être mise en place.",
                             GenreErreur::Fichier);
    }
}

BaseSQLite BaseSQLite::CopieDeTravail() {
    // "": a temporary file of SQLite's own, private to the connection, removed when it closes.
    BaseSQLite copie("", true, nom_);
    if (const int code = Sauvegarder(Poignee(), copie.Poignee()); code != SQLITE_OK) Echouer(code);
    return copie;
}

// The length is passed, so `sql` needs no final NUL. Only its first statement is compiled; use
// BaseSQLite::Executer for several.
Instruction::Instruction(BaseSQLite& base, std::string_view sql) : base_(&base) {
    sqlite3_stmt* instruction = nullptr;
    const int code = sqlite3_prepare_v3(base.Poignee(), sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &instruction, nullptr);
    instruction_.reset(instruction);
    if (code != SQLITE_OK) base.Echouer(code);
}

// The result of the reset is ignored because it only repeats the error of the last step, already
// raised. Cleared parameters read as NULL until bound again.
void Instruction::Terminer() {
    sqlite3_reset(instruction_.get());
    sqlite3_clear_bindings(instruction_.get());
    enCours_ = false;
}

// `rang` counts from 1, while result columns count from 0. The first binding after a run resets
// the statement and clears all its parameters, so every value needed must be bound again, not just
// the changed one. SQLITE_TRANSIENT makes SQLite copy the text, which may then go away.
Instruction& Instruction::Lier(int rang, std::string_view texte) {
    if (enCours_) Terminer();
    const int code = sqlite3_bind_text(instruction_.get(), rang, texte.data(), static_cast<int>(texte.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) base_->Echouer(code);
    return *this;
}

BlobLu::BlobLu(BaseSQLite& base, const char* table, const char* colonne, int64_t ligne) : base_(&base) {
    sqlite3_blob* blob = nullptr;
    const int code = sqlite3_blob_open(base.Poignee(), "main", table, colonne, ligne, 0, &blob);
    blob_.reset(blob);
    if (code != SQLITE_OK) base.Echouer(code);
}

void BlobLu::Fermer::operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }

int64_t BlobLu::Taille() const { return sqlite3_blob_bytes(blob_.get()); }

// The range must lie within Taille(): reading 10 bytes from 95 in a blob of 100 fails and reads
// nothing. A change to the row after opening also makes reads fail.
void BlobLu::Lire(char* vers, int taille, int64_t depuis) {
    if (const int code = sqlite3_blob_read(blob_.get(), vers, taille, static_cast<int>(depuis)); code != SQLITE_OK) base_->Echouer(code);
}

Instruction& Instruction::LierOctets(int rang, std::string_view octets) {
    if (enCours_) Terminer();
    const int code = sqlite3_bind_blob64(instruction_.get(), rang, octets.data(), octets.size(), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) base_->Echouer(code);
    return *this;
}

Instruction& Instruction::Lier(int rang, int64_t entier) {
    if (enCours_) Terminer();
    const int code = sqlite3_bind_int64(instruction_.get(), rang, entier);
    if (code != SQLITE_OK) base_->Echouer(code);
    return *this;
}

// Copies the value with its SQLite type, NULL included, without a detour through text. `source`
// must be standing on a row.
Instruction& Instruction::LierValeur(int rang, const Instruction& source, int colonne) {
    if (enCours_) Terminer();
    const int code = sqlite3_bind_value(instruction_.get(), rang, sqlite3_column_value(source.instruction_.get(), colonne));
    if (code != SQLITE_OK) base_->Echouer(code);
    return *this;
}

Instruction& Instruction::Lier(int rang, std::nullopt_t) {
    if (enCours_) Terminer();
    const int code = sqlite3_bind_null(instruction_.get(), rang);
    if (code != SQLITE_OK) base_->Echouer(code);
    return *this;
}

Instruction& Instruction::Lier(int rang, const std::optional<std::string>& texte) {
    return texte ? Lier(rang, std::string_view(*texte)) : Lier(rang, std::nullopt);
}

// True means a row is ready, whose columns can be read until the next step or reset. After false,
// stop: another call would run the statement again from the start.
bool Instruction::Suivante() {
    enCours_ = true;
    const int code = sqlite3_step(instruction_.get());
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // The statement must not keep its locks after a failure.
    sqlite3_reset(instruction_.get());
    base_->Echouer(code);
}

// Runs to the end, dropping rows, then resets. The count is that of the connection's latest
// INSERT, UPDATE or DELETE, so it means nothing after another kind of statement.
int64_t Instruction::Executer() {
    while (Suivante()) {
    }
    Terminer();
    return sqlite3_changes64(base_->Poignee());
}

std::string Instruction::Texte(int colonne) const {
    const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(instruction_.get(), colonne));
    if (!texte) return {};
    // The byte count is asked after the text, since fetching the text may convert the value and
    // change its length. Using it also keeps NUL characters inside the text.
    return {texte, static_cast<size_t>(sqlite3_column_bytes(instruction_.get(), colonne))};
}

std::string Instruction::Octets(int colonne) const {
    const auto* octets = static_cast<const char*>(sqlite3_column_blob(instruction_.get(), colonne));
    if (!octets) return {};
    return {octets, static_cast<size_t>(sqlite3_column_bytes(instruction_.get(), colonne))};
}

// Tells NULL from an empty text, which Texte alone returns alike as "".
std::optional<std::string> Instruction::TexteOuRien(int colonne) const {
    if (EstNul(colonne)) return std::nullopt;
    return Texte(colonne);
}

int64_t Instruction::Entier(int colonne) const { return sqlite3_column_int64(instruction_.get(), colonne); }

bool Instruction::EstNul(int colonne) const { return sqlite3_column_type(instruction_.get(), colonne) == SQLITE_NULL; }

Transaction::Transaction(BaseSQLite& base) : base_(base) {
    // IMMEDIATE takes the write lock now, so a busy file is reported before any work is done, and
    // no other connection can write between the check and our writes.
    base_.Executer("BEGIN IMMEDIATE");
    try {
        base_.ExigerEcriture();
    } catch (const ErreurGenerale&) {
        // A constructor that throws gets no destructor call, so the rollback has to be done here.
        sqlite3_exec(base_.Poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Transaction::~Transaction() {
    // Calls SQLite directly because Executer throws, which a destructor must not do. The result is
    // ignored: after some errors SQLite has already rolled back by itself.
    if (!valide_) sqlite3_exec(base_.Poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Valider() {
    base_.Executer("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    valide_ = true;
}

}  // namespace velmora
