#include "CibleFuzz.h"

#include <cstdlib>
#include <string>

#include "Courriel.h"
#include "FaitsOffre.h"
#include "NettoyageParMotifs.h"
#include "PointFixe.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora::fuzz {

namespace {

void Exiger(bool condition) {
    if (!condition) std::abort();
}

// A reference decoder, written independently of EstUTF8Valide: decode each
// sequence by its lead byte, then require the shortest form and a scalar value.
bool UTF8Reference(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) return false;
        uint32_t code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void PageDeDetail(std::string_view entree) {
    if (!EstUTF8Valide(entree)) return;
    std::string texte = ExtrairePartieUtileDetail(entree, "7412KQP");
    Exiger(EstUTF8Valide(texte));
    Exiger(Rogner(texte) == texte);
    // The engine's scans against the plain patterns and pass after pass,
    // where those stay cheap.
    if (entree.size() <= 4096) {
        Exiger(retours::PointFixe(entree) == retours::PointFixeParPasses(entree));
        Exiger(texte == tests::ExtraireParMotifs(std::string(entree), "7412KQP"));
    }
}

void PageDeResultats(std::string_view entree) {
    std::string suivante = TrouverUrlPageSuivante(entree, "http://127.0.0.1");
    if (!EstUTF8Valide(entree)) return;
    for (const std::string& id : ExtraireIdentifiants(entree)) {
        Exiger(!id.empty());
        for (char c : id) Exiger((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    Exiger(suivante.empty() || EstUTF8Valide(suivante));
}

void FluxUTF8(std::string_view entree) {
    std::string flux(entree);
    bool accepte = true;
    try {
        Exiger(LireFluxUTF8(&flux) == flux);
    } catch (const ErreurGenerale&) {
        accepte = false;
    }
    Exiger(accepte == UTF8Reference(entree));
}

void DescriptifJSON(std::string_view entree) {
    if (auto texte = TexteDescriptifOffre(entree)) {
        Exiger(EstUTF8Valide(*texte));
        Exiger(texte->starts_with(Rogner(*texte).substr(0, 1)));
    }
}

// Whatever the pay text, a figure is a sound range that formats; the
// publication day read from any text is a real day.
void Salaire(std::string_view entree) {
    if (const std::optional<SalaireMensuel> s = LireSalaire(entree)) {
        Exiger(s->min > 0 && s->min <= s->max && s->max <= 1'000'000);
        Exiger(EstUTF8Valide(FormaterSalaire(*s)));
    }
    Offre offre;
    offre.publiee = std::string(entree);
    offre.actualisee = std::string(entree);
    using namespace std::chrono;
    if (const auto jour = DatePublication(offre, 2026y / December / 16d)) Exiger(jour->ok());
}

// An e-mail joined as a proof, read to be printed: whatever the file holds,
// every field is well-formed UTF-8 without a control that drives a terminal.
void Courriel(std::string_view entree) {
    const CourrielLu lu = LireCourriel(entree);
    for (const std::string* champ : {&lu.de, &lu.a, &lu.date, &lu.objet, &lu.corps}) {
        Exiger(UTF8Reference(*champ));
        Exiger(champ->find('\x1b') == std::string::npos);
    }
}

}  // namespace velmora::fuzz
