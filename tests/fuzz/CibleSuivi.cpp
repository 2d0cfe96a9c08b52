// The fields of a suivi that come from the file itself: its version and the
// settings of its meta table, any values at all. Opening and reading such a
// file raises ErreurGenerale or works; anything else is a fault.
#include "CibleFuzz.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "BaseSQLite.h"
#include "Suivi.h"

namespace velmora::fuzz {

namespace {

namespace fs = std::filesystem;

// A folder of this process, removed when it ends.
struct DossierDeTravail {
    fs::path chemin = fs::temp_directory_path() / ("velmora-fuzz-suivi-" + std::to_string(::getpid()));
    DossierDeTravail() { fs::create_directories(chemin); }
    ~DossierDeTravail() {
        std::error_code ignoree;
        fs::remove_all(chemin, ignoree);
    }
};

const fs::path& Dossier() {
    static const DossierDeTravail dossier;
    return dossier.chemin;
}

// A new suivi's bytes, made once.
const std::string& Modele() {
    static const std::string octets = [] {
        const fs::path chemin = Dossier() / "modele.velmora";
        fs::remove(chemin);
        { Suivi creation(chemin.string()); }
        std::ifstream flux(chemin, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(flux), {}};
    }();
    return octets;
}

}  // namespace

// The input: four bytes of user_version (big-endian), then lines
// "key<TAB>value" written into the meta table.
void EnteteDuSuivi(std::string_view entree) {
    const fs::path chemin = Dossier() / "essai.velmora";
    std::error_code ignoree;
    fs::remove(chemin.string() + "-journal", ignoree);
    { std::ofstream(chemin, std::ios::binary | std::ios::trunc) << Modele(); }
    try {
        BaseSQLite base(chemin.string(), false, "essai");
        if (entree.size() >= 4) {
            uint32_t version = 0;
            for (int i = 0; i < 4; ++i) version = version << 8 | static_cast<unsigned char>(entree[static_cast<size_t>(i)]);
            base.Executer("PRAGMA user_version = " + std::to_string(static_cast<int32_t>(version)));
            entree.remove_prefix(4);
        }
        Instruction ecrire(base, "INSERT INTO meta (cle, valeur) VALUES (?1, ?2) ON CONFLICT (cle) DO UPDATE SET valeur = excluded.valeur");
        while (!entree.empty()) {
            const size_t fin = std::min(entree.find('\n'), entree.size());
            const std::string_view ligne = entree.substr(0, fin);
            entree.remove_prefix(std::min(fin + 1, entree.size()));
            const size_t tab = ligne.find('\t');
            if (tab == std::string_view::npos) continue;
            ecrire.Lier(1, ligne.substr(0, tab)).Lier(2, ligne.substr(tab + 1)).Executer();
        }
    } catch (const ErreurGenerale&) {
        return;  // the input could not even be written: nothing to read
    }
    try {
        OptionsSuivi options;
        options.creer = false;
        Suivi suivi(chemin.string(), options);
        suivi.Veille();
        suivi.ReglagesDuJournal();
        suivi.Recherches();
        suivi.Exclusions();
        FiltreSuivi nouvelles;
        nouvelles.nouvelles = true;
        suivi.Offres(nouvelles);
        suivi.Relances("2026-12-18");
        suivi.FinirVisite();
    } catch (const ErreurGenerale&) {
        // refused in words: what a field out of range must give
    }
}

}  // namespace velmora::fuzz
