#include "Dossier.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "Archive.h"
#include "Erreur.h"
#include "Processus.h"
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

namespace {

namespace fs = std::filesystem;

constexpr const char* PrefixeDeTravail = "velmora-dossier-";

void EcrireFichier(const fs::path& chemin, std::string_view octets) {
    std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
    flux.write(octets.data(), static_cast<std::streamsize>(octets.size()));
    flux.close();
    if (!flux)
        throw ErreurGenerale("Le dossier temporaire (" + chemin.parent_path().string() +
                                 ") n'a pas pu recevoir les pièces : le disque est peut-être plein. Aucun dossier n'a été écrit.",
                             GenreErreur::DisquePlein);
}

}  // namespace

DossierDeTravail::DossierDeTravail() {
    std::error_code erreur;
    const fs::path temporaire = fs::temp_directory_path(erreur);
    EffacerLesRestesDe(temporaire, PrefixeDeTravail);  // a dossier's process that died left its folder
    chemin_ = temporaire / (PrefixeDeTravail + std::to_string(ProcessusCourant()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(chemin_, erreur);
    if (erreur)
        throw ErreurGenerale("Le dossier temporaire (" + temporaire.string() + ") n'accepte pas les pièces : " + RaisonSysteme(erreur) +
                                 ". Aucun dossier n'a été écrit.",
                             GenreErreur::Fichier);
}

DossierDeTravail::~DossierDeTravail() {
    std::error_code ignoree;
    fs::remove_all(chemin_, ignoree);
}

std::string AnnexeDossier::Lire(size_t octets) const {
    if (fichier.empty()) return contenu.substr(0, octets);
    std::ifstream flux(fichier, std::ios::binary);
    if (octets == std::string::npos) return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
    std::string debut(octets, '\0');
    flux.read(debut.data(), static_cast<std::streamsize>(octets));
    debut.resize(static_cast<size_t>(flux.gcount()));
    return debut;
}

DossierControle DossierDe(Suivi& suivi, std::string_view du, std::string_view au) {
    DossierControle dossier;
    dossier.journal = suivi.JournalDe(du, au);
    dossier.travail = std::make_shared<DossierDeTravail>();
    const Journal& j = dossier.journal;
    // Each piece read from the suivi once, written to the scratch folder and
    // dropped: the dossier holds one piece in memory at a time, whatever their number.
    auto ajouter = [&](const std::string& titulaire, std::optional<size_t> candidature, std::optional<size_t> activite) {
        for (PieceJointe& piece : suivi.Pieces(titulaire)) {
            AnnexeDossier annexe{dossier.annexes.size() + 1, candidature, activite, std::move(piece), {}, {}, false};
            Suivi::ContenuLu lu = suivi.LirePiece(titulaire, annexe.piece.nom);
            annexe.alteree = lu.alteree;
            if (!lu.alteree) {
                annexe.fichier = dossier.travail->Chemin() / ("annexe-" + std::to_string(annexe.numero));
                EcrireFichier(annexe.fichier, lu.octets);
            }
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
            fichiers.push_back({NomDansLArchive(a), a.contenu, [&a] { return a.Lire(); }});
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
