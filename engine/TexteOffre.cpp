// From an offer's detail page to the plain text of the report.
//
// Several patterns below would be quadratic if matched naively over a hostile
// page (an opening tag repeated without its closing tag, long runs of "<" or
// of spaces). Each is driven here so that no character is scanned more than a
// bounded number of times, with exactly the matches the plain pattern gives.
#include <optional>

#include "PointFixe.h"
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
    return retours::Normaliser(retours::Remplacer(Valeur));
}

std::string NettoyerHTML(std::string_view HTML) {
    const Motifs& m = LesMotifs();
    ExigerUTF8(HTML);
    std::string texte = RetirerElements(HTML, m.ouvertureScript, m.fermetureScript);
    texte = RetirerElements(texte, m.ouvertureStyle, m.fermetureStyle);
    texte = retours::PointFixe(texte);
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
