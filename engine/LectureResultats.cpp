// Reading a results page: offer identifiers and the next page's address.
#include <unordered_set>

#include "Regex.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

std::vector<std::string> ExtraireIdentifiants(std::string_view HTML) {
    // The path is caseless, but the identifier class is not: in UTF mode a
    // caseless [A-Za-z] would also take U+017F and U+212A, and an identifier
    // goes unencoded into an address.
    static const Regex expression("/offres/recherche/detail/((?-i)[A-Za-z0-9]+)", Regex::SansCasse);
    std::vector<std::string> identifiants;
    std::unordered_set<std::string> connus;
    for (const auto& groupe : expression.TousLesGroupes1(HTML)) {
        std::string identifiant = MajusculesASCII(Rogner(groupe));
        if (!identifiant.empty() && connus.insert(identifiant).second) identifiants.push_back(identifiant);
    }
    return identifiants;
}

std::optional<std::string> LienPageSuivante(std::string_view HTML) {
    static constexpr std::string_view marqueur = "Afficher les 20 offres suivantes";
    static constexpr std::string_view ouvreur = "href=\"";
    size_t posTexte = HTML.find(marqueur);
    if (posTexte == std::string_view::npos) return std::nullopt;
    // The nearest opener that begins at or before the marker.
    size_t posHref = HTML.rfind(ouvreur, posTexte);
    if (posHref == std::string_view::npos) return std::nullopt;
    size_t posDebut = posHref + ouvreur.size();
    size_t posFin = HTML.find('"', posDebut);
    if (posFin == std::string_view::npos) return std::nullopt;
    return RemplacerToutSansCasse(HTML.substr(posDebut, posFin - posDebut), "&amp;", "&");
}

namespace {

// Length of the blank at `i` that the site may write between digit groups or
// before "offres": a space, a tab, a line break, a no-break space (U+00A0,
// U+202F) raw or as a reference; 0 when none.
size_t Blanc(std::string_view texte, size_t i) {
    for (std::string_view blanc : {" ", "\t", "\r", "\n", "\xc2\xa0", "\xe2\x80\xaf", "&nbsp;", "&#160;", "&#8239;"})
        if (texte.substr(i, blanc.size()) == blanc) return blanc.size();
    return 0;
}

}  // namespace

std::optional<size_t> OffresAnnoncees(std::string_view HTML) {
    static constexpr std::string_view titre = "<h1 class=\"title\">";
    const size_t debut = HTML.find(titre);
    if (debut == std::string_view::npos) return std::nullopt;
    const std::string_view texte = HTML.substr(debut + titre.size(), 200);
    size_t i = 0;
    while (size_t n = Blanc(texte, i)) i += n;
    size_t nombre = 0;
    bool chiffre = false;
    for (; i < texte.size(); ++i) {
        if (texte[i] >= '0' && texte[i] <= '9') {
            if (nombre > 100'000'000) return std::nullopt;
            nombre = nombre * 10 + static_cast<size_t>(texte[i] - '0');
            chiffre = true;
        } else if (size_t n = Blanc(texte, i); n > 0 && chiffre && i + n < texte.size() && texte[i + n] >= '0' &&
                                                 texte[i + n] <= '9') {
            i += n - 1;  // a separator between digit groups: "1 234"
        } else {
            break;
        }
    }
    if (!chiffre || Blanc(texte, i) == 0) return std::nullopt;
    while (size_t n = Blanc(texte, i)) i += n;
    if (texte.substr(i, 5) != "offre") return std::nullopt;
    return nombre;
}

std::string TrouverUrlPageSuivante(std::string_view HTML, std::string_view siteBase) {
    std::optional<std::string> href = LienPageSuivante(HTML);
    return href ? AdresseDuLien(*href, std::string(siteBase)).value_or(std::string()) : std::string();
}

}  // namespace velmora
