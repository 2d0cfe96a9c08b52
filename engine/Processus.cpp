/*
 * Asks the system whether a process number is still in use, and sweeps one folder, deleting the
 * entries whose name carries a number that no longer is.
 */
#include "Processus.h"

#include <charconv>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <cerrno>
#include <unistd.h>
#endif

namespace velmora {

namespace fs = std::filesystem;

int64_t ProcessusCourant() {
#ifdef _WIN32
    return static_cast<int64_t>(::GetCurrentProcessId());
#else
    return static_cast<int64_t>(::getpid());
#endif
}

bool ProcessusVivant(int64_t numero) {
    // To kill(), zero or a negative number means a process group, and a larger one would not
    // survive the cast to pid_t.
    if (numero <= 0 || numero > INT32_MAX) return false;
    if (numero == ProcessusCourant()) return true;
#ifdef _WIN32
    HANDLE processus = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(numero));
    if (!processus) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once its process ends, so a zero wait that times out means it
    // still runs.
    const bool vivant = ::WaitForSingleObject(processus, 0) == WAIT_TIMEOUT;
    ::CloseHandle(processus);
    return vivant;
#else
    // Signal 0 delivers nothing and only checks existence; EPERM means the process exists under
    // another user.
    return ::kill(static_cast<pid_t>(numero), 0) == 0 || errno == EPERM;
#endif
}

void EffacerLesRestesDe(const fs::path& dossier, const std::string& prefixe) {
    std::error_code erreur;
    fs::directory_iterator it(dossier.empty() ? fs::path(".") : dossier, erreur);
    if (erreur) return;
    for (; it != fs::directory_iterator(); it.increment(erreur)) {
        if (erreur) return;
        const std::string nom = it->path().filename().string();
        if (!nom.starts_with(prefixe)) continue;
        int64_t numero = 0;
        const char* debut = nom.data() + prefixe.size();
        const auto [fin, ec] = std::from_chars(debut, nom.data() + nom.size(), numero);
        const bool finDuNom = fin == nom.data() + nom.size();
        // With prefix "t-", "t-12.tmp" gives 12 and stops at ".", so it goes if 12 is dead;
        // "t-12x" stays.
        if (ec != std::errc() || fin == debut || (!finDuNom && *fin != '.' && *fin != '-') || ProcessusVivant(numero))
            continue;
        std::error_code ignoree;
        fs::remove_all(it->path(), ignoree);
    }
}

}  // namespace velmora
