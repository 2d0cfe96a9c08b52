#pragma once

// An e-mail kept as a proof (a .eml file: the message as the mail program
// saved it), read to be printed: who, to whom, when, what, and its text.
#include <string>
#include <string_view>

namespace velmora {

struct CourrielLu {
    std::string de, a, date, objet;  // the From, To, Date and Subject headers, decoded
    std::string corps;               // the text of the message (its text/plain part), as UTF-8
    bool sansTexte = false;          // no text part (HTML only, attachments only): `corps` says so
};

// Headers unfolded, encoded words (=?UTF-8?Q?…?=, =?ISO-8859-1?B?…?=) and
// the body's transfer encoding (quoted-printable, base64) decoded, Latin-1
// and Windows-1252 made UTF-8; of a multipart message, its first text/plain
// part. Whatever the bytes, the result is readable UTF-8 (never raises).
CourrielLu LireCourriel(std::string_view message);

// Base64 decoded (white space passed over, the rest of a line after a bad character dropped).
std::string DecoderBase64(std::string_view texte);

}  // namespace velmora
