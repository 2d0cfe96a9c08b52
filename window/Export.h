#pragma once

// What the export button writes: the report as text, or the offers as CSV or JSON.
#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Offres.h"
#include "UScrapingVelmora.h"

enum class GenreExport { Texte, CSV, JSON };

// The dialog's file types, in its order; one of them the type proposed.
const QString& FiltresExport();
const QString& FiltreTexte();
const QString& FiltreDe(GenreExport genre);

// The kind is the name's extension when it names one, else the chosen
// filter's; a name without extension gets the kind's.
GenreExport GenreDuFichier(QString& chemin, const QString& filtre);

// The file's bytes. The text is what the report shows (with its byte-order
// mark); CSV and JSON need the run's result, with what a suivi knows of its
// offers when one is open (`suivis`, possibly null).
QByteArray ContenuExport(GenreExport genre, const QString& texteDuRapport, const velmora::ResultatRecherche& resultat,
                         const std::vector<velmora::SuiviOffre>* suivis);

// Written by the engine's one writer of output files: beside the target and
// renamed into place, so that a failure never leaves a truncated or emptied
// file; the open suivi (`suiviOuvert`), any suivi and their side files are
// refused. "" when written, else why not, in French.
QString EcrireSortie(const QString& chemin, std::string_view contenu, const QString& suiviOuvert = {});

// The window's dialogs, as the export needs them (tests put their own).
struct DialoguesExport {
    // Gets the proposed name and the kind's filter, which it may change; "" when cancelled.
    std::function<QString(const QString& nomPropose, QString& filtre)> choisirFichier;
    // Asked before an existing file is replaced; true to replace it.
    std::function<bool(const QString& chemin)> confirmerRemplacement;
    std::function<void(const QString& message)> message;
    std::function<void(const QString& message)> erreur;
    QString suiviOuvert;  // never written over, nor its side files
};

// The file the person chooses for an export, its kind set from its name or
// the filter (an extension added when it has none); "" when cancelled.
QString ChoisirExport(const DialoguesExport& dialogues, const QString& nomPropose, QString filtre, GenreExport& genre);

// How writing `chemin` went: "Export terminé : …", or `erreur` when there is one.
void DireFinExport(const DialoguesExport& dialogues, const QString& chemin, const QString& erreur);
// Writes `contenu` into `chemin`, asking first when the file exists, and says how it went.
void TerminerExport(const DialoguesExport& dialogues, const QString& chemin, const QByteArray& contenu);
// Before the work that makes the file: false, said, when the one writer refuses `chemin` or the person keeps the file there.
bool AccepterCible(const DialoguesExport& dialogues, const QString& chemin);
// `ecrire` writes the file's bytes as it makes them, straight into `chemin`
// through the one writer (any thread): "" when written, else why not.
QString EcrireEnFlux(const QString& chemin, const std::function<void(const velmora::SortieTexte& sortie)>& ecrire, const QString& suiviOuvert);

// The offers the table shows, in its order, as an export takes them.
struct OffresAffichees {
    velmora::ResultatRecherche resultat;
    std::optional<std::vector<velmora::SuiviOffre>> suivis;  // what the suivi holds of them, when it holds every one
    std::vector<std::string> sansTexte;                      // numbers whose text is still in the suivi
};

// The rows as a spreadsheet takes a paste (TAB between cells), for the clipboard.
QString TexteDuTableau(const OffresAffichees& offres);

// Fetches the texts of these offers from the suivi, then calls back with them by number.
using LectureTextes =
    std::function<void(const std::vector<std::string>& numeros, std::function<void(std::map<std::string, std::string>)> fin)>;

// "Exporter en TXT": the report as text (what the report tab shows), or the
// offers the table shows as CSV or JSON, with what the suivi holds of them
// (texts not loaded yet read through `lireTextes` for JSON); "Aucune offre à
// exporter." when there is nothing. The dialog proposes `propose`'s kind;
// the person may choose another.
void ExporterResultats(const DialoguesExport& dialogues, const QString& texteDuRapport, OffresAffichees offres,
                       const LectureTextes& lireTextes, GenreExport propose = GenreExport::Texte);
