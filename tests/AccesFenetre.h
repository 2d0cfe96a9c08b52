/*
 * Gathers into one object the pointers a test needs to drive the whole window, starting from a
 * Composition. The form, summary band and status bar peers are base classes, so their controls
 * read as direct members, while the offers tab gives a few selected controls through Pair.
 * Everything is copied once at construction and nothing is owned, so a peer is cheap to build
 * again.
 */
#pragma once

// The tests' peer of the whole window: its parts and the panels' controls,
// for what must go through the window (the menus, the pages, the folding).
#include <QMenuBar>
#include <QTabWidget>

#include "AccesPanneaux.h"
#include "ChampCommune.h"
#include "Composition.h"
#include "PanneauRapport.h"
#include "Unit1.h"

class AccesFenetre : public AccesPanneau<FormulaireRecherche>,
                     public AccesPanneau<BandeauResume>,
                     public AccesPanneau<BarreEtat> {
public:
    // The initialisers run in the order of the fields below, and the table, filter and text ones
    // dereference Onglet: it must stay declared before them.
    explicit AccesFenetre(Composition& c)
        : AccesPanneau<FormulaireRecherche>(*c.Fenetre().p_.formulaire), AccesPanneau<BandeauResume>(*c.Fenetre().p_.bandeau),
          AccesPanneau<BarreEtat>(*c.Fenetre().p_.etat), Session(&c.Session()), Panel1(c.Fenetre().p_.formulaire),
          CompleterCommune(c.Fenetre().p_.formulaire->commune_->Completeur()), MenuSuivi(c.Fenetre().menuSuivi_),
          BarreMenus(c.Fenetre().menuBar()), Bandeau(c.Fenetre().p_.bandeau), OngletsResultat(c.Fenetre().onglets_),
          MemoLog(c.Fenetre().p_.rapport), Onglet(c.Fenetre().p_.offres), EditFiltreOffres(Pair(*Onglet).EditFiltreOffres),
          TableOffres(Pair(*Onglet).TableOffres), TexteOffre(Pair(*Onglet).TexteOffre), Offres(Onglet->Offres),
          OffresFiltrees(Onglet->OffresFiltrees), Recherches(c.Fenetre().p_.recherches), Veille(&c.Veille()),
          Candidatures(&c.Candidatures()) {}

    SessionRecherche* Session;
    FormulaireRecherche* Panel1;
    QCompleter* CompleterCommune;
    QMenu* MenuSuivi;
    QMenuBar* BarreMenus;
    BandeauResume* Bandeau;
    QTabWidget* OngletsResultat;
    PanneauRapport* MemoLog;
    OngletOffres* Onglet;
    QLineEdit* EditFiltreOffres;
    QTableView* TableOffres;
    QPlainTextEdit* TexteOffre;
    ModeleOffres* Offres;
    FiltreOffres* OffresFiltrees;
    // Only the panel itself: its buttons are reached with Pair(*Recherches). LabelSemaine,
    // unqualified, is the status bar's.
    PanneauRecherches* Recherches;
    VeilleSuivi* Veille;
    GestionCandidatures* Candidatures;
};

// The peer of the program `app`, for one use: Acces(app).ButtonScrap->click().
inline AccesFenetre Acces(Composition& app) { return AccesFenetre(app); }
