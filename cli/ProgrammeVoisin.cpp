/*
 * Runs a program that sits in the folder of the current executable, waits for its end and turns
 * that end into one int. Dossier gives the folder, then the program's path and the arguments
 * become a null-terminated argv. Windows hands a child one command line rather than an array, so
 * there each argument is first widened and quoted; elsewhere posix_spawn takes the array as it is.
 */
#include "ProgrammeVoisin.h"

#include <filesystem>
#include <iostream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
// The first call counts the UTF-16 units, the second fills a string of that size; an empty text
// gives 0 and an empty result.
std::wstring Large(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring large(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), large.data(), n);
    return large;
}

// One argument as the C runtime of the program started splits its command line back:
// in quotes, a quote escaped, the backslashes before a quote doubled.
std::wstring EntreGuillemets(const std::wstring& argument) {
    std::wstring resultat = L"\"";
    size_t barres = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++barres;
            continue;
        }
        // For the argument a\"b, barres is 1 at the quote, so 2 * 1 + 1 = 3 backslashes go out:
        // two read back as one, the third escapes the quote. Before any other character they stay
        // as they were.
        resultat.append(c == L'"' ? 2 * barres + 1 : barres, L'\\');
        barres = 0;
        resultat += c;
    }
    resultat.append(2 * barres, L'\\');
    return resultat + L"\"";
}

std::filesystem::path Dossier() {
    std::wstring chemin(32768, L'\0');
    chemin.resize(GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size())));
    return std::filesystem::path(chemin).parent_path();
}
#else
std::filesystem::path Dossier() {
    std::error_code erreur;
    return std::filesystem::read_symlink("/proc/self/exe", erreur).parent_path();
}
#endif

}  // namespace

int LancerProgrammeVoisin(const std::string& nom, const std::vector<std::string>& arguments, const std::string& siArret) {
#ifdef _WIN32
    const std::filesystem::path programme = Dossier() / (Large(nom) + L".exe");
    std::vector<std::wstring> larges = {EntreGuillemets(programme.wstring())};
    for (const std::string& a : arguments) larges.push_back(EntreGuillemets(Large(a)));
    std::vector<const wchar_t*> argv;
    // Pointers are taken once larges is full, since growing it could move the strings.
    for (const std::wstring& a : larges) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const intptr_t code = _wspawnv(_P_WAIT, programme.wstring().c_str(), argv.data());
    if (code == -1) {
        std::cerr << "Impossible de lancer " << nom << ".exe, installé avec velmora-cli : réinstallez Velmora.\n";
        return -1;
    }
    // An end the program did not choose (out of memory, killed): its own codes are small.
    if (code < 0 || code > 255) {
        std::cerr << siArret << '\n';
        return -1;
    }
    return static_cast<int>(code);
#else
    const std::string programme = (Dossier() / nom).string();
    std::vector<std::string> tous = {programme};
    tous.insert(tous.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : tous) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, programme.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::cerr << "Impossible de lancer " << programme << ", installé avec velmora-cli : réinstallez Velmora.\n";
        return -1;
    }
    int etat = 0;
    // A signal can interrupt the wait (EINTR) while the child still runs; the loop then waits
    // again.
    while (waitpid(pid, &etat, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(etat)) return WEXITSTATUS(etat);
    // Killed (out of memory, a signal): it wrote nothing under the final name, and says nothing itself.
    std::cerr << siArret << '\n';
    return -1;
#endif
}
