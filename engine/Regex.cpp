// Compiles PCRE2 patterns and runs the list, first-group and replacement scans over UTF-8 text.
// Each search goes through `Chercher`, which turns PCRE2's offset vector into a `Correspondance`,
// and the loops ask `Suivant` where to resume. Match data is created per call, so a `Regex` itself
// holds only the compiled code and the match context. `Chercher` turns off PCRE2's own UTF check,
// so `ExigerUTF8`, or the caller of the unchecked methods, must have vetted the subject first. The
// width must be defined before `pcre2.h` is included, as it selects the 8-bit functions behind the
// unsuffixed names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "Regex.h"

#include <pcre2.h>

#include <limits>

#include "Erreur.h"
#include "Texte.h"

namespace velmora {

namespace {

struct LibererDonnees {
    void operator()(pcre2_match_data* donnees) const { pcre2_match_data_free(donnees); }
};
struct LibererCompilation {
    void operator()(pcre2_compile_context* contexte) const { pcre2_compile_context_free(contexte); }
};
using Donnees = std::unique_ptr<pcre2_match_data, LibererDonnees>;

std::string MessagePCRE2(int code) {
    PCRE2_UCHAR tampon[256];
    pcre2_get_error_message(code, tampon, sizeof tampon);
    return reinterpret_cast<const char*>(tampon);
}

}  // namespace

void Regex::LibererCode::operator()(pcre2_code* code) const { pcre2_code_free(code); }
void Regex::LibererContexte::operator()(pcre2_match_context* contexte) const { pcre2_match_context_free(contexte); }

Regex::Regex(std::string_view motif, uint32_t options) {
    std::unique_ptr<pcre2_compile_context, LibererCompilation> compilation(pcre2_compile_context_create(nullptr));
    // With any Unicode line end counting as a newline, a dot without `PointToutCompris` stops at a
    // lone CR as well as at LF.
    pcre2_set_newline(compilation.get(), PCRE2_NEWLINE_ANY);
    uint32_t drapeaux = PCRE2_UTF;
    if (options & SansCasse) drapeaux |= PCRE2_CASELESS;
    if (options & PointToutCompris) drapeaux |= PCRE2_DOTALL;
    int erreur = 0;
    PCRE2_SIZE position = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(motif.data()), motif.size(), drapeaux, &erreur,
                              &position, compilation.get()));
    if (!code_) throw ErreurGenerale("Expression régulière invalide : " + MessagePCRE2(erreur), GenreErreur::Interne);
    pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);  // falls back to the interpreter on failure
    contexte_.reset(pcre2_match_context_create(nullptr));
    // The scans built on these patterns are linear; the default limits would
    // only make large pages fail.
    pcre2_set_match_limit(contexte_.get(), std::numeric_limits<uint32_t>::max());
    pcre2_set_depth_limit(contexte_.get(), std::numeric_limits<uint32_t>::max());
}

Regex::~Regex() = default;
// A move hands over both pointers and leaves null ones behind, so the source must not search again
// until it is assigned a new value.
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

// Allocates match data for this one search; the loops below call `Chercher` directly to reuse a
// single block for the whole scan.
std::optional<Regex::Correspondance> Regex::ChercherDepuis(std::string_view sujet, size_t depart,
                                                           int groupe) const {
    Donnees donnees(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    return Chercher(sujet, depart, groupe, donnees.get());
}

std::optional<Regex::Correspondance> Regex::Chercher(std::string_view sujet, size_t depart, int groupe,
                                                     pcre2_match_data* donnees) const {
    // The whole subject is passed with an offset, not a substring, so lookbehinds and word
    // boundaries still see the text before `depart`. That offset must fall on the start of a
    // character or on the end of the subject.
    int resultat = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(sujet.data()), sujet.size(), depart,
                               PCRE2_NO_UTF_CHECK, donnees, contexte_.get());
    if (resultat == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (resultat < 0) throw ErreurGenerale("Erreur d'expression régulière : " + MessagePCRE2(resultat), GenreErreur::PageIllisible);
    const PCRE2_SIZE* vecteur = pcre2_get_ovector_pointer(donnees);
    Correspondance c;
    c.debut = vecteur[0];
    c.fin = vecteur[1];
    // `resultat` is one more than the highest group that was set. For `(a)|(b)`, matching "a"
    // gives 2, so group 2 fails the first test; matching "b" gives 3, and group 1 is caught by the
    // unset offset.
    if (groupe < resultat && vecteur[2 * groupe] != PCRE2_UNSET) {
        c.groupeTrouve = true;
        c.debutGroupe = vecteur[2 * groupe];
        c.finGroupe = vecteur[2 * groupe + 1];
    }
    return c;
}

namespace {

// Where to look after a match: past it, or one character further when it was empty.
size_t Suivant(std::string_view sujet, const Regex::Correspondance& c) {
    if (c.fin > c.debut) return c.fin;
    // Continuation bytes are skipped so the next search starts on a whole character: an empty
    // match at 0 before a two-byte "é" gives 2, not 1. At the end of the subject this gives size +
    // 1, which ends the callers' loops.
    size_t i = c.fin + 1;
    while (i < sujet.size() && (static_cast<unsigned char>(sujet[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

std::vector<std::string> Regex::TousLesGroupes1(std::string_view sujet) const {
    ExigerUTF8(sujet);
    std::vector<std::string> groupes;
    Donnees donnees(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    size_t depart = 0;
    // `<=` lets a pattern that can match nothing do so at the very end of the subject.
    while (depart <= sujet.size()) {
        auto c = Chercher(sujet, depart, 1, donnees.get());
        if (!c) break;
        // A match without group 1 still adds an empty string, so the list has one entry per match.
        groupes.emplace_back(c->groupeTrouve ? sujet.substr(c->debutGroupe, c->finGroupe - c->debutGroupe)
                                             : std::string_view{});
        depart = Suivant(sujet, *c);
    }
    return groupes;
}

// No match gives `nullopt`; a match in which the group took no part gives an empty string.
std::optional<std::string> Regex::PremierGroupe(std::string_view sujet, int groupe) const {
    ExigerUTF8(sujet);
    auto c = ChercherDepuis(sujet, 0, groupe);
    if (!c) return std::nullopt;
    if (!c->groupeTrouve) return std::string();
    return std::string(sujet.substr(c->debutGroupe, c->finGroupe - c->debutGroupe));
}

std::string Regex::RemplacerTout(std::string_view sujet, std::string_view remplacement) const {
    ExigerUTF8(sujet);
    return RemplacerToutSansVerifier(sujet, remplacement);
}

std::string Regex::RemplacerToutSansVerifier(std::string_view sujet, std::string_view remplacement) const {
    std::string sortie;
    sortie.reserve(sujet.size());
    RemplacerToutDans(sujet, remplacement, sortie);
    return sortie;
}

// `sortie` is appended to, never cleared, and `sujet` must not point into it, since growing it may
// move its memory.
void Regex::RemplacerToutDans(std::string_view sujet, std::string_view remplacement, std::string& sortie) const {
    size_t copie = 0;   // start of the text not yet copied
    size_t depart = 0;  // where the next search begins
    Donnees donnees(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    while (depart <= sujet.size()) {
        auto c = Chercher(sujet, depart, 0, donnees.get());
        if (!c) break;
        // `copie` can lag behind `depart` after an empty match, so the character stepped over is
        // copied next time. Replacing `a*` by "x" in "ba" gives "x", then "bx", then a last "x" at
        // the end: "xbxx".
        sortie.append(sujet.substr(copie, c->debut - copie));
        sortie.append(remplacement);
        copie = c->fin;
        depart = Suivant(sujet, *c);
    }
    sortie.append(sujet.substr(copie));
}

void ExigerUTF8(std::string_view sujet) {
    if (!EstUTF8Valide(sujet)) throw ErreurGenerale("Le texte n'est pas de l'UTF-8 valide.", GenreErreur::PageIllisible);
}

}  // namespace velmora
