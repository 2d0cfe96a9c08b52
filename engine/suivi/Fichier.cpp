// The suivi's file: what it must be before SQLite opens it, its identity
// and version, the check before the first write, and a copy of it.
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "Interne.h"
#include "SchemaSuivi.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace {

// --- The file's first 100 bytes, read before SQLite touches it -----------------

enum class EtatFichier { Absent, Vide, Suivi };

uint32_t EntierGrandBoutiste(const unsigned char* octets) {
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | static_cast<uint32_t>(octets[3]);
}

// Raises for a file that is not a suivi (a newer suivi is judged once open:
// its meta table says which versions can use it).
EtatFichier ExaminerFichier(const std::string& chemin) {
    std::error_code erreur;
    const std::filesystem::path fichier = CheminUTF8(chemin);
    const auto etat = std::filesystem::status(fichier, erreur);
    if (!std::filesystem::exists(etat)) return EtatFichier::Absent;
    if (!std::filesystem::is_regular_file(etat))
        throw ErreurGenerale("« " + chemin + " » n'est pas un fichier : ce ne peut pas être un suivi Velmora.",
                             GenreErreur::SuiviRefuse);
    std::ifstream flux(fichier, std::ios::binary);
    if (!flux) throw ErreurGenerale("Impossible de lire le fichier " + Guillemets(chemin) + ".", GenreErreur::Suivi);
    unsigned char entete[100] = {};
    flux.read(reinterpret_cast<char*>(entete), sizeof entete);
    const std::streamsize lus = flux.gcount();
    if (lus == 0) return EtatFichier::Vide;
    static constexpr char magique[] = "SQLite format 3";
    if (lus < static_cast<std::streamsize>(sizeof entete) || std::memcmp(entete, magique, sizeof magique) != 0 ||
        EntierGrandBoutiste(entete + 68) != Suivi::IdentifiantApplication)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " n'est pas un suivi Velmora : il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    return EtatFichier::Suivi;
}

std::string MessagePlusRecent(const std::string& chemin) {
    return "Le suivi " + Guillemets(chemin) +
           " a été enregistré par une version plus récente de Velmora : mettez Velmora à jour pour l'ouvrir. "
           "Il n'a pas été modifié.";
}

}  // namespace

void EffacerSuiviCree(const std::string& chemin) {
    std::error_code ignoree;
    std::filesystem::remove(CheminUTF8(chemin), ignoree);
    std::filesystem::remove(CheminUTF8(chemin + "-journal"), ignoree);
}

bool CommenceCommeSQLite(const std::string& chemin) {
    std::ifstream flux(CheminUTF8(chemin), std::ios::binary);
    char entete[16] = {};
    return flux.read(entete, sizeof entete) && std::memcmp(entete, "SQLite format 3", sizeof entete) == 0;
}

void RefuserExportSurUnSuivi(const std::string& chemin) {
    if (CommenceCommeSQLite(chemin))
        throw ErreurGenerale("« " + chemin + " » est un suivi Velmora : l'export ne le remplace pas.", GenreErreur::DestinationRefusee);
}

void RefuserFichierDeTravail(const std::string& chemin, const std::string& suivi) {
    for (std::string_view suffixe : SuffixesDeTravail) {
        if (!chemin.ends_with(suffixe)) continue;
        const std::string prefixe = chemin.substr(0, chemin.size() - suffixe.size());
        std::error_code erreur;
        const bool deCeSuivi = !suivi.empty() && std::filesystem::weakly_canonical(CheminUTF8(prefixe), erreur) ==
                                                     std::filesystem::weakly_canonical(CheminUTF8(suivi), erreur);
        if (deCeSuivi || CommenceCommeSQLite(prefixe))
            throw ErreurGenerale("« " + chemin + " » est le nom d'un fichier de travail du suivi « " + prefixe +
                                     " » : l'export ne le prend pas (choisissez un autre nom).",
                                 GenreErreur::DestinationRefusee);
    }
}

std::string VersionSQLite() { return sqlite3_libversion(); }

Suivi::Suivi(const std::string& chemin, OptionsSuivi options) : chemin_(chemin) {
    const EtatFichier etat = ExaminerFichier(chemin);
    // Only what records a run, or makes a new suivi, turns a missing or empty file into one.
    if (etat == EtatFichier::Absent && !options.creer)
        throw ErreurGenerale("Le suivi " + Guillemets(chemin) + " n'existe pas.", GenreErreur::SuiviAbsent);
    if (etat == EtatFichier::Vide && !options.creer)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " est vide : ce n'est pas un suivi Velmora. Il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    std::error_code erreur;
    const bool journal = std::filesystem::exists(CheminUTF8(chemin + "-journal"), erreur);
    try {
        Ouvrir(options, etat == EtatFichier::Absent);
    } catch (const ErreurGenerale&) {
        // A suivi this command set out to create and could not is not left behind, empty or half made.
        if (etat == EtatFichier::Absent) {
            etat_.reset();
            EffacerSuiviCree(chemin);
        }
        throw;
    }
    // A journal beside the file that SQLite applied (and removed) on opening
    // was left by a write cut short: if it was not this file's, the file now
    // says so. One still there belongs to another program's write under way.
    if (journal && !std::filesystem::exists(CheminUTF8(chemin + "-journal"), erreur)) etat_->base.VerifierIntegrite("integrity_check");
    if (options.pourEcrire) VerifierEcriture();
}

void Suivi::Ouvrir(const OptionsSuivi& options, bool creer) {
    etat_ = std::make_unique<Etat>(chemin_, creer);
    BaseSQLite& base = etat_->base;
    const std::string& chemin = chemin_;
    OptionsBase reglage;
    reglage.attente = options.attente;
    reglage.cacheKo = -CacheOrdinaire;
    reglage.pagesMax = options.pagesMax;
    base.Configurer(reglage);
    base.LimiterLaVerificationEntiere(options.verificationEntiere);
    // Read again through SQLite, which may first have rolled back a run cut short.
    const int64_t application = base.PragmaEntier("application_id");
    const int64_t version = base.PragmaEntier("user_version");
    const bool vierge = application == 0 && version == 0 && base.PragmaEntier("page_count") <= 1 &&
                        base.PragmaEntier("schema_version") == 0;
    if (!vierge && application != IdentifiantApplication)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " n'est pas un suivi Velmora : il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    // Fields of the file, checked before anything uses them: every suivi has
    // a version from 1 on (the same step writes it and the identifier).
    if (!vierge && schema::Juger(version) == schema::EtatVersion::Invalide)
        throw ErreurGenerale("Le suivi " + Guillemets(chemin) + " est endommagé : son numéro de version (" + std::to_string(version) +
                                 ") n'a pas de sens. Il n'a pas été modifié ; « velmora-cli reparer » ou « Réparer une copie… » "
                                 "en font un nouveau suivi avec ce qui se lit encore.",
                             GenreErreur::SuiviEndommage);
    // A version this program knows may still say that a newer one changed the format.
    if (schema::VersionCompatibleDuFichier(base, version) > Version)
        throw ErreurGenerale(MessagePlusRecent(chemin), GenreErreur::SuiviRefuse);
    if (vierge) base.PreparerNouveau(reglage);
    if (vierge || schema::Juger(version) == schema::EtatVersion::Ancienne) {
        try {
            schema::Migrer(base, version);
        } catch (const ErreurGenerale& e) {
            // A file that cannot be written (read-only, or on a full disk) is
            // still read: brought up to date in a private copy, and read there.
            if (vierge || (e.Genre() != GenreErreur::SuiviLectureSeule && e.Genre() != GenreErreur::DisquePlein)) throw;
            LireParUneCopie(e);
        }
    }
    etat_->finVisite = FinVisiteLue(etat_->base);
}

void Suivi::LireParUneCopie(const ErreurGenerale& raison) {
    BaseSQLite copie = etat_->base.CopieDeTravail();
    schema::Migrer(copie, copie.PragmaEntier("user_version"));
    // Nothing is written to the copy: it is the file as it was, read in this
    // version. A write is refused as the file refused the upgrade (read-only,
    // a folder closed to the journal), or, on a full disk, in words that say why.
    copie.InterdireLEcriture(raison.Genre() != GenreErreur::DisquePlein
                                 ? raison
                                 : ErreurGenerale("Le suivi " + Guillemets(chemin_) +
                                                      " vient d'une version précédente de Velmora et doit être mis à jour "
                                                      "avant d'être modifié, mais le disque est plein : il peut être lu, "
                                                      "rien n'y a été enregistré. Faites de la place, puis recommencez.",
                                                  GenreErreur::DisquePlein));
    etat_->base = std::move(copie);
}

Suivi::~Suivi() = default;
Suivi::Suivi(Suivi&&) noexcept = default;
Suivi& Suivi::operator=(Suivi&&) noexcept = default;

void Suivi::VerifierEcriture() {
    if (etat_->base.LectureSeule())
        throw ErreurGenerale("Le suivi " + Guillemets(chemin_) + " est en lecture seule : rien n'y a été enregistré.",
                             GenreErreur::SuiviLectureSeule);
    // A write rolled back: the write lock taken, the file sound, and a
    // journal made beside it (its folder must allow that), then nothing kept.
    Transaction transaction(etat_->base);
    etat_->base.Executer("INSERT INTO meta (cle, valeur) VALUES ('essai', '') ON CONFLICT (cle) DO UPDATE SET valeur = ''");
}

int64_t Suivi::VersionDesDonnees() { return etat_->base.PragmaEntier("data_version"); }

bool Suivi::Present() const {
    std::error_code erreur;
    return std::filesystem::is_regular_file(CheminUTF8(chemin_), erreur);
}

void Suivi::EnregistrerSous(const std::string& chemin) {
    etat_->base.Copier(chemin);
}

}  // namespace velmora
