// velmora-pdf: the PDF documents of a suivi, for velmora-cli, which starts
// it so that Qt is loaded only when a PDF is drawn. Not meant to be typed:
//   velmora-pdf journal FICHIER DU AU SORTIE [--nom TEXTE] [--identifiant TEXTE]
//   velmora-pdf dossier FICHIER DU AU SORTIE [--nom TEXTE] [--identifiant TEXTE] [--zip]
// (days as 2026-12-01). Exit codes as velmora-cli's.
#include <exception>
#include <new>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Commun.h"
#include "Dossier.h"
#include "DossierPDF.h"
#include "FichierDeSortie.h"
#include "JournalPDF.h"
#include "Suivi.h"
#include "Texte.h"

using namespace velmora;

namespace {

struct Demande {
    std::string document, fichier, du, au, sortie;
    std::optional<std::string> nom, identifiant;
    bool zip = false;
};

std::optional<Demande> Lire(const std::vector<std::string>& a) {
    if (a.size() < 5 || (a[0] != "journal" && a[0] != "dossier")) return std::nullopt;
    Demande d{a[0], a[1], a[2], a[3], a[4], std::nullopt, std::nullopt, false};
    for (size_t i = 5; i < a.size(); ++i) {
        if (a[i] == "--zip") d.zip = true;
        else if (a[i] == "--nom" && i + 1 < a.size()) d.nom = Rogner(a[++i]);
        else if (a[i] == "--identifiant" && i + 1 < a.size()) d.identifiant = Rogner(a[++i]);
        else return std::nullopt;
    }
    return d;
}

void Personnaliser(Journal& journal, const Demande& d) {
    if (d.nom) journal.reglages.nom = *d.nom;
    if (d.identifiant) journal.reglages.identifiant = *d.identifiant;
}

}  // namespace

int main(int argc, char** argv) {
    // Out of memory where nothing catches it (Qt starting): ended without the runtime's English words;
    // velmora-cli says in French that nothing was written.
    std::set_terminate([] { std::abort(); });
    const std::optional<Demande> demande = Lire(std::vector<std::string>(argv + 1, argv + argc));
    if (!demande) {
        std::cerr << "velmora-pdf est lancé par velmora-cli : velmora-cli journal FICHIER --format pdf --sortie FICHIER.pdf, "
                     "velmora-cli dossier FICHIER --sortie dossier.pdf\n";
        return Usage;
    }
    const Demande& d = *demande;
    try {
        FichierDeSortie cible(d.sortie, d.fichier);
        Suivi suivi(d.fichier, SansCreer());
        if (d.document == "journal") {
            Journal journal = suivi.JournalDe(d.du, d.au);
            Personnaliser(journal, d);
            cible.Valider(JournalEnPDFSansFenetre(journal));
        } else {
            DossierControle dossier = DossierDe(suivi, d.du, d.au);
            Personnaliser(dossier.journal, d);
            const std::string empreinte =
                EcrireLeDossierSansFenetre(dossier, d.zip, [&](std::string_view morceau) { cible.Ecrire(morceau); });
            cible.Valider();
            if (PourLeControle(dossier)) suivi.NoterDossierDuControle(empreinte);  // the file sent, kept with the control it answers
        }
        std::cerr << "Export terminé : " << d.sortie << '\n';
        return Complet;
    } catch (const ErreurGenerale& e) {
        std::cerr << e.what() << '\n';
        return CodeDeLErreur(e);
    } catch (const std::bad_alloc&) {
        std::cerr << "La mémoire a manqué pour dessiner le PDF : aucun " << (d.document == "journal" ? "journal" : "dossier")
                  << " n'a été écrit.\n";
        return Echec;
    } catch (const std::exception& e) {
        std::cerr << "Erreur interne de Velmora en dessinant le PDF (" << e.what() << ") : aucun fichier n'a été écrit.\n";
        return Echec;
    }
}
