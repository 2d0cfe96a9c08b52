/*
 * Turns the raw bytes of an e-mail into strings ready to print. LireCourriel splits the message
 * into headers and body, decodes four headers, lists the files carried, then walks the tree of
 * parts for a text/plain one and, failing that, a text/html one. Transfer encodings are undone
 * first and charsets converted second, since a charset can only be read from the decoded bytes. A
 * Partie copies its headers but only views its body inside the message, at every depth, so the
 * message's buffer must outlive them all; the CourrielLu handed back owns its strings.
 */
#include "Courriel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "Texte.h"

namespace velmora {

namespace {

// The message itself is depth 0. ListerLesPieces and Chercher both test this limit before calling
// Parties, so a multipart at depth 7 is opened and one at depth 8 is not, which bounds the
// recursion.
constexpr int ProfondeurMaximum = 8;  // parts within parts: a hostile message stops there

bool Blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Windows-1252's letters where Latin-1 has controls (0x80 to 0x9F); 0 where it has none.
constexpr std::array<char16_t, 32> Windows1252 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Bytes of a one-byte French charset as UTF-8 (Windows-1252 read for Latin-1
// too, as mail programs do; Latin-9's euro and œ where they differ).
std::string DepuisUnOctet(std::string_view octets, bool latin9) {
    std::string sortie;
    for (const char c : octets) {
        const auto o = static_cast<unsigned char>(c);
        char32_t code = o;
        // Bytes below 0x80 and from 0xA0 up already equal their Unicode code point; only this
        // range needs the table. Byte 0x80 gives entry 0, the euro sign, while 0x81 finds a 0 and
        // becomes the replacement character U+FFFD.
        if (o >= 0x80 && o <= 0x9F) code = Windows1252[o - 0x80] ? Windows1252[o - 0x80] : U'\uFFFD';
        // Runs after the table so that it can override the plain value: 0xA4 stays U+00A4 in
        // Latin-1 but becomes the euro sign in Latin-9. These eight bytes are the only difference
        // between the two.
        if (latin9) {
            switch (o) {
                case 0xA4: code = 0x20AC; break;
                case 0xA6: code = 0x0160; break;
                case 0xA8: code = 0x0161; break;
                case 0xB4: code = 0x017D; break;
                case 0xB8: code = 0x017E; break;
                case 0xBC: code = 0x0152; break;
                case 0xBD: code = 0x0153; break;
                case 0xBE: code = 0x0178; break;
                default: break;
            }
        }
        AjouterUTF8(sortie, code);
    }
    return sortie;
}

// Text in `charset` as readable UTF-8: UTF-8 and ASCII as they are, the
// one-byte charsets converted, an unknown one read as UTF-8 when it is, else as Windows-1252.
std::string EnUTF8(std::string_view octets, std::string_view charset) {
    const std::string nom = MinusculesASCII(Rogner(charset));
    // Matched by prefix, so "windows-1252" and "iso-8859-1" both count. A missing charset, "utf-8"
    // and "us-ascii" do not, and go through the validity test below.
    const bool unOctet = nom.rfind("iso-8859", 0) == 0 || nom.rfind("windows-125", 0) == 0 || nom == "latin1" || nom == "cp1252";
    // A declared one-byte charset wins even when the bytes happen to be valid UTF-8; otherwise a
    // Latin-1 "Ã©" would silently turn into "é".
    if (!unOctet && EstUTF8Valide(octets)) return TexteLisible(octets);
    return RetirerCaracteresDeControle(DepuisUnOctet(octets, nom == "iso-8859-15"));
}

// The value of a hex digit in either case, or -1 for any other character. Callers test for -1
// before combining two digits, as a negative value would corrupt the byte.
int Hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `=C3=A9` as its byte; a soft line break (`=` at the end of a line) joins
// the lines; `souligne` for encoded words, where "_" is a space.
std::string DecoderQuotedPrintable(std::string_view texte, bool souligne) {
    std::string sortie;
    for (size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (souligne && c == '_') {
            sortie += ' ';
        } else if (c == '=' && i + 1 < texte.size() && (texte[i + 1] == '\r' || texte[i + 1] == '\n')) {
            // The loop's own ++i passes the "=", so this adds 2 for CR LF and 1 for a lone CR or
            // LF.
            i += (texte[i + 1] == '\r' && i + 2 < texte.size() && texte[i + 2] == '\n') ? 2 : 1;
        } else if (c == '=' && i + 2 < texte.size() && Hexa(texte[i + 1]) >= 0 && Hexa(texte[i + 2]) >= 0) {
            // For "=C3", 12 * 16 + 3 = 195, the byte 0xC3. The result is a raw byte, not a
            // character: "é" needs two such escapes, so the charset is converted only once the
            // whole text is decoded.
            sortie += static_cast<char>(Hexa(texte[i + 1]) * 16 + Hexa(texte[i + 2]));
            i += 2;
        } else {
            // An "=" that starts neither a line break nor two hex digits is kept as typed, so no
            // input makes the decoding fail.
            sortie += c;
        }
    }
    return sortie;
}

// "=?charset?B?…?=" or "=?charset?Q?…?=" at `debut`: its text and the byte after it; nullopt when it is not one.
std::optional<std::pair<std::string, size_t>> MotEncode(std::string_view texte, size_t debut) {
    if (texte.compare(debut, 2, "=?") != 0) return std::nullopt;
    // The "?" that closes the charset. The coding letter must stand alone right after it, followed
    // by another "?", so the encoded text starts at q1 + 3.
    const size_t q1 = texte.find('?', debut + 2);
    if (q1 == std::string_view::npos || q1 + 2 >= texte.size() || texte[q1 + 2] != '?') return std::nullopt;
    // The search must start past the third "?". In "=?UTF-8?Q?=C3=A9?=", q1 is 7 and the text
    // starts at 10; from 9, the "?=" made by the delimiter and the first escape would pass for the
    // end. Here fin is 16 and the byte after the word is 18.
    const size_t fin = texte.find("?=", q1 + 3);
    if (fin == std::string_view::npos) return std::nullopt;
    std::string_view charset = texte.substr(debut + 2, q1 - debut - 2);
    charset = charset.substr(0, charset.find('*'));  // a language after "*" (RFC 2231)
    const char codage = texte[q1 + 1];
    const std::string_view contenu = texte.substr(q1 + 3, fin - q1 - 3);
    std::string octets;
    if (codage == 'B' || codage == 'b') octets = DecoderBase64(contenu);
    else if (codage == 'Q' || codage == 'q') octets = DecoderQuotedPrintable(contenu, true);
    else return std::nullopt;
    return std::pair{EnUTF8(octets, charset), fin + 2};
}

// A header's value as people read it: encoded words decoded, the white
// space between two of them dropped, the rest read as UTF-8 or Windows-1252.
std::string ValeurDEntete(std::string_view valeur) {
    // Bytes outside encoded words gather in `brut` and are converted in one go, because EnUTF8
    // judges a whole run: taken byte by byte, a two-byte UTF-8 letter would fail the validity test
    // and be read as Windows-1252.
    std::string sortie, brut;
    auto viderBrut = [&] {
        sortie += EnUTF8(brut, "");
        brut.clear();
    };
    bool apresMot = false;
    for (size_t i = 0; i < valeur.size();) {
        if (const auto mot = MotEncode(valeur, i)) {
            // Two encoded words separated by a space or a folded line form one text, so that white
            // space goes. Between a word and ordinary text it stays, since the first non-blank
            // byte resets `apresMot`.
            if (apresMot && std::all_of(brut.begin(), brut.end(), Blanc)) brut.clear();
            viderBrut();
            sortie += mot->first;
            i = mot->second;
            apresMot = true;
            continue;
        }
        if (!Blanc(valeur[i])) apresMot = false;
        brut += valeur[i++];
    }
    viderBrut();
    return Rogner(sortie);
}

// One node of the message tree: the message itself or a part inside a multipart. `corps` is a view
// and owns nothing, so copying a Partie is cheap for the body but does not extend the life of the
// message.
struct Partie {
    std::vector<std::pair<std::string, std::string>> entetes;  // names in lower case, values unfolded, raw
    std::string_view corps;

    // The first header of that name, or an empty string when there is none, so callers cannot tell
    // an absent header from an empty one. `nom` must be given in lower case, as Decouper stores
    // the names.
    std::string Entete(std::string_view nom) const {
        for (const auto& [n, v] : entetes)
            if (n == nom) return v;
        return {};
    }
};

// Reads lines up to the first empty one, which separates the headers from the body. Used for the
// whole message and again for each part, since both have the same layout. Without an empty line
// the body is empty.
Partie Decouper(std::string_view message) {
    Partie partie;
    size_t i = 0;
    while (i < message.size()) {
        size_t fin = message.find('\n', i);
        if (fin == std::string_view::npos) fin = message.size();
        std::string_view ligne = message.substr(i, fin - i);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        // Capped at the size because the last line may have no line feed; the final substr raises
        // when its start lies past the end.
        i = std::min(fin + 1, message.size());
        if (ligne.empty()) break;
        // A line starting with a blank continues the header above it and is joined with one space.
        // This test comes before the search for a colon, as a continuation such as " 09:14" may
        // contain one.
        if ((ligne[0] == ' ' || ligne[0] == '\t') && !partie.entetes.empty()) {
            std::string& valeur = partie.entetes.back().second;
            valeur += ' ';
            valeur += Rogner(ligne);
            continue;
        }
        const size_t deuxPoints = ligne.find(':');
        if (deuxPoints == std::string_view::npos) continue;
        partie.entetes.emplace_back(MinusculesASCII(Rogner(ligne.substr(0, deuxPoints))), Rogner(ligne.substr(deuxPoints + 1)));
    }
    partie.corps = message.substr(i);
    return partie;
}

// A parameter of a Content-Type ("charset", "boundary"), its quotes removed.
std::string Parametre(std::string_view entete, std::string_view nom) {
    // Names are searched in a lower-case copy, values cut from the original at the same offsets: a
    // boundary is case-sensitive and would no longer match the body in lower case. Changing only
    // ASCII letters keeps the lengths equal. `nom` must be in lower case.
    const std::string bas = MinusculesASCII(entete);
    for (size_t p = bas.find(';'); p != std::string::npos; p = bas.find(';', p + 1)) {
        size_t debut = p + 1;
        while (debut < bas.size() && Blanc(bas[debut])) ++debut;
        // The name must directly follow a semicolon and its blanks and be directly followed by
        // "=". Looking for "name" therefore does not stop inside "filename=".
        if (bas.compare(debut, nom.size(), nom) != 0 || debut + nom.size() >= bas.size() || bas[debut + nom.size()] != '=') continue;
        debut += nom.size() + 1;
        if (debut < entete.size() && entete[debut] == '"') {
            const size_t fin = entete.find('"', debut + 1);
            return std::string(entete.substr(debut + 1, fin == std::string_view::npos ? std::string_view::npos : fin - debut - 1));
        }
        const size_t fin = entete.find_first_of("; \t", debut);
        return std::string(entete.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
    }
    return {};
}

// The media type in lower case without its parameters: "Text/HTML; charset=utf-8" gives
// "text/html". A part without a Content-Type is text/plain, the default of the MIME standard, so a
// bare message with no such header still has its text found.
std::string TypeDe(const Partie& p) {
    const std::string type = MinusculesASCII(Rogner(p.Entete("content-type").substr(0, p.Entete("content-type").find(';'))));
    return type.empty() ? "text/plain" : type;
}

// Base64 that is more than the alphabet, padding and white space: a part damaged or not what it says.
bool Base64Illisible(std::string_view texte) {
    // Stricter than DecoderBase64, which passes over what it does not know and would turn a
    // damaged part into meaningless bytes without a sign.
    for (const char c : texte)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' || Blanc(c))) return true;
    return false;
}

// Quoted-printable with an "=" followed by neither two hex digits nor a line's end.
bool QuotedPrintableIllisible(std::string_view texte) {
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '=') continue;
        if (i + 1 < texte.size() && (texte[i + 1] == '\r' || texte[i + 1] == '\n')) continue;
        // An "=" with fewer than two characters after it counts as unreadable too, unless a line
        // break follows.
        if (i + 2 >= texte.size() || Hexa(texte[i + 1]) < 0 || Hexa(texte[i + 2]) < 0) return true;
    }
    return false;
}

constexpr const char* PartieIllisible = "[Partie illisible, montrée telle quelle : son codage ne se lit pas.]\n\n";

// Checks the encoding before undoing it, so that a damaged part is shown raw under a notice
// instead of half decoded. Any coding other than base64 or quoted-printable leaves the body as it
// is; the declared charset is applied last.
std::string CorpsDecode(const Partie& p) {
    const std::string codage = MinusculesASCII(Rogner(p.Entete("content-transfer-encoding")));
    if ((codage == "base64" && Base64Illisible(p.corps)) || (codage == "quoted-printable" && QuotedPrintableIllisible(p.corps)))
        return PartieIllisible + TexteLisible(p.corps);
    std::string octets = codage == "base64"             ? DecoderBase64(p.corps)
                         : codage == "quoted-printable" ? DecoderQuotedPrintable(p.corps, false)
                                                        : std::string(p.corps);
    return EnUTF8(octets, Parametre(p.Entete("content-type"), "charset"));
}

// The parts within `p` (a multipart's), each once.
std::vector<Partie> Parties(const Partie& p) {
    // Text ahead of the first separator belongs to no part and is passed over. Without a boundary
    // parameter the parts cannot be told apart, and the list is empty.
    std::vector<Partie> parties;
    const std::string limite = Parametre(p.Entete("content-type"), "boundary");
    if (limite.empty()) return parties;
    const std::string separateur = "--" + limite;
    size_t debut = p.corps.find(separateur);
    while (debut != std::string_view::npos) {
        // Skips the rest of the separator's line, so that a part starts with its first header
        // line.
        debut = p.corps.find('\n', debut);
        if (debut == std::string_view::npos) break;
        const size_t suivant = p.corps.find(separateur, debut);
        parties.push_back(Decouper(p.corps.substr(debut + 1, suivant == std::string_view::npos ? std::string_view::npos : suivant - debut - 1)));
        debut = suivant;
    }
    return parties;
}

// The files a message carries: the parts that name a file (attachments, or inline with a name).
void ListerLesPieces(const Partie& p, int profondeur, bool contenusPDF, std::vector<PieceDuCourriel>& pieces) {
    // A multipart is only a container: its children are visited in order and it never counts as a
    // file itself.
    if (TypeDe(p).rfind("multipart/", 0) == 0) {
        if (profondeur < ProfondeurMaximum)
            for (const Partie& partie : Parties(p)) ListerLesPieces(partie, profondeur + 1, contenusPDF, pieces);
        return;
    }
    std::string nom = Parametre(p.Entete("content-disposition"), "filename");
    if (nom.empty()) nom = Parametre(p.Entete("content-type"), "name");
    // A part without a name is a file only when it is declared an attachment, which keeps the
    // message's own text out of the list. Such a file is listed as "(sans nom)".
    if (nom.empty() && MinusculesASCII(p.Entete("content-disposition")).rfind("attachment", 0) != 0) return;
    const bool base64 = MinusculesASCII(Rogner(p.Entete("content-transfer-encoding"))) == "base64";
    size_t taille = p.corps.size();
    if (base64) {
        size_t signes = 0;
        // Counts the base64 signs without decoding, leaving out padding and line breaks. Each
        // holds 6 bits, so four make three bytes: "QUI=" has 3 signs, and 3 * 3 / 4 gives 2 bytes.
        for (const char c : p.corps) signes += std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
        taille = signes * 3 / 4;
    }
    std::string lu = ValeurDEntete(nom);
    // The cut counts bytes and may split a character, so it is made before the name goes through
    // TexteLisible.
    if (lu.size() > 255) lu.resize(255);
    PieceDuCourriel piece{lu.empty() ? std::string("(sans nom)") : TexteLisible(lu), TypeDe(p), taille, {}};
    // The name is tested too, as a PDF may be sent under a general type such as
    // application/octet-stream.
    const bool pdf = piece.type == "application/pdf" || MinusculesASCII(piece.nom).ends_with(".pdf");
    // `contenu` stays empty when contents were not asked for, when the file is no PDF, or when its
    // base64 is damaged; the file is listed all the same.
    if (contenusPDF && pdf && !(base64 && Base64Illisible(p.corps))) piece.contenu = base64 ? DecoderBase64(p.corps) : std::string(p.corps);
    pieces.push_back(std::move(piece));
}

// A header's value at most EnteteMaximum bytes, cut between two characters.
std::string Borne(std::string valeur) {
    if (valeur.size() <= EnteteMaximum) return valeur;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If "é" fills bytes 1999 and 2000, the
    // byte at 2000 is a continuation, so the cut moves back to 1999 and drops the letter whole.
    size_t fin = EnteteMaximum;
    while (fin > 0 && (static_cast<unsigned char>(valeur[fin]) & 0xC0) == 0x80) --fin;
    valeur.resize(fin);
    return valeur + " […]";
}

// "Wed, 16 Dec 2026 09:14:00 +0100" → "mercredi 16 décembre 2026, 09:14"; nothing when it reads as no date.
std::optional<std::string> DateEnFrancais(std::string_view valeur) {
    static constexpr std::string_view MoisAnglais[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    static constexpr const char* Jours[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
    std::string texte = MinusculesASCII(Rogner(valeur));
    // Drops an optional day name: in "wed, 16 dec" the comma is at 3. The weekday printed is
    // worked out from the date, not taken from the header.
    if (const size_t virgule = texte.find(','); virgule != std::string::npos && virgule < 6) texte = Rogner(texte.substr(virgule + 1));
    unsigned jour = 0, heure = 0, minute = 0;
    int annee = 0;
    char mois[4] = {};
    // All five values are required; seconds and the time zone are left unread, so the hour stays
    // as the sender wrote it. The width in %3s keeps the month within its four bytes, terminator
    // included.
    if (std::sscanf(texte.c_str(), "%2u %3s %4d %2u:%2u", &jour, mois, &annee, &heure, &minute) != 5) return std::nullopt;
    const auto m = std::find(std::begin(MoisAnglais), std::end(MoisAnglais), std::string_view(mois));
    if (m == std::end(MoisAnglais) || heure > 23 || minute > 59) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{annee}, std::chrono::month{static_cast<unsigned>(m - MoisAnglais + 1)},
                                           std::chrono::day{jour}};
    // Refuses days the calendar does not have, such as 31 February, before the weekday is
    // computed.
    if (!date.ok()) return std::nullopt;
    // c_encoding counts from 0 for Sunday, which is why Jours begins with "dimanche".
    const unsigned semaine = std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding();
    char sortie[96];
    std::snprintf(sortie, sizeof sortie, "%s %u %s %d, %02u:%02u", Jours[semaine], jour,
                  std::string(NomDuMois(static_cast<int>(m - MoisAnglais) + 1)).c_str(), annee, heure, minute);
    return std::string(sortie);
}

// An HTML part as plain text: tags dropped, line breaks where blocks end, the common entities.
std::string TexteDuHTML(std::string_view html) {
    const std::string bas = MinusculesASCII(html);  // where a <style> or <script> ends, in any case
    std::string sortie;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '<') {
            sortie += html[i];
            continue;
        }
        const size_t fin = html.find('>', i);
        if (fin == std::string_view::npos) break;
        // Six characters are enough to tell apart the tags handled here, "script" being the
        // longest.
        const std::string balise = MinusculesASCII(html.substr(i + 1, std::min<size_t>(fin - i - 1, 6)));
        const bool titre = balise.size() > 2 && balise.rfind("/h", 0) == 0 && balise[2] >= '1' && balise[2] <= '6';
        // A closing title tag matches on the first turn whatever `bloc` is, and the break then
        // limits it to one line break.
        for (const char* bloc : {"br", "/p", "/div", "/tr", "/li"})
            if (balise.rfind(bloc, 0) == 0 || titre) {
                sortie += '\n';
                break;
            }
        // Unlike other tags, these two have contents that are not text, so the reading resumes
        // after their closing tag. `bas` has the same offsets as `html`.
        if (balise.rfind("style", 0) == 0 || balise.rfind("script", 0) == 0) {
            const size_t ferme = bas.find(balise.rfind("style", 0) == 0 ? "</style" : "</script", fin);
            i = ferme == std::string::npos ? html.size() : html.find('>', ferme);
            if (i == std::string_view::npos) break;
            continue;
        }
        i = fin;
    }
    // "&amp;" must come last: "&amp;lt;" stands for the text "&lt;", and replacing the ampersand
    // first would turn it into "<".
    for (const auto& [entite, lettre] : std::initializer_list<std::pair<const char*, const char*>>{
             {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&eacute;", "é"}, {"&egrave;", "è"},
             {"&agrave;", "à"}, {"&ccedil;", "ç"}, {"&amp;", "&"}})
        sortie = RemplacerTout(sortie, entite, lettre);
    return sortie;
}

// The first part of `type` within `p` (parts within parts), or nullopt.
std::optional<Partie> Chercher(const Partie& p, std::string_view type, int profondeur) {
    const std::string sien = TypeDe(p);
    if (sien == type) return p;
    if (sien.rfind("multipart/", 0) != 0 || profondeur >= ProfondeurMaximum) return std::nullopt;
    for (const Partie& partie : Parties(p))
        if (const auto trouvee = Chercher(partie, type, profondeur + 1)) return trouvee;
    return std::nullopt;
}

}  // namespace

// Each sign pushes 6 bits into `tampon`, and a byte leaves as soon as 8 are waiting. In "QUI=", Q
// and U (16, 20) make 1044 with 12 bits; shifted by 4 that gives 65, "A". I (8) then gives "B",
// and the 2 bits left over are dropped. Old bits stay above until the mask removes them.
std::string DecoderBase64(std::string_view texte) {
    std::string sortie;
    uint32_t tampon = 0;
    int bits = 0;
    for (const char c : texte) {
        int valeur;
        if (c >= 'A' && c <= 'Z') valeur = c - 'A';
        else if (c >= 'a' && c <= 'z') valeur = c - 'a' + 26;
        else if (c >= '0' && c <= '9') valeur = c - '0' + 52;
        else if (c == '+' || c == '-') valeur = 62;
        else if (c == '/' || c == '_') valeur = 63;
        else continue;  // white space, padding
        tampon = (tampon << 6) | static_cast<uint32_t>(valeur);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            sortie += static_cast<char>((tampon >> bits) & 0xFF);
        }
    }
    return sortie;
}

// Reads the headers first, then the files, then the text. HTML is used only when the search finds
// no text/plain part, and when neither is found `corps` gets a sentence naming the type, with
// `sansTexte` set.
CourrielLu LireCourriel(std::string_view message, bool contenusPDF) {
    const Partie tout = Decouper(message);
    CourrielLu lu;
    // Every header capped as the body is: a 6 MB folded Subject made 623 pages.
    lu.de = Borne(ValeurDEntete(tout.Entete("from")));
    lu.a = Borne(ValeurDEntete(tout.Entete("to")));
    const std::string date = Borne(ValeurDEntete(tout.Entete("date")));
    // The date is parsed after decoding; when that fails the sender's own wording is kept, so
    // nothing is lost.
    lu.date = DateEnFrancais(date).value_or(date);
    lu.objet = Borne(ValeurDEntete(tout.Entete("subject")));
    ListerLesPieces(tout, 0, contenusPDF, lu.pieces);
    if (const auto texte = Chercher(tout, "text/plain", 0)) {
        lu.corps = CorpsDecode(*texte);
    } else if (const auto html = Chercher(tout, "text/html", 0)) {
        lu.corps = TexteDuHTML(CorpsDecode(*html));
    } else {
        lu.sansTexte = true;
        lu.corps = "(Ce courriel n'a pas de texte à imprimer : " + TypeDe(tout) + ".)";
    }
    // Done last, so it applies to every kind of body; it leaves a lone carriage return as it is.
    lu.corps = RemplacerTout(lu.corps, "\r\n", "\n");
    return lu;
}

}  // namespace velmora
