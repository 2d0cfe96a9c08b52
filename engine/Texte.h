#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text helpers shared by the engine. Texts are UTF-8; every helper here works
// on bytes, which is exact because the characters it looks for are ASCII.
namespace velmora {

inline constexpr std::string_view CRLF = "\r\n";

// Where a long text goes, piece after piece: a file, standard output, a string.
using SortieTexte = std::function<void(std::string_view morceau)>;

// A line of 70 hyphen-minus characters, between report blocks.
const std::string& Regle();

// Removes every character up to U+0020 from both ends; U+00A0 stays.
std::string Rogner(std::string_view texte);

// The same, as a view into `texte`.
std::string_view RognerVue(std::string_view texte);

// The same, in place: no copy of the text.
void RognerEnPlace(std::string& texte);

// Calls `f` with each line of `texte`, as LireLignes splits it, without copying.
template <typename Fonction>
void PourChaqueLigne(std::string_view texte, Fonction&& f) {
    constexpr size_t npos = std::string_view::npos;
    size_t debut = 0;
    size_t cr = texte.find('\r');
    size_t lf = texte.find('\n');
    while (cr != npos || lf != npos) {
        const size_t fin = std::min(cr, lf);
        f(texte.substr(debut, fin - debut));
        debut = fin + (fin == cr && lf == fin + 1 ? 2 : 1);
        if (cr < debut) cr = texte.find('\r', debut);
        if (lf < debut) lf = texte.find('\n', debut);
    }
    if (debut < texte.size()) f(texte.substr(debut));
}

// Splits at CR LF, lone CR or lone LF; a final line break adds no empty line.
std::vector<std::string> LireLignes(std::string_view texte);

// Writes every line followed by CR LF; an empty list gives the empty text.
std::string JoindreLignes(const std::vector<std::string>& lignes);
// CR LF and lone CR become LF, then every LF becomes CR LF (into `sortie`, replaced).
void NormaliserFinsDeLigneDans(std::string_view texte, std::string& sortie);
std::string NormaliserFinsDeLigne(std::string_view texte);

// "171 offres", "1 offre".
std::string NombreDOffres(size_t n);

// Replaces every non-overlapping occurrence of `motif` (non-empty), left to right.
std::string RemplacerTout(std::string_view texte, std::string_view motif, std::string_view remplacement);

// Same, comparing ASCII letters without regard to case.
std::string RemplacerToutSansCasse(std::string_view texte, std::string_view motif,
                                   std::string_view remplacement);

// Position of the first occurrence of `motif` at or after `depart`, comparing
// ASCII letters without regard to case; npos when absent.
size_t RechercherSansCasse(std::string_view texte, std::string_view motif, size_t depart);

// True when `texte` is well-formed UTF-8: no overlong form, no surrogate,
// nothing above U+10FFFF, no truncated sequence.
bool EstUTF8Valide(std::string_view texte);
// The length of the well-formed character at byte `position` (< size); 0 when ill-formed.
size_t LongueurCaractereUTF8(std::string_view texte, size_t position);

// Appends the UTF-8 form of a Unicode scalar value.
void AjouterUTF8(std::string& sortie, char32_t code);

// Removes the C0 controls but TAB, LF and CR, DEL and the C1 controls
// (U+0080 to U+009F) from well-formed UTF-8: nothing a page sends can drive a terminal.
std::string RetirerCaracteresDeControle(std::string_view texte);

// `texte` as text that can be shown: each byte that is not part of
// well-formed UTF-8 becomes U+FFFD, control characters go as above.
std::string TexteLisible(std::string_view texte);

// A name kept in a suivi (a piece's, made by the person or a damaged or
// crafted file) as a file name safe on every system, behind `prefixe`
// ("Annexe 03 - "): no folder separator, no "." or "..", no control or
// bidirectional-override character, the characters Windows forbids
// (: * ? < > | " and the separators) as "_", no trailing dot or space, no
// name Windows reserves (CON, NUL, COM1…), and at most 255 bytes with the
// prefix, its extension kept. Never empty: "piece" when nothing is left.
std::string NomDeFichierSur(std::string_view nom, std::string_view prefixe = {});

// A name to print on a line of a listing: control and bidirectional
// characters as "\x1b" or "\u202e", bytes that are not UTF-8 as "\xff", so
// that no name can drive a terminal or forge a line.
std::string NomAffichable(std::string_view nom);

// ASCII upper case; other bytes stay.
std::string MajusculesASCII(std::string_view texte);

// ASCII lower case; other bytes stay (unlike std::tolower, whatever the C locale).
std::string MinusculesASCII(std::string_view texte);

// The character at byte `position` (< size) of well-formed UTF-8, and its
// length in bytes; a sequence cut short by the end of `texte` stops there.
std::pair<char32_t, size_t> LireCaractereUTF8(std::string_view texte, size_t position);

// A key for comparing names: ASCII and Latin letters in lower case without
// their accents (é → e, œ → oe), white space of every kind removed; other
// characters stay. `texte` is well-formed UTF-8.
std::string CleSansCasseNiAccentsNiEspaces(std::string_view texte);

// A path from a UTF-8 text, whatever the system's narrow code page.
std::filesystem::path CheminUTF8(const std::string& chemin);
// And back: a path as UTF-8 (what qpdf and Qt take), whatever the code page.
std::string TexteUTF8(const std::filesystem::path& chemin);

// `moment` as calendar fields, in the machine's time zone or in UTC.
std::tm DecomposerDate(std::chrono::system_clock::time_point moment, bool heureLocale);

// `moment` written with strftime's `format`, in the machine's time zone or in UTC.
std::string FormaterDate(std::chrono::system_clock::time_point moment, const char* format, bool heureLocale);

// The pieces with `separateur` between them.
std::string Joindre(const std::vector<std::string>& morceaux, std::string_view separateur);

// "janvier" to "décembre" for 1 to 12, "" otherwise.
std::string_view NomDuMois(int rang);
// The month of "2026-12" (12); 0 when it reads as no month.
int RangDuMois(std::string_view moisISO);

}  // namespace velmora
