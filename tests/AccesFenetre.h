/*
 * Exposes the form's members to test code through references, under the names the form itself
 * uses. Acces() builds a temporary for one expression, and whatever is read or called through it
 * acts on the form's own objects. Nothing is created, copied or released here, so the form must
 * outlive any AccesFenetre made from it.
 */
#pragma once

// The tests' peer of the main window: its controls and parts, as the
// window's own code reaches them, for what must go through the window.
#include "Unit1.h"

// Having reference members, an object can be copy-constructed but not assigned. A copy refers to
// the same form as the original.
class AccesFenetre {
public:
    // The references bind to the form's pointers, not to the controls behind them: if the form
    // later sets a pointer, the new value is seen here, and assigning through a member changes the
    // form. Every member named must be accessible to this class and have exactly the pointer type
    // declared below, as a non-const reference does not bind to a converted pointer.
    explicit AccesFenetre(TForm1& f)
        : Session(f.Session), Panel1(f.Panel1), Label1(f.Label1), Label2(f.Label2), Label3(f.Label3), Label4(f.Label4),
          Label5(f.Label5), Button1(f.Button1), Button3(f.Button3), Button4(f.Button4), Button5(f.Button5),
          ButtonScrap(f.ButtonScrap), ButtonAnnuler(f.ButtonAnnuler), EditMetier(f.EditMetier),
          EditCodeCommune(f.EditCodeCommune), LabelCommune(f.LabelCommune), CompleterCommune(f.CompleterCommune),
          EditIdentifiant(f.EditIdentifiant), ButtonAfficher(f.ButtonAfficher), SpinDistance(f.SpinDistance),
          ButtonSuivi(f.ButtonSuivi), MenuSuivi(f.MenuSuivi), BarreMenus(f.BarreMenus), LabelSuivi(f.LabelSuivi),
          ButtonReplier(f.ButtonReplier), Bandeau(f.Bandeau), LabelResume(f.LabelResume),
          ButtonDeplier(f.ButtonDeplier), PanelFiltres(f.PanelFiltres), ButtonContrats(f.ButtonContrats),
          MenuContrats(f.MenuContrats), ComboDepuis(f.ComboDepuis), ComboTri(f.ComboTri), ComboDomaine(f.ComboDomaine),
          CheckFranceTravail(f.CheckFranceTravail), LabelProgression(f.LabelProgression),
          ProgressRecherche(f.ProgressRecherche), OngletsResultat(f.OngletsResultat), MemoLog(f.MemoLog),
          Onglet(f.Onglet), EditFiltreOffres(f.EditFiltreOffres), TableOffres(f.TableOffres), TexteOffre(f.TexteOffre),
          Offres(f.Offres), OffresFiltrees(f.OffresFiltrees), Recherches(f.Recherches), Veille(f.Veille),
          Candidatures(f.Candidatures) {}

    // A reference has no default value, so a member added here needs its initialiser in the
    // constructor, or the class no longer compiles. Initialisation follows this order, which the
    // initialiser list repeats.
    SessionRecherche*& Session;
    QWidget*& Panel1;
    QLabel*& Label1;
    QLabel*& Label2;
    QLabel*& Label3;
    QLabel*& Label4;
    QLabel*& Label5;
    QPushButton*& Button1;
    QPushButton*& Button3;
    QPushButton*& Button4;
    QPushButton*& Button5;
    QPushButton*& ButtonScrap;
    QPushButton*& ButtonAnnuler;
    QLineEdit*& EditMetier;
    QLineEdit*& EditCodeCommune;
    QLabel*& LabelCommune;
    QCompleter*& CompleterCommune;
    QLineEdit*& EditIdentifiant;
    QPushButton*& ButtonAfficher;
    QSpinBox*& SpinDistance;
    QToolButton*& ButtonSuivi;
    QMenu*& MenuSuivi;
    QMenuBar*& BarreMenus;
    QLabel*& LabelSuivi;
    QToolButton*& ButtonReplier;
    BandeauResume*& Bandeau;
    QLabel*& LabelResume;
    QToolButton*& ButtonDeplier;
    RangeeFiltres*& PanelFiltres;
    QToolButton*& ButtonContrats;
    QMenu*& MenuContrats;
    QComboBox*& ComboDepuis;
    QComboBox*& ComboTri;
    QComboBox*& ComboDomaine;
    QCheckBox*& CheckFranceTravail;
    QLabel*& LabelProgression;
    QProgressBar*& ProgressRecherche;
    QTabWidget*& OngletsResultat;
    QPlainTextEdit*& MemoLog;
    OngletOffres*& Onglet;
    QLineEdit*& EditFiltreOffres;
    QTableView*& TableOffres;
    QPlainTextEdit*& TexteOffre;
    ModeleOffres*& Offres;
    FiltreOffres*& OffresFiltrees;
    PanneauRecherches*& Recherches;
    VeilleSuivi*& Veille;
    GestionCandidatures*& Candidatures;
};

// The peer of `fenetre`, for one use: Acces(form).ButtonScrap->click().
inline AccesFenetre Acces(TForm1& fenetre) { return AccesFenetre(fenetre); }
