#pragma once

// One offer as the offers' table holds it: no Qt, so that the session reads
// a whole suivi into rows on its own thread and hands them over at once.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Candidatures.h"
#include "FaitsOffre.h"
#include "Offres.h"
#include "Suivi.h"

// Texts end to end in one allocation, each read back as a view; fewer than 256 of them.
class TextesAccoles {
public:
    TextesAccoles() = default;
    explicit TextesAccoles(std::initializer_list<std::string_view> textes);
    TextesAccoles(const TextesAccoles& autre) { *this = autre; }
    TextesAccoles& operator=(const TextesAccoles& autre);
    TextesAccoles(TextesAccoles&&) noexcept = default;
    TextesAccoles& operator=(TextesAccoles&&) noexcept = default;
    // The text of that rank; "" past the last.
    std::string_view operator[](size_t rang) const;

private:
    size_t Nombre() const;
    // Where text `rang` ends, from the start of the texts.
    size_t Fin(size_t rang) const;
    size_t Taille() const;

    // The count (below 256), the width of the ends (2 or 4 bytes), each text's end, then the texts.
    std::unique_ptr<char[]> bloc_;
};

// A row: the offer and what the suivi knows of it, its pay read; made on
// any thread. Its cells are worked out when shown, its sort keys and
// filter text once for every row when first asked for. Its texts sit end
// to end in one block: a row of a suivi of 100,000 offers is one
// allocation of its fields' size.
class LigneOffre {
public:
    enum class Champ {
        Identifiant, Adresse, Intitule, Entreprise, Lieu, Contrat, TempsDeTravail, Salaire, Publiee, Actualisee,
        Experience, Texte, Erreur, StatutLe, VueLe, LueLe, DisparueLe, Note, DoublonDe, Nombre
    };
    LigneOffre(const velmora::Offre& offre, const std::optional<velmora::SuiviOffre>& suivi, bool texteCharge);
    // A field as the row holds it; the address through Adresse().
    std::string_view operator[](Champ champ) const { return textes_[static_cast<size_t>(champ)]; }
    velmora::Offre Offre() const;
    std::string Adresse() const;
    std::optional<velmora::SuiviOffre> Suivi() const;

    bool suivie = false;  // the suivi's fields below are known
    bool nouvelle = false;
    velmora::Statut statut = velmora::Statut::ALire;
    velmora::GenreErreur genreErreur = velmora::GenreErreur::Interne;
    bool texteCharge = true;  // false when the offer's text is still in the suivi
    bool masquee = false;     // hidden by the person's exclusions
    std::optional<velmora::SalaireMensuel> salaire;
    std::shared_ptr<const velmora::FicheCandidature> candidature;

private:
    uint8_t debutDAdresse_ = 0;  // the address is this shared start and the number; 0: in the texts
    TextesAccoles textes_;
};
