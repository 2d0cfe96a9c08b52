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

// Removes every "<NAME\b[^>]*>.*?</NAME>" element (caseless, dot-all); the text goes into `sortie`.
void RetirerElements(std::string_view texte, const Regex& ouverture, const Regex& fermeture, std::string& sortie) {
    sortie.clear();
    auto dernier = DernierDebut(texte, fermeture);
    if (!dernier) return sortie.append(texte), void();
    size_t copie = 0;
    while (auto element = ChercherElement(texte, copie, ouverture, fermeture, *dernier)) {
        sortie.append(texte.substr(copie, element->first.debut - copie));
        copie = element->first.fin;
    }
    sortie.append(texte.substr(copie));
}

// Replaces every match of a pattern that must end with ">"; the text goes
// into `sortie`. No match can extend past the last ">", so the text after it
// is copied as it stands; within the rest, every "[^>]*>" attempt finds its
// ">" and succeeds.
void RemplacerBalises(std::string_view texte, const Regex& motif, std::string_view remplacement, std::string& sortie) {
    sortie.clear();
    size_t dernierChevron = texte.rfind('>');
    if (dernierChevron == std::string_view::npos) return sortie.append(texte), void();
    motif.RemplacerToutDans(texte.substr(0, dernierChevron + 1), remplacement, sortie);
    sortie.append(texte.substr(dernierChevron + 1));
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
};

const Motifs& LesMotifs() {
    static const Motifs motifs;
    return motifs;
}

bool EstInsecable(const char* p, const char* fin) { return p + 1 < fin && p[0] == '\xC2' && p[1] == '\xA0'; }

// Blank inside a line: space, tab or U+00A0; its length in bytes, or 0.
size_t Blanc(const char* p, const char* fin) {
    if (*p == ' ' || *p == '\t') return 1;
    return EstInsecable(p, fin) ? 2 : 0;
}

// Appends the line with U+00A0 read as a space, trimmed of characters up to
// U+0020 and with each run of two or more spaces and tabs made one space.
void AjouterLigneRangee(std::string& sortie, std::string_view ligne) {
    const char* p = ligne.data();
    const char* fin = p + ligne.size();
    while (p < fin && (static_cast<unsigned char>(*p) <= 0x20 || EstInsecable(p, fin))) p += *p == '\xC2' ? 2 : 1;
    while (fin > p && (static_cast<unsigned char>(fin[-1]) <= 0x20 || (fin - p >= 2 && EstInsecable(fin - 2, fin))))
        fin -= fin[-1] == '\xA0' ? 2 : 1;
    const size_t depart = sortie.size();
    sortie.resize(depart + static_cast<size_t>(fin - p));
    char* o = sortie.data() + depart;
    while (p < fin) {
        if (Blanc(p, fin) == 0) {
            *o++ = *p++;
            continue;
        }
        const char seul = *p == '\t' ? '\t' : ' ';
        size_t blancs = 0;
        for (size_t longueur; p < fin && (longueur = Blanc(p, fin)) != 0; p += longueur) ++blancs;
        *o++ = blancs == 1 ? seul : ' ';
    }
    sortie.resize(static_cast<size_t>(o - sortie.data()));
}

// The last steps of the cleaning in one scan: U+00A0 to a space, blanks
// around line ends dropped, runs of spaces and tabs made one space, every
// line trimmed, runs of blank lines made one, the text trimmed. Blanks around
// line ends are at the ends of their lines, which trimming drops anyway.
void RangerLignes(std::string_view texte, std::string& sortie) {
    sortie.clear();
    bool videAvant = false;
    PourChaqueLigne(texte, [&](std::string_view ligne) {
        const size_t avant = sortie.size();
        if (avant != 0) sortie.append(videAvant ? "\r\n\r\n" : "\r\n");
        const size_t debutLigne = sortie.size();
        AjouterLigneRangee(sortie, ligne);
        if (sortie.size() == debutLigne) {
            sortie.resize(avant);
            videAvant = avant != 0;
        } else {
            videAvant = false;
        }
    });
}

// NettoyerHTML for a text already known to be UTF-8. Every step keeps it so:
// each removes or writes whole characters.
//
// Two buffers are taken in turn, each step reading one and writing the
// other: a call touches the memory of two texts, not of one text a step,
// which on a fresh process is most of what a large page costs (every new
// page of memory is a fault, and its zeroing).
std::string Nettoyer(std::string_view HTML) {
    const Motifs& m = LesMotifs();
    std::string a, b;
    a.reserve(HTML.size() + HTML.size() / 8);  // line ends made CR LF may grow the text a little
    b.reserve(a.capacity());
    RetirerElements(HTML, m.ouvertureScript, m.fermetureScript, a);
    RetirerElements(a, m.ouvertureStyle, m.fermetureStyle, b);
    retours::PointFixe(b, a);
    a.clear();
    m.saut.RemplacerToutDans(b, CRLF, a);
    RemplacerBalises(a, m.puce, "- ", b);
    a.clear();
    m.fermetureBloc.RemplacerToutDans(b, CRLF, a);
    RemplacerBalises(a, m.ouvertureBloc, CRLF, b);
    RemplacerBalises(b, m.balise, "", a);
    RangerLignes(a, b);
    return b;
}

}  // namespace

std::string ReduireLignesVides(std::string_view Valeur) {
    std::string sortie;
    ReduireLignesVides(Valeur, sortie);
    return sortie;
}

void ReduireLignesVides(std::string_view Valeur, std::string& sortie) {
    sortie.clear();
    sortie.reserve(Valeur.size() + CRLF.size());
    size_t utile = 0;  // the text up to its last non-blank line
    bool videPrecedente = false;
    PourChaqueLigne(Valeur, [&](std::string_view brute) {
        std::string_view ligne = RognerVue(brute);
        if (!ligne.empty()) {
            sortie.append(ligne);
            sortie.append(CRLF);
            utile = sortie.size();
            videPrecedente = false;
        } else if (!videPrecedente) {
            sortie.append(CRLF);
            videPrecedente = true;
        }
    });
    sortie.resize(utile);
}

std::string PreserverRetoursChariot(std::string_view Valeur) { return retours::Passe(Valeur); }

std::string NettoyerHTML(std::string_view HTML) {
    ExigerUTF8(HTML);
    return Nettoyer(HTML);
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
    std::string texte = Nettoyer(blocPrincipal);

    if (size_t debut = texte.find(MarqueurDebut); debut != std::string::npos) texte.erase(0, debut);
    if (!Identifiant.empty()) {
        if (size_t pos = texte.find(Identifiant); pos != std::string::npos)
            texte.insert(pos + Identifiant.size(), CRLF);
    }
    size_t fin = texte.find(MarqueurFin);
    if (fin == std::string::npos) fin = texte.find(MarqueurFinSecours);
    if (fin != std::string::npos) texte.erase(fin);
    RognerEnPlace(texte);
    return texte;
}

}  // namespace velmora
