/*
 * Opens a path once for reading, then answers every question about it from the descriptor. The
 * constructor either holds an open file or throws, so Etat and Lire can rely on descripteur_. A
 * folder or a device may open without error on POSIX systems, so the caller has to look at Etat's
 * genre before it reads. Each Lire goes on where the one before stopped.
 */
#include "FichierLu.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "Erreur.h"
#include "Texte.h"

namespace velmora {

namespace {

#ifndef O_BINARY
// Where the platform lacks one of these flags, zero lets the open call name it with no effect.
constexpr int O_BINARY = 0;
#endif
#ifndef O_NONBLOCK
constexpr int O_NONBLOCK = 0;
#endif
#ifndef O_CLOEXEC
constexpr int O_CLOEXEC = 0;
#endif


}  // namespace

// Autre leaves the switch for the last return, which thus also covers a value outside the enum.
std::string_view EtatFichier::NomDuGenre() const {
    switch (genre) {
        case Ordinaire: return "un fichier";
        case Dossier: return "c'est un dossier";
        case Autre: break;
    }
    return "c'est un tube, un périphérique ou une prise";
}

FichierOuvert::FichierOuvert(const std::string& chemin) : chemin_(chemin) {
#ifdef _WIN32
    descripteur_ = ::_wopen(CheminUTF8(chemin).c_str(), _O_RDONLY | _O_BINARY);
#else
    descripteur_ = ::open(CheminUTF8(chemin).c_str(), O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (descripteur_ >= 0) return;
    // Kept at once, since the is_directory call below may change errno.
    const int numero = errno;
    std::error_code erreur;
    // Windows refuses to open a folder at all (EACCES): said as what it is.
    if (std::filesystem::is_directory(CheminUTF8(chemin), erreur))
        throw ErreurGenerale("« " + chemin + " » n'est pas un fichier ordinaire (c'est un dossier) : seul un fichier se joint. Rien n'a été joint.",
                             GenreErreur::Saisie);
    // A missing file is the person's input to correct (Saisie); other failures, such as denied
    // access, are the file's (Fichier).
    throw ErreurGenerale("Impossible de lire le fichier « " + chemin + " » (" + RaisonSysteme(numero) + ") : rien n'a été joint.",
                         numero == ENOENT ? GenreErreur::Saisie : GenreErreur::Fichier);
}

FichierOuvert::~FichierOuvert() {
    if (descripteur_ >= 0) ::close(descripteur_);
}

EtatFichier FichierOuvert::Etat() const {
    EtatFichier etat;
#ifdef _WIN32
    struct _stat64 infos {};
    // On failure the defaults go back: genre Autre, size and time 0, so the file does not pass for
    // an ordinary one.
    if (::_fstat64(descripteur_, &infos) != 0) return etat;
    etat.modifie = static_cast<int64_t>(infos.st_mtime) * 1000000000;
#else
    struct stat infos {};
    if (::fstat(descripteur_, &infos) != 0) return etat;
    // Seconds and nanoseconds in one figure: 2 s and 5 ns give 2000000005.
    etat.modifie = static_cast<int64_t>(infos.st_mtim.tv_sec) * 1000000000 + infos.st_mtim.tv_nsec;
#endif
    etat.genre = (infos.st_mode & S_IFMT) == S_IFREG ? EtatFichier::Ordinaire
                 : (infos.st_mode & S_IFMT) == S_IFDIR ? EtatFichier::Dossier
                                                       : EtatFichier::Autre;
    etat.taille = static_cast<int64_t>(infos.st_size);
    return etat;
}

std::string FichierOuvert::Lire(size_t plafond) {
    std::string contenu;
    char tampon[1 << 16];
    while (contenu.size() < plafond) {
        // Never asks for more than is left under the cap: with plafond 100000, at most 65536
        // bytes, then 34464 after a full first read.
        const auto lus = ::read(descripteur_, tampon, static_cast<unsigned>(std::min(sizeof tampon, plafond - contenu.size())));
        // End of file: the result is then shorter than plafond. A result of exactly plafond bytes
        // does not tell whether more follows.
        if (lus == 0) break;
        if (lus < 0) {
            // A signal interrupted the call before it read anything, so it is simply made again.
            if (errno == EINTR) continue;
            const int numero = errno;
            throw ErreurGenerale("Impossible de lire le fichier « " + chemin_ + " » (" + RaisonSysteme(numero) + ") : rien n'a été joint.",
                                 GenreErreur::Fichier);
        }
        contenu.append(tampon, static_cast<size_t>(lus));
    }
    return contenu;
}

}  // namespace velmora
