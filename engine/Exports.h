#pragma once

// A run's offers for spreadsheets (CSV) and for programs (JSON).
#include <string>

#include "Suivi.h"
#include "UScrapingVelmora.h"

namespace velmora {

// UTF-8 with byte-order mark, ';' between cells and CR LF after each row, as
// French spreadsheets expect; quoted as RFC 4180. A cell starting with '=',
// '+', '-', '@', TAB or CR gets a leading apostrophe, so that no spreadsheet
// runs a page's content as a formula. Header: Numéro;Intitulé;Entreprise;
// Lieu;Contrat;Temps de travail;Salaire;Publiée;Actualisée;Lien;Erreur.
// With `suivis` (one per offer, from a tracking file), the columns
// Nouvelle (oui/non);Statut;Vue le;Disparue le;Note follow. Last come the
// figures read from the texts: Publiée le (JJ/MM/AAAA, counted from the day
// the offer was read); Salaire mensuel min;Salaire mensuel max (gross euros
// a month on 12 months; empty when the pay gives no figure).
std::string ExporterCSV(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis = nullptr);

// The same rows and columns for the clipboard: no byte-order mark, a TAB
// between cells (what a spreadsheet splits a paste on), quoted and guarded as the CSV.
std::string ExporterTableau(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis = nullptr);

// UTF-8 JSON: the criteria, the run's local date and time, and the offers
// with the CSV's fields plus their experience and text; with `suivis`, each
// offer also has nouvelle, statut, vueLe, disparueLe (null while listed),
// note and doublonDe (null or a number). Every offer has publieeLe (ISO
// 8601 date, "" when the site gives none), salaireMensuelMin and
// salaireMensuelMax (whole euros, or null).
std::string ExporterJSON(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis = nullptr);

// The application log, with the CSV's conventions: Date de candidature;
// Numéro;Intitulé;Entreprise;Lieu;Contrat;Lien;Note.
std::string ExporterJournal(const std::vector<Candidature>& candidatures);

}  // namespace velmora
