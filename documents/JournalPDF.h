#pragma once

// The job-search journal as a PDF an adviser can file: A4, French, readable
// printed in black and white, with page numbers.
#include <string>

#include "Candidatures.h"

namespace velmora {

// The PDF's bytes. Needs a QGuiApplication (for fonts).
std::string JournalEnPDF(const Journal& journal);

// The same from a program without a window (the command line): makes the
// QGuiApplication it needs, drawing off screen, when there is none.
std::string JournalEnPDFSansFenetre(const Journal& journal);

namespace documents {
class Mise;
// The journal's pages, from where `mise` stands (the control's dossier holds it too).
void RedigerJournal(Mise& mise, const Journal& journal);
}  // namespace documents

}  // namespace velmora
