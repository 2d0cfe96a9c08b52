#pragma once

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <functional>
#include <string>

#include "UScrapingVelmora.h"

class QCheckBox;
class QComboBox;
class QCompleter;
class QMenu;
class QToolButton;
class QFrame;
class QStringListModel;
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

    // Seams for the tests; by default the save dialog and message boxes.
    std::function<QString(const QString& nomPropose)> ChoisirFichier;
    std::function<void(const QString& message)> AfficherMessage;
    std::function<void(const QString& message)> AfficherErreur;

    // The engine's settings for the next searches (the site's base address).
    velmora::OptionsRecherche OptionsMoteur;

    bool RechercheEnCours() const;

    // The filters the controls show.
    velmora::Filtres FiltresChoisis() const;

public slots:
    void ButtonScrapClick();
    void ButtonAnnulerClick();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void EditCodeCommuneEdited(const QString& texte);
    void CompleterCommuneActivated(const QString& proposition);

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    struct Resultat {
        bool reussi = false;
        std::string texte;  // the report, or the error's message
    };

    void Construire();
    void ConstruireFiltres();
    void AfficherContratsChoisis();
    void OrdonnerTabulation();
    void AfficherProgression(const velmora::Progression& progression);
    void TerminerRecherche();
    void AttendreLaRecherche();
    QString TexteDuMemo() const;
    void AfficherNomCommune();

    QStringListModel* propositionsCommune_;

    std::atomic<bool> arret_{false};
    QFutureWatcher<Resultat> surveillant_;
};
