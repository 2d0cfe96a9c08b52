// The proofs kept with an application or an activity: table piece.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Empreinte.h"
#include "Interne.h"
#include "FichierLu.h"
#include "Texte.h"

namespace velmora {

namespace {

using namespace interne;

// Whose proofs: an application (by its offer's number or its own, "C0001") or an activity ("A0001").
struct Titulaire {
    // LierTitulaire compares this by its text to choose which of the two owner columns receives
    // the id, so another spelling would be taken for an activity.
    const char* colonne;  // "candidature" or "activite"
    int64_t id;
};

// The owner columns are compared with IS because one of the two is bound to NULL, and "= NULL"
// would match no row. The queries on one holder share ?1 for the application and ?2 for the
// activity, so that LierTitulaire can fill them all; their own parameters start at ?3.
constexpr std::string_view SqlPieces =
    "SELECT nom, type, taille, ajouteeLe, sha256 FROM piece WHERE candidature IS ?1 AND activite IS ?2 ORDER BY id";
// The rowid is what CopierPiece needs to open the content as a blob, and the digest is what it
// compares once the bytes are read.
constexpr std::string_view SqlPieceLigne = "SELECT rowid, sha256 FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND nom = ?3";
constexpr std::string_view SqlPieceExiste = "SELECT 1 FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND nom = ?3";
constexpr std::string_view SqlAjout =
    "INSERT INTO piece (candidature, activite, nom, type, taille, ajouteeLe, sha256, contenu) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// Looks for the content by its digest, whatever name it was stored under.
constexpr std::string_view SqlMemeContenu =
    "SELECT nom, type, taille, ajouteeLe FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND sha256 = ?3";
// Both joins are LEFT JOINs: a piece of an activity has no application, and an application may
// have no offer, yet their pieces must still be checked. The coalesce prefers the offer's number
// to the application's own.
constexpr std::string_view SqlAltere =
    "SELECT p.nom, p.sha256, p.contenu, coalesce(o.numero, c.numero), p.activite FROM piece p "
    "LEFT JOIN candidature c ON c.id = p.candidature LEFT JOIN offre o ON o.id = c.offre ORDER BY p.id";
constexpr std::string_view SqlRetrait = "DELETE FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND nom = ?3";

ErreurGenerale TitulaireAbsent(const std::string& chemin, std::string_view titulaire) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " ne contient ni candidature ni activité n° " + NumeroNormalise(titulaire) +
                              " : les pièces s'attachent à une candidature (numéro d'offre ou C0001) ou à une activité (A0001).",
                          GenreErreur::Saisie);
}

// Tries an activity first, and only for "A" followed by digits: "A0001" looks up id 1. When no
// such activity exists the search goes on, so an offer whose number happens to have that shape is
// still found. Throws when neither search gives a row, so callers always hold an existing id.
Titulaire Trouver(BaseSQLite& base, const std::string& chemin, std::string_view titulaire) {
    const std::string numero = NumeroNormalise(titulaire);
    // The length test keeps a lone "A" from reaching stoll, which throws on an empty string.
    if (numero.size() > 1 && numero[0] == 'A' && std::all_of(numero.begin() + 1, numero.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Instruction activite(base, "SELECT id FROM activite WHERE id = ?1");
        // At most fifteen digits are converted, which int64_t always holds, so stoll cannot go out
        // of range.
        if (activite.Lier(1, static_cast<int64_t>(std::stoll(numero.substr(1, 15)))).Suivante()) return {"activite", activite.Entier(0)};
    }
    // LEFT JOIN again: an application without an offer must still be found by its own number.
    Instruction candidature(base, "SELECT c.id FROM candidature c LEFT JOIN offre o ON o.id = c.offre WHERE c.numero = ?1 OR o.numero = ?1");
    if (candidature.Lier(1, numero).Suivante()) return {"candidature", candidature.Entier(0)};
    throw TitulaireAbsent(chemin, titulaire);
}

// For application 7 this binds ?1 = 7 and ?2 = NULL; for activity 7, the reverse. It returns the
// instruction so that callers can chain their own parameters from 3 on.
Instruction& LierTitulaire(Instruction& instruction, const Titulaire& t) {
    const bool candidature = std::string_view(t.colonne) == "candidature";
    return instruction.Lier(1, candidature ? std::optional(t.id) : std::nullopt).Lier(2, candidature ? std::nullopt : std::optional(t.id));
}

// The file's own name, whatever folder it came from.
std::string NomSeul(const std::string& chemin) {
    // Both separators count, whatever the platform: "C:\lettres\cv.pdf" and "lettres/cv.pdf" both
    // give "cv.pdf". A path that ends with a separator gives an empty name, which EcrirePieces
    // refuses.
    const size_t barre = chemin.find_last_of("/\\");
    return Rogner(barre == std::string::npos ? chemin : chemin.substr(barre + 1));
}

// "« gros.bin » fait 21 000 000 octets (20,03 Mo) : une pièce jointe fait au plus 20 Mo (20 971 520 octets)."
ErreurGenerale TropGrande(const std::string& nom, int64_t octets) {
    return ErreurGenerale("« " + nom + " » fait " + TailleExacte(octets) + " : une pièce jointe fait au plus 20 Mo (" +
                              TailleExacte(TaillePieceMaximum, false) + "). Rien n'a été joint.",
                          GenreErreur::Saisie);
}

ErreurGenerale Alteree(const std::string& nom, const std::string& titulaire) {
    return ErreurGenerale("La pièce « " + nom + " » de " + titulaire +
                              " a été altérée dans le suivi : son contenu ne correspond plus à son empreinte SHA-256. "
                              "Elle n'est pas donnée pour ce qu'elle n'est plus ; « velmora-cli reparer » fait une copie qui la nomme.",
                          GenreErreur::SuiviEndommage);
}

// The type comes from the end of the name alone; the content is not looked at. An extension
// missing from the table gives the generic binary type.
std::string TypeDuNom(const std::string& nom) {
    // The extensions are compared with a lowercased name, so they must be written in lowercase
    // here. ".docx" does not end with ".doc", so the order of those two does not matter.
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".pdf", "application/pdf"}, {".png", "image/png"},     {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"},
        {".eml", "message/rfc822"},  {".msg", "application/vnd.ms-outlook"}, {".txt", "text/plain"},
        {".odt", "application/vnd.oasis.opendocument.text"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"}};
    const std::string bas = MinusculesASCII(nom);
    for (const auto& [extension, type] : types)
        if (bas.ends_with(extension)) return std::string(type);
    return "application/octet-stream";
}

}  // namespace

namespace interne {

std::string NumeroDActivite(int64_t id) {
    char numero[24];
    // Four digits are a minimum, not a limit: 7 gives "A0007" and 12345 gives "A12345". The
    // longest 64-bit value with its sign, the "A" and the final zero takes 22 characters, within
    // the 24 reserved.
    std::snprintf(numero, sizeof numero, "A%04lld", static_cast<long long>(id));
    return numero;
}

}  // namespace interne

// An unknown holder throws in Trouver, so an empty list means a holder that exists and has no
// pieces.
std::vector<PieceJointe> Suivi::Pieces(std::string_view titulaire) {
    const Titulaire t = Trouver(etat_->base, chemin_, titulaire);
    Instruction lignes(etat_->base, SqlPieces);
    LierTitulaire(lignes, t);
    std::vector<PieceJointe> pieces;
    while (lignes.Suivante()) pieces.push_back({lignes.Texte(0), lignes.Texte(1), lignes.Entier(2), lignes.Texte(3), lignes.Texte(4)});
    return pieces;
}

Suivi::FichierAJoindre Suivi::LireAJoindre(const std::string& chemin) {
    // Opened once, then judged by what was opened: a directory, a FIFO, a
    // device or a socket is refused before a byte is read, and the size read
    // is the size known beforehand, so nothing can grow without end.
    FichierOuvert fichier(chemin);
    const EtatFichier avant = fichier.Etat();
    if (avant.genre != EtatFichier::Ordinaire)
        throw ErreurGenerale("« " + NomSeul(chemin) + " » n'est pas un fichier ordinaire (" + std::string(avant.NomDuGenre()) +
                                 ") : seul un fichier se joint. Rien n'a été joint.",
                             GenreErreur::Saisie);
    // Judged from the size alone, before any memory is taken for the content. A file of exactly
    // the maximum passes.
    if (avant.taille > TaillePieceMaximum) throw TropGrande(NomSeul(chemin), avant.taille);
    // One byte more than expected is asked for, so that growth shows: if a file of 1000 bytes
    // gives 1001, the sizes differ below and it is refused.
    std::string contenu = fichier.Lire(static_cast<size_t>(avant.taille) + 1);
    // The state is taken a second time because a rewrite of the same length leaves the size
    // unchanged; only the modification time then tells it apart.
    const EtatFichier apres = fichier.Etat();
    // Rewritten while it was read (a letter still being saved): never stored as a mix of both.
    if (static_cast<int64_t>(contenu.size()) != avant.taille || apres.taille != avant.taille || apres.modifie != avant.modifie)
        throw ErreurGenerale("« " + NomSeul(chemin) + " » a changé pendant la lecture : rien n'a été joint. Enregistrez-le puis joignez-le à nouveau.",
                             GenreErreur::Reessayer);
    // The path is kept whole here; EcrirePieces reduces it to the file's own name.
    return {chemin, std::move(contenu)};
}

std::vector<Suivi::FichierAJoindre> Suivi::LireAJoindre(const std::vector<std::string>& chemins) {
    std::vector<FichierAJoindre> fichiers;
    for (const std::string& chemin : chemins) fichiers.push_back(LireAJoindre(chemin));
    return fichiers;
}

std::vector<PieceJointe> Suivi::JoindreLesFichiers(std::string_view titulaire, const std::vector<std::string>& chemins) {
    // Every file is read before Joindre opens its transaction: one that cannot be read stops the
    // call before the database is written to, and the transaction does not last as long as the
    // disk reads.
    return Joindre(titulaire, LireAJoindre(chemins));
}

namespace interne {

// Within the caller's transaction: each file kept under its name, or a refusal (Saisie) that leaves nothing written.
std::vector<PieceJointe> EcrirePieces(BaseSQLite& base, const std::string& chemin, std::string_view titulaire,
                                      const std::vector<Suivi::FichierAJoindre>& fichiers) {
    // Looked up inside the transaction, so that the holder found is the one the rows are written
    // for.
    const Titulaire t = Trouver(base, chemin, titulaire);
    std::vector<PieceJointe> jointes;
    for (const Suivi::FichierAJoindre& f : fichiers) {
        const std::string seul = NomSeul(f.nom);
        if (seul.empty() || !EstUTF8Valide(seul))
            throw ErreurGenerale("Le nom de la pièce « " + seul + " » n'est pas un nom de fichier : rien n'a été joint.", GenreErreur::Saisie);
        // Checked here as well as in LireAJoindre, since Joindre also takes contents that did not
        // come from there.
        if (static_cast<int64_t>(f.contenu.size()) > TaillePieceMaximum) throw TropGrande(seul, static_cast<int64_t>(f.contenu.size()));
        // This digest serves twice: to find the same content now, and, stored with the row, to
        // detect later that the content has changed.
        const std::string empreinte = EmpreinteSHA256(f.contenu);
        // The same content joined again (the letter chosen twice): said, not refused, and kept once.
        Instruction memeContenu(base, SqlMemeContenu);
        // Rows inserted earlier in this loop are seen too: the same content given twice in one
        // call makes one row, and the second result is marked dejaJointe. The result carries the
        // stored name, type and date, which may differ from those of the file given.
        if (LierTitulaire(memeContenu, t).Lier(3, empreinte).Suivante()) {
            PieceJointe deja{memeContenu.Texte(0), memeContenu.Texte(1), memeContenu.Entier(2), memeContenu.Texte(3), empreinte};
            deja.dejaJointe = true;
            jointes.push_back(std::move(deja));
            continue;
        }
        memeContenu.Terminer();
        Instruction existe(base, SqlPieceExiste);
        // The content is known to be new at this point, so a name already taken means two
        // different files under one name. That is refused rather than replaced, and the exception
        // abandons the whole batch.
        if (LierTitulaire(existe, t).Lier(3, seul).Suivante())
            throw ErreurGenerale("Une autre pièce « " + seul + " » est déjà jointe à " + NumeroNormalise(titulaire) +
                                     " : retirez-la d'abord, ou renommez le fichier. Rien n'a été joint.",
                                 GenreErreur::Saisie);
        existe.Terminer();
        const PieceJointe piece{seul, TypeDuNom(seul), static_cast<int64_t>(f.contenu.size()), Aujourdhui(), empreinte};
        Instruction ajout(base, SqlAjout);
        LierTitulaire(ajout, t)
            .Lier(3, piece.nom)
            .Lier(4, piece.type)
            .Lier(5, piece.taille)
            .Lier(6, piece.ajouteeLe)
            .Lier(7, piece.sha256)
            .LierOctets(8, f.contenu)
            .Executer();
        jointes.push_back(piece);
    }
    return jointes;
}

}  // namespace interne

// Valider is reached only when each file has been accepted; an exception from EcrirePieces leaves
// before it, so a batch is kept whole or not at all.
std::vector<PieceJointe> Suivi::Joindre(std::string_view titulaire, const std::vector<FichierAJoindre>& fichiers) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    std::vector<PieceJointe> jointes = EcrirePieces(base, chemin_, titulaire, fichiers);
    transaction.Valider();
    return jointes;
}

void Suivi::RetirerPieces(std::string_view titulaire, const std::vector<std::string>& noms) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    const Titulaire t = Trouver(base, chemin_, titulaire);
    Instruction retrait(base, SqlRetrait);
    // Names are matched exactly as stored, without going through NomSeul. A name listed twice is
    // refused the second time, because the first deletion already took its row, and the earlier
    // removals are then not validated either.
    for (const std::string& nom : noms)
        if (LierTitulaire(retrait, t).Lier(3, nom).Executer() == 0)
            throw ErreurGenerale("Aucune pièce « " + nom + " » n'est jointe à " + NumeroNormalise(titulaire) + " : rien n'a été retiré.",
                                 GenreErreur::Saisie);
    transaction.Valider();
}

// Gathers the whole piece in memory and reports an alteration in the result instead of throwing,
// so the caller can still use the bytes.
Suivi::ContenuLu Suivi::LirePiece(std::string_view titulaire, std::string_view nom) {
    ContenuLu lu;
    lu.alteree = CopierPiece(titulaire, nom, [&lu](std::string_view morceau) { lu.octets += morceau; });
    return lu;
}

// Returns true when the content no longer matches its stored digest. That is known only after the
// last chunk, so `vers` has by then received everything: a caller must not treat what it was given
// as verified before this returns.
bool Suivi::CopierPiece(std::string_view titulaire, std::string_view nom, const std::function<void(std::string_view)>& vers) {
    const Titulaire t = Trouver(etat_->base, chemin_, titulaire);
    Instruction piece(etat_->base, SqlPieceLigne);
    if (!LierTitulaire(piece, t).Lier(3, nom).Suivante())
        throw ErreurGenerale("Aucune pièce « " + std::string(nom) + " » n'est jointe à " + NumeroNormalise(titulaire) + ".",
                             GenreErreur::Saisie);
    BlobLu contenu(etat_->base, "piece", "contenu", piece.Entier(0));
    CalculSHA256 empreinte;
    std::string morceau;
    for (int64_t lu = 0, taille = contenu.Taille(); lu < taille; lu += static_cast<int64_t>(morceau.size())) {
        // Chunks of at most 1 MiB: a piece of 2.5 MiB is read as 1, 1 and 0.5. The limit also
        // keeps the cast to int below within range. An empty piece skips the loop, and the digest
        // of no bytes is compared.
        morceau.resize(static_cast<size_t>(std::min<int64_t>(taille - lu, int64_t{1} << 20)));
        contenu.Lire(morceau.data(), static_cast<int>(morceau.size()), lu);
        empreinte.Ajouter(morceau);
        vers(morceau);
    }
    return empreinte.Finir() != piece.Texte(1);
}

// The strict way to read: unlike LirePiece, it gives no bytes at all when the digest differs.
std::string Suivi::ContenuDePiece(std::string_view titulaire, std::string_view nom) {
    ContenuLu lu = LirePiece(titulaire, nom);
    if (lu.alteree) throw Alteree(std::string(nom), NumeroNormalise(titulaire));
    // The move must be written out: a member of a local object is not moved by a plain return, and
    // the whole content would be copied.
    return std::move(lu.octets);
}

namespace interne {

// Checks the pieces of all holders, loading each content whole. It takes the database rather than
// a Suivi so that ReparerSuivi can run it on the new file inside its own transaction.
std::vector<std::string> PiecesAlterees(BaseSQLite& base, size_t* verifiees) {
    std::vector<std::string> alterees;
    Instruction pieces(base, SqlAltere);
    size_t n = 0;
    while (pieces.Suivante()) {
        ++n;
        if (EmpreinteSHA256(pieces.Octets(2)) == pieces.Texte(1)) continue;
        // A piece with no activity belongs to an application, whose number the query has already
        // chosen.
        const std::string titulaire = pieces.EstNul(4) ? pieces.Texte(3) : NumeroDActivite(pieces.Entier(4));
        alterees.push_back("« " + pieces.Texte(0) + " » de " + titulaire);
    }
    // Counts each piece examined, altered or not; a caller that does not want the number passes
    // null.
    if (verifiees) *verifiees = n;
    return alterees;
}

}  // namespace interne

std::vector<std::string> Suivi::PiecesAlterees(size_t* verifiees) { return interne::PiecesAlterees(etat_->base, verifiees); }

}  // namespace velmora
