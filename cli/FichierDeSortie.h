#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Texte.h"

// The report's file for `rechercher --sortie`. Opened before the search, so a
// target that cannot be written fails before the first request; the target
// changes only in Valider, so an interrupted or failed run leaves it as it was.
class FichierDeSortie {
public:
    // Raises velmora::ErreurGenerale when the target exists but is not a
    // regular file, is a suivi (DestinationRefusee: an export never replaces
    // one), or when its folder cannot be written. A symbolic link to a
    // regular file is written through: the link stays.
    explicit FichierDeSortie(const std::string& chemin);
    ~FichierDeSortie();
    FichierDeSortie(const FichierDeSortie&) = delete;
    FichierDeSortie& operator=(const FichierDeSortie&) = delete;

    // Writes into a file of no name in the target's folder (Linux), else a
    // temporary file beside the target, created exclusively under a random
    // name; raises velmora::ErreurGenerale when it cannot.
    void Ecrire(std::string_view morceau);
    // Renames what was written into place, keeping an existing target's permission bits.
    void Valider();
    void Valider(std::string_view contenu) {
        Ecrire(contenu);
        Valider();
    }

private:
    std::filesystem::path NomTemporaire() const;

    std::string chemin_;                // as the user wrote it, for messages
    std::filesystem::path cible_;       // the file really written (links followed)
    std::filesystem::path temporaire_;  // empty while the file written has no name yet (Linux)
    int descripteur_ = -1;
    bool modeExistant_ = false;
    unsigned mode_ = 0;
};
