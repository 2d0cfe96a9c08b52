// From an offer's detail page to the plain text of the report.
//
// Several patterns below would be quadratic if matched naively over a hostile
// page (an opening tag repeated without its closing tag, long runs of "<" or
// of spaces). Each is driven here so that no character is scanned more than a
// bounded number of times, with exactly the matches the plain pattern gives.
#include <optional>

#include "Regex.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

constexpr std::string_view MarqueurDebut = "Offre n\u00b0";
constexpr std::string_view MarqueurFin = "D'autres offres peuvent vous int\u00e9resser";
constexpr std::string_view MarqueurFinSecours = "D\u00e9couvrez d'autres services web";

// Byte span of a text.
struct Etendue {
    size_t debut;
    size_t fin;
};

// First match of "<NAME\b[^>]*>(.*?)</NAME>" (caseless, dot-all), as the spans
// of the whole element and of its content. `ouverture` matches "<NAME\b",
// `fermeture` matches "</NAME>". `dernierDebutFermeture` is where the last
// closing tag of the text starts. [^>]* always ends at the first ">" after
// the name, so when that ">" lies at or beyond the last closing tag, neither
// this start nor any later one can match: the scan stops instead of trying
// each remaining start against the rest of the text.
std::optional<std::pair<Etendue, Etendue>> ChercherElement(std::string_view texte, size_t depart,
                                                           const Regex& ouverture, const Regex& fermeture,
                                                           size_t dernierDebutFermeture) {
    auto debut = ouverture.ChercherDepuis(texte, depart);
    if (!debut) return std::nullopt;
    size_t chevron = texte.find('>', debut->fin);
    if (chevron == std::string_view::npos || chevron >= dernierDebutFermeture) return std::nullopt;
    auto fin = fermeture.ChercherDepuis(texte, chevron + 1);
    if (!fin) return std::nullopt;
    return std::make_pair(Etendue{debut->debut, fin->fin}, Etendue{chevron + 1, fin->debut});
}

std::optional<size_t> DernierDebut(std::string_view texte, const Regex& motif) {
    std::optional<size_t> dernier;
    for (size_t depart = 0;;) {
        auto c = motif.ChercherDepuis(texte, depart);
        if (!c) return dernier;
        dernier = c->debut;
        depart = c->fin;
    }
}

// Removes every "<NAME\b[^>]*>.*?</NAME>" element (caseless, dot-all).
std::string RetirerElements(std::string_view texte, const Regex& ouverture, const Regex& fermeture) {
    auto dernier = DernierDebut(texte, fermeture);
    if (!dernier) return std::string(texte);
    std::string sortie;
    sortie.reserve(texte.size());
    size_t copie = 0;
    while (auto element = ChercherElement(texte, copie, ouverture, fermeture, *dernier)) {
        sortie.append(texte.substr(copie, element->first.debut - copie));
        copie = element->first.fin;
    }
    sortie.append(texte.substr(copie));
    return sortie;
}

// Replaces every match of a pattern that must end with ">". No match can
// extend past the last ">", so the text after it is copied as it stands;
// within the rest, every "[^>]*>" attempt finds its ">" and succeeds.
std::string RemplacerBalises(std::string_view texte, const Regex& motif, std::string_view remplacement) {
    size_t dernierChevron = texte.rfind('>');
    if (dernierChevron == std::string_view::npos) return std::string(texte);
    std::string sortie = motif.RemplacerTout(texte.substr(0, dernierChevron + 1), remplacement);
    sortie.append(texte.substr(dernierChevron + 1));
    return sortie;
}

struct Motifs {
    Regex ouvertureMain{R"(<main\b)", Regex::SansCasse};
    Regex fermetureMain{R"(</main>)", Regex::SansCasse};
    Regex ouvertureScript{R"(<script\b)", Regex::SansCasse};
    Regex fermetureScript{R"(</script>)", Regex::SansCasse};
    Regex ouvertureStyle{R"(<style\b)", Regex::SansCasse};
    Regex fermetureStyle{R"(</style>)", Regex::SansCasse};
    Regex saut{R"(<br\s*/?>)", Regex::SansCasse};
    Regex puce{R"(<li\b[^>]*>)", Regex::SansCasse};
    Regex fermetureBloc{R"(</(p|div|section|article|li|h1|h2|h3|h4|h5|h6|ul|ol|dl|dt|dd|header|footer|aside|main|strong)>)",
                        Regex::SansCasse};
    Regex ouvertureBloc{R"(<(p|div|section|article|h1|h2|h3|h4|h5|h6|ul|ol|dl|dt|dd)\b[^>]*>)", Regex::SansCasse};
    Regex balise{R"(<[^>]+>)"};
    // "[ \t]+\r?\n", started only where a run of blanks starts: an attempt
    // inside a run ends where the attempt at its start ended, so it could only
    // repeat that outcome (and rescan the run).
    Regex blancsAvantFin{R"((?<![ \t])[ \t]+\r?\n)"};
    Regex blancsApresFin{R"(\r?\n[ \t]+)"};
    Regex blancsMultiples{R"([ \t]{2,})"};
};

const Motifs& LesMotifs() {
    static const Motifs motifs;
    return motifs;
}

bool EstChiffre(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return true;
    return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

int ValeurChiffre(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decodes "&#N;" starting at `pos` (which holds "&#"). Returns the position
// after the ";" and appends the character, or nullopt when the text up to
// the next ";" is not a number naming a Unicode scalar value.
std::optional<size_t> DecoderNumerique(std::string_view texte, size_t pos, std::string& sortie) {
    size_t i = pos + 2;
    bool hexadecimal = i < texte.size() && (texte[i] == 'x' || texte[i] == 'X' || texte[i] == '$');
    if (hexadecimal) ++i;
    size_t premierChiffre = i;
    char32_t code = 0;
    bool tropGrand = false;
    for (; i < texte.size() && EstChiffre(texte[i], hexadecimal); ++i) {
        code = code * (hexadecimal ? 16 : 10) + static_cast<char32_t>(ValeurChiffre(texte[i]));
        if (code > 0x10FFFF) {
            tropGrand = true;
            code = 0x110000;  // keeps the arithmetic bounded
        }
    }
    if (i == premierChiffre || i >= texte.size() || texte[i] != ';') return std::nullopt;
    if (tropGrand || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    AjouterUTF8(sortie, code);
    return i + 1;
}

// One left-to-right pass; decoded text is not decoded again.
std::string DecoderReferences(std::string_view texte) {
    static constexpr std::pair<std::string_view, char> nommees[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string sortie;
    sortie.reserve(texte.size());
    size_t i = 0;
    while (i < texte.size()) {
        size_t esperluette = texte.find('&', i);
        if (esperluette == std::string_view::npos) break;
        sortie.append(texte.substr(i, esperluette - i));
        i = esperluette + 1;
        std::string_view reste = texte.substr(esperluette);
        if (reste.starts_with("&#")) {
            if (auto apres = DecoderNumerique(texte, esperluette, sortie)) {
                i = *apres;
                continue;
            }
        } else {
            bool decode = false;
            for (const auto& [nom, caractere] : nommees) {
                if (reste.starts_with(nom)) {
                    sortie.push_back(caractere);
                    i = esperluette + nom.size();
                    decode = true;
                    break;
                }
            }
            if (decode) continue;
        }
        sortie.push_back('&');
    }
    sortie.append(texte.substr(std::min(i, texte.size())));
    return sortie;
}

// CR LF and lone CR become LF, then every LF becomes CR LF.
std::string NormaliserFinsDeLigne(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size() + texte.size() / 16);
    for (size_t i = 0; i < texte.size(); ++i) {
        char c = texte[i];
        if (c == '\r') {
            if (i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
            sortie.append(CRLF);
        } else if (c == '\n') {
            sortie.append(CRLF);
        } else {
            sortie.push_back(c);
        }
    }
    return sortie;
}

}  // namespace

std::string ReduireLignesVides(std::string_view Valeur) {
    std::vector<std::string> destination;
    bool ligneVidePrecedente = false;
    for (const auto& brute : LireLignes(Valeur)) {
        std::string ligne = Rogner(brute);
        if (!ligne.empty()) {
            destination.push_back(std::move(ligne));
            ligneVidePrecedente = false;
        } else {
            if (!ligneVidePrecedente) destination.emplace_back();
            ligneVidePrecedente = true;
        }
    }
    while (!destination.empty() && Rogner(destination.back()).empty()) destination.pop_back();
    return JoindreLignes(destination);
}

std::string PreserverRetoursChariot(std::string_view Valeur) {
    std::string texte(Valeur);
    for (std::string_view encode : {"&#13;&#10;", "&#13;", "&#10;", "&#xD;&#xA;", "&#xD;", "&#xA;"})
        texte = RemplacerToutSansCasse(texte, encode, CRLF);
    texte = DecoderReferences(texte);
    for (std::string_view echappe : {R"(\r\n)", R"(\n)", R"(\r)"}) texte = RemplacerTout(texte, echappe, CRLF);
    texte = NormaliserFinsDeLigne(texte);
    return Rogner(ReduireLignesVides(texte));
}

std::string NettoyerHTML(std::string_view HTML) {
    const Motifs& m = LesMotifs();
    ExigerUTF8(HTML);
    std::string texte = RetirerElements(HTML, m.ouvertureScript, m.fermetureScript);
    texte = RetirerElements(texte, m.ouvertureStyle, m.fermetureStyle);
    for (;;) {
        std::string ancienTexte = texte;
        texte = PreserverRetoursChariot(texte);
        if (texte == ancienTexte) break;
    }
    texte = m.saut.RemplacerTout(texte, CRLF);
    texte = RemplacerBalises(texte, m.puce, "- ");
    texte = m.fermetureBloc.RemplacerTout(texte, CRLF);
    texte = RemplacerBalises(texte, m.ouvertureBloc, CRLF);
    texte = RemplacerBalises(texte, m.balise, "");
    texte = RemplacerTout(texte, "\u00a0", " ");
    texte = m.blancsAvantFin.RemplacerTout(texte, CRLF);
    texte = m.blancsApresFin.RemplacerTout(texte, CRLF);
    texte = m.blancsMultiples.RemplacerTout(texte, " ");
    texte = ReduireLignesVides(texte);
    return Rogner(texte);
}

std::string ExtrairePartieUtileDetail(std::string_view HTML, std::string_view Identifiant) {
    const Motifs& m = LesMotifs();
    ExigerUTF8(HTML);
    ExigerUTF8(Identifiant);
    std::string_view blocPrincipal = HTML;
    if (auto dernier = DernierDebut(HTML, m.fermetureMain)) {
        if (auto main = ChercherElement(HTML, 0, m.ouvertureMain, m.fermetureMain, *dernier))
            blocPrincipal = HTML.substr(main->second.debut, main->second.fin - main->second.debut);
    }
    std::string texte = NettoyerHTML(blocPrincipal);

    if (size_t debut = texte.find(MarqueurDebut); debut != std::string::npos) texte.erase(0, debut);
    if (!Identifiant.empty()) {
        if (size_t pos = texte.find(Identifiant); pos != std::string::npos)
            texte.insert(pos + Identifiant.size(), CRLF);
    }
    size_t fin = texte.find(MarqueurFin);
    if (fin == std::string::npos) fin = texte.find(MarqueurFinSecours);
    if (fin != std::string::npos) texte.erase(fin);
    return Rogner(texte);
}

}  // namespace velmora
