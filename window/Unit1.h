#pragma once

#include <QMainWindow>

#include <functional>

#include "Commandes.h"
#include "Dialogues.h"
#include "Scene.h"

class BandeauResume;
class BarreEtat;
class DefilementFormulaire;
class FormulaireRecherche;
class OngletOffres;
class PanneauRapport;
class PanneauRecherches;
class QMenu;
class QTabWidget;

// The main window: the panels it is given laid out (the search form, or its
// summary when folded; the results' pages; the status line), the commands
// as actions in its menus, its size on the screen. What the commands do is
// the presenters' (see Composition).
class TForm1 : public QMainWindow, public Scene {
    Q_OBJECT

public:
    struct Panneaux {
        FormulaireRecherche* formulaire;
        BandeauResume* bandeau;
        OngletOffres* offres;
        PanneauRapport* rapport;
        PanneauRecherches* recherches;
        BarreEtat* etat;
    };
    explicit TForm1(const Panneaux& panneaux, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs and message boxes the window asks through (tests put their own).
    DialoguesFenetre Dialogues;
    // The command's one action (its menu entry, shortcut and button).
    QAction* Action(Commande commande) const { return actions_(commande); }
    const ActionsDesCommandes& Actions() const { return actions_; }
    // Asked when the window is to close (`quitter`: for good): closed, hidden in the notification area, or kept.
    std::function<Fermeture(bool quitter)> DecisionDeFermeture;

    // Shows the window at a size that leaves the results at least half of it:
    // the design size or more on a large screen, else maximised.
    void Afficher();
    // Back in front (from the notification area).
    void Revenir();
    // Folds the form into its summary line, or unfolds it; the person's own choice stands for the rest of the visit.
    void Replier(bool replie, bool parLaPersonne = true);
    // Closes for good ("Quitter"), unless the person keeps it for their notes; true when closed.
    bool Quitter();

    // Scene
    bool Devant(Page page) const override;
    void Montrer(Page page, bool focus = false) override;
    bool ProposerLesRecherches(bool oui) override;
    void FaireDeLaPlace() override;

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    friend class AccesFenetre;  // the tests' peer

    void CreerMenus();
    void Disposer();
    void OrdonnerTabulation();
    void Dimensionner();
    QSize EspaceDeLEcran() const;
    QWidget* PageDe(Page page) const;

    ActionsDesCommandes actions_;
    Panneaux p_;
    QMenu* menuSuivi_;
    DefilementFormulaire* defilement_;  // the form, scrolled where the window is smaller than it
    QTabWidget* onglets_;               // "Offres (N)", "Rapport" and, with a suivi, "Mes recherches"
    bool quitter_ = false;              // "Quitter": the window closes for good
    bool repliChoisi_ = false;          // the person folded or unfolded the form: it no longer folds by itself
};
