// Replays every input that a fuzz target once failed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "CibleFuzz.h"

namespace {

// Each key is both a folder name under VELMORA_REGRESSIONS and the name of the target that gets
// its files: an input in the Salaire folder goes to Salaire alone. A target without an entry here
// has no input replayed.
TEST(RegressionsFuzz, EntreesConservees) {
    const std::map<std::string, void (*)(std::string_view)> cibles = {
        {"PageDeDetail", velmora::fuzz::PageDeDetail},
        {"PageDeResultats", velmora::fuzz::PageDeResultats},
        {"FluxUTF8", velmora::fuzz::FluxUTF8},
        {"DescriptifJSON", velmora::fuzz::DescriptifJSON},
        {"Salaire", velmora::fuzz::Salaire},
        {"EnteteDuSuivi", velmora::fuzz::EnteteDuSuivi},
        {"Courriel", velmora::fuzz::Courriel},
    };
    for (const auto& [nom, cible] : cibles) {
        std::filesystem::path dossier = std::filesystem::path(VELMORA_REGRESSIONS) / nom;
        // A target may have no folder yet; directory_iterator would throw on the absent path.
        if (!std::filesystem::exists(dossier)) continue;
        for (const auto& fichier : std::filesystem::directory_iterator(dossier)) {
            // Binary mode keeps the exact bytes, line ends included.
            std::ifstream flux(fichier.path(), std::ios::binary);
            std::string entree{std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(fichier.path().string());
            cible(entree);  // aborts on a broken property
        }
    }
}

}  // namespace
