// The proofs kept with an application or an activity: table piece.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Empreinte.h"
#include "Interne.h"
#include "Texte.h"

namespace velmora {

namespace {

using namespace interne;

// Whose proofs: an application (by its offer's number or its own, "C0001") or an activity ("A0001").
struct Titulaire {
    const char* colonne;  // "candidature" or "activite"
    int64_t id;
};

constexpr std::string_view SqlPieces =
    "SELECT nom, type, taille, ajouteeLe, sha256 FROM piece WHERE candidature IS ?1 AND activite IS ?2 ORDER BY id";
constexpr std::string_view SqlPiece = "SELECT contenu FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND nom = ?3";
constexpr std::string_view SqlAjout =
    "INSERT INTO piece (candidature, activite, nom, type, taille, ajouteeLe, sha256, contenu) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr std::string_view SqlRetrait = "DELETE FROM piece WHERE candidature IS ?1 AND activite IS ?2 AND nom = ?3";

ErreurGenerale TitulaireAbsent(const std::string& chemin, std::string_view titulaire) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " ne contient ni candidature ni activité n° " + NumeroNormalise(titulaire) +
                              " : les pièces s'attachent à une candidature (numéro d'offre ou C0001) ou à une activité (A0001).",
                          GenreErreur::Saisie);
}

Titulaire Trouver(BaseSQLite& base, const std::string& chemin, std::string_view titulaire) {
    const std::string numero = NumeroNormalise(titulaire);
    if (numero.size() > 1 && numero[0] == 'A' && std::all_of(numero.begin() + 1, numero.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Instruction activite(base, "SELECT id FROM activite WHERE id = ?1");
        if (activite.Lier(1, static_cast<int64_t>(std::stoll(numero.substr(1, 15)))).Suivante()) return {"activite", activite.Entier(0)};
    }
    Instruction candidature(base, "SELECT c.id FROM candidature c LEFT JOIN offre o ON o.id = c.offre WHERE c.numero = ?1 OR o.numero = ?1");
    if (candidature.Lier(1, numero).Suivante()) return {"candidature", candidature.Entier(0)};
    throw TitulaireAbsent(chemin, titulaire);
}

Instruction& LierTitulaire(Instruction& instruction, const Titulaire& t) {
    const bool candidature = std::string_view(t.colonne) == "candidature";
    return instruction.Lier(1, candidature ? std::optional(t.id) : std::nullopt).Lier(2, candidature ? std::nullopt : std::optional(t.id));
}

// The file's own name, whatever folder it came from.
std::string NomSeul(const std::string& chemin) {
    const size_t barre = chemin.find_last_of("/\\");
    return Rogner(barre == std::string::npos ? chemin : chemin.substr(barre + 1));
}

std::string TypeDuNom(const std::string& nom) {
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
    std::snprintf(numero, sizeof numero, "A%04lld", static_cast<long long>(id));
    return numero;
}

}  // namespace interne

std::vector<PieceJointe> Suivi::Pieces(std::string_view titulaire) {
    const Titulaire t = Trouver(etat_->base, chemin_, titulaire);
    Instruction lignes(etat_->base, SqlPieces);
    LierTitulaire(lignes, t);
    std::vector<PieceJointe> pieces;
    while (lignes.Suivante()) pieces.push_back({lignes.Texte(0), lignes.Texte(1), lignes.Entier(2), lignes.Texte(3), lignes.Texte(4)});
    return pieces;
}

Suivi::FichierAJoindre Suivi::LireAJoindre(const std::string& chemin) {
    std::error_code erreur;
    const auto taille = std::filesystem::file_size(CheminUTF8(chemin), erreur);
    if (!erreur && taille > static_cast<uintmax_t>(TaillePieceMaximum))
        throw ErreurGenerale("« " + NomSeul(chemin) + " » fait " + TailleAffichee(static_cast<int64_t>(taille)) +
                                 " : une pièce jointe fait au plus 20 Mo. Rien n'a été joint.",
                             GenreErreur::Saisie);
    std::ifstream fichier(CheminUTF8(chemin), std::ios::binary);
    std::string contenu;
    if (fichier) contenu.assign(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
    if (!fichier.is_open() || fichier.bad())
        throw ErreurGenerale("Impossible de lire le fichier « " + chemin + " » : rien n'a été joint.", GenreErreur::Fichier);
    return {chemin, std::move(contenu)};
}

namespace interne {

// Within the caller's transaction: each file kept under its name, or a refusal (Saisie) that leaves nothing written.
std::vector<PieceJointe> EcrirePieces(BaseSQLite& base, const std::string& chemin, std::string_view titulaire,
                                      const std::vector<Suivi::FichierAJoindre>& fichiers) {
    const Titulaire t = Trouver(base, chemin, titulaire);
    std::vector<PieceJointe> jointes;
    for (const Suivi::FichierAJoindre& f : fichiers) {
        const std::string seul = NomSeul(f.nom);
        if (seul.empty() || !EstUTF8Valide(seul))
            throw ErreurGenerale("Le nom de la pièce « " + seul + " » n'est pas un nom de fichier : rien n'a été joint.", GenreErreur::Saisie);
        if (static_cast<int64_t>(f.contenu.size()) > TaillePieceMaximum)
            throw ErreurGenerale("« " + seul + " » fait " + TailleAffichee(static_cast<int64_t>(f.contenu.size())) +
                                     " : une pièce jointe fait au plus 20 Mo. Rien n'a été joint.",
                                 GenreErreur::Saisie);
        Instruction existe(base, SqlPiece);
        if (LierTitulaire(existe, t).Lier(3, seul).Suivante())
            throw ErreurGenerale("Une pièce « " + seul + " » est déjà jointe à " + NumeroNormalise(titulaire) +
                                     " : retirez-la d'abord, ou renommez le fichier. Rien n'a été joint.",
                                 GenreErreur::Saisie);
        existe.Terminer();
        const PieceJointe piece{seul, TypeDuNom(seul), static_cast<int64_t>(f.contenu.size()), Aujourdhui(), EmpreinteSHA256(f.contenu)};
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

std::vector<PieceJointe> Suivi::Joindre(std::string_view titulaire, const std::vector<FichierAJoindre>& fichiers) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    std::vector<PieceJointe> jointes = EcrirePieces(base, chemin_, titulaire, fichiers);
    transaction.Valider();
    return jointes;
}

void Suivi::RetirerPiece(std::string_view titulaire, std::string_view nom) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    const Titulaire t = Trouver(base, chemin_, titulaire);
    Instruction retrait(base, SqlRetrait);
    if (LierTitulaire(retrait, t).Lier(3, nom).Executer() == 0)
        throw ErreurGenerale("Aucune pièce « " + std::string(nom) + " » n'est jointe à " + NumeroNormalise(titulaire) + ".",
                             GenreErreur::Saisie);
    transaction.Valider();
}

std::string Suivi::ContenuDePiece(std::string_view titulaire, std::string_view nom) {
    const Titulaire t = Trouver(etat_->base, chemin_, titulaire);
    Instruction piece(etat_->base, SqlPiece);
    if (!LierTitulaire(piece, t).Lier(3, nom).Suivante())
        throw ErreurGenerale("Aucune pièce « " + std::string(nom) + " » n'est jointe à " + NumeroNormalise(titulaire) + ".",
                             GenreErreur::Saisie);
    return piece.Octets(0);
}

}  // namespace velmora
