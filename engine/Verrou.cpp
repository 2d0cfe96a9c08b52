/*
 * Takes an exclusive lock without waiting and tells a lock held elsewhere from a file that cannot
 * be used. The open handle or descriptor carries the lock and doubles as the held state that Tenu
 * reads. Prendre stores it only once the lock is won, closing it on the other paths; Relacher
 * gives it up and removes the file, as does the destructor.
 */
#include "Verrou.h"

#include <cerrno>
#include <filesystem>

#include "Erreur.h"
#include "Texte.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

VerrouExclusif::~VerrouExclusif() { Relacher(); }

#ifdef _WIN32

bool VerrouExclusif::Tenu() const { return poignee_ != nullptr; }

VerrouExclusif::Issue VerrouExclusif::Prendre(const std::string& chemin) {
    // A lock already held is kept without looking at `chemin`; call Relacher before taking another
    // file.
    if (Tenu()) return Issue::Pris;
    const std::filesystem::path nom = CheminUTF8(chemin);
    // Full sharing lets rivals open the file too, so the contest is settled by the lock, not by
    // the opening; delete sharing lets Relacher remove it while others have it open.
    HANDLE h = CreateFileW(nom.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        raison_ = "le fichier « " + chemin + " » ne peut pas être créé (erreur système n° " + std::to_string(GetLastError()) + ")";
        return Issue::Impossible;
    }
    // Zeroed offset: the lock covers one byte from position 0, and Relacher must unlock that same
    // range.
    OVERLAPPED position{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &position)) {
        // Read before CloseHandle, which may change it.
        const DWORD erreur = GetLastError();
        CloseHandle(h);
        if (erreur == ERROR_LOCK_VIOLATION || erreur == ERROR_IO_PENDING) return Issue::Ailleurs;
        raison_ = "le fichier « " + chemin + " » ne peut pas être verrouillé (erreur système n° " + std::to_string(erreur) + ")";
        return Issue::Impossible;
    }
    poignee_ = h;
    chemin_ = chemin;
    return Issue::Pris;
}

void VerrouExclusif::Relacher() {
    if (!Tenu()) return;
    OVERLAPPED position{};
    UnlockFileEx(static_cast<HANDLE>(poignee_), 0, 1, 0, &position);
    CloseHandle(static_cast<HANDLE>(poignee_));
    poignee_ = nullptr;
    // Another holder may have it open already: then it stays, which is harmless.
    DeleteFileW(CheminUTF8(chemin_).c_str());
}

#else

bool VerrouExclusif::Tenu() const { return descripteur_ >= 0; }

VerrouExclusif::Issue VerrouExclusif::Prendre(const std::string& chemin) {
    if (Tenu()) return Issue::Pris;
    // Another turn is taken only when the locked file lost its name meanwhile.
    for (int essai = 0; essai < 5; ++essai) {
        // O_CLOEXEC matters because a flock belongs to the open file: a program started by this
        // process would otherwise inherit it and keep the lock alive.
        const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            raison_ = "le fichier « " + chemin + " » ne peut pas être créé : " + RaisonSysteme(errno);
            return Issue::Impossible;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int erreur = errno;
            ::close(fd);
            if (erreur == EWOULDBLOCK) return Issue::Ailleurs;
            raison_ = "le fichier « " + chemin + " » ne peut pas être verrouillé : " + RaisonSysteme(erreur);
            return Issue::Impossible;
        }
        // The file locked must still be the one of that name: a holder that
        // let go removes it, and the name may now be another file's.
        struct stat tenu {}, nomme {};
        // Say A holds inode 10 and B opens it; A unlinks and closes, then B locks inode 10 while
        // the name is gone or leads to inode 11. B would hold a lock nobody else meets, so it
        // closes and retries.
        if (::fstat(fd, &tenu) == 0 && ::stat(chemin.c_str(), &nomme) == 0 && tenu.st_dev == nomme.st_dev && tenu.st_ino == nomme.st_ino) {
            descripteur_ = fd;
            chemin_ = chemin;
            return Issue::Pris;
        }
        ::close(fd);
    }
    // Five lost races in a row are reported as held elsewhere.
    return Issue::Ailleurs;
}

void VerrouExclusif::Relacher() {
    if (!Tenu()) return;
    ::unlink(chemin_.c_str());  // while still held: whoever opens the name next makes a new file
    ::close(descripteur_);
    // Makes a second call, such as the destructor's, return early instead of closing a number
    // since reused.
    descripteur_ = -1;
}

#endif

}  // namespace velmora
