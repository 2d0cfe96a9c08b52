#pragma once

// The program's parts, built once and connected: the session (the runs and
// the suivi's one writer, off the window's thread), the watch in the
// notification area, the panels, the presenters that do the commands, and
// the window that lays the panels out. The program's start and the tests
// build the same whole.
#include <memory>

#include "UScrapingVelmora.h"
#include "Unit1.h"

class GestionCandidatures;
class PresentateurOffres;
class PresentateurSuivi;
class PresentateurTournee;
class SessionRecherche;
class VeilleSuivi;

class Composition {
public:
    // `options`: the engine's settings for every search (the site's base address).
    explicit Composition(const velmora::OptionsRecherche& options = {});
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    TForm1& Fenetre() { return *fenetre_; }
    SessionRecherche& Session() { return *session_; }
    VeilleSuivi& Veille() { return *veille_; }
    PresentateurSuivi& Suivi() { return *suivi_; }
    PresentateurTournee& Tournee() { return *tournee_; }
    GestionCandidatures& Candidatures() { return *candidatures_; }

private:
    friend class AccesFenetre;  // the tests' peer

    void RelierCommandes();
    void RelierPanneaux();

    std::unique_ptr<SessionRecherche> session_;
    std::unique_ptr<VeilleSuivi> veille_;
    TForm1::Panneaux panneaux_;
    std::unique_ptr<TForm1> fenetre_;
    GestionCandidatures* candidatures_ = nullptr;
    std::unique_ptr<PresentateurOffres> offres_;
    std::unique_ptr<PresentateurTournee> tournee_;
    std::unique_ptr<PresentateurSuivi> suivi_;
};
