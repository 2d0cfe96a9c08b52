#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs a shell command line and collects what it wrote and its exit status.
struct ResultatCommande {
    int statut = -1;
    std::string sortie;
    std::string erreurs;
};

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
    r.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    r.sortie = LireTout(base.string() + ".out");
    r.erreurs = LireTout(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return r;
}

inline std::string Cli() { return std::string("'") + VELMORA_CLI + "'"; }
inline std::string Fixture(const std::string& nom) { return std::string("'") + VELMORA_FIXTURES + "/" + nom + "'"; }
