#pragma once

// A run's offers for spreadsheets (CSV) and for programs (JSON).
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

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

// "2026-12-16T09:30:00+01:00", in the machine's local time: a JSON document's date.
std::string DateLocale(std::chrono::system_clock::time_point moment);

enum class FormatExport { CSV, Tableau, JSON };

// Offers written one at a time, for listings too large to hold, byte for
// byte as ExporterCSV, ExporterTableau and ExporterJSON write them.
class ExportEnFlux {
public:
    using Sortie = SortieTexte;
    // A run's offers: the suivi's columns in the rows when `avecSuivi`;
    // JSON says the run's criteria, date and count before them.
    ExportEnFlux(FormatExport format, Sortie sortie, const ResultatRecherche& resultat, bool avecSuivi);
    // A suivi's offers, with its columns: JSON is a document without
    // criteria that says how many offers it holds before them: `nombre`.
    ExportEnFlux(bool json, Sortie sortie, std::chrono::system_clock::time_point debut, size_t nombre);
    // JSON whose fields before the offers are `entete`'s, in its order.
    ExportEnFlux(Sortie sortie, const nlohmann::ordered_json& entete, std::chrono::system_clock::time_point debut);
    void Ajouter(const Offre& offre, const SuiviOffre* suivi = nullptr);
    void Terminer();

private:
    char Separateur() const;
    void EcrireEntete(const nlohmann::ordered_json& entete);

    FormatExport format_;
    Sortie sortie_;
    std::chrono::system_clock::time_point debut_;
    size_t ajoutees_ = 0;
};

// A run's offers written one at a time, as ExportEnFlux writes them, with
// what the suivi knows of each when `suivis` is given; `retenues`, when not
// empty, says which (by position in the run).
void Exporter(FormatExport format, const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis, const SortieTexte& sortie,
              const std::vector<bool>& retenues = {});

// The journal as CSV, with the exports' conventions (BOM, ';', CR LF,
// formula-safe), days as JJ/MM/AAAA: one row per application, then one per
// activity. Header: Date;Nature;Employeur;Poste;Lieu;Canal;Contact;Résultat;
// Entretien;À relancer le;Relancée le;Durée;Numéro;Lien;Note.
std::string ExporterJournalCSV(const Journal& journal);
void ExporterJournalCSV(const Journal& journal, const SortieTexte& sortie);

// An interview as an iCalendar event (RFC 5545) at Paris time, one hour
// long, naming the employer, the post, the place and the contact.
// `maintenant` is its DTSTAMP ("20261217T142500Z").
std::string EvenementEntretien(const FicheCandidature& candidature, std::string_view maintenant);

// The follow-ups as text, CSV or JSON ("texte", "csv", "json").
std::string ExporterRelances(const std::vector<FicheCandidature>& relances, std::string_view format);


}  // namespace velmora
