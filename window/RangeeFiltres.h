#pragma once

// The site's filters, in one row under the form; their defaults send the plain search.
#include <QWidget>

#include <vector>

#include "Criteres.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

class RangeeFiltres : public QWidget {
    Q_OBJECT

public:
    explicit RangeeFiltres(QWidget* parent = nullptr);


    // The filters the controls show, and back.
    velmora::Filtres Filtres() const;
    void Definir(const velmora::Filtres& filtres);

    // In the order Tab visits them.
    std::vector<QWidget*> Controles() const;

signals:
    void Modifies();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QToolButton* ButtonContrats;    // a menu of checkable contract types, which stays open while ticking
    QMenu* MenuContrats;
    QComboBox* ComboDepuis;         // "Publiées depuis"
    QComboBox* ComboTri;            // "Trier par"
    QComboBox* ComboDomaine;
    QCheckBox* CheckFranceTravail;  // "Offres France Travail uniquement"
    QLabel* LabelDepuis;
    QLabel* LabelTri;
    QLabel* LabelDomaine;

    void AfficherContratsChoisis();
};
