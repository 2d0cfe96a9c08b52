#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct Commune {
    std::string code;         // INSEE code, e.g. "86194", "2A004"
    std::string nom;          // "Poitiers"
    std::string departement;  // "86"
    std::vector<std::string> codesPostaux;
    int64_t population = 0;
};

// The official commune list (current communes, arrondissements municipaux
// and communes déléguées), looked up by name, postcode or INSEE code.
class RepertoireCommunes {
public:
    // Reads the list's tab-separated form: code, name, département,
    // comma-separated postcodes, population; lines starting with "#" are comments.
    explicit RepertoireCommunes(std::string_view tsv);

    // The list built into the program.
    static const RepertoireCommunes& Integre();

    const Commune* ParCode(std::string_view code) const;

    // Communes matching `saisie`, best first, at most `maximum`:
    // - digits: the commune with that INSEE code, then the communes whose
    //   postcode, then whose INSEE code, begins with them;
    // - otherwise a name, ignoring case and accents and treating hyphens,
    //   apostrophes and spaces alike: exact names, then names beginning with
    //   the text, then names with a word beginning with it, each group by
    //   decreasing population.
    std::vector<const Commune*> Chercher(std::string_view saisie, size_t maximum = 20) const;

    // Communes carrying this postcode, by decreasing population. A city with
    // arrondissements municipaux carries all their postcodes: it is left out
    // when one of its arrondissements carries the postcode too.
    std::vector<const Commune*> ParCodePostal(std::string_view codePostal) const;

    // Communes whose name equals `saisie` once normalised, by decreasing population.
    std::vector<const Commune*> Homonymes(std::string_view saisie) const;

    size_t Taille() const { return communes_.size(); }

private:
    // Texts of all communes by decreasing population, each after a "\n", in
    // one buffer: a lookup is a few linear searches over contiguous memory.
    struct Index {
        std::string texte;
        std::vector<uint32_t> debuts;    // where each entry's text starts
        std::vector<uint32_t> communes;  // the entry's commune, in communes_
        void Ajouter(std::string_view entree, size_t commune);
        size_t Entree(size_t position) const;  // the entry holding `position`
    };

    std::vector<Commune> communes_;     // sorted by code
    std::vector<size_t> parPopulation_; // indices by decreasing population
    Index noms_;                        // normalised names
    Index codesPostaux_;
    Index codes_;
};

// The commune with this INSEE code (any letter case), read straight from the
// built-in list, which is sorted by code: no index is built.
std::optional<Commune> CommuneDuCode(std::string_view code);

// What a commune field holds, read as the site wants it.
struct ResolutionCommune {
    std::string code;                         // the INSEE code to send, when there is one
    std::vector<const Commune*> candidates;   // several communes match: the user must choose
};

// A known INSEE code stays as it is; a postcode or a name that designates one
// commune gives its code; several give the candidates and no code; anything
// shaped like a code (five characters, digits and 2A/2B) is sent as typed,
// since the site may know codes the list does not. Raises ErreurGenerale
// when nothing matches. Without `repertoire`, a known code costs no index:
// the built-in list is indexed only when a name or a postcode needs it.
ResolutionCommune ResoudreCommune(std::string_view saisie, const RepertoireCommunes* repertoire = nullptr);

// "Poitiers (86)"
std::string LibelleCommune(const Commune& commune);
// "Poitiers (86) — 86194"
std::string PropositionCommune(const Commune& commune);
// Lower case, accents removed, every run of non-alphanumeric characters one space, trimmed.
std::string NormaliserNomCommune(std::string_view nom);

}  // namespace velmora
