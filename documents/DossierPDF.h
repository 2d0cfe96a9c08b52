#pragma once

// The control's dossier as one PDF, the document a person sends back to a
// questionnaire: a cover (who, the period, the weekly target against what
// was done), the journal, one section per application with the offer as it
// read that day and the list of its pieces, then the pieces themselves as
// annexes (PDFs page by page, images one a page, e-mails and text printed,
// other files by name, size and SHA-256). A4, with an outline and "Page 12 sur 40".
#include <string>

#include "Dossier.h"

namespace velmora {

// The PDF, written to `sortie` as it is made (never whole in memory). Needs
// a QGuiApplication (for fonts); can run on any thread.
void DossierEnPDF(const DossierControle& dossier, const SortieTexte& sortie);
std::string DossierEnPDF(const DossierControle& dossier);

// The dossier sent for a control: its PDF, or (`zip`) the archive of it and
// of the originals, written to `sortie` as it is made; the SHA-256 of what
// was written (the journal names the file sent by it).
std::string EcrireLeDossier(const DossierControle& dossier, bool zip, const SortieTexte& sortie);

// The same from a program without a window (velmora-pdf).
std::string EcrireLeDossierSansFenetre(const DossierControle& dossier, bool zip, const SortieTexte& sortie);

}  // namespace velmora
