#pragma once

// What the presenters ask of the window, without knowing it: which page of
// the results is in front, another brought there, room made for the results.
// The window is one; a test puts its own.
enum class Page { Offres, Rapport, Recherches };
// What becomes of the window asked to close: closed, hidden in the notification area (the watch goes on), or kept.
enum class Fermeture { Fermer, Cacher, Rester };

class Scene {
public:
    virtual ~Scene() = default;
    virtual bool Devant(Page page) const = 0;
    // Brought to the front; `focus`: the page takes the keyboard too.
    virtual void Montrer(Page page, bool focus = false) = 0;
    // "Mes recherches" among the pages (with a suivi) or not; true when it has just been added.
    virtual bool ProposerLesRecherches(bool oui) = 0;
    // A table left few rows makes room by folding the form, unless the person chose this visit.
    virtual void FaireDeLaPlace() = 0;
};
