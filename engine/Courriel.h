#pragma once

// An e-mail kept as a proof (a .eml file: the message as the mail program
// saved it), read to be printed: who, to whom, when, what, and its text.
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A file the e-mail carried, as its part says it.
struct PieceDuCourriel {
    std::string nom, type;  // "lettre.pdf", "application/pdf"
    size_t taille = 0;      // bytes, once decoded
    std::string contenu;    // decoded, for a PDF when asked (a letter sent with the e-mail, to be placed too)
};

struct CourrielLu {
    // The From, To, Date and Subject headers, decoded, each at most EnteteMaximum
    // bytes; the date "mercredi 16 décembre 2026, 09:14" (the sender's clock),
    // as written when it reads as no date.
    std::string de, a, date, objet;
    std::string corps;         // the text of the message (its text/plain part), as UTF-8
    bool sansTexte = false;    // no text part (HTML only, attachments only): `corps` says so
    std::vector<PieceDuCourriel> pieces;  // what it carried, in its order
};
inline constexpr size_t EnteteMaximum = 2000;

// Headers unfolded, encoded words (=?UTF-8?Q?…?=, =?ISO-8859-1?B?…?=) and
// the body's transfer encoding (quoted-printable, base64) decoded, Latin-1
// and Windows-1252 made UTF-8; of a multipart message, its first text/plain
// part, and the files it carries listed. A part whose base64 or
// quoted-printable does not read is shown as it is, and said. Whatever the
// bytes, the result is readable UTF-8 (never raises).
// With `contenusPDF`, the PDFs it carries are decoded too.
CourrielLu LireCourriel(std::string_view message, bool contenusPDF = false);

// Base64 decoded (white space passed over, the rest of a line after a bad character dropped).
std::string DecoderBase64(std::string_view texte);

}  // namespace velmora
