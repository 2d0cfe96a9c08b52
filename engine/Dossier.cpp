/*
 * Gathers a period's journal and its proofs into one dossier, then packs the pieces with the PDF
 * into a zip. DossierDe copies the pieces out of the suivi into a scratch folder and keeps their
 * paths, which Lire and the archive use afterwards. The folder belongs to a shared_ptr inside the
 * dossier, so the paths hold as long as one copy of the dossier lives. A piece whose fingerprint
 * fails keeps its number and description but has no file.
 */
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
    // The index is checked against the journal passed in, so an annex paired with a shorter
    // journal gives "" rather than a read past the end.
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
    // An annex of an activity has an empty optional, which equals no index, so it is left out. The
    // pointers aim into `annexes` and last only until that vector changes or the dossier goes.
    for (const AnnexeDossier& a : annexes)
        if (a.candidature == candidature) siennes.push_back(&a);
    return siennes;
}

size_t DossierControle::Entretiens() const {
    size_t n = 0;
    // Each comparison adds 0 or 1: an application with both an interview noted and the Entretien
    // result counts once.
    for (const FicheCandidature& c : journal.candidatures) n += !c.entretien.empty() || c.resultat == Resultat::Entretien;
    return n;
}

namespace {

namespace fs = std::filesystem;

constexpr const char* PrefixeDeTravail = "velmora-dossier-";

[[noreturn]] void DisquePlein(const fs::path& chemin) {
    throw ErreurGenerale("Le dossier temporaire (" + TexteUTF8(chemin.parent_path()) +
                             ") n'a pas pu recevoir les pièces : le disque est peut-être plein. Aucun dossier n'a été écrit.",
                         GenreErreur::DisquePlein);
}

}  // namespace

DossierDeTravail::DossierDeTravail() {
    std::error_code erreur;
    const fs::path temporaire = fs::temp_directory_path(erreur);
    EffacerLesRestesDe(temporaire, PrefixeDeTravail);  // a dossier's process that died left its folder
    // The process number and a random one keep apart dossiers open together, in one process or
    // several: "velmora-dossier-4120-77".
    chemin_ = temporaire / (PrefixeDeTravail + std::to_string(ProcessusCourant()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(chemin_, erreur);
    if (erreur)
        throw ErreurGenerale("Le dossier temporaire (" + TexteUTF8(temporaire) + ") n'accepte pas les pièces : " + RaisonSysteme(erreur) +
                                 ". Aucun dossier n'a été écrit.",
                             GenreErreur::Fichier);
}

DossierDeTravail::~DossierDeTravail() {
    std::error_code ignoree;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(chemin_, ignoree);
}

fs::path DossierDeTravail::Ecrire(const std::string& nom, const std::function<void(const SortieTexte&)>& produire) const {
    const fs::path chemin = chemin_ / nom;
    std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
    produire([&](std::string_view morceau) {
        // The exception leaves through `produire`, so the copy stops at the first block the disk
        // refuses.
        if (!flux.write(morceau.data(), static_cast<std::streamsize>(morceau.size()))) DisquePlein(chemin);
    });
    // The last bytes may still sit in the stream's buffer; closing before the test lets a disk
    // that fills at that point be noticed.
    flux.close();
    if (!flux) DisquePlein(chemin);
    return chemin;
}

std::string AnnexeDossier::Lire(size_t octets) const {
    if (fichier.empty()) return contenu.substr(0, octets);
    std::ifstream flux(fichier, std::ios::binary);
    // npos means the whole file and has to be handled before the buffer below, which would
    // otherwise be asked for npos bytes.
    if (octets == std::string::npos) return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
    std::string debut(octets, '\0');
    flux.read(debut.data(), static_cast<std::streamsize>(octets));
    // Cut to what was really read: 4096 bytes asked of a 10-byte file give a string of 10, not one
    // padded with zeros.
    debut.resize(static_cast<size_t>(flux.gcount()));
    return debut;
}

DossierControle DossierDe(Suivi& suivi, std::string_view du, std::string_view au) {
    DossierControle dossier;
    dossier.journal = suivi.JournalDe(du, au);
    dossier.travail = std::make_shared<DossierDeTravail>();
    const Journal& j = dossier.journal;
    // Each piece copied from the suivi to the scratch folder a megabyte at a
    // time, its fingerprint checked on the way: no piece is ever whole in memory here.
    auto ajouter = [&](const std::string& titulaire, std::optional<size_t> candidature, std::optional<size_t> activite) {
        for (PieceJointe& piece : suivi.Pieces(titulaire)) {
            // Numbers follow the size of `annexes`, altered pieces included, so they start at 1
            // without gaps. `piece` is moved from here, hence `annexe.piece.nom` below.
            AnnexeDossier annexe{dossier.annexes.size() + 1, candidature, activite, std::move(piece), {}, {}, false};
            const fs::path chemin = dossier.travail->Ecrire("annexe-" + std::to_string(annexe.numero), [&](const SortieTexte& vers) {
                annexe.alteree = suivi.CopierPiece(titulaire, annexe.piece.nom, vers);
            });
            if (annexe.alteree) fs::remove(chemin);  // what no longer matches its fingerprint is never shown
            else annexe.fichier = chemin;
            dossier.annexes.push_back(std::move(annexe));
        }
    };
    // Applications go first, then activities: this order sets the annex numbers.
    for (size_t i = 0; i < j.candidatures.size(); ++i)
        if (j.candidatures[i].pieces > 0) ajouter(j.candidatures[i].numero, i, std::nullopt);
    for (size_t i = 0; i < j.activites.size(); ++i) ajouter(j.activites[i].numero, std::nullopt, i);
    return dossier;
}

bool PourLeControle(const DossierControle& dossier) {
    const std::optional<ControleDeRecherche>& c = dossier.journal.controle;
    // Both dates must be equal, not merely overlap: a dossier ending on the 30th does not answer a
    // control ending on the 31st.
    return c && c->reponse.empty() && c->du == dossier.journal.du && c->au == dossier.journal.au;
}

std::string NomDansLArchive(const AnnexeDossier& annexe) {
    char numero[16];
    // At least two digits, so 3 gives "03" and names sort in order up to 99; 100 is written in
    // full.
    std::snprintf(numero, sizeof numero, "%02zu", annexe.numero);
    // The stored name is data: made a safe file name, so that an entry never leaves its folder when unpacked.
    return "Pièces/" + NomDeFichierSur(annexe.piece.nom, "Annexe " + std::string(numero) + " - ");
}

std::string NomDuDossier(std::string_view du, std::string_view au) {
    return "Dossier_controle_" + std::string(du) + "_" + std::string(au);
}

void EcrireArchiveDuDossier(const DossierControle& dossier, const std::filesystem::path& pdf, const SortieTexte& sortie) {
    std::vector<FichierArchive> fichiers{{NomDuDossier(dossier.journal.du, dossier.journal.au) + ".pdf", {}, pdf}};
    for (const AnnexeDossier& a : dossier.annexes) {
        if (!a.alteree) {
            fichiers.push_back({NomDansLArchive(a), a.contenu, a.fichier});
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
