// Words as the full-text index cuts them, what a search box asks of it,
// and the key that finds the same offer under two numbers.
#include <algorithm>

#include "Interne.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace {

// True for the characters that end a word for the index's tokenizer:
// ASCII other than letters and digits, Latin-1 signs, general punctuation
// and symbols, CJK and full-width punctuation.
bool SeparateDeMots(char32_t c) {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c < 0x2C00) || (c >= 0x3000 && c < 0x3040) ||
           (c >= 0xFE10 && c < 0xFE70) || (c >= 0xFF00 && c < 0xFF10) || (c >= 0xFF1A && c < 0xFF21) || c >= 0xFFF0;
}

}  // namespace

namespace interne {

// The words of `texte` as the index cuts them.
std::vector<std::string> MotsIndexes(std::string_view texte) {
    std::vector<std::string> mots(1);
    for (size_t i = 0; i < texte.size();) {
        const auto [code, longueur] = LireCaractereUTF8(texte, i);
        if (SeparateDeMots(code)) {
            if (!mots.back().empty()) mots.emplace_back();
        } else {
            mots.back().append(texte.substr(i, longueur));
        }
        i += longueur;
    }
    if (mots.back().empty()) mots.pop_back();
    return mots;
}

RechercheMots AnalyserRecherche(std::string_view texte) {
    RechercheMots recherche;
    std::vector<std::string> elements;
    for (size_t debut = 0; debut < texte.size();) {
        const size_t fin = std::min(texte.find_first_of(" \t\r\n", debut), texte.size());
        const std::string_view terme = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (terme.empty()) continue;
        const bool exact = terme.find_first_of("+#") != std::string_view::npos;
        if (exact) recherche.exacts.push_back(CleSansCasseNiAccentsNiEspaces(terme));
        // A word holds no quote: it is a separator. Beside a symbol it is a whole word ("C" of "C++").
        for (const std::string& mot : MotsIndexes(terme)) elements.push_back('"' + mot + (exact ? "\"" : "\"*"));
    }
    if (!elements.empty())
        recherche.requete = Joindre(elements, " ");
    else if (!Rogner(texte).empty())
        throw ErreurGenerale("Rien à chercher dans « " + Rogner(texte) + " ».", GenreErreur::Saisie);
    return recherche;
}

// True when the offer's title, company, place, text and note hold every exact term.
bool ContientLesTermes(const OffreSuivie& o, const std::string& texte, const std::vector<std::string>& exacts) {
    const std::string tout = CleSansCasseNiAccentsNiEspaces(o.offre.intitule + "\n" + o.offre.entreprise + "\n" + o.offre.lieu +
                                                            "\n" + texte + "\n" + o.suivi.note);
    return std::all_of(exacts.begin(), exacts.end(), [&](const std::string& terme) { return tout.find(terme) != std::string::npos; });
}

// Title, company and place without case, accents or spaces, hashed (64-bit
// FNV-1a, the same on every system); none for an offer without a title.
std::optional<int64_t> CleDoublon(const Offre& offre) {
    if (offre.intitule.empty()) return std::nullopt;
    uint64_t empreinte = 14695981039346656037u;
    for (const std::string* champ : {&offre.intitule, &offre.entreprise, &offre.lieu}) {
        for (char c : CleSansCasseNiAccentsNiEspaces(*champ) + '|') {
            empreinte ^= static_cast<unsigned char>(c);
            empreinte *= 1099511628211u;
        }
    }
    return static_cast<int64_t>(empreinte);
}

}  // namespace interne

// The offers the full-text query `requete` finds, into temp.offres_trouvees:
// found once, where a query inside the listing would be run again by every
// slice (a tenth of a second each for a word start found in every offer).
void Suivi::TrouverLesMots(const std::string& requete) {
    etat_->base.Executer("CREATE TEMP TABLE IF NOT EXISTS offres_trouvees(id INTEGER PRIMARY KEY); "
                         "DELETE FROM temp.offres_trouvees");
    Instruction(etat_->base, "INSERT INTO temp.offres_trouvees SELECT rowid FROM offre_mots WHERE offre_mots MATCH ?1")
        .Lier(1, requete)
        .Executer();
}

}  // namespace velmora
