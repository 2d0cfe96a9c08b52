#pragma once

// The file a person sends back to a control of their job search: the
// period's journal, each application with the offer as it read the day they
// applied, and every proof kept with them (the annexes), read from the suivi
// once, for the PDF and the archive of originals alike.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Candidatures.h"
#include "Texte.h"

namespace velmora {

class Suivi;

// A proof, with what it proves.
struct AnnexeDossier {
    size_t numero = 0;                  // "Annexe 3": from 1, in the dossier's order
    std::optional<size_t> candidature;  // its application, by index in the journal's
    std::optional<size_t> activite;     // or its activity
    PieceJointe piece;
    std::string contenu;             // held here only when made so (tests); else in `fichier`
    std::filesystem::path fichier;   // its content, written once read from the suivi
    bool alteree = false;  // its content no longer matches its SHA-256: described, never shown as the proof
    // The content (its first `octets` bytes), read from `fichier` when it is there (one piece in memory at a time).
    std::string Lire(size_t octets = std::string::npos) const;
    // "candidature Boulangerie Martin", "activité Atelier CV": what the annex's pages say it is for.
    std::string Pour(const Journal& journal) const;
};

// The scratch folder the annexes' contents wait in, removed with the last copy
// of the dossier that uses it (and, when a process died, by the next dossier).
class DossierDeTravail {
public:
    DossierDeTravail();
    ~DossierDeTravail();
    DossierDeTravail(const DossierDeTravail&) = delete;
    DossierDeTravail& operator=(const DossierDeTravail&) = delete;
    const std::filesystem::path& Chemin() const { return chemin_; }
    // The file `nom` of the folder, written by `produire` through the output
    // it is given; raises DisquePlein when the disk does not take it. Its path.
    std::filesystem::path Ecrire(const std::string& nom, const std::function<void(const SortieTexte&)>& produire) const;

private:
    std::filesystem::path chemin_;
};

struct DossierControle {
    Journal journal;
    std::shared_ptr<DossierDeTravail> travail;  // where `annexes` keep their contents
    std::vector<AnnexeDossier> annexes;  // the applications' pieces, by application, then the activities'
    // The annexes of one application, in their order.
    std::vector<const AnnexeDossier*> AnnexesDeLaCandidature(size_t candidature) const;
    // Counts for the cover: applications, those that led to an interview, activities.
    size_t Entretiens() const;
};

// The dossier of the period `du` to `au` (both included, "2026-12-01"), made today.
DossierControle DossierDe(Suivi& suivi, std::string_view du, std::string_view au);

// Whether the dossier answers the control the suivi keeps: made for exactly its period, the answer not yet sent.
bool PourLeControle(const DossierControle& dossier);

// The files an archive of the dossier holds beside its PDF: "Pièces/Annexe 03 - lettre.pdf" (a safe file name).
std::string NomDansLArchive(const AnnexeDossier& annexe);

// "Dossier_controle_2026-12-01_2026-12-31": the name a dossier's file is offered under (its extension apart).
std::string NomDuDossier(std::string_view du, std::string_view au);

// The archive for advisers who want the originals: the dossier's PDF and
// every piece as it was joined (NomDansLArchive), written to `sortie`.
// `pdf` is the dossier's PDF, already written (to the scratch folder): read a
// megabyte at a time, as each piece is.
void EcrireArchiveDuDossier(const DossierControle& dossier, const std::filesystem::path& pdf, const SortieTexte& sortie);

}  // namespace velmora
