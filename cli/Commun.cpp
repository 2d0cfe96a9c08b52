#include "Commun.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "Exports.h"

#ifdef _WIN32
#ifndef NOMINMAX  // MinGW's headers may define it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace velmora;

std::atomic<bool> interruption{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

namespace {

// The first Ctrl-C stops the run gracefully; a second one ends the program.
extern "C" void SurInterruption(int) {
    interruption = true;
    std::signal(SIGINT, SIG_DFL);
}

#ifdef _WIN32
// A Windows console sends Ctrl-C to a handler of its own, on another thread.
BOOL WINAPI SurControleConsole(DWORD evenement) {
    if (evenement != CTRL_C_EVENT && evenement != CTRL_BREAK_EVENT) return FALSE;
    if (interruption.exchange(true)) return FALSE;  // the second one ends the program
    return TRUE;
}
#endif

int Gravite(CodeDeSortie code) {
    switch (code) {
        case Complet: return 0;
        case OffresEnEchec:
        case SortieEnEchec: return 1;
        case Usage: return 2;
        case Echec: return 3;
        case Interrompu: return 4;
    }
    return 3;
}

}  // namespace

CodeDeSortie CodeDeLErreur(const ErreurGenerale& erreur) {
    if (erreur.Genre() == GenreErreur::DestinationRefusee) return Usage;  // the README's table: an export aimed at a suivi
    switch (erreur.ActionAttendue()) {
        case Action::CorrigerUneValeur: return Usage;
        case Action::Annule: return Interrompu;
        default: return Echec;
    }
}

CodeDeSortie LePire(CodeDeSortie a, CodeDeSortie b) { return Gravite(a) >= Gravite(b) ? a : b; }

void EcouterCtrlC() {
#ifdef _WIN32
    SetConsoleCtrlHandler(SurControleConsole, TRUE);
#else
    std::signal(SIGINT, SurInterruption);
#endif
}

void Ecrire(std::string_view texte) { std::cout.write(texte.data(), static_cast<std::streamsize>(texte.size())); }

OptionsSuivi SansCreer() {
    OptionsSuivi options;
    options.creer = false;
    return options;
}

OptionsSuivi PourEcrire() {
    OptionsSuivi options = SansCreer();
    options.pourEcrire = true;
    return options;
}

bool EcrireSortieStandard(std::string_view texte) {
    Ecrire(texte);
    std::cout.flush();
    return static_cast<bool>(std::cout);
}

Suite AfficherProgression(const Progression& p) {
    std::fprintf(stderr, "\r%s\033[K", PhraseDeProgression(p).c_str());
    std::fflush(stderr);
    return Suite::Continuer;
}

void SortieParBlocs::operator()(std::string_view texte) {
    constexpr size_t Bloc = 1u << 20;
    if (tampon_.size() + texte.size() < Bloc) {
        tampon_ += texte;
        return;
    }
    // A large piece (a whole report) goes out as it is, after what came before it: never copied.
    Vider();
    ok_ = ok_ && EcrireSortieStandard(texte);
}

bool SortieParBlocs::Vider() {
    ok_ = ok_ && EcrireSortieStandard(tampon_);
    tampon_.clear();
    return ok_;
}

void EcrireContenu(const SortieTexte& sortie, const ResultatRecherche& resultat, const std::string& format, bool fichier,
                   const BilanExecution* bilan, bool nouvellesSeulement, bool avecMasquees) {
    OptionsRapport options;
    if (bilan) {
        options.lignes.push_back(LigneDuSuivi(bilan->nouvelles, bilan->disparues));
        size_t masquees = 0;
        for (size_t i = 0; i < bilan->suivis.size(); ++i) {
            const bool voulue = !nouvellesSeulement || bilan->suivis[i].nouvelle;
            const bool masquee = !avecMasquees && i < bilan->masquees.size() && bilan->masquees[i];
            if (voulue && masquee) ++masquees;
            options.retenues.push_back(voulue && !masquee);
        }
        if (masquees > 0) options.lignes.push_back(LigneDesMasquees(masquees));
        if (!nouvellesSeulement && masquees == 0) options.retenues.clear();  // every offer: the report as it always was
    }
    if (format == "texte") {
        if (fichier) sortie("\xef\xbb\xbf");
        RedigerRapport(resultat, options, sortie);
        return;
    }
    // CSV and JSON list only the offers kept, with what the file knows of each.
    Exporter(format == "csv" ? FormatExport::CSV : FormatExport::JSON, resultat, bilan ? &bilan->suivis : nullptr, sortie,
             options.retenues);
}

CodeDeSortie CodeDuResultat(const ResultatRecherche& resultat) {
    if (resultat.interrompue) return Interrompu;
    return resultat.offresEchouees > 0 || resultat.pageEnEchec ? OffresEnEchec : Complet;
}

namespace {

// Standard output shows on a person's screen. On Windows, _isatty is also
// true of NUL (a character device, where a scheduled task's output may go):
// only a console counts.
bool SortieSurUnTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return isatty(fileno(stdout));
#endif
}

}  // namespace

bool FinitLaVisite(Visite choix, bool versUnFichier) {
    if (choix != Visite::SelonLaSortie) return choix == Visite::Oui;
    return !versUnFichier && SortieSurUnTerminal();
}

CodeDeSortie DireApresEcriture(std::string_view texte, const std::string& ecrit) {
    if (EcrireSortieStandard(texte)) return Complet;
    std::cerr << ecrit << " ; la sortie n'a pas pu être écrite.\n";
    return SortieEnEchec;
}
