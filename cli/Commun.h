#pragma once

// What velmora-cli's commands share: exit statuses, standard output, Ctrl-C
// and the progress line.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "Suivi.h"
#include "UScrapingVelmora.h"

// Exit statuses of the commands that run searches.
enum CodeDeSortie : int {
    Complet = 0,
    Echec = 1,          // the run failed, or what it produced could not be written
    Usage = 2,
    OffresEnEchec = 3,  // at least one offer failed, or a results page did: the report is complete for what it lists
    SortieEnEchec = 4,  // what the command records is recorded; only what it prints could not be written
    Interrompu = 130,   // Ctrl-C; the partial report is on standard output
};

// The exit status of a command stopped by `erreur`, from what is to be done
// about it alone: a value to correct (or an output aimed at a suivi) is a
// wrong usage (2), a stop by the person 130, anything else a failure (1).
CodeDeSortie CodeDeLErreur(const velmora::ErreurGenerale& erreur);

// The worse of two statuses: interrupted, then failed, then incomplete, then complete.
CodeDeSortie LePire(CodeDeSortie a, CodeDeSortie b);

// Set by the first Ctrl-C; the runs stop at it.
extern std::atomic<bool> interruption;

// From now on the first Ctrl-C stops the run gracefully; a second one ends the program.
void EcouterCtrlC();

void Ecrire(std::string_view texte);

// Writes and flushes; false when standard output failed (a full disk, a closed pipe).
bool EcrireSortieStandard(std::string_view texte);

// What a command that wrote to the suivi prints: Complet, or SortieEnEchec
// after saying on standard error that `ecrit` ("C0003 enregistrée") holds
// (a script must not do it again).
CodeDeSortie DireApresEcriture(std::string_view texte, const std::string& ecrit);

// Progress on standard error, on one line that rewrites itself.
velmora::Suite AfficherProgression(const velmora::Progression& p);

// Standard output in blocks of a megabyte: an output of any size goes out as it is made.
class SortieParBlocs {
public:
    void operator()(std::string_view texte);
    // Writes what is left; false when standard output failed.
    bool Vider();

private:
    std::string tampon_;
    bool ok_ = true;
};

// A run's report, CSV or JSON, written offer by offer; `fichier` adds the
// text report's byte-order mark (CSV always has one). With `bilan`, the
// tracking file's line and columns; `nouvellesSeulement` then keeps the
// offers new for the person, and the offers the person's exclusions hide are
// left out (and counted in a line) unless `avecMasquees`.
void EcrireContenu(const velmora::SortieTexte& sortie, const velmora::ResultatRecherche& resultat, const std::string& format,
                   bool fichier, const velmora::BilanExecution* bilan = nullptr, bool nouvellesSeulement = false,
                   bool avecMasquees = false);

// Whether a command's runs end the person's visit: `--vues` or `--non-vues`
// when given, else only when the report is shown to a person (standard
// output is a terminal and no `--sortie` file takes it). A run whose report
// goes to a file, a pipe or nowhere (cron, a scheduled task) leaves its finds new.
enum class Visite { SelonLaSortie, Oui, Non };
bool FinitLaVisite(Visite choix, bool versUnFichier);

// Opening a suivi that must already exist (every command but `rechercher --suivi`).
velmora::OptionsSuivi SansCreer();
// The same for a command that writes: the file checked before anything is read from it.
velmora::OptionsSuivi PourEcrire();

// Exit status of a finished run.
CodeDeSortie CodeDuResultat(const velmora::ResultatRecherche& resultat);
