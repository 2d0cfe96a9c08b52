#include "Dossier.h"

#include <cstdio>

#include "Archive.h"
#include "Suivi.h"

namespace velmora {

std::string AnnexeDossier::Pour(const Journal& journal) const {
    if (candidature && *candidature < journal.candidatures.size()) {
        const FicheCandidature& c = journal.candidatures[*candidature];
        return "candidature " + (c.employeur.empty() ? c.numero : c.employeur);
    }
    if (activite && *activite < journal.activites.size()) {
        const Activite& a = journal.activites[*activite];
        return "activité " + (a.libelle.empty() ? std::string(LibelleDe(a.type)) : a.libelle);
    }
    return {};
}

std::vector<const AnnexeDossier*> DossierControle::AnnexesDeLaCandidature(size_t candidature) const {
    std::vector<const AnnexeDossier*> siennes;
    for (const AnnexeDossier& a : annexes)
        if (a.candidature == candidature) siennes.push_back(&a);
    return siennes;
}

size_t DossierControle::Entretiens() const {
    size_t n = 0;
    for (const FicheCandidature& c : journal.candidatures) n += !c.entretien.empty() || c.resultat == Resultat::Entretien;
    return n;
}

DossierControle DossierDe(Suivi& suivi, std::string_view du, std::string_view au) {
    DossierControle dossier;
    dossier.journal = suivi.JournalDe(du, au);
    const Journal& j = dossier.journal;
    auto ajouter = [&](const std::string& titulaire, std::optional<size_t> candidature, std::optional<size_t> activite) {
        for (PieceJointe& piece : suivi.Pieces(titulaire)) {
            AnnexeDossier annexe{dossier.annexes.size() + 1, candidature, activite, std::move(piece), {}};
            Suivi::ContenuLu lu = suivi.LirePiece(titulaire, annexe.piece.nom);
            annexe.alteree = lu.alteree;
            if (!lu.alteree) annexe.contenu = std::move(lu.octets);
            dossier.annexes.push_back(std::move(annexe));
        }
    };
    for (size_t i = 0; i < j.candidatures.size(); ++i)
        if (j.candidatures[i].pieces > 0) ajouter(j.candidatures[i].numero, i, std::nullopt);
    for (size_t i = 0; i < j.activites.size(); ++i) ajouter(j.activites[i].numero, std::nullopt, i);
    return dossier;
}

std::string NomDansLArchive(const AnnexeDossier& annexe) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%02zu", annexe.numero);
    // The stored name is data: made a safe file name, so that an entry never leaves its folder when unpacked.
    return "Pièces/" + NomDeFichierSur(annexe.piece.nom, "Annexe " + std::string(numero) + " - ");
}

std::string NomDuDossier(std::string_view du, std::string_view au) {
    return "Dossier_controle_" + std::string(du) + "_" + std::string(au);
}

void EcrireArchiveDuDossier(const DossierControle& dossier, std::string_view pdf, const SortieTexte& sortie) {
    std::vector<FichierArchive> fichiers{{NomDuDossier(dossier.journal.du, dossier.journal.au) + ".pdf", pdf}};
    for (const AnnexeDossier& a : dossier.annexes) {
        if (!a.alteree) {
            fichiers.push_back({NomDansLArchive(a), a.contenu});
            continue;
        }
        // What the suivi holds is no longer what was joined: the archive says so instead of passing it for the original.
        fichiers.push_back({NomDansLArchive(a) + " - pièce altérée.txt",
                            "La pièce « " + a.piece.nom + " » (" + std::to_string(a.piece.taille) + " octets, SHA-256 " + a.piece.sha256 +
                                ") a été altérée dans le suivi : son contenu ne correspond plus à son empreinte. Il n'est pas joint ici.\r\n"});
    }
    EcrireArchiveZip(fichiers, dossier.journal.faitLe, sortie);
}

}  // namespace velmora
