#include "ReparationSuivi.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>

#include <sqlite3.h>

#include "BaseSQLite.h"
#include "Interne.h"
#include "Empreinte.h"
#include "Erreur.h"
#include "Processus.h"
#include "SchemaSuivi.h"
#include "Suivi.h"
#include "Texte.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// The tables of a suivi, in an order where each one's references come first; with their names for people.
constexpr std::pair<const char*, const char*> Tables[] = {
    {"recherche", "recherches"}, {"execution", "lancements"}, {"offre", "offres"},
    {"liste", "offres des recherches"}, {"offre_texte", "textes des offres"}, {"meta", "réglages"},
    {"exclusion", "exclusions"}, {"candidature", "candidatures"}, {"activite", "activités"},
    {"engagement", "engagements"}, {"piece", "pièces jointes"},
};

std::string Hasard() { return std::to_string(std::random_device{}()); }

std::vector<std::string> Colonnes(BaseSQLite& base, const std::string& table) {
    std::vector<std::string> colonnes;
    try {
        Instruction info(base, "SELECT name FROM pragma_table_info(?1)");
        info.Lier(1, table);
        while (info.Suivante()) colonnes.push_back(info.Texte(0));
    } catch (const ErreurGenerale&) {
        // A table whose description cannot be read gives nothing.
    }
    return colonnes;
}

std::optional<int64_t> Valeur(BaseSQLite& base, const std::string& sql) {
    try {
        Instruction requete(base, sql);
        if (requete.Suivante()) return requete.Entier(0);
    } catch (const ErreurGenerale&) {
    }
    return std::nullopt;
}

// While it lives, every statement of `base` stops (SQLITE_INTERRUPT) once
// `echeance` has passed: damage that would keep SQLite walking the same pages
// again and again ends the reading instead of the repair running forever.
class Echeance {
public:
    Echeance(BaseSQLite& base, std::chrono::steady_clock::time_point echeance) : base_(base), echeance_(echeance) {
        sqlite3_progress_handler(base_.Poignee(), 1000, &Echeance::Depassee, this);
    }
    ~Echeance() { sqlite3_progress_handler(base_.Poignee(), 0, nullptr, nullptr); }
    Echeance(const Echeance&) = delete;
    Echeance& operator=(const Echeance&) = delete;
    bool Atteinte() const { return atteinte_; }
    // Also between statements too short for SQLite to ask.
    bool Passee() const {
        if (std::chrono::steady_clock::now() >= echeance_) atteinte_ = true;
        return atteinte_;
    }

private:
    static int Depassee(void* moi) {
        auto* e = static_cast<Echeance*>(moi);
        return e->Passee() ? 1 : 0;
    }
    BaseSQLite& base_;
    std::chrono::steady_clock::time_point echeance_;
    mutable bool atteinte_ = false;
};

// Copies the rows of one table that read, and counts them.
class Copie {
public:
    Copie(BaseSQLite& ancien, BaseSQLite& nouveau, const std::string& table, std::string nom, const ProgressionReparation& progression)
        : ancien_(ancien), table_(table), nom_(std::move(nom)), progression_(progression) {
        const std::vector<std::string> lues = Colonnes(ancien, table);
        for (const std::string& c : Colonnes(nouveau, table))
            if (std::find(lues.begin(), lues.end(), c) != lues.end()) colonnes_.push_back(c);
        if (colonnes_.empty()) return;
        std::vector<std::string> marques;
        for (size_t i = 1; i <= colonnes_.size(); ++i) marques.push_back(std::to_string(i).insert(0, 1, '?'));
        ecrire_.emplace(nouveau, "INSERT INTO " + table + " (" + Joindre(colonnes_, ", ") + ") VALUES (" + Joindre(marques, ", ") + ")");
    }

    TableReparee Faire(std::chrono::seconds duree) {
        bilan_.table = nom_;
        if (colonnes_.empty()) return bilan_;
        Echeance echeance(ancien_, std::chrono::steady_clock::now() + duree);
        // The new file's own facts (its compatible version) stay its own.
        const std::string filtre = table_ == "meta" ? " WHERE cle <> 'version_compatible'" : "";
        const std::optional<int64_t> attendues = Valeur(ancien_, "SELECT count(*) FROM " + table_ + filtre);
        if (attendues) attendues_ = static_cast<long>(*attendues);
        const bool parRowid = table_ != "meta" && Valeur(ancien_, "SELECT count(*) FROM (SELECT rowid FROM " + table_ + " LIMIT 1)");
        if (parRowid)
            LireParRowid(echeance);
        else
            LireDUnTrait(filtre);
        // Unreadable rows are counted when the table still says how many it holds; else their number is unknown.
        if (attendues && *attendues >= bilan_.gardees + refusees_)
            bilan_.perdues = *attendues - bilan_.gardees;
        else
            bilan_.perdues = illisible_ ? std::nullopt : std::optional<long>(refusees_);
        bilan_.illisible = illisible_;
        bilan_.arretee = echeance.Atteinte();
        Dire();
        return bilan_;
    }

private:
    void Ecrire(const Instruction& ligne, int decalage) {
        for (size_t i = 0; i < colonnes_.size(); ++i)
            ecrire_->LierValeur(static_cast<int>(i + 1), ligne, static_cast<int>(i) + decalage);
        try {
            ecrire_->Executer();
            ++bilan_.gardees;
        } catch (const ErreurGenerale&) {
            ++refusees_;  // a row that no longer fits (a reference to a row lost before it), or one read twice
        }
        if ((bilan_.gardees + refusees_) % 256 == 0) Dire();
    }

    void Dire() const {
        if (progression_) progression_(nom_, bilan_.gardees + refusees_, attendues_);
    }

    // In order, to the first damage.
    void LireDUnTrait(const std::string& filtre) {
        try {
            Instruction lire(ancien_, "SELECT " + Joindre(colonnes_, ", ") + " FROM " + table_ + filtre);
            while (lire.Suivante()) Ecrire(lire, 0);
        } catch (const ErreurGenerale&) {
            illisible_ = true;
        }
    }

    // By rowid, reading on past damage, always forward: after a failure, the
    // first key from there on is looked for. When that key reads, its row is
    // the one that failed: it is lost and reading goes on after it. When no
    // key reads from there, the tree itself is damaged: the nearest point
    // past the damage where keys read again is looked for. So each row is
    // met at most twice, and a damage that keeps SQLite circling ends at the
    // table's time limit.
    void LireParRowid(const Echeance& echeance) {
        Instruction lire(ancien_, "SELECT rowid, " + Joindre(colonnes_, ", ") + " FROM " + table_ + " WHERE rowid >= ?1 ORDER BY rowid");
        Instruction sonde(ancien_, "SELECT rowid FROM " + table_ + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
        constexpr int64_t fin = std::numeric_limits<int64_t>::max();
        int64_t depuis = std::numeric_limits<int64_t>::min();
        while (!echeance.Passee()) {
            try {
                lire.Lier(1, depuis);
                while (lire.Suivante()) {
                    const int64_t rowid = lire.Entier(0);
                    // A damaged page can give rows out of order: each rowid is taken once, going forward only.
                    if (rowid < depuis) continue;
                    Ecrire(lire, 1);
                    if (rowid == fin) return;
                    depuis = rowid + 1;
                }
                return;
            } catch (const ErreurGenerale&) {
                illisible_ = true;
            }
            lire.Terminer();
            if (const std::optional<ProchaineCle> cle = Cle(sonde, depuis)) {
                if (!cle->rowid || *cle->rowid == fin) return;  // nothing after, or the last possible row lost
                depuis = *cle->rowid + 1;
                continue;
            }
            const std::optional<int64_t> reprise = Reprise(sonde, depuis, echeance);
            if (!reprise) return;
            const std::optional<ProchaineCle> cle = Cle(sonde, *reprise);
            if (!cle || !cle->rowid) return;
            depuis = *cle->rowid;
        }
    }

    // The first key at or after `point`: nothing when keys do not read from
    // there; a key of none when the table ends before.
    struct ProchaineCle {
        std::optional<int64_t> rowid;
    };
    static std::optional<ProchaineCle> Cle(Instruction& sonde, int64_t point) {
        try {
            sonde.Lier(1, point);
            ProchaineCle cle;
            if (sonde.Suivante()) cle.rowid = sonde.Entier(0);
            sonde.Terminer();
            if (cle.rowid && *cle.rowid < point) return std::nullopt;  // out of order: the tree is damaged there
            return cle;
        } catch (const ErreurGenerale&) {
            sonde.Terminer();
            return std::nullopt;
        }
    }

    // Past damage met from `depuis` on: the nearest point after it from
    // which keys read again; nothing when none does. Probes further and
    // further on until one reads, then back between the last two probes, so
    // that no sound row after the damage is skipped.
    static std::optional<int64_t> Reprise(Instruction& sonde, int64_t depuis, const Echeance& echeance) {
        auto lisible = [&](int64_t point) { return Cle(sonde, point).has_value(); };
        int64_t echec = depuis;  // reading from it fails
        for (int puissance = 0; puissance < 63 && !echeance.Passee(); ++puissance) {
            const int64_t pas = int64_t{1} << puissance;
            if (depuis > std::numeric_limits<int64_t>::max() - pas) break;
            int64_t reussite = depuis + pas;
            if (!lisible(reussite)) {
                echec = reussite;
                continue;
            }
            while (reussite - echec > 1) {
                const int64_t milieu = echec + (reussite - echec) / 2;
                (lisible(milieu) ? reussite : echec) = milieu;
            }
            return reussite;
        }
        return std::nullopt;
    }

    BaseSQLite& ancien_;
    const std::string table_, nom_;
    const ProgressionReparation& progression_;
    std::optional<long> attendues_;
    std::vector<std::string> colonnes_;
    std::optional<Instruction> ecrire_;
    TableReparee bilan_;
    long refusees_ = 0;
    bool illisible_ = false;
};

// A file cut short (a copy that stopped, a full disk) is grown back with
// zeros to the size its header declares: what it still holds then reads
// where SQLite expects it.
void CompleterALaTailleDeclaree(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    unsigned char entete[100] = {};
    if (!flux.read(reinterpret_cast<char*>(entete), sizeof entete)) return;
    flux.close();
    uint32_t page = (uint32_t{entete[16]} << 8) | entete[17];
    if (page == 1) page = 65536;
    const uint32_t pages = (uint32_t{entete[28]} << 24) | (uint32_t{entete[29]} << 16) | (uint32_t{entete[30]} << 8) | entete[31];
    if (page < 512 || (page & (page - 1)) != 0 || pages == 0) return;
    std::error_code erreur;
    const uintmax_t declaree = uintmax_t{page} * pages, taille = fs::file_size(chemin, erreur);
    if (!erreur && taille < declaree && declaree <= taille * 4 + (uintmax_t{64} << 20)) fs::resize_file(chemin, declaree, erreur);
}

// Removes a file and what SQLite may have left beside it.
void Effacer(const fs::path& chemin) {
    std::error_code ignoree;
    for (const char* suffixe : {"", "-journal", "-wal", "-shm"}) fs::remove(fs::path(chemin).concat(suffixe), ignoree);
}

}  // namespace

std::vector<std::string> RapportReparation::Lignes() const {
    std::vector<std::string> lignes;
    for (const TableReparee& t : tables) {
        std::string ligne = t.table + " : " + std::to_string(t.gardees) + " gardée(s), " +
                            (t.perdues ? std::to_string(*t.perdues) + " perdue(s)" : std::string("nombre de perdues inconnu"));
        if (t.arretee)
            ligne += " (lecture arrêtée : le dommage la faisait tourner sans fin ; ce qui s'était lu avant a été repris)";
        else if (t.illisible)
            ligne += " (lecture gênée par le dommage : ce qui se lit au-delà a été repris)";
        lignes.push_back(ligne + ".");
    }
    for (const std::string& piece : piecesAlterees)
        lignes.push_back("pièce altérée : " + piece + " : son contenu ne correspond plus à son empreinte SHA-256 (gardée telle qu'elle se lit).");
    return lignes;
}

bool RapportReparation::RienPerdu() const {
    return piecesAlterees.empty() &&
           std::all_of(tables.begin(), tables.end(), [](const TableReparee& t) { return t.perdues == 0 && !t.illisible; });
}

std::chrono::seconds DureeMaximaleDeLecture(uintmax_t octets) {
    // Far above what a sound table takes (a few seconds for a gigabyte) and well under what a person waits for.
    return std::chrono::seconds(20 + static_cast<int64_t>(octets / (8 << 20)));
}

RapportReparation ReparerSuivi(const std::string& source, const std::string& cible, const ProgressionReparation& progression) {
    std::error_code erreur;
    const fs::path cheminCible = CheminUTF8(cible);
    if (fs::exists(cheminCible, erreur))
        throw ErreurGenerale("« " + cible + " » existe déjà : la copie réparée va dans un fichier nouveau.",
                             GenreErreur::DestinationRefusee);
    if (!CommenceCommeSQLite(source))
        throw ErreurGenerale("Le fichier « " + source + " » n'est pas un suivi Velmora : rien ne peut en être repris.",
                             GenreErreur::SuiviRefuse);
    fs::path dossier = cheminCible.parent_path();
    if (dossier.empty()) dossier = ".";
    // Every scratch file of this repair is named after its target and this
    // process, beside the target: a repair killed before leaves files the
    // next one of the same target recognises and removes.
    std::string prefixe = cheminCible.filename().string();
    prefixe.insert(prefixe.begin(), '.');
    prefixe += ".reparation-";
    EffacerLesRestesDe(dossier, prefixe);
    // The copy read and the new suivi both go beside the target: said before anything is written when they cannot fit.
    const uintmax_t taille = fs::file_size(CheminUTF8(source), erreur);
    std::error_code erreurPlace;
    const fs::space_info place = fs::space(dossier, erreurPlace);
    if (!erreur && !erreurPlace && place.available < 2 * taille + (uintmax_t{4} << 20))
        throw ErreurGenerale("Le disque de « " + cible + " » n'a plus assez de place pour la réparation : il faut environ " +
                                 TailleAffichee(static_cast<int64_t>(2 * taille + (uintmax_t{4} << 20))) + " de libre, il en reste " +
                                 TailleAffichee(static_cast<int64_t>(place.available)) +
                                 ". Libérez de la place ou choisissez un autre disque ; rien n'a été écrit.",
                             GenreErreur::DisquePlein);
    const std::string nomDeTravail = prefixe + std::to_string(ProcessusCourant()) + "-" + Hasard();
    // The damaged file as it lies, read from a copy: no rollback journal
    // beside it is applied, and it stays untouched. What a WAL beside it
    // holds was committed: it comes along.
    const fs::path lecture = dossier / (nomDeTravail + ".lecture");
    struct Nettoyer {
        fs::path chemin;
        ~Nettoyer() { Effacer(chemin); }
    } nettoyer{lecture};
    fs::copy_file(CheminUTF8(source), lecture, erreur);
    if (erreur) {
        Effacer(lecture);
        if (!fs::exists(CheminUTF8(source)))
            throw ErreurGenerale("Impossible de lire le suivi « " + source + " » : " + RaisonSysteme(erreur) + ".", GenreErreur::SuiviAbsent);
        throw ErreurGenerale("Impossible d'écrire le suivi réparé « " + cible + " » dans son dossier : " + RaisonSysteme(erreur) +
                                 ". Rien n'a été écrit.",
                             erreur == std::errc::no_space_on_device ? GenreErreur::DisquePlein : GenreErreur::DestinationRefusee);
    }
    const fs::path wal = fs::path(CheminUTF8(source)).concat("-wal");
    if (fs::exists(wal, erreur) && fs::file_size(wal, erreur) > 0) fs::copy_file(wal, fs::path(lecture).concat("-wal"), erreur);
    CompleterALaTailleDeclaree(lecture);

    // The new suivi is made beside its place under a name of its own, and
    // takes that place only once complete: a command cut short leaves no
    // half-made suivi where the person asked for one.
    const fs::path temporaire = dossier / (nomDeTravail + ".tmp");
    RapportReparation rapport;
    try {
        try {
            Suivi neuf(temporaire.string());  // today's format, empty
        } catch (const ErreurGenerale& e) {
            throw ErreurGenerale("Impossible d'écrire le suivi réparé « " + cible + " » dans son dossier : " + e.what(),
                                 GenreErreur::DestinationRefusee);
        }
        {
            BaseSQLite ancien(lecture.string(), false, source);
            BaseSQLite nouveau(temporaire.string(), false, cible);
            // Rows are taken as they read; what refers to a row lost is mended or let go afterwards.
            nouveau.Executer("PRAGMA foreign_keys = OFF");
            Transaction transaction(nouveau);
            const std::chrono::seconds duree = DureeMaximaleDeLecture(fs::file_size(lecture, erreur));
            for (const auto& [table, nom] : Tables) rapport.tables.push_back(Copie(ancien, nouveau, table, nom, progression).Faire(duree));
            auto laisser = [&](size_t rang, const char* sql) {
                const long retirees = static_cast<long>(Instruction(nouveau, sql).Executer());
                rapport.tables[rang].gardees -= retirees;
                if (rapport.tables[rang].perdues) *rapport.tables[rang].perdues += retirees;
            };
            laisser(1, "DELETE FROM execution WHERE recherche NOT IN (SELECT id FROM recherche)");
            laisser(3, "DELETE FROM liste WHERE recherche NOT IN (SELECT id FROM recherche) OR offre NOT IN (SELECT id FROM offre)");
            laisser(4, "DELETE FROM offre_texte WHERE offre NOT IN (SELECT id FROM offre)");
            laisser(7, "DELETE FROM candidature WHERE offre IS NOT NULL AND offre NOT IN (SELECT id FROM offre)");
            // A piece's other owner column is NULL, which is NOT IN nothing: each test keeps to the column it owns.
            laisser(10, "DELETE FROM piece WHERE (candidature IS NOT NULL AND candidature NOT IN (SELECT id FROM candidature)) "
                        "OR (activite IS NOT NULL AND activite NOT IN (SELECT id FROM activite))");
            // A file older than the applications' table kept them as statuses: they become records, as
            // when it is opened. A newer file's lost application is lost, never made up from a status.
            if (!schema::GardeLesCandidatures(Valeur(ancien, "PRAGMA user_version").value_or(schema::Version)))
                nouveau.Executer(std::string(schema::CandidaturesDesStatuts));
            // An offer keeps its statuses and notes when the run that first saw it is lost.
            nouveau.Executer("UPDATE offre SET premiereExecution = NULL WHERE premiereExecution NOT IN (SELECT id FROM execution)");
            rapport.piecesAlterees = interne::PiecesAlterees(nouveau);
            // The full-text index, built anew from the rows kept.
            nouveau.Executer("INSERT INTO offre_mots (offre_mots) VALUES ('rebuild')");
            transaction.Valider();
        }
        if (fs::exists(cheminCible, erreur))
            throw ErreurGenerale("« " + cible + " » existe déjà : la copie réparée va dans un fichier nouveau.",
                                 GenreErreur::DestinationRefusee);
        fs::rename(temporaire, cheminCible, erreur);
        if (erreur)
            throw ErreurGenerale("Impossible d'écrire le suivi réparé « " + cible + " » : " + RaisonSysteme(erreur) + ".",
                                 GenreErreur::Fichier);
    } catch (const ErreurGenerale&) {
        Effacer(temporaire);
        throw;
    }
    return rapport;
}

}  // namespace velmora
