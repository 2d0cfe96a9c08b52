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
            annexe.contenu = suivi.ContenuDePiece(titulaire, annexe.piece.nom);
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
    return "Pièces/Annexe " + std::string(numero) + " - " + annexe.piece.nom;
}

std::string NomDuDossier(std::string_view du, std::string_view au) {
    return "Dossier_controle_" + std::string(du) + "_" + std::string(au);
}

void EcrireArchiveDuDossier(const DossierControle& dossier, std::string_view pdf, const SortieTexte& sortie) {
    std::vector<FichierArchive> fichiers{{NomDuDossier(dossier.journal.du, dossier.journal.au) + ".pdf", pdf}};
    for (const AnnexeDossier& a : dossier.annexes) fichiers.push_back({NomDansLArchive(a), a.contenu});
    EcrireArchiveZip(fichiers, dossier.journal.faitLe, sortie);
}

}  // namespace velmora
