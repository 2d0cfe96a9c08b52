#pragma once

// The search form (Panel1): the title, the presets, the job, the commune,
// the radius and the offer number on the left; the suivi and the commands on
// the right; what the window puts under them (the site's filters) below.
// Laid out, never placed: the two columns go one under the other where the
// width does not hold both side by side (a small screen, a large scale).
#include <QScrollArea>
#include <QWidget>

#include <vector>

#include "Criteres.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class FormulaireRecherche : public QWidget {
    Q_OBJECT

public:
    explicit FormulaireRecherche(QWidget* parent = nullptr);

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
    QLineEdit* EditIdentifiant;
    QPushButton* ButtonAfficher;    // shows the offer whose number is in EditIdentifiant
    QSpinBox* SpinDistance;
    QToolButton* ButtonSuivi;       // the tracking file's menu
    QLabel* LabelSuivi;             // the open tracking file's name
    QToolButton* ButtonReplier;     // folds the form into one line
    QToolButton* ButtonAPropos;     // "À propos de Velmora" (F1)

    // As the screen reads: the left column from the top, then the right column.
    std::vector<QWidget*> Controles() const;
    // A row under the columns, as wide as the form (the site's filters).
    void AjouterDessous(QWidget* rangee);

    // The columns side by side when `largeur` holds them both, else one under the other.
    void Disposer(int largeur);
    bool EnUneColonne() const { return uneColonne_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* gauche_;
    QWidget* droite_;
    QGridLayout* colonnes_;
    bool uneColonne_ = false;
};

// The form in a view that scrolls where the window is smaller than the form
// (a small screen, a large scale): every control stays reachable, and Tab
// brings the focused one into view. Where there is room it shows the whole
// form and nothing else.
class DefilementFormulaire : public QScrollArea {
public:
    DefilementFormulaire(FormulaireRecherche* formulaire, QWidget* parent);
    // The whole form, as the width it has lays it out.
    QSize sizeHint() const override;
    // A few lines of it: the results keep the rest of a short window.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    FormulaireRecherche* formulaire_;
};

// The form folded into one line: what it would search, and a button to unfold it.
class BandeauResume : public QWidget {
    Q_OBJECT

public:
    explicit BandeauResume(QWidget* parent = nullptr);
    QLabel* LabelResume;
    QToolButton* ButtonDeplier;

    // "Développeur · Poitiers (86) · 20 km · CDI, CDD · 1 semaine": what the form would search.
    void Resumer(const QString& metier, const QString& commune, int distance, const velmora::Filtres& filtres);
};
