#pragma once

// A run's offers for spreadsheets (CSV) and for programs (JSON).
#include <string>

#include "UScrapingVelmora.h"

namespace velmora {

// UTF-8 with byte-order mark, ';' between cells and CR LF after each row, as
// French spreadsheets expect; quoted as RFC 4180. A cell starting with '=',
// '+', '-', '@', TAB or CR gets a leading apostrophe, so that no spreadsheet
// runs a page's content as a formula. Header: Numéro;Intitulé;Entreprise;
// Lieu;Contrat;Temps de travail;Salaire;Publiée;Actualisée;Lien;Erreur.
std::string ExporterCSV(const ResultatRecherche& resultat);

// UTF-8 JSON: the criteria, the run's local date and time, and the offers
// with the CSV's fields plus their experience and text.
std::string ExporterJSON(const ResultatRecherche& resultat);

}  // namespace velmora
