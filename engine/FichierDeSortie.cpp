/*
 * Replaces a target file in one move, so that its readers find either the old content or the whole
 * new one. The constructor does the refusals, follows a link to the real file, clears stale
 * scratch files and opens a new one; Ecrire appends to it, and Valider gives it the target's
 * place. An empty temporaire_ beside an open descripteur_ means that the scratch file has no name
 * yet, which Valider must settle before it renames. Valider ends the object's use: it closes the
 * descriptor, and without it the destructor drops what was written.
 */
#include "FichierDeSortie.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "Erreur.h"
#include "Processus.h"
#include "Suivi.h"
#include "Texte.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

#ifndef O_BINARY
constexpr int O_BINARY = 0;
#endif

// Twelve characters drawn from 36: sizeof counts the closing NUL, hence the - 1.
std::string NomAuHasard() {
    static constexpr char lettres[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device aleas;
    std::string nom;
    for (int i = 0; i < 12; ++i) nom.push_back(lettres[aleas() % (sizeof lettres - 1)]);
    return nom;
}

// Creates `chemin` for writing, failing when it exists.
int CreerExclusif(const fs::path& chemin) {
#ifdef _WIN32
    return ::_wopen(chemin.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
#endif
}

// "Impossible d'écrire le fichier : F (le disque est plein)." in French
// whatever the machine's language, with the kind that says what to do.
ErreurGenerale Echec(const std::string& chemin, int numero) {
    return ErreurGenerale("Impossible d'écrire le fichier : " + chemin + " (" + RaisonSysteme(numero) + ").", GenreSysteme(numero));
}

// Filesystem errors may carry the platform's own codes, so the kind is chosen from the portable
// condition; a code with no portable equivalent counts as Fichier.
ErreurGenerale Echec(const std::string& chemin, const std::error_code& erreur) {
    const std::error_condition condition = erreur.default_error_condition();
    return ErreurGenerale("Impossible d'écrire le fichier : " + chemin + " (" + RaisonSysteme(erreur) + ").",
                          condition.category() == std::generic_category() ? GenreSysteme(condition.value()) : GenreErreur::Fichier);
}

}  // namespace

FichierDeSortie::FichierDeSortie(const std::string& chemin, const std::string& suiviOuvert)
    : chemin_(chemin), cible_(CheminUTF8(chemin)) {
    RefuserFichierDeTravail(chemin_, suiviOuvert);
    if (!suiviOuvert.empty()) RefuserFichierDeTravail(chemin_);
    std::error_code memeErreur;
    // Compares the files themselves, so another spelling or a hard link to the open suivi is
    // caught too. A target that does not exist yet only fills memeErreur and passes.
    if (!suiviOuvert.empty() && fs::equivalent(cible_, CheminUTF8(suiviOuvert), memeErreur))
        throw ErreurGenerale("« " + chemin_ + " » est un suivi Velmora : l'export ne le remplace pas.", GenreErreur::DestinationRefusee);
    std::error_code erreur;
    const fs::file_status etat = fs::status(cible_, erreur);  // follows links
    if (fs::exists(etat)) {
        if (!fs::is_regular_file(etat))
            throw ErreurGenerale("La cible n'est pas un fichier ordinaire : " + chemin_, GenreErreur::Fichier);
        RefuserExportSurUnSuivi(chemin_);
        // From here on cible_ is the real file: the scratch file goes into its folder and the
        // rename leaves the link alone.
        cible_ = fs::canonical(cible_, erreur);
        if (erreur) throw Echec(chemin_, erreur);
        modeExistant_ = true;
        mode_ = static_cast<unsigned>(etat.permissions() & fs::perms::mask);
    } else if (fs::is_symlink(fs::symlink_status(cible_, erreur))) {
        // status() follows the link and finds nothing, so only symlink_status() sees it; going on
        // would replace the link itself.
        throw ErreurGenerale("La cible est un lien symbolique qui ne mène à aucun fichier : " + chemin_, GenreErreur::Fichier);
    }
    // A bare "rapport.txt" has an empty parent path, which cannot be opened as a folder.
    fs::path dossier = cible_.parent_path();
    if (dossier.empty()) dossier = ".";
    EffacerLesRestesDe(dossier, PrefixeTemporaire());
#ifdef O_TMPFILE
    // A file without a name until it is complete: a command killed meanwhile leaves nothing behind.
    descripteur_ = ::open(dossier.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Leaves temporaire_ empty, which sends Valider through linkat. A failure here, as on a
    // filesystem without unnamed files, falls through to a named scratch file.
    if (descripteur_ >= 0) return;
#endif
    // Only a name already taken is worth another try; any other error, such as a folder without
    // write permission, stops at once and leaves its errno for the message.
    for (int essai = 0; essai < 100 && descripteur_ < 0; ++essai) {
        temporaire_ = NomTemporaire();
        descripteur_ = CreerExclusif(temporaire_);
        if (descripteur_ < 0 && errno != EEXIST) break;
    }
    if (descripteur_ < 0) {
        const int numero = errno;
        throw ErreurGenerale("Impossible d'écrire dans le dossier de " + chemin_ + " : " + RaisonSysteme(numero) + ".",
                             GenreSysteme(numero));
    }
}

// ".rapport.txt.": what the scratch files of this target start with.
std::string FichierDeSortie::PrefixeTemporaire() const {
    std::string prefixe = cible_.filename().string();
    prefixe.insert(prefixe.begin(), '.');
    return prefixe + ".";
}

// ".rapport.txt.4242-k3x9….tmp", beside the target: the process's number tells the next write whether it is stale.
fs::path FichierDeSortie::NomTemporaire() const {
    // The same folder as the target keeps both on one filesystem, which a rename needs.
    fs::path dossier = cible_.parent_path();
    if (dossier.empty()) dossier = ".";
    return dossier / CheminUTF8(PrefixeTemporaire() + std::to_string(ProcessusCourant()) + "-" + NomAuHasard() + ".tmp");
}

// After a successful Valider both members are reset and nothing happens here; otherwise the
// scratch file goes and the target stays as it was.
FichierDeSortie::~FichierDeSortie() {
    if (descripteur_ >= 0) ::close(descripteur_);
    if (!temporaire_.empty()) {
        std::error_code ignore;
        fs::remove(temporaire_, ignore);
    }
}

void FichierDeSortie::Ecrire(std::string_view morceau) {
    while (!morceau.empty()) {
        // At most 1 MiB per call, and the system may take less: 2.5 MiB needs at least three
        // turns. An empty piece writes nothing.
        const auto ecrits = ::write(descripteur_, morceau.data(), static_cast<unsigned>(std::min<size_t>(morceau.size(), 1 << 20)));
        if (ecrits <= 0) throw Echec(chemin_, ecrits < 0 ? errno : ENOSPC);
        morceau.remove_prefix(static_cast<size_t>(ecrits));
    }
}

void FichierDeSortie::Valider() {
#ifndef _WIN32
    // Done while the file is still out of place, so the target never shows up with other
    // permission bits. A new target keeps those it was created with.
    if (modeExistant_ && ::fchmod(descripteur_, static_cast<mode_t>(mode_)) != 0) throw Echec(chemin_, errno);
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    if (::fsync(descripteur_) != 0) throw Echec(chemin_, errno);
#endif
#ifdef O_TMPFILE
    if (temporaire_.empty()) {
        // The written file gets a name beside its target, then takes the target's place.
        const std::string anonyme = "/proc/self/fd/" + std::to_string(descripteur_);
        // linkat never replaces an existing file, so it cannot take the target's name directly; a
        // taken scratch name just draws another.
        for (int essai = 0; essai < 100 && temporaire_.empty(); ++essai) {
            const fs::path nom = NomTemporaire();
            if (::linkat(AT_FDCWD, anonyme.c_str(), AT_FDCWD, nom.c_str(), AT_SYMLINK_FOLLOW) == 0) temporaire_ = nom;
            else if (errno != EEXIST) throw Echec(chemin_, errno);
        }
        if (temporaire_.empty()) throw Echec(chemin_, EEXIST);
    }
#endif
    // Forgotten before close, so that the destructor does not close the same number again when
    // this throws.
    const int descripteur = descripteur_;
    descripteur_ = -1;
    if (::close(descripteur) != 0) throw Echec(chemin_, errno);
    std::error_code erreur;
    fs::rename(temporaire_, cible_, erreur);
    if (erreur) throw Echec(chemin_, erreur);
    // Cleared only once the rename succeeded; until then the destructor still removes the scratch
    // file.
    temporaire_.clear();
}

}  // namespace velmora
