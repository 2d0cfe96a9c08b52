#pragma once

// A ZIP archive, as every system opens it (Windows' Explorer, macOS, unzip):
// the files stored as they are (a PDF, an image, already compressed), names
// in UTF-8. What the control's file gives advisers who want the originals.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Texte.h"

namespace velmora {

struct FichierArchive {
    std::string nom;           // its path in the archive ("Pièces/Annexe 01 - lettre.pdf")
    std::string_view contenu;  // read while the archive is written
    // Or, when set, the file whose content it is, read a megabyte at a time
    // when its turn comes (never whole in memory, whatever its size).
    std::filesystem::path fichier = {};
};

// Writes the archive to `sortie`, each file dated `jour` ("2026-12-18").
// Raises (Fichier) past what a plain ZIP holds: 65,535 files, 4 GB.
void EcrireArchiveZip(const std::vector<FichierArchive>& fichiers, std::string_view jour, const SortieTexte& sortie);

// CRC-32 (ISO 3309, as ZIP and PNG use it).
uint32_t Crc32(std::string_view octets, uint32_t depart = 0);

}  // namespace velmora
