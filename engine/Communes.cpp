/*
 * Turns what a user types, be it a commune code, a postcode or a name, into communes of a
 * tab-separated list. A RepertoireCommunes parses that list, sorts it by code, then fills three
 * text indexes by decreasing population, so that a left-to-right scan meets the most populous
 * matches first. Its queries shape their key the way the entries were shaped and search for it
 * behind a newline. CommuneDuCode does without the directory and searches the raw list, while
 * ResoudreCommune tries a code first, then a postcode or a name.
 */
#include "Communes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "DonneesCommunes.h"
#include "Erreur.h"
#include "Texte.h"

namespace velmora {

namespace {

// ASCII spelling of U+00C0 to U+017F, lower case; " " for signs.
constexpr const char* Latin[] = {"a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "y", "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d", "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g", "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i", "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l", "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o", "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s", "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s"};
// Entries are found by position, c - 0xC0, so one missing or extra string would shift every letter
// after it; the range holds 192 code points.
static_assert(std::size(Latin) == 0x180 - 0xC0);

// Decodes one UTF-8 character at `i` (the text is valid UTF-8) and advances.
char32_t Suivant(std::string_view t, size_t& i) {
    auto b = static_cast<unsigned char>(t[i]);
    // The lead byte gives the length and its low bits start the code: for "é", bytes C3 A9, n is 2
    // and (3 << 6) | 0x29 gives 0xE9.
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < t.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(t[i + static_cast<size_t>(k)]) & 0x3F);
    // A character cut short at the end leaves `i` beyond t.size(), so callers must loop on `<`,
    // not on `!=`.
    i += static_cast<size_t>(n);
    return code;
}

bool EstChiffres(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps empty pieces: "a,,b" gives three, and an empty text gives one empty piece, not none.
std::vector<std::string> Separer(std::string_view texte, char separateur) {
    std::vector<std::string> morceaux;
    size_t debut = 0;
    for (size_t pos; (pos = texte.find(separateur, debut)) != std::string_view::npos; debut = pos + 1)
        morceaux.emplace_back(texte.substr(debut, pos - debut));
    morceaux.emplace_back(texte.substr(debut));
    return morceaux;
}

// One commune from its line of the list: code, name, département, postcodes, population.
std::optional<Commune> LireLigne(std::string_view ligne) {
    auto champs = Separer(ligne, '\t');
    // The name must be valid UTF-8 because Suivant decodes it later without checking. Fields after
    // the fifth are ignored.
    if (champs.size() < 5 || champs[0].empty() || !EstUTF8Valide(champs[1])) return std::nullopt;
    Commune c{champs[0], champs[1], champs[2], {}, 0};
    // Without this test an empty field would give one empty postcode, and the index an empty
    // entry.
    if (!champs[3].empty()) c.codesPostaux = Separer(champs[3], ',');
    // When no number can be read, the population stays 0 and the commune is kept, ranked among the
    // last.
    std::from_chars(champs[4].data(), champs[4].data() + champs[4].size(), c.population);
    return c;
}

}  // namespace

// "L'Haÿ-les-Roses" becomes "l hay les roses": accents go, and each run of other signs becomes one
// space, with none at either end. The result holds no newline, which the name index relies on to
// delimit its entries.
std::string NormaliserNomCommune(std::string_view nom) {
    std::string sortie;
    sortie.reserve(nom.size());
    auto ajouter = [&sortie](std::string_view morceau) {
        for (char c : morceau) {
            if (c == ' ') {
                if (!sortie.empty() && sortie.back() != ' ') sortie.push_back(' ');
            } else {
                sortie.push_back(c);
            }
        }
    };
    for (size_t i = 0; i < nom.size();) {
        char32_t c = Suivant(nom, i);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            sortie.push_back(static_cast<char>(c));
        } else if (c >= 'A' && c <= 'Z') {
            sortie.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c >= 0xC0 && c < 0x180) {
            ajouter(Latin[c - 0xC0]);
        } else {
            ajouter(" ");
        }
    }
    if (!sortie.empty() && sortie.back() == ' ') sortie.pop_back();
    return sortie;
}

std::string LibelleCommune(const Commune& commune) { return commune.nom + " (" + commune.departement + ")"; }

std::string PropositionCommune(const Commune& commune) {
    return LibelleCommune(commune) + " \u2014 " + commune.code;
}

RepertoireCommunes::RepertoireCommunes(std::string_view tsv) {
    PourChaqueLigne(tsv, [this](std::string_view ligne) {
        if (ligne.empty() || ligne[0] == '#') return;
        if (std::optional<Commune> c = LireLigne(ligne)) communes_.push_back(std::move(*c));
    });
    // ParCode's binary search needs this order, and it must be set before the indexes are built,
    // since they store positions in `communes_`.
    std::sort(communes_.begin(), communes_.end(), [](const Commune& a, const Commune& b) { return a.code < b.code; });
    parPopulation_.resize(communes_.size());
    for (size_t i = 0; i < communes_.size(); ++i) parPopulation_[i] = i;
    // Being stable, this sort leaves communes of equal population in code order.
    std::stable_sort(parPopulation_.begin(), parPopulation_.end(),
                     [this](size_t a, size_t b) { return communes_[a].population > communes_[b].population; });
    for (size_t i : parPopulation_) {
        noms_.Ajouter(NormaliserNomCommune(communes_[i].nom), i);
        codes_.Ajouter(communes_[i].code, i);
        for (const auto& cp : communes_[i].codesPostaux) codesPostaux_.Ajouter(cp, i);
    }
    // The closing newline lets a whole-entry key match the last entry too, and gives Chercher a
    // character to read after any name.
    for (Index* index : {&noms_, &codes_, &codesPostaux_}) index->texte.push_back('\n');
}

// Adding "paris" then "lyon" gives the text "\nparis\nlyon" and the starts 1 and 7. Starts only
// grow, which Entree's binary search needs; they are 32-bit, which bounds the size of the text.
void RepertoireCommunes::Index::Ajouter(std::string_view entree, size_t commune) {
    texte.push_back('\n');
    debuts.push_back(static_cast<uint32_t>(texte.size()));
    communes.push_back(static_cast<uint32_t>(commune));
    texte.append(entree);
}

// Calls `f` with the position of each occurrence of `motif`, left to right,
// while it returns true; Boyer-Moore-Horspool, since "\n" starts every entry.
template <typename F>
void Occurrences(const std::string& texte, const std::string& motif, F f) {
    std::boyer_moore_horspool_searcher chercheur(motif.begin(), motif.end());
    for (auto it = texte.begin();;) {
        auto [debut, fin] = chercheur(it, texte.end());
        if (debut == texte.end() || !f(static_cast<size_t>(debut - texte.begin()))) return;
        // Advances by one character, not past the match: in "\n75001\n75001\n" the newline closing
        // the first entry also opens the second.
        it = debut + 1;
    }
}

std::string Encadre(char avant, std::string_view milieu, std::string_view apres = {}) {
    std::string s(1, avant);
    s.append(milieu);
    s.append(apres);
    return s;
}

// Finds the last entry starting at or before `position`. With starts 1 and 7, position 7 gives
// entry 1 but the newline at 6 still gives entry 0, so callers whose match begins on a newline
// pass p + 1. Position 0 precedes every entry and must not be passed.
size_t RepertoireCommunes::Index::Entree(size_t position) const {
    return static_cast<size_t>(std::upper_bound(debuts.begin(), debuts.end(), position) - debuts.begin()) - 1;
}

// Built on the first call only, then shared by later ones.
const RepertoireCommunes& RepertoireCommunes::Integre() {
    static const RepertoireCommunes repertoire(DonneesCommunes());
    return repertoire;
}

// The pointer leads into `communes_`, so it is valid only while this directory lives; the same
// goes for the lists returned by the other searches.
const Commune* RepertoireCommunes::ParCode(std::string_view code) const {
    std::string cle = MajusculesASCII(Rogner(code));
    auto it = std::lower_bound(communes_.begin(), communes_.end(), cle,
                               [](const Commune& c, const std::string& k) { return c.code < k; });
    return it != communes_.end() && it->code == cle ? &*it : nullptr;
}

std::vector<const Commune*> RepertoireCommunes::ParCodePostal(std::string_view codePostal) const {
    std::vector<const Commune*> trouvees;
    // The newline on both sides demands the whole postcode: "7500" does not find "75001".
    Occurrences(codesPostaux_.texte, Encadre('\n', Rogner(codePostal), "\n"), [&](size_t p) {
        const Commune* c = &communes_[codesPostaux_.communes[codesPostaux_.Entree(p + 1)]];
        if (std::find(trouvees.begin(), trouvees.end(), c) == trouvees.end()) trouvees.push_back(c);
        return true;
    });
    auto estArrondissementDe = [](const Commune* a, const Commune* ville) {
        return a != ville && a->departement == ville->departement && a->nom.starts_with(ville->nom + " ") &&
               a->nom.find("Arrondissement") != std::string::npos;
    };
    // Drops a city when one of its arrondissements has the same postcode, so that the more precise
    // commune remains: "Paris" gives way to "Paris 1er Arrondissement" if both were found.
    std::erase_if(trouvees, [&](const Commune* ville) {
        return std::any_of(trouvees.begin(), trouvees.end(),
                           [&](const Commune* a) { return estArrondissementDe(a, ville); });
    });
    return trouvees;
}

std::vector<const Commune*> RepertoireCommunes::Homonymes(std::string_view saisie) const {
    const std::string cle = Encadre('\n', NormaliserNomCommune(saisie), "\n");
    std::vector<const Commune*> trouvees;
    // Two characters are just the two newlines: the text held no letter or digit, so there is no
    // name to look for.
    if (cle.size() == 2) return trouvees;
    Occurrences(noms_.texte, cle, [&](size_t p) {
        trouvees.push_back(&communes_[noms_.communes[noms_.Entree(p + 1)]]);
        return true;
    });
    return trouvees;
}

// Results come by rank: the exact code, then for digits the postcodes and codes beginning with
// them, otherwise exact names, longer names and later words. Population orders each group, and a
// commune found twice keeps its first place.
std::vector<const Commune*> RepertoireCommunes::Chercher(std::string_view saisie, size_t maximum) const {
    const std::string texte = Rogner(saisie);
    std::vector<const Commune*> trouvees;
    auto ajouter = [&](const Commune* c) {
        if (trouvees.size() < maximum && std::find(trouvees.begin(), trouvees.end(), c) == trouvees.end())
            trouvees.push_back(c);
    };
    // Entries of `index` that begin with `debut`, by decreasing population.
    auto commencantPar = [&](const Index& index, std::string_view debut) {
        Occurrences(index.texte, Encadre('\n', debut), [&](size_t p) {
            ajouter(&communes_[index.communes[index.Entree(p + 1)]]);
            return trouvees.size() < maximum;
        });
    };
    if (const Commune* exacte = ParCode(texte)) ajouter(exacte);
    if (EstChiffres(texte)) {
        commencantPar(codesPostaux_, texte);
        commencantPar(codes_, texte);
        return trouvees;
    }
    const std::string cle = NormaliserNomCommune(texte);
    if (cle.empty()) return trouvees;
    // One scan for names beginning with the text: exact names first, then longer ones.
    std::vector<const Commune*> exactes, commencant;
    Occurrences(noms_.texte, Encadre('\n', cle), [&](size_t p) {
        // The character after the match tells the groups apart: a newline means that the name ends
        // there.
        auto& groupe = noms_.texte[p + 1 + cle.size()] == '\n' ? exactes : commencant;
        if (groupe.size() < maximum) groupe.push_back(&communes_[noms_.communes[noms_.Entree(p + 1)]]);
        // Only a full `exactes` stops the scan: a small commune with exactly this name may come
        // after many larger ones whose names merely begin with it.
        return exactes.size() < maximum;
    });
    for (const Commune* c : exactes) ajouter(c);
    for (const Commune* c : commencant) ajouter(c);
    if (trouvees.size() >= maximum) return trouvees;
    // Then names with a later word beginning with the text.
    Occurrences(noms_.texte, Encadre(' ', cle), [&](size_t p) {
        // The match starts on a space, already inside the entry, so `p` needs no shift. "mans"
        // finds "le mans" this way.
        ajouter(&communes_[noms_.communes[noms_.Entree(p)]]);
        return trouvees.size() < maximum;
    });
    return trouvees;
}

namespace {

bool RessembleAUnCode(std::string_view texte) {
    return texte.size() == 5 && std::all_of(texte.begin(), texte.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == 'A' || c == 'B' || c == 'a' || c == 'b';
           });
}

}  // namespace

// The list's lines are sorted by code: a binary search over its bytes, each
// step going back to the start of its line, reads a few pages of it and
// keeps nothing (a search by code is what every run of the command line does).
std::optional<Commune> CommuneDuCode(std::string_view code) {
    const std::string cle = MajusculesASCII(Rogner(code));
    // A key starting with '#' could otherwise stop on a comment line of the list, and an empty one
    // names no commune.
    if (cle.empty() || cle[0] == '#') return std::nullopt;
    const std::string_view donnees = DonneesCommunes();
    auto ligneA = [&](size_t debut) {
        const size_t fin = donnees.find('\n', debut);
        return donnees.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
    };
    auto codeDe = [](std::string_view ligne) { return ligne.substr(0, ligne.find('\t')); };
    // [debut, fin): where the first line of a code not below `cle` starts; `debut` is always a line's start.
    size_t debut = 0, fin = donnees.size();
    // With lines "01", "02", "03" and key "02", the middle, byte 4, goes back to the line at 3, so
    // `fin` becomes 3; byte 1 then goes back to 0, and "01" being smaller moves `debut` to 3, the
    // answer. Each step drops at least the line it read, so the loop ends.
    while (debut < fin) {
        const size_t milieu = debut + (fin - debut) / 2;
        const size_t retour = milieu == 0 ? std::string_view::npos : donnees.rfind('\n', milieu - 1);
        const size_t ligne = retour == std::string_view::npos || retour + 1 < debut ? debut : retour + 1;
        const std::string_view lue = ligneA(ligne);
        if (codeDe(lue) < cle) debut = ligne + lue.size() + 1;
        else fin = ligne;
    }
    // `debut` can be one past the size when the last line has no newline, hence `>=`.
    if (debut >= donnees.size()) return std::nullopt;
    const std::string_view trouvee = ligneA(debut);
    if (trouvee.empty() || trouvee[0] == '#' || codeDe(trouvee) != cle) return std::nullopt;
    return LireLigne(trouvee);
}

ResolutionCommune ResoudreCommune(std::string_view saisie, const RepertoireCommunes* repertoireDonne) {
    const std::string texte = Rogner(saisie);
    // Without a given directory, a code is settled from the raw list, and the built-in directory
    // is only built when that fails.
    if (repertoireDonne ? repertoireDonne->ParCode(texte) != nullptr : CommuneDuCode(texte).has_value())
        return {MajusculesASCII(texte), {}};
    const RepertoireCommunes& repertoire = repertoireDonne ? *repertoireDonne : RepertoireCommunes::Integre();
    std::vector<const Commune*> candidates;
    // This also holds for an empty text, which therefore goes through the postcode search and not
    // the name searches.
    if (std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        candidates = repertoire.ParCodePostal(texte);
    } else {
        candidates = repertoire.Homonymes(texte);
        // Looser matches serve only when no commune has exactly this name, and at most 20 are
        // offered.
        if (candidates.empty()) candidates = repertoire.Chercher(texte, 20);
    }
    if (candidates.size() == 1) return {candidates.front()->code, {}};
    // Several candidates come back with an empty code, leaving the choice to the caller.
    if (!candidates.empty()) return {{}, std::move(candidates)};
    // An unknown text shaped like a code is passed on as typed, without an error; "123" matches no
    // whole postcode and raises one below.
    if (texte.empty() || RessembleAUnCode(texte)) return {texte, {}};
    throw ErreurGenerale("Aucune commune ne correspond à « " + texte + " ».", GenreErreur::Saisie, ChampErreur::Commune);
}

}  // namespace velmora
