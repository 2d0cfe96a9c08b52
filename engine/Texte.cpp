/*
 * Text helpers that split, join, search and replace, check and decode UTF-8, and turn names, paths
 * and dates into text. One group of functions judges whether bytes are well formed, and
 * LongueurCaractereUTF8 sets that rule for all of them. LireCaractereUTF8 decodes without judging,
 * so the two functions that treat names test each character's length first and decode it
 * afterwards. Text of unknown origin goes through TexteLisible, which repairs it before the
 * control characters are removed. Nothing is remembered between calls: the static data is
 * constant.
 */
#include "Texte.h"

#include <charconv>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace velmora {

namespace {

// The cast matters where char is signed: the bytes of "é" (C3 A9) would be negative, hence below
// 0x20, and trimming would eat accented letters.
bool EstBlanc(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Tests the top bit of eight bytes at once, whatever the byte order. The caller guarantees that
// eight bytes are readable at `p`; memcpy is used because `p` may not be aligned for a 64-bit
// read.
bool HuitOctetsASCII(const unsigned char* p) {
    uint64_t huit;
    std::memcpy(&huit, p, sizeof huit);
    return (huit & 0x8080808080808080u) == 0;
}

char MinusculeASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The search resumes after each match in the source, so the replacement is never searched itself:
// "aa" to "b" in "aaa" gives "ba". An empty `motif` would leave `debut` in place and the loop
// would not end. `chercher` takes the text, the pattern and a start, and returns a position
// counted from the start of the text, or npos.
template <typename Chercher>
std::string RemplacerAvec(std::string_view texte, std::string_view motif, std::string_view remplacement,
                          Chercher chercher) {
    std::string sortie;
    sortie.reserve(texte.size());
    size_t debut = 0;
    for (size_t pos = chercher(texte, motif, 0); pos != std::string_view::npos;
         pos = chercher(texte, motif, debut)) {
        sortie.append(texte.substr(debut, pos - debut));
        sortie.append(remplacement);
        debut = pos + motif.size();
    }
    sortie.append(texte.substr(debut));
    return sortie;
}

}  // namespace

const std::string& Regle() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::string regle(70, '-');
    return regle;
}

// The result points into `texte` and is valid only as long as it is. For a text of blanks alone,
// the first loop reaches the end and the view is empty.
std::string_view RognerVue(std::string_view texte) {
    size_t debut = 0;
    size_t fin = texte.size();
    while (debut < fin && EstBlanc(texte[debut])) ++debut;
    while (fin > debut && EstBlanc(texte[fin - 1])) --fin;
    return texte.substr(debut, fin - debut);
}

std::string Rogner(std::string_view texte) { return std::string(RognerVue(texte)); }

void RognerEnPlace(std::string& texte) {
    const std::string_view utile = RognerVue(texte);
    const size_t debut = static_cast<size_t>(utile.data() - texte.data());
    // The tail goes first, while `debut` still counts from the original start: for "  ab ", erase
    // from 4, then the first 2, leaving "ab". The other order would shift the text under the
    // offset.
    texte.erase(debut + utile.size());
    texte.erase(0, debut);
}

std::vector<std::string> LireLignes(std::string_view texte) {
    std::vector<std::string> lignes;
    // Each view is copied into a string of its own, so the list outlives `texte`.
    PourChaqueLigne(texte, [&lignes](std::string_view ligne) { lignes.emplace_back(ligne); });
    return lignes;
}

std::string JoindreLignes(const std::vector<std::string>& lignes) {
    // The exact size is added up first, so that appending needs no further allocation: two lines
    // of one byte take 2 × (1 + 2) = 6.
    size_t taille = 0;
    for (const auto& ligne : lignes) taille += ligne.size() + CRLF.size();
    std::string texte;
    texte.reserve(taille);
    for (const auto& ligne : lignes) {
        texte.append(ligne);
        texte.append(CRLF);
    }
    return texte;
}

std::string RemplacerTout(std::string_view texte, std::string_view motif, std::string_view remplacement) {
    return RemplacerAvec(texte, motif, remplacement,
                         [](std::string_view t, std::string_view m, size_t d) { return t.find(m, d); });
}

std::string RemplacerToutSansCasse(std::string_view texte, std::string_view motif,
                                   std::string_view remplacement) {
    return RemplacerAvec(texte, motif, remplacement, RechercherSansCasse);
}

size_t RechercherSansCasse(std::string_view texte, std::string_view motif, size_t depart) {
    // An iterator beyond the end would be undefined behaviour; `depart` equal to the size is
    // allowed and searches an empty range.
    if (depart > texte.size()) return std::string_view::npos;
    auto egal = [](char a, char b) { return MinusculeASCII(a) == MinusculeASCII(b); };
    auto it = std::search(texte.begin() + static_cast<std::ptrdiff_t>(depart), texte.end(), motif.begin(),
                          motif.end(), egal);
    return it == texte.end() ? std::string_view::npos : static_cast<size_t>(it - texte.begin());
}

size_t LongueurCaractereUTF8(std::string_view texte, size_t position) {
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data()) + position;
    const size_t reste = texte.size() - position;
    const unsigned char c = *p;
    if (c < 0x80) return 1;
    size_t longueur;
    unsigned char min2 = 0x80, max2 = 0xBF;  // bounds of the second byte
    // C0 and C1 are left out because they could only encode characters below U+0080, which must
    // take one byte. A continuation byte (80 to BF) or anything from F5 up falls through to the
    // final 0.
    if (c >= 0xC2 && c <= 0xDF) {
        longueur = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        longueur = 3;
        if (c == 0xE0) min2 = 0xA0;  // overlong
        if (c == 0xED) max2 = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        longueur = 4;
        if (c == 0xF0) min2 = 0x90;  // overlong
        if (c == 0xF4) max2 = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The remaining length is tested first, which keeps p[1] and the later bytes inside the text.
    // The second byte has its own bounds; those after it need only the 10xxxxxx form.
    if (reste < longueur || p[1] < min2 || p[1] > max2) return 0;
    for (size_t i = 2; i < longueur; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return longueur;
}

bool EstUTF8Valide(std::string_view texte) {
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data());
    for (size_t i = 0; i < texte.size();) {
        while (texte.size() - i >= 8 && HuitOctetsASCII(p + i)) i += 8;  // most of a French page is ASCII
        // The eight-byte steps may consume the text exactly, as with 16 ASCII bytes; without this
        // exit the next call would read past the end.
        if (i == texte.size()) break;
        const size_t longueur = LongueurCaractereUTF8(texte, i);
        if (longueur == 0) return false;
        i += longueur;
    }
    return true;
}

// The first byte carries the length and the high bits, each later byte six more bits: U+20AC
// becomes E2 82 AC.
void AjouterUTF8(std::string& sortie, char32_t code) {
    auto octet = [&sortie](char32_t v) { sortie.push_back(static_cast<char>(v)); };
    if (code < 0x80) {
        octet(code);
    } else if (code < 0x800) {
        octet(0xC0 | (code >> 6));
        octet(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        octet(0xE0 | (code >> 12));
        octet(0x80 | ((code >> 6) & 0x3F));
        octet(0x80 | (code & 0x3F));
    } else {
        octet(0xF0 | (code >> 18));
        octet(0x80 | ((code >> 12) & 0x3F));
        octet(0x80 | ((code >> 6) & 0x3F));
        octet(0x80 | (code & 0x3F));
    }
}

std::string MajusculesASCII(std::string_view texte) {
    std::string sortie(texte);
    for (char& c : sortie)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return sortie;
}

std::string MinusculesASCII(std::string_view texte) {
    std::string sortie(texte);
    for (char& c : sortie) c = MinusculeASCII(c);
    return sortie;
}

std::string Joindre(const std::vector<std::string>& morceaux, std::string_view separateur) {
    std::string texte;
    for (const std::string& morceau : morceaux) {
        // Comparing addresses rather than contents finds the first piece, so a later piece equal
        // to it still gets its separator, and an empty first piece is followed by one.
        if (&morceau != morceaux.data()) texte += separateur;
        texte += morceau;
    }
    return texte;
}

std::string TexteLisible(std::string_view texte) {
    if (EstUTF8Valide(texte)) return RetirerCaracteresDeControle(texte);
    std::string sortie;
    for (size_t i = 0; i < texte.size();) {
        const auto premier = static_cast<unsigned char>(texte[i]);
        // Only a guess from the first byte, which the validity test below confirms. A stray
        // continuation byte is given 2 and then refused there.
        const size_t longueur = premier < 0x80 ? 1 : premier >= 0xF0 ? 4 : premier >= 0xE0 ? 3 : 2;
        if (i + longueur <= texte.size() && EstUTF8Valide(texte.substr(i, longueur))) {
            sortie.append(texte.substr(i, longueur));
            i += longueur;
        } else {
            sortie.append("\xEF\xBF\xBD");
            // Only one byte is given up, so a good character right after a bad byte survives: "a",
            // E9, "b" becomes "a", U+FFFD, "b", although E9 announces three bytes.
            ++i;
        }
    }
    // Runs last because the removal expects well-formed UTF-8, which the loop has just ensured.
    return RetirerCaracteresDeControle(sortie);
}

std::string RetirerCaracteresDeControle(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) continue;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < texte.size() && static_cast<unsigned char>(texte[i + 1]) <= 0x9F) {
            // Both bytes must go, or a lone continuation byte would remain: this step reaches the
            // second one and the loop's own increment passes it. C2 A0, the no-break space, is
            // above the range and stays.
            ++i;
            continue;
        }
        sortie.push_back(texte[i]);
    }
    return sortie;
}

namespace {

// The letters U+00C0 to U+017F without their accents, in lower case; nullptr
// for the signs among them (× and ÷), which stay as they are.
constexpr const char* LettresLatinesSansAccent[0x180 - 0xC0] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o",
    "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",
    "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u",
    "y", "th", "y", "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d", "d", "d",
    "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g", "g", "g", "g", "g", "h", "h", "h",
    "h", "i", "i", "i", "i", "i", "i", "i", "i", "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l",
    "l", "l", "l", "l", "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o", "o",
    "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s", "s", "s", "t", "t", "t", "t",
    "t", "t", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z",
    "z", "z", "z", "z", "s"};

}  // namespace

// Trusts the first byte for the length and does not check the others; a missing byte counts as
// zero bits. For C3 A9: 3 << 6 gives C0, and 29 from the second byte makes U+00E9. The length
// never exceeds what is left, so callers can advance by it without passing the end.
std::pair<char32_t, size_t> LireCaractereUTF8(std::string_view texte, size_t position) {
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data()) + position;
    const size_t reste = texte.size() - position;
    auto suite = [&](size_t k) { return k < reste ? static_cast<char32_t>(p[k] & 0x3F) : char32_t{0}; };
    if (p[0] < 0x80) return {p[0], 1};
    if (p[0] < 0xE0) return {static_cast<char32_t>((p[0] & 0x1F) << 6) | suite(1), std::min<size_t>(2, reste)};
    if (p[0] < 0xF0)
        return {static_cast<char32_t>((p[0] & 0x0F) << 12) | suite(1) << 6 | suite(2), std::min<size_t>(3, reste)};
    return {static_cast<char32_t>((p[0] & 0x07) << 18) | suite(1) << 12 | suite(2) << 6 | suite(3), std::min<size_t>(4, reste)};
}

// Builds the key character by character: "Cœur Élu" gives "coeurelu". A key may hold more letters
// than its source, since ligatures expand, so positions in one do not match positions in the
// other.
std::string CleSansCasseNiAccentsNiEspaces(std::string_view texte) {
    std::string cle;
    cle.reserve(texte.size());
    for (size_t i = 0; i < texte.size();) {
        const auto [code, longueur] = LireCaractereUTF8(texte, i);
        if (code <= 0x20 || code == 0xA0 || code == 0x202F) {
            // white space of any kind is set aside
        } else if (code >= 0xC0 && code < 0x180 && LettresLatinesSansAccent[code - 0xC0]) {
            cle += LettresLatinesSansAccent[code - 0xC0];
        } else if (code < 0x80) {
            cle.push_back(MinusculeASCII(static_cast<char>(code)));
        } else {
            // Reached by × and ÷, whose table entry is null, and by characters outside the table,
            // which keep their case and accents.
            cle.append(texte.substr(i, longueur));
        }
        i += longueur;
    }
    return cle;
}

std::filesystem::path CheminUTF8(const std::string& chemin) {
    // The char8_t type is what tells the path its source is UTF-8; built from a plain std::string,
    // it would be read in the narrow code page on Windows.
    return std::filesystem::path(std::u8string(chemin.begin(), chemin.end()));
}

std::string TexteUTF8(const std::filesystem::path& chemin) {
    const std::u8string texte = chemin.u8string();
    return std::string(texte.begin(), texte.end());
}

std::tm DecomposerDate(std::chrono::system_clock::time_point moment, bool heureLocale) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    // Both branches fill this local structure instead of the static one std::localtime shares
    // between callers. The Windows functions take their arguments in the reverse order of the
    // POSIX ones.
    std::tm date{};
#ifdef _WIN32
    heureLocale ? localtime_s(&date, &t) : gmtime_s(&date, &t);
#else
    heureLocale ? localtime_r(&t, &date) : gmtime_r(&t, &date);
#endif
    return date;
}

std::string FormaterDate(std::chrono::system_clock::time_point moment, const char* format, bool heureLocale) {
    const std::tm date = DecomposerDate(moment, heureLocale);
    char texte[64];
    // strftime returns the length written, or 0 when the result and its terminator do not fit in
    // 64 bytes, in which case the text is empty.
    return std::string(texte, std::strftime(texte, sizeof texte, format, &date));
}

std::string NombreDOffres(size_t n) { return std::to_string(n) + (n == 1 ? " offre" : " offres"); }

// CR LF and lone CR become LF, then every LF becomes CR LF; into `sortie`.
void NormaliserFinsDeLigneDans(std::string_view texte, std::string& sortie) {
    // `texte` must not be a view into `sortie`, which is emptied before anything is read.
    sortie.clear();
    sortie.reserve(texte.size() + texte.size() / 16);
    size_t copie = 0;
    size_t cr = texte.find('\r');
    size_t lf = texte.find('\n');
    // `copie` is where the text not yet written begins. For "a\nb\r\nc", the lone LF writes "a"
    // and CR LF and sets `copie` to 2; the pair is only skipped, and "b\r\nc" is copied in one
    // piece at the end.
    while (cr != std::string_view::npos || lf != std::string_view::npos) {
        // npos is the largest size_t, so the minimum is still the right position when one of the
        // two is absent.
        const size_t fin = std::min(cr, lf);
        const bool paire = fin == cr && lf == fin + 1;  // already CR LF: copied with the rest
        if (!paire) {
            sortie.append(texte.substr(copie, fin - copie));
            sortie.append(CRLF);
            copie = fin + 1;
        }
        const size_t suite = fin + (paire ? 2 : 1);
        // Each position is searched again only once passed, so neither search goes over the same
        // bytes twice and the time stays linear in the text.
        if (cr < suite) cr = texte.find('\r', suite);
        if (lf < suite) lf = texte.find('\n', suite);
    }
    sortie.append(texte.substr(copie));
}

std::string NormaliserFinsDeLigne(std::string_view texte) {
    std::string sortie;
    NormaliserFinsDeLigneDans(texte, sortie);
    return sortie;
}

}  // namespace velmora

namespace velmora {

namespace {

// The marks, embeddings, overrides and isolates of bidirectional text: invisible, but able to make
// a name display in an order other than its stored one.
bool EstBidirectionnel(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// TAB, LF and CR count as controls here, whereas RetirerCaracteresDeControle keeps them: a name
// has to stay on one line.
bool EstControle(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The byte length of `texte`'s longest start of at most `octets` bytes that ends between two characters.
size_t CoupureUTF8(std::string_view texte, size_t octets) {
    // This exit also makes `texte[octets]` a valid index for the loop below. Cutting "aé" at 2
    // would split the é, so the loop steps back to 1 and keeps "a".
    if (octets >= texte.size()) return texte.size();
    while (octets > 0 && (static_cast<unsigned char>(texte[octets]) & 0xC0) == 0x80) --octets;
    return octets;
}

}  // namespace

// The order of the steps matters: trimming can bare a reserved name (" con"), and the underscore
// put before one adds a byte, so the length is settled last.
std::string NomDeFichierSur(std::string_view nom, std::string_view prefixe) {
    std::string sur;
    for (size_t i = 0; i < nom.size();) {
        const size_t longueur = LongueurCaractereUTF8(nom, i);
        if (longueur == 0) {  // not UTF-8: a byte no system names a file with
            sur += '_';
            ++i;
            continue;
        }
        const char32_t c = LireCaractereUTF8(nom, i).first;
        // Left empty on purpose: these characters are dropped without a substitute, while the
        // forbidden printable ones become "_".
        if (EstControle(c) || EstBidirectionnel(c)) {
        } else if (c < 0x80 && std::string_view("/\\:*?<>|\"").find(static_cast<char>(c)) != std::string_view::npos) {
            sur += '_';
        } else {
            sur.append(nom.substr(i, longueur));
        }
        i += longueur;
    }
    // Windows drops trailing dots and spaces (and a leading space confuses people): the name shown is the name written.
    while (!sur.empty() && (sur.back() == '.' || sur.back() == ' ')) sur.pop_back();
    while (!sur.empty() && (sur.front() == ' ' || sur.front() == '.')) sur.erase(sur.begin());
    if (sur.empty()) sur = "piece";
    // Compared up to the first dot and in upper case, because Windows reserves these names with an
    // extension too: "con.txt" becomes "_con.txt".
    const std::string base = MajusculesASCII(sur.substr(0, sur.find('.')));
    static constexpr std::string_view Reserves[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                                     "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",
                                                     "LPT8", "LPT9"};
    for (std::string_view reserve : Reserves)
        if (base == reserve) sur.insert(sur.begin(), '_');
    // At most 255 bytes with the prefix, the extension kept (a short one: what opens the file).
    const size_t place = prefixe.size() < 200 ? 255 - prefixe.size() : 55;
    // With the 12 bytes of "Annexe 03 - ", 243 remain: a 300-byte name ending in ".pdf" keeps at
    // most 239 bytes before its extension.
    if (sur.size() > place) {
        const size_t point = sur.rfind('.');
        // The 16 bytes include the dot; a longer ending is treated as part of the name. As `place`
        // is at least 55, the subtraction below cannot go under zero.
        const std::string extension = point != std::string::npos && sur.size() - point <= 16 ? sur.substr(point) : std::string();
        sur = sur.substr(0, CoupureUTF8(sur, place - extension.size())) + extension;
    }
    // A prefix of 200 bytes or more is cut to at most 200, which with the 55 left to the name
    // makes 255. It is otherwise copied as given, so the caller answers for its characters.
    return std::string(prefixe.substr(0, CoupureUTF8(prefixe, 200))) + sur;
}

std::string NomAffichable(std::string_view nom) {
    std::string affiche;
    char echappe[16];
    for (size_t i = 0; i < nom.size();) {
        const size_t longueur = LongueurCaractereUTF8(nom, i);
        if (longueur == 0) {
            // Without the cast, a negative char would be widened with its sign and print as
            // "ffffffff" instead of "ff".
            std::snprintf(echappe, sizeof echappe, "\\x%02x", static_cast<unsigned char>(nom[i]));
            affiche += echappe;
            ++i;
            continue;
        }
        const char32_t c = LireCaractereUTF8(nom, i).first;
        if (EstControle(c) || EstBidirectionnel(c)) {
            // Four digits are enough above 0xFF, since the characters that reach this line are all
            // below U+10000.
            std::snprintf(echappe, sizeof echappe, c < 0x100 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(c));
            affiche += echappe;
        } else {
            affiche.append(nom.substr(i, longueur));
        }
        i += longueur;
    }
    return affiche;
}

std::string_view NomDuMois(int rang) {
    static constexpr std::string_view Mois[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    // The view points at literals, so it stays valid for the whole run. The 0 that RangDuMois
    // returns for an unreadable month gives an empty name here.
    return rang >= 1 && rang <= 12 ? Mois[rang - 1] : std::string_view();
}

int RangDuMois(std::string_view moisISO) {
    int rang = 0;
    // The size is tested first, so that index 4 and the two digits from 5 to 7 exist. "2026-12"
    // gives 12; "2026-13" is read, then refused by the range.
    if (moisISO.size() != 7 || moisISO[4] != '-' ||
        std::from_chars(moisISO.data() + 5, moisISO.data() + 7, rang).ec != std::errc() || rang < 1 || rang > 12)
        return 0;
    return rang;
}

}  // namespace velmora
