#pragma once

// The one writer of every file Velmora makes at the person's request: a
// report, an export, the journal, the dossier and its archive, a piece saved
// or extracted, from the command line and the window alike. Opened before
// the work, so that a target that cannot be written fails first; the target
// changes only in Valider, so an interrupted or failed write leaves it as it
// was, and a scratch file a killed write left is removed by the next write
// of the same target.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

class FichierDeSortie {
public:
    // Raises ErreurGenerale when the target exists but is not a regular file,
    // is a suivi or any SQLite file, or one of a suivi's side files (journal,
    // WAL, the watch's lock) — `suiviOuvert`'s, or any existing suivi's:
    // DestinationRefusee, an output never replaces them; or when its folder
    // cannot be written. A symbolic link to a regular file is written
    // through: the link stays.
    explicit FichierDeSortie(const std::string& chemin, const std::string& suiviOuvert = {});
    ~FichierDeSortie();
    FichierDeSortie(const FichierDeSortie&) = delete;
    FichierDeSortie& operator=(const FichierDeSortie&) = delete;

    // Writes into a file of no name in the target's folder (Linux), else a
    // temporary file beside the target, created exclusively under a name
    // that carries this process's number; raises ErreurGenerale when it cannot.
    void Ecrire(std::string_view morceau);
    // Renames what was written into place, keeping an existing target's permission bits.
    void Valider();
    void Valider(std::string_view contenu) {
        Ecrire(contenu);
        Valider();
    }

private:
    std::filesystem::path NomTemporaire() const;
    std::string PrefixeTemporaire() const;

    std::string chemin_;                // as the user wrote it, for messages
    std::filesystem::path cible_;       // the file really written (links followed)
    std::filesystem::path temporaire_;  // empty while the file written has no name yet (Linux)
    int descripteur_ = -1;
    bool modeExistant_ = false;
    unsigned mode_ = 0;
};

}  // namespace velmora
