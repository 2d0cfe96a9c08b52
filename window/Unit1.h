#pragma once

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Communes.h"
#include "UScrapingVelmora.h"

// Loads Qt's own French translation (dialogs, context menus), whatever the
// system's language; false when it cannot be found.
bool ChargerTraductionFrancaise(QCoreApplication& application);

class QCheckBox;
class QComboBox;
class QCompleter;
class QTabWidget;
class QTableView;
class ModeleOffres;
class FiltreOffres;
class QStandardItemModel;
class QMenu;
class QToolButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The main window. Controls are public, like a designer form's fields, so
// that tests can drive them. A search runs on a worker thread: the window
// keeps repainting and its other commands keep working during the run.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QFrame* Panel1;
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
    // The site's filters, in one row under the form; their defaults send the plain search.
    QWidget* PanelFiltres;
    QToolButton* ButtonContrats;    // a menu of checkable contract types
    QMenu* MenuContrats;
    QComboBox* ComboDepuis;         // "Publiées depuis"
    QComboBox* ComboTri;            // "Trier par"
    QComboBox* ComboDomaine;
    QCheckBox* CheckFranceTravail;  // "Offres France Travail uniquement"
    QLabel* LabelProgression;
    QProgressBar* ProgressRecherche;
    QPlainTextEdit* MemoLog;

    // Under the form, two tabs: "Offres (N)", the offers as a table with a
    // filter and the selected offer's text, and "Rapport", MemoLog.
    QTabWidget* OngletsResultat;
    QLineEdit* EditFiltreOffres;
    QTableView* TableOffres;
    QPlainTextEdit* TexteOffre;
    ModeleOffres* Offres;
    FiltreOffres* OffresFiltrees;

    // Seams for the tests; by default the save dialog and message boxes.
    // ChoisirFichier gets the proposed name and the kind's filter, which it may change.
    std::function<QString(const QString& nomPropose, QString& filtre)> ChoisirFichier;
    std::function<void(const QUrl& adresse)> OuvrirLien;  // the default browser
    std::function<void(const QString& message)> AfficherMessage;
    std::function<void(const QString& message)> AfficherErreur;
    // Asked before an export replaces an existing file; true to replace it.
    std::function<bool(const QString& chemin)> ConfirmerRemplacement;

    // The engine's settings for the next searches (the site's base address).
    velmora::OptionsRecherche OptionsMoteur;

    bool RechercheEnCours() const;

    // The filters the controls show.
    velmora::Filtres FiltresChoisis() const;

public slots:
    void ButtonScrapClick();
    void ButtonAnnulerClick();
    void ButtonAfficherClick();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void EditCodeCommuneEdited(const QString& texte);
    void CompleterCommuneActivated(const QString& proposition);

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    struct Resultat {
        bool reussi = false;
        std::string texte;  // the report, or the error's message
        std::optional<velmora::ResultatRecherche> recherche;
    };

    void Construire();
    void Dimensionner();
    void Demarrer(std::function<velmora::ResultatRecherche()> travail, bool afficherLesOffres);
    static Resultat Executer(const std::function<velmora::ResultatRecherche()>& travail);
    QWidget* ConstruireOngletOffres();
    void AfficherOffreChoisie();
    void OuvrirOffre(const QModelIndex& index);
    void NommerOngletOffres();
    velmora::OptionsRecherche OptionsDuTravail();
    bool ResoudreLaCommune();
    void ProposerCommunes(const std::vector<const velmora::Commune*>& communes);
    void ConstruireFiltres();
    void AfficherContratsChoisis();
    void OrdonnerTabulation();
    void AfficherProgression(const velmora::Progression& progression);
    void TerminerRecherche(uint64_t tour, Resultat resultat);
    void AttendreLaRecherche();
    QString TexteDuMemo() const;
    void AfficherNomCommune();

    QStandardItemModel* propositionsCommune_;
    bool choixParEntree_ = false;  // the completer's Entrée chose a commune: it starts nothing

    std::atomic<bool> arret_{false};
    // The run's own thread, joined rather than left to a pool: its
    // thread-local clean-up is over when it is joined, and OpenSSL's exit
    // handler frees the same state. Joinable while a run is in progress.
    std::thread travailleur_;
    uint64_t tour_ = 0;  // tells a late result, from a run given up at closing, from the current one
    QFutureWatcher<void> indexCommunes_;  // the commune name index, built once on a worker thread
    bool indexCommunesDemande_ = false;
    std::optional<velmora::ResultatRecherche> derniereRecherche_;  // for the CSV and JSON exports
};
