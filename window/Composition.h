#pragma once

// The program's parts, built once and connected: the session (the runs and
// the suivi's one writer, off the window's thread), the watch in the
// notification area, and the window with its panels and dialogs. The
// program's start and the tests build the same whole.
#include <memory>

#include "UScrapingVelmora.h"

class SessionRecherche;
class TForm1;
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

private:
    std::unique_ptr<SessionRecherche> session_;
    std::unique_ptr<VeilleSuivi> veille_;
    std::unique_ptr<TForm1> fenetre_;
};
