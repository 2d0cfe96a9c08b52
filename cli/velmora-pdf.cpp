// velmora-pdf: the journal's PDF of a suivi, for velmora-cli, which starts
// it so that Qt is loaded only when a PDF is drawn. Not meant to be typed:
//   velmora-pdf journal FICHIER DU AU SORTIE [--nom TEXTE] [--identifiant TEXTE]
// (days as 2026-12-01). Exit codes as velmora-cli's.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Commun.h"
#include "FichierDeSortie.h"
#include "JournalPDF.h"
#include "Suivi.h"
#include "Texte.h"

using namespace velmora;

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() < 5 || a[0] != "journal" || (a.size() - 5) % 2 != 0) {
        std::cerr << "velmora-pdf est lancé par velmora-cli : velmora-cli journal FICHIER --format pdf --sortie FICHIER.pdf\n";
        return Usage;
    }
    try {
        FichierDeSortie cible(a[4]);
        Suivi suivi(a[1], SansCreer());
        Journal journal = suivi.JournalDe(a[2], a[3]);
        for (size_t i = 5; i + 1 < a.size(); i += 2) {
            if (a[i] == "--nom") journal.reglages.nom = Rogner(a[i + 1]);
            if (a[i] == "--identifiant") journal.reglages.identifiant = Rogner(a[i + 1]);
        }
        cible.Valider(JournalEnPDFSansFenetre(journal));
        std::cerr << "Export terminé : " << a[4] << '\n';
        return Complet;
    } catch (const ErreurGenerale& e) {
        std::cerr << e.what() << '\n';
        return e.Genre() == GenreErreur::DestinationRefusee || e.Genre() == GenreErreur::Saisie ? Usage : Echec;
    } catch (const std::exception& e) {
        std::cerr << "Erreur interne : " << e.what() << '\n';
        return Echec;
    }
}
