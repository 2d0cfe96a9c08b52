#pragma once

#include <QCoreApplication>
#include <QUrl>
#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogues.h"
#include "Export.h"
#include "SessionRecherche.h"
#include "Suivi.h"
#include "UScrapingVelmora.h"

class BandeauResume;
class VeilleSuivi;
class GestionCandidatures;
class BarreEtat;
class ChampCommune;
class FiltreOffres;
class DefilementFormulaire;
class FormulaireRecherche;
class ModeleOffres;
class OngletOffres;
class PanneauRecherches;
class RangeeFiltres;
class QAction;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

// The main window. It assembles the panels: the search form (Panel1), the
// filter row, the results tabs (the offers, the report, the saved searches
// of an open suivi) and the status line, and shows what the session it is
// given (SessionRecherche: the runs and the suivi, off the window's thread)
// tells. Its controls are its own; tests reach them through a test peer.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    TForm1(SessionRecherche& session, VeilleSuivi& veille, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs and message boxes the window asks through (tests put their own).
    DialoguesFenetre Dialogues;

    bool RechercheEnCours() const;
    // The filters the controls show.
    velmora::Filtres FiltresChoisis() const;
    // Shows the window at a size that leaves the results at least half of it:
    // the design size or more on a large screen, else maximised.
    void Afficher();
    // Opens a suivi (at start, from the command line); a refused file says why in a message box.
    void OuvrirSuivi(const QString& chemin, bool creer);
    bool SuiviOuvert() const;
    // Waits until the suivi has done everything asked so far (tests, closing).
    void AttendreLeSuivi();
    // Back where the person left (at start, without a file named): the last
    // suivi they kept open, the form filled with its latest search, the last
    // view; on its new offers when it has some. Nothing without a suivi.
    void Reprendre();
    // Folds the form into its summary line, or unfolds it; the person's own choice stands for the rest of the visit.
    void Replier(bool replie, bool parLaPersonne = true);
    // Writes the note being typed (before the window or the session ends).
    void EnregistrerNote();

public slots:
    void ButtonScrapClick();
    void ButtonAnnulerClick();
    void ButtonAfficherClick();
    void Button1Click();
    void Button3Click();
    void Exporter(GenreExport genre);
    void Button4Click();
    void Button5Click();
    void NouveauSuiviClick();
    void OuvrirSuiviClick();
    void VeilleClick();
    // Back from the notification area, on the new offers when asked.
    void Revenir(bool nouvellesSeulement);
    void EnregistrerSuiviSousClick();
    void ReparerCopieClick();
    void FermerSuiviClick();
    void EnregistrerRechercheClick();
    void LancerRechercheClick();
    void ToutLancerClick();
    void SupprimerRechercheClick();
    void AProposClick();

protected:
    // With the watch on, the window goes to the notification area rather than closing.
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    friend class AccesFenetre;  // the tests' peer

    SessionRecherche* Session;

    // The designed form.
    QWidget* Panel1;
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
    QLabel* LabelCommune;           // name of the commune whose code is in EditCodeCommune
    QCompleter* CompleterCommune;   // "Poitiers (86) — 86194" while typing a name or a postcode
    QLineEdit* EditIdentifiant;
    QPushButton* ButtonAfficher;    // shows the offer whose number is in EditIdentifiant
    QSpinBox* SpinDistance;
    QToolButton* ButtonSuivi;       // Nouveau suivi…, Ouvrir…, Enregistrer sous…, Fermer, the journal, Veille…
    QMenu* MenuSuivi;
    QMenuBar* BarreMenus;           // Fichier, Suivi, Affichage, Aide: always within reach
    QLabel* LabelSuivi;
    QToolButton* ButtonReplier;     // folds the form into one line
    // The form folded: what it would search, and a button to unfold it.
    BandeauResume* Bandeau;
    QLabel* LabelResume;
    QToolButton* ButtonDeplier;
    // The site's filters, in one row under the form.
    RangeeFiltres* PanelFiltres;
    QToolButton* ButtonContrats;
    QMenu* MenuContrats;
    QComboBox* ComboDepuis;
    QComboBox* ComboTri;
    QComboBox* ComboDomaine;
    QCheckBox* CheckFranceTravail;
    // The status line, visible whatever the tab: progress, the end of a run, errors of the form.
    QLabel* LabelProgression;
    QProgressBar* ProgressRecherche;
    // The results: "Offres (N)", "Rapport" (MemoLog) and, with a suivi, "Mes recherches".
    QTabWidget* OngletsResultat;
    QPlainTextEdit* MemoLog;
    OngletOffres* Onglet;
    QLineEdit* EditFiltreOffres;
    QTableView* TableOffres;
    QPlainTextEdit* TexteOffre;
    ModeleOffres* Offres;
    FiltreOffres* OffresFiltrees;
    PanneauRecherches* Recherches;

    // The watch from the notification area.
    VeilleSuivi* Veille;
    // Applications, activities and the journal (their forms are its seams).
    GestionCandidatures* Candidatures;

    void Construire();
    void ConstruireMenuSuivi();
    QMenuBar* ConstruireMenus();
    void Relier();
    void RelierSession();
    void OrdonnerTabulation();
    void Dimensionner();
    QSize EspaceDeLEcran() const;
    // The status line; its text is also the progress bar's accessible value.
    void Etat(const QString& texte);
    // The criteria the form shows, or nullopt after saying on the status line what is wrong.
    std::optional<velmora::CriteresRecherche> CriteresDuFormulaire();
    void Demarree(bool afficherLesOffres);
    void Avancee(const velmora::Progression& progression, const std::optional<velmora::Offre>& offreLue);
    void Terminee(const velmora::IssueTournee& issue);
    void AfficherResultat(const velmora::IssueTournee& issue);
    void OuvrirOffre(const std::string& numero);
    void SuiviChange(const QString& chemin);
    // The file changed: what is on screen read again (a view of the suivi
    // replaced once, whole); `nouveau`: another file, its view shown anew.
    void RelireLeSuivi(bool nouveau = false);
    // True once no note waits for the file, or the person gave them up; false to stay.
    bool NotesEnAttenteReglees();
    void DireErreur(const QString& message, velmora::GenreErreur genre);
    bool formulaireARemplir_ = false;  // a suivi opened before any search: the form takes its latest search
    // While a run goes on: its commands off, Annuler on, the wait cursor.
    void DefinirOccupe(bool occupe);
    void ChargerVue(bool premierEcran = true);
    void RemplirFormulaire(const velmora::RechercheSuivie& recherche);
    void AfficherResume();
    DialoguesExport PourExporter();
    QString TexteDuMemo() const;

    FormulaireRecherche* formulaire_;
    DefilementFormulaire* defilement_;  // the form, scrolled where the window is smaller than it
    ChampCommune* commune_;
    BarreEtat* barreEtat_;
    QAction* actionFermer_;
    QAction* actionEnregistrerSous_;
    QAction* actionReparer_;
    QAction* actionCandidature_;
    QAction* actionActivite_;
    QAction* actionVeille_;
    QAction* actionEngagement_;
    QAction* actionReplie_;  // Affichage: the form folded
    QAction* actionExporterTexte_ = nullptr;
    QAction* actionExporterCSV_ = nullptr;
    QAction* actionExporterJSON_ = nullptr;
    bool quitter_ = false;  // "Quitter" from the notification area: the window closes for good
    std::optional<velmora::ResultatRecherche> derniereRecherche_;  // for the CSV and JSON exports
    bool repliChoisi_ = false;  // the person folded or unfolded the form: it no longer folds by itself
    bool reprise_ = false;      // the suivi opened by Reprendre(): its searches fill the form once read
    void Reprise(const std::vector<velmora::RechercheSuivie>& recherches);
};
