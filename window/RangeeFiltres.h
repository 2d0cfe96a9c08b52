#pragma once

// The site's filters, in one row under the form; their defaults send the plain search.
#include <QWidget>

#include <vector>

#include "Criteres.h"

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

class RangeeFiltres : public QWidget {
    Q_OBJECT

public:
    explicit RangeeFiltres(QWidget* parent = nullptr);

    QToolButton* ButtonContrats;    // a menu of checkable contract types, which stays open while ticking
    QMenu* MenuContrats;
    QComboBox* ComboDepuis;         // "Publiées depuis"
    QComboBox* ComboTri;            // "Trier par"
    QComboBox* ComboDomaine;
    QCheckBox* CheckFranceTravail;  // "Offres France Travail uniquement"
    QLabel* LabelDepuis;
    QLabel* LabelTri;
    QLabel* LabelDomaine;

    // The filters the controls show, and back.
    velmora::Filtres Filtres() const;
    void Definir(const velmora::Filtres& filtres);

    // In the order Tab visits them.
    std::vector<QWidget*> Controles() const;

    // Lays the filters out for `largeur`: one line when both groups fit, else
    // two; gives the height they then need.
    int Adapter(int largeur);
    QSize minimumSizeHint() const override;

signals:
    void Modifies();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void AfficherContratsChoisis();

    QBoxLayout* rangees_;
    QHBoxLayout* premier_;  // contract types, age, order
    QHBoxLayout* second_;   // domain, France Travail's own offers
};
