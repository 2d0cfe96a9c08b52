#pragma once

// The designed form (Panel1): the title, the presets, the job, the commune,
// the radius, the offer number and the commands, each at its design place.
#include <QScrollArea>
#include <QWidget>

#include <vector>

#include "Criteres.h"

class QLabel;
class RangeeFiltres;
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
    // The lowest point of the designed controls.
    int BasDesControles() const;

    // The filter row, along the bottom of the form: on one line or two, the
    // form's height following it.
    void DefinirRangee(RangeeFiltres* rangee);

signals:
    // The form took another height (its filter row on one line or two).
    void HauteurChangee();

protected:
    void changeEvent(QEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    // Each label keeps its whole text: a field it would cover moves right, with what follows it on its line.
    void AjusterAuTexte();
    void PlacerRangee();

    struct Ligne {
        QLabel* etiquette;
        std::vector<std::pair<QWidget*, int>> suite;  // the field, then what follows it, with their designed left edges
    };
    std::vector<Ligne> lignes_;
    RangeeFiltres* rangee_ = nullptr;
};

// The form in a view that scrolls where the window is smaller than the form
// (a small screen, a large scale): every control stays reachable, and Tab
// brings the focused one into view. Where there is room it shows the whole
// form and nothing else.
class DefilementFormulaire : public QScrollArea {
public:
    DefilementFormulaire(FormulaireRecherche* formulaire, QWidget* parent);
    // The whole form.
    QSize sizeHint() const override;
    // A few lines of it: the results keep the rest of a short window.
    QSize minimumSizeHint() const override;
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
