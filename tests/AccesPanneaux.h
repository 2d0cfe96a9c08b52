/*
 * Copies a panel's control pointers into a small struct that tests can read, with one
 * specialisation of AccesPanneau per panel type. Pair picks the specialisation from the type of
 * its argument and returns it by value. A panel that contains another has a peer deriving from the
 * inner panel's peer, so a test reaches both sets of controls from the outer one. The peers own
 * nothing and hold the pointers as they were at construction.
 */
#pragma once

// The tests' peers of the panels: their controls, as the panel's own code
// reaches them, for what a test drives as the person does (Pair(onglet).TableOffres).
#include <type_traits>

#include "BarreProgression.h"
#include "FormulaireRecherche.h"
#include "NoteOffre.h"
#include "OngletOffres.h"
#include "PanneauRecherches.h"
#include "RangeeFiltres.h"

// Left undefined on purpose of the lookup: Pair on a panel type with no specialisation below fails
// to compile instead of giving an empty peer. A new panel needs its own specialisation, placed
// before any peer that derives from it.
template <class Panneau>
struct AccesPanneau;

template <>
struct AccesPanneau<NoteOffre> {
    // Takes a non-const reference although it only copies pointers; Pair removes the const
    // beforehand for callers that hold a const panel.
    explicit AccesPanneau(NoteOffre& n)
        : LabelNote(n.LabelNote), EditNote(n.EditNote), LabelNoteEnAttente(n.LabelNoteEnAttente), BandeauConflit(n.BandeauConflit),
          LabelConflit(n.LabelConflit), ButtonGarderLaMienne(n.ButtonGarderLaMienne), ButtonGarderLAutre(n.ButtonGarderLAutre),
          ButtonGarderLesDeux(n.ButtonGarderLesDeux) {}
    QLabel* LabelNote;
    QPlainTextEdit* EditNote;
    QLabel* LabelNoteEnAttente;
    QWidget* BandeauConflit;
    QLabel* LabelConflit;
    QPushButton* ButtonGarderLaMienne;
    QPushButton* ButtonGarderLAutre;
    QPushButton* ButtonGarderLesDeux;
};

// Derives from the note's peer, so Pair(onglet).EditNote works without going through Note. That
// base must be complete here, hence its place above.
template <>
struct AccesPanneau<OngletOffres> : AccesPanneau<NoteOffre> {
    // The base is built from *o.Note, so the tab must already have created its note panel when a
    // peer is made.
    explicit AccesPanneau(OngletOffres& o)
        : AccesPanneau<NoteOffre>(*o.Note), LabelVue(o.LabelVue), ComboVue(o.ComboVue), LabelFiltre(o.LabelFiltre),
          EditFiltreOffres(o.EditFiltreOffres), CheckNouvelles(o.CheckNouvelles), CheckSansEcartees(o.CheckSansEcartees),
          CheckSansDoublons(o.CheckSansDoublons), LabelSalaireMin(o.LabelSalaireMin), SpinSalaireMin(o.SpinSalaireMin),
          CheckSansSalaire(o.CheckSansSalaire), TableOffres(o.TableOffres), Separation(o.Separation),
          LabelDetailsOffre(o.LabelDetailsOffre), TexteOffre(o.TexteOffre), Note(o.Note), MenuStatut(o.MenuStatut),
          ActionMarquerVues(o.ActionMarquerVues), ActionMasquerEmployeur(o.ActionMasquerEmployeur),
          ActionEntretien(o.ActionEntretien), ActionPieces(o.ActionPieces) {}
    QLabel* LabelVue;
    QComboBox* ComboVue;
    QLabel* LabelFiltre;
    QLineEdit* EditFiltreOffres;
    QCheckBox* CheckNouvelles;
    QCheckBox* CheckSansEcartees;
    QCheckBox* CheckSansDoublons;
    QLabel* LabelSalaireMin;
    QSpinBox* SpinSalaireMin;
    QCheckBox* CheckSansSalaire;
    QTableView* TableOffres;
    QSplitter* Separation;
    QLabel* LabelDetailsOffre;
    QPlainTextEdit* TexteOffre;
    // The note panel itself, for calls on the widget; its controls are already inherited.
    NoteOffre* Note;
    QMenu* MenuStatut;
    QAction* ActionMarquerVues;
    QAction* ActionMasquerEmployeur;
    QAction* ActionEntretien;
    QAction* ActionPieces;
};

template <>
struct AccesPanneau<PanneauRecherches> {
    explicit AccesPanneau(PanneauRecherches& p)
        : ListeRecherches(p.ListeRecherches), ButtonEnregistrer(p.ButtonEnregistrer), ButtonLancer(p.ButtonLancer),
          ButtonToutLancer(p.ButtonToutLancer), ButtonSupprimer(p.ButtonSupprimer), ButtonMarquerVues(p.ButtonMarquerVues),
          ButtonActualisation(p.ButtonActualisation), LabelSemaine(p.LabelSemaine) {}
    QTreeWidget* ListeRecherches;
    QPushButton* ButtonEnregistrer;
    QPushButton* ButtonLancer;
    QPushButton* ButtonToutLancer;
    QPushButton* ButtonSupprimer;
    QPushButton* ButtonMarquerVues;
    QPushButton* ButtonActualisation;
    // The status bar's peer has a field of the same name. A class deriving from both peers would
    // find the unqualified name ambiguous.
    QLabel* LabelSemaine;
};

template <>
struct AccesPanneau<RangeeFiltres> {
    explicit AccesPanneau(RangeeFiltres& r)
        : ButtonContrats(r.ButtonContrats), MenuContrats(r.MenuContrats), ComboDepuis(r.ComboDepuis), ComboTri(r.ComboTri),
          ComboDomaine(r.ComboDomaine), CheckFranceTravail(r.CheckFranceTravail) {}
    QToolButton* ButtonContrats;
    QMenu* MenuContrats;
    QComboBox* ComboDepuis;
    QComboBox* ComboTri;
    QComboBox* ComboDomaine;
    QCheckBox* CheckFranceTravail;
};

// Same arrangement as the offers tab: the filter row's controls are inherited, so
// Pair(formulaire).ComboTri reads the combo box held by filtres_.
template <>
struct AccesPanneau<FormulaireRecherche> : AccesPanneau<RangeeFiltres> {
    // Dereferences filtres_ before any field is set, so the form must have its filter row by then.
    explicit AccesPanneau(FormulaireRecherche& f)
        : AccesPanneau<RangeeFiltres>(*f.filtres_), Label1(f.Label1), Label2(f.Label2), Label3(f.Label3), Label4(f.Label4),
          Label5(f.Label5), Button1(f.Button1), Button3(f.Button3), Button4(f.Button4), Button5(f.Button5),
          ButtonScrap(f.ButtonScrap), ButtonAnnuler(f.ButtonAnnuler), EditMetier(f.EditMetier), EditCodeCommune(f.EditCodeCommune),
          LabelCommune(f.LabelCommune), EditIdentifiant(f.EditIdentifiant), ButtonAfficher(f.ButtonAfficher),
          SpinDistance(f.SpinDistance), ButtonSuivi(f.ButtonSuivi), LabelSuivi(f.LabelSuivi), ButtonReplier(f.ButtonReplier),
          ButtonAPropos(f.ButtonAPropos), PanelFiltres(f.filtres_) {}
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* ButtonScrap;
    QPushButton* ButtonAnnuler;
    QLineEdit* EditMetier;
    QLineEdit* EditCodeCommune;
    QLabel* LabelCommune;
    QLineEdit* EditIdentifiant;
    QPushButton* ButtonAfficher;
    QSpinBox* SpinDistance;
    QToolButton* ButtonSuivi;
    QLabel* LabelSuivi;
    QToolButton* ButtonReplier;
    QToolButton* ButtonAPropos;
    // The same object the base was built from, as a widget: for what concerns the whole row rather
    // than one of its controls.
    RangeeFiltres* PanelFiltres;
};

template <>
struct AccesPanneau<BandeauResume> {
    explicit AccesPanneau(BandeauResume& b) : LabelResume(b.LabelResume), ButtonDeplier(b.ButtonDeplier) {}
    QLabel* LabelResume;
    QToolButton* ButtonDeplier;
};

template <>
struct AccesPanneau<BarreEtat> {
    explicit AccesPanneau(BarreEtat& b)
        : LabelProgression(b.LabelProgression), ProgressRecherche(b.ProgressRecherche),
          ButtonEnregistrerDerniere(b.ButtonEnregistrerDerniere), LabelSemaine(b.LabelSemaine) {}
    QLabel* LabelProgression;
    BarreProgression* ProgressRecherche;
    QPushButton* ButtonEnregistrerDerniere;
    QLabel* LabelSemaine;
};

// Deduction follows the static type: a panel passed through a reference to its base class selects
// the base's peer, or none at all. For a const panel, Panneau is deduced as const too, and
// remove_const_t brings both cases to one specialisation: const NoteOffre and NoteOffre both give
// AccesPanneau<NoteOffre>.
template <class Panneau>
AccesPanneau<std::remove_const_t<Panneau>> Pair(Panneau& panneau) {
    // The cast is needed because the peers' constructors take a non-const reference. The result is
    // a temporary in a call such as Pair(onglet).TableOffres, but the pointer read from it stays
    // usable as long as the control exists.
    return AccesPanneau<std::remove_const_t<Panneau>>(const_cast<std::remove_const_t<Panneau>&>(panneau));
}
