/*
 * Turns an offer page into plain text: the main block is isolated, markup becomes line breaks or
 * disappears, spaces and blank lines are reduced, and the text is cut down to the offer itself.
 * Each step reads the full output of the one before, so their order is part of the result.
 */
#pragma once

// The offer text written with the plain patterns, one whole-text replacement
// after another: the reference that the engine's scans must equal.
#include <string>
#include <vector>

#include "PointFixe.h"
#include "Regex.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora::tests {

// Blank lines reduced line by line, one string per line.
inline std::string ReduireLignesVidesParLignes(std::string_view texte) {
    std::vector<std::string> lignes;
    bool videPrecedente = false;
    for (const auto& brute : LireLignes(texte)) {
        std::string ligne = Rogner(brute);
        if (!ligne.empty()) lignes.push_back(std::move(ligne));
        else if (!videPrecedente) lignes.emplace_back();
        // ligne may have been moved from, so the stored line is tested. back() is valid even on a
        // blank first line, which is pushed because videPrecedente starts false.
        videPrecedente = lignes.back().empty();
    }
    while (!lignes.empty() && lignes.back().empty()) lignes.pop_back();
    return JoindreLignes(lignes);
}

inline std::string NettoyerHTMLParMotifs(const std::string& html) {
    auto remplacer = [](const std::string& texte, const char* motif, uint32_t options, std::string_view par) {
        return Regex(motif, options).RemplacerTout(texte, par);
    };
    const uint32_t sc = Regex::SansCasse, tout = Regex::SansCasse | Regex::PointToutCompris;
    // Scripts and styles go with their content, before the general tag pattern, which would leave
    // their code in the text.
    std::string t = remplacer(html, R"(<script\b[^>]*>.*?</script>)", tout, "");
    t = remplacer(t, R"(<style\b[^>]*>.*?</style>)", tout, "");
    t = retours::PointFixeParPasses(t);
    t = remplacer(t, R"(<br\s*/?>)", sc, "\r\n");
    t = remplacer(t, R"(<li\b[^>]*>)", sc, "- ");
    t = remplacer(t, R"(</(p|div|section|article|li|h1|h2|h3|h4|h5|h6|ul|ol|dl|dt|dd|header|footer|aside|main|strong)>)", sc, "\r\n");
    t = remplacer(t, R"(<(p|div|section|article|h1|h2|h3|h4|h5|h6|ul|ol|dl|dt|dd)\b[^>]*>)", sc, "\r\n");
    t = remplacer(t, R"(<[^>]+>)", 0, "");
    // Done before the space patterns below, which match only ordinary spaces and tabs.
    t = RemplacerTout(t, "\u00a0", " ");
    t = remplacer(t, R"([ \t]+\r?\n)", 0, "\r\n");
    t = remplacer(t, R"(\r?\n[ \t]+)", 0, "\r\n");
    t = remplacer(t, R"([ \t]{2,})", 0, " ");
    return Rogner(ReduireLignesVidesParLignes(t));
}

inline std::string BlocPrincipalParMotif(const std::string& html) {
    auto groupe = Regex(R"(<main\b[^>]*>(.*?)</main>)", Regex::SansCasse | Regex::PointToutCompris).PremierGroupe(html, 1);
    return groupe ? *groupe : html;
}

inline std::string ExtraireParMotifs(const std::string& html, const std::string& identifiant) {
    std::string texte = NettoyerHTMLParMotifs(BlocPrincipalParMotif(html));
    if (size_t debut = texte.find("Offre n\u00b0"); debut != std::string::npos) texte.erase(0, debut);
    // Inserted after the cut above, so that a mention of the identifier ahead of the offer number
    // cannot take the line break.
    if (size_t pos = texte.find(identifiant); pos != std::string::npos) texte.insert(pos + identifiant.size(), "\r\n");
    size_t fin = texte.find("D'autres offres peuvent vous int\u00e9resser");
    // The second heading counts only when the first is absent, even if it stands earlier.
    if (fin == std::string::npos) fin = texte.find("D\u00e9couvrez d'autres services web");
    if (fin != std::string::npos) texte.erase(fin);
    return Rogner(texte);
}

}  // namespace velmora::tests
