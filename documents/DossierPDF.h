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

// The archive of the dossier (EcrireArchiveDuDossier): its PDF written to
// the scratch folder first, so that neither it nor any piece is ever whole in memory.
void DossierEnArchive(const DossierControle& dossier, const SortieTexte& sortie);

// The same from a program without a window (velmora-pdf).
void DossierEnPDFSansFenetre(const DossierControle& dossier, const SortieTexte& sortie);
std::string DossierEnPDFSansFenetre(const DossierControle& dossier);
void DossierEnArchiveSansFenetre(const DossierControle& dossier, const SortieTexte& sortie);

}  // namespace velmora
