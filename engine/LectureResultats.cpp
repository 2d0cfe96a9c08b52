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

std::string TrouverUrlPageSuivante(std::string_view HTML, std::string_view siteBase) {
    std::optional<std::string> href = LienPageSuivante(HTML);
    if (!href) return {};
    if (href->size() >= 4 && MajusculesASCII(href->substr(0, 4)) == "HTTP") return *href;
    return std::string(siteBase) + *href;
}

}  // namespace velmora
