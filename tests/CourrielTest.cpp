// The e-mails kept as proofs, read to be printed in the control's dossier,
// and the archive that carries the originals.
#include <gtest/gtest.h>

#include <string>

#include "Archive.h"
#include "Courriel.h"
#include "Texte.h"

using namespace velmora;

namespace {

// Turns raw e-mails into the fields that get printed and checks them, then checks the archive's
// CRC-32. A table pairs each message with what LireCourriel must return, and one parameterised
// test compares the two. The later tests feed it broken, deeply nested or oversized messages and
// look mostly at properties that must hold, such as valid UTF-8 or a capped length.
struct CasCourriel {
    const char* nom;
    std::string message;
    CourrielLu attendu;
};

// In the first row the fold between the subject's two encoded words vanishes, so the space before
// "à" comes from the "_" in the second, and "motivati=" joins "on" because a final "=" is a soft
// line break. In the second, bytes 0x96, 0x85 and 0x80 are a dash, an ellipsis and the euro sign
// only in Windows-1252. In the third, the plain text wins although the HTML alternative comes
// first.
const CasCourriel CasCourriels[] = {
    {"EnTetesEncodesEtCorpsQuotedPrintable",
     "From: =?UTF-8?Q?Camille_Martin?= <camille@exemple.fr>\r\nTo: rh@exemple.fr\r\nDate: Wed, 2 Dec 2026 09:14:00 +0100\r\n"
     "Subject: =?UTF-8?B?Q2FuZGlkYXR1cmUgYXUgcG9zdGUgZGUgdmVuZGV1cg==?=\r\n =?UTF-8?Q?_=C3=A0_Poitiers?=\r\n"
     "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
     "Ma lettre de motivati=\r\non est jointe, =C3=A0 bient=C3=B4t.\r\n",
     {"Camille Martin <camille@exemple.fr>", "rh@exemple.fr", "mercredi 2 décembre 2026, 09:14", "Candidature au poste de vendeur à Poitiers",
      "Ma lettre de motivation est jointe, à bientôt.\n", false}},
    {"Latin1EtWindows1252",
     "From: =?ISO-8859-1?Q?Ren=E9e?= <r@exemple.fr>\nSubject: R\xe9ponse \x96 refus\nContent-Type: text/plain; charset=windows-1252\n"
     "Content-Transfer-Encoding: 8bit\n\nNous regrettons\x85 \x80 bient\xf4t\n",
     {"Renée <r@exemple.fr>", "", "", "Réponse – refus", "Nous regrettons… € bientôt\n", false}},
    {"LaPartieTexteDUnMessageMultipart",
     "From: rh@exemple.fr\r\nSubject: Entretien\r\nContent-Type: multipart/mixed; boundary=\"ext\"\r\n\r\n--ext\r\n"
     "Content-Type: multipart/alternative; boundary=int\r\n\r\n--int\r\nContent-Type: text/html\r\n\r\n<p>HTML</p>\r\n--int\r\n"
     "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nUmVuZGV6LXZvdXMgbHVuZGkgw6AgMTQgaC4=\r\n--int--\r\n"
     "--ext\r\nContent-Type: application/pdf; name=convocation.pdf\r\n\r\nJVBERi0=\r\n--ext--\r\n",
     {"rh@exemple.fr", "", "", "Entretien", "Rendez-vous lundi à 14 h.", false}},
    {"HTMLSeulRenduEnTexte",
     "Subject: Atelier\nContent-Type: text/html; charset=utf-8\n\n<html><style>p{}</style><p>Atelier&nbsp;CV</p><p>Salle 2 &amp; 3</p></html>",
     {"", "", "", "Atelier", "Atelier CV\nSalle 2 & 3\n", false}},
    {"SansTexteDuToutDitPourquoi", "Subject: Photo\nContent-Type: image/png\nContent-Transfer-Encoding: base64\n\niVBORw0KGgo=\n",
     {"", "", "", "Photo", "(Ce courriel n'a pas de texte à imprimer : image/png.)", true}},
};

class Courriels : public ::testing::TestWithParam<CasCourriel> {};

TEST_P(Courriels, LuPourEtreImprime) {
    const CourrielLu lu = LireCourriel(GetParam().message);
    const CourrielLu& a = GetParam().attendu;
    EXPECT_EQ(lu.de, a.de);
    EXPECT_EQ(lu.a, a.a);
    EXPECT_EQ(lu.date, a.date);
    EXPECT_EQ(lu.objet, a.objet);
    EXPECT_EQ(lu.corps, a.corps);
    EXPECT_EQ(lu.sansTexte, a.sansTexte);
}

// The row's nom becomes part of the test's name, so it must be unique and hold only ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cas, Courriels, ::testing::ValuesIn(CasCourriels),
                         [](const ::testing::TestParamInfo<CasCourriel>& cas) { return std::string(cas.param.nom); });

// Whatever a file holds (it is the person's, not always an e-mail), what is
// read is readable UTF-8 and nothing runs away: cut boundaries, parts within
// parts past any depth, bytes that are no text.
TEST(Courriel, UnFichierQuelconqueDonneDuTexteLisible) {
    // Every level reuses boundary b and none is closed: 1 + 50 = 51 multipart headers follow one
    // another and no text part is ever reached.
    std::string imbrique = "Content-Type: multipart/mixed; boundary=b\n\n";
    for (int i = 0; i < 50; ++i) imbrique += "--b\nContent-Type: multipart/mixed; boundary=b\n\n";
    const std::string cas[] = {"", "\n\n", "Subject: =?UTF-8?B?", "Subject: =?x?Q?=C3?=\n\n\xff\xfe\x00", imbrique,
                               std::string("From: \x1b[31m\xc3\n\n\x1b]0;titre\x07", 20),
                               "Content-Type: multipart/mixed; boundary=\"\"\n\n--\n"};
    for (const std::string& message : cas) {
        const CourrielLu lu = LireCourriel(message);
        for (const std::string* t : {&lu.de, &lu.a, &lu.date, &lu.objet, &lu.corps}) {
            EXPECT_TRUE(EstUTF8Valide(*t)) << message;
            // ESC is an ASCII byte, so valid UTF-8 may still contain it; it is looked for
            // separately because it can start a terminal control sequence.
            EXPECT_EQ(t->find('\x1b'), std::string::npos) << message;
        }
    }
}

// An e-mail printed as a reader shows it: its date in French, the files it
// carried listed, a part whose encoding does not read said so, every header
// capped as the body is.
TEST(Courriel, CommeUnLecteurLeMontre) {
    const std::string message =
        "From: rh@exemple.fr\r\nDate: Wed, 16 Dec 2026 09:14:00 +0100\r\nSubject: Votre candidature\r\n"
        "Content-Type: multipart/mixed; boundary=\"x\"\r\n\r\n"
        "--x\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "Ceci n'est pas du base64 !!! ###\r\n"
        "--x\r\nContent-Type: application/pdf; name=\"convocation.pdf\"\r\n"
        "Content-Disposition: attachment; filename=\"convocation.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "JVBERi0xLjQKJSVFT0YK\r\n--x--\r\n";
    const CourrielLu lu = LireCourriel(message);
    EXPECT_EQ(lu.date, "mercredi 16 décembre 2026, 09:14");
    ASSERT_EQ(lu.pieces.size(), 1u);
    EXPECT_EQ(lu.pieces[0].nom, "convocation.pdf");
    EXPECT_EQ(lu.pieces[0].type, "application/pdf");
    // The size counts decoded bytes: 20 base64 characters without padding give 20 / 4 * 3 = 15.
    EXPECT_EQ(lu.pieces[0].taille, 15u);
    EXPECT_TRUE(lu.corps.starts_with("[Partie illisible, montrée telle quelle")) << lu.corps;
    EXPECT_NE(lu.corps.find("Ceci n'est pas du base64"), std::string::npos) << lu.corps;

    std::string objet = "Subject: ";
    // Each turn adds a folded continuation line, so this stays one Subject of 100,000 words, not
    // many headers.
    for (int i = 0; i < 100000; ++i) objet += "mot\r\n ";
    const CourrielLu long_ = LireCourriel(objet + "\r\n\r\ncorps");
    // The cut mark "[…]" takes 5 bytes in UTF-8, 3 of them for the ellipsis, so the margin of 8
    // leaves room for it after a text at the cap.
    EXPECT_LE(long_.objet.size(), EnteteMaximum + 8);
    EXPECT_TRUE(long_.objet.ends_with("[…]"));
    EXPECT_EQ(LireCourriel("Date: demain matin\r\n\r\n").date, "demain matin");  // as written when it is no date
}

TEST(Archive, Crc32DesValeursConnues) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    // The second argument is the finished CRC of the bytes before, so "1234" then "56789" must
    // give the same value as the nine digits at once.
    EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);  // in pieces, as a stream
}

}  // namespace
