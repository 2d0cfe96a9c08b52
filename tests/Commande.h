/*
 * Runs external programs for the tests and hands back their exit status and both output streams,
 * read from temporary files. Executer gives a whole line to the shell and blocks until it ends,
 * while Processus spawns a program directly, so that a test can signal it as it runs and then
 * collect the same kind of result through Attendre. Both put the test's own pid in the file names,
 * so test programs running side by side keep their files apart.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <fcntl.h>

// Runs a shell command line and collects what it wrote and its exit status.
struct ResultatCommande {
    // Stays -1 when nothing ran or the process ended on a signal, a value no real exit code (0 to
    // 255) can take.
    int statut = -1;
    std::string sortie;
    std::string erreurs;
};

// A file that can't be opened reads as an empty string.
inline std::string LireTout(const std::filesystem::path& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

inline ResultatCommande Executer(const std::string& ligne) {
    namespace fs = std::filesystem;
    static int compteur = 0;
    fs::path base = fs::temp_directory_path() /
                    ("velmora-cmd-" + std::to_string(::getpid()) + "-" + std::to_string(++compteur));
    std::string complete = ligne + " > '" + base.string() + ".out' 2> '" + base.string() + ".err'";
    int brut = std::system(complete.c_str());
    ResultatCommande r;
    // The raw status packs more than the exit code: on Linux, exit 3 arrives as 768 and has to be
    // unpacked.
    r.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    r.sortie = LireTout(base.string() + ".out");
    r.erreurs = LireTout(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return r;
}

// A program started in the background, its output going to files.
class Processus {
public:
    // The first argument must be present and be the program's path: posix_spawn searches no PATH,
    // and no shell removes quotes. A failed start throws nothing and shows through Demarre.
    explicit Processus(const std::vector<std::string>& arguments) {
        base_ = std::filesystem::temp_directory_path() / ("velmora-proc-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(reinterpret_cast<uintptr_t>(this)));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input is empty, so a child that reads it gets end of file instead of waiting on
        // the terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (base_.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (base_.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child still running is stopped and reaped, never left behind.
    ~Processus() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        std::filesystem::remove(base_.string() + ".out");
        std::filesystem::remove(base_.string() + ".err");
    }
    Processus(const Processus&) = delete;
    Processus& operator=(const Processus&) = delete;

    bool Demarre() const { return pid_ > 0; }
    // Never signals a pid <= 0, which would reach a whole process group or every process.
    void Signaler(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    ResultatCommande Attendre() {
        ResultatCommande r;
        if (pid_ <= 0) return r;
        int brut = 0;
        ::waitpid(pid_, &brut, 0);
        // The pid is reaped and may be reused by the system, so it is forgotten here: later
        // signals do nothing, the destructor returns at once and a second Attendre gives the
        // default result.
        pid_ = -1;
        r.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
        r.sortie = LireTout(base_.string() + ".out");
        r.erreurs = LireTout(base_.string() + ".err");
        std::filesystem::remove(base_.string() + ".out");
        std::filesystem::remove(base_.string() + ".err");
        return r;
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path base_;
};

// Quoted for the shell line of Executer; Processus would take the quotes as part of the path.
inline std::string Cli() { return std::string("'") + VELMORA_CLI + "'"; }
inline std::string Fixture(const std::string& nom) { return std::string("'") + VELMORA_FIXTURES + "/" + nom + "'"; }
