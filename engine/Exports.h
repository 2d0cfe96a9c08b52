#pragma once

// A run's offers for spreadsheets (CSV) and for programs (JSON).
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "Candidatures.h"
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
// note, doublonDe (null or a number) and candidature (null, or numero,
// date, canal, contact, relance, resultat, entretien, relanceeLe, note). Every offer has publieeLe (ISO
// 8601 date, "" when the site gives none), salaireMensuelMin and
// salaireMensuelMax (whole euros, or null).
std::string ExporterJSON(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis = nullptr);

// A suivi's offers written one at a time, for listings too large to hold:
// CSV with the suivi's columns, or JSON, byte for byte as ExporterCSV and
// ExporterJSON write them (for JSON, a document without criteria).
class ExportEnFlux {
public:
    using Sortie = std::function<void(std::string_view texte)>;
    // JSON says how many offers it holds before them: `nombre`.
    ExportEnFlux(bool json, Sortie sortie, std::chrono::system_clock::time_point debut, size_t nombre);
    void Ajouter(const Offre& offre, const SuiviOffre& suivi);
    void Terminer();

private:
    bool json_;
    Sortie sortie_;
    std::chrono::system_clock::time_point debut_;
    size_t ajoutees_ = 0;
};

// The journal as CSV, with the exports' conventions (BOM, ';', CR LF,
// formula-safe), days as JJ/MM/AAAA: one row per application, then one per
// activity. Header: Date;Nature;Employeur;Poste;Lieu;Canal;Contact;Résultat;
// Entretien;À relancer le;Relancée le;Durée;Numéro;Lien;Note.
std::string ExporterJournalCSV(const Journal& journal);

// An interview as an iCalendar event (RFC 5545) at Paris time, one hour
// long, naming the employer, the post, the place and the contact.
// `maintenant` is its DTSTAMP ("20261217T142500Z").
std::string EvenementEntretien(const FicheCandidature& candidature, std::string_view maintenant);

// The follow-ups as text, CSV or JSON ("texte", "csv", "json").
std::string ExporterRelances(const std::vector<FicheCandidature>& relances, std::string_view format);


}  // namespace velmora
