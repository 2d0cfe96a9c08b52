#include "Communes.h"

#include <algorithm>
#include <charconv>

#include "DonneesCommunes.h"
#include "Texte.h"

namespace velmora {

namespace {

// ASCII spelling of U+00C0 to U+017F, lower case; " " for signs.
constexpr const char* Latin[] = {"a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "y", "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d", "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g", "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i", "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l", "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o", "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s", "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s"};
static_assert(std::size(Latin) == 0x180 - 0xC0);

// Decodes one UTF-8 character at `i` (the text is valid UTF-8) and advances.
char32_t Suivant(std::string_view t, size_t& i) {
    auto b = static_cast<unsigned char>(t[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < t.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(t[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(n);
    return code;
}

bool EstChiffres(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Separer(std::string_view texte, char separateur) {
    std::vector<std::string> morceaux;
    size_t debut = 0;
    for (size_t pos; (pos = texte.find(separateur, debut)) != std::string_view::npos; debut = pos + 1)
        morceaux.emplace_back(texte.substr(debut, pos - debut));
    morceaux.emplace_back(texte.substr(debut));
    return morceaux;
}

}  // namespace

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
    for (const std::string& ligne : LireLignes(tsv)) {
        if (ligne.empty() || ligne[0] == '#') continue;
        auto champs = Separer(ligne, '\t');
        if (champs.size() < 5 || champs[0].empty() || !EstUTF8Valide(champs[1])) continue;
        Commune c{champs[0], champs[1], champs[2], {}, 0};
        if (!champs[3].empty()) c.codesPostaux = Separer(champs[3], ',');
        std::from_chars(champs[4].data(), champs[4].data() + champs[4].size(), c.population);
        communes_.push_back(std::move(c));
    }
    std::sort(communes_.begin(), communes_.end(), [](const Commune& a, const Commune& b) { return a.code < b.code; });
    for (const auto& c : communes_) normes_.push_back(NormaliserNomCommune(c.nom));
    parPopulation_.resize(communes_.size());
    for (size_t i = 0; i < communes_.size(); ++i) parPopulation_[i] = i;
    std::stable_sort(parPopulation_.begin(), parPopulation_.end(),
                     [this](size_t a, size_t b) { return communes_[a].population > communes_[b].population; });
}

const RepertoireCommunes& RepertoireCommunes::Integre() {
    static const RepertoireCommunes repertoire(DonneesCommunes());
    return repertoire;
}

const Commune* RepertoireCommunes::ParCode(std::string_view code) const {
    std::string cle = MajusculesASCII(Rogner(code));
    auto it = std::lower_bound(communes_.begin(), communes_.end(), cle,
                               [](const Commune& c, const std::string& k) { return c.code < k; });
    return it != communes_.end() && it->code == cle ? &*it : nullptr;
}

std::vector<const Commune*> RepertoireCommunes::ParCodePostal(std::string_view codePostal) const {
    const std::string cle = Rogner(codePostal);
    std::vector<const Commune*> trouvees;
    for (size_t i : parPopulation_) {
        const auto& cps = communes_[i].codesPostaux;
        if (std::find(cps.begin(), cps.end(), cle) != cps.end()) trouvees.push_back(&communes_[i]);
    }
    auto estArrondissementDe = [](const Commune* a, const Commune* ville) {
        return a != ville && a->departement == ville->departement && a->nom.starts_with(ville->nom + " ") &&
               a->nom.find("Arrondissement") != std::string::npos;
    };
    std::erase_if(trouvees, [&](const Commune* ville) {
        return std::any_of(trouvees.begin(), trouvees.end(),
                           [&](const Commune* a) { return estArrondissementDe(a, ville); });
    });
    return trouvees;
}

std::vector<const Commune*> RepertoireCommunes::Homonymes(std::string_view saisie) const {
    std::string cle = NormaliserNomCommune(saisie);
    std::vector<const Commune*> trouvees;
    if (cle.empty()) return trouvees;
    for (size_t i : parPopulation_)
        if (normes_[i] == cle) trouvees.push_back(&communes_[i]);
    return trouvees;
}

std::vector<const Commune*> RepertoireCommunes::Chercher(std::string_view saisie, size_t maximum) const {
    const std::string texte = Rogner(saisie);
    std::vector<const Commune*> trouvees;
    auto ajouter = [&](const Commune* c) {
        if (trouvees.size() < maximum && std::find(trouvees.begin(), trouvees.end(), c) == trouvees.end())
            trouvees.push_back(c);
    };
    if (const Commune* exacte = ParCode(texte)) ajouter(exacte);
    if (EstChiffres(texte)) {
        for (size_t i : parPopulation_)
            for (const auto& cp : communes_[i].codesPostaux)
                if (cp.starts_with(texte)) ajouter(&communes_[i]);
        for (size_t i : parPopulation_)
            if (communes_[i].code.starts_with(texte)) ajouter(&communes_[i]);
        return trouvees;
    }
    const std::string cle = NormaliserNomCommune(texte);
    if (cle.empty()) return trouvees;
    const std::string motInterne = " " + cle;
    // Three passes over the list by population: exact, prefix, word prefix.
    for (int groupe = 0; groupe < 3 && trouvees.size() < maximum; ++groupe) {
        for (size_t i : parPopulation_) {
            const std::string& norme = normes_[i];
            bool retenue = groupe == 0   ? norme == cle
                           : groupe == 1 ? norme.starts_with(cle)
                                         : norme.find(motInterne) != std::string::npos;
            if (retenue) ajouter(&communes_[i]);
            if (trouvees.size() >= maximum) break;
        }
    }
    return trouvees;
}

}  // namespace velmora
