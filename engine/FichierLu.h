#pragma once

// A file a person gives (a piece to join), opened once and judged by what
// was opened: never by its name again, which another program may meanwhile
// point elsewhere.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct EtatFichier {
    enum Genre { Ordinaire, Dossier, Autre };  // Autre: a FIFO, a device, a socket
    Genre genre = Autre;
    int64_t taille = 0;
    int64_t modifie = 0;  // its last change, in nanoseconds, to tell a file rewritten while read
    // "c'est un dossier", "c'est un tube, un périphérique ou une prise".
    std::string_view NomDuGenre() const;
};

class FichierOuvert {
public:
    // Opens `chemin` (UTF-8) for reading without waiting (a FIFO with no
    // writer does not block); raises ErreurGenerale (Fichier, or Saisie for a
    // directory) in French when it cannot.
    explicit FichierOuvert(const std::string& chemin);
    ~FichierOuvert();
    FichierOuvert(const FichierOuvert&) = delete;
    FichierOuvert& operator=(const FichierOuvert&) = delete;

    EtatFichier Etat() const;
    // Up to `plafond` bytes from where it stands; raises on a read error.
    std::string Lire(size_t plafond);

private:
    std::string chemin_;
    int descripteur_ = -1;
};

}  // namespace velmora
