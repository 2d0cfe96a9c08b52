#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

#include "Offres.h"

// The offers of the last run, one row each, in report order, for a QTableView:
// Intitulé, Entreprise, Lieu, Contrat, Salaire, Publiée. A failed offer shows
// greyed, its error in a tooltip.
class ModeleOffres : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Colonne { Intitule, Entreprise, Lieu, Contrat, Salaire, Publiee, NombreDeColonnes };
    // Sort key of a cell (the age in days for Publiée), and a row's text for the filter.
    static constexpr int RoleTri = Qt::UserRole + 1;
    static constexpr int RoleRecherche = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void Ajouter(const velmora::Offre& offre);
    void Vider();
    const velmora::Offre& OffreDeLaLigne(int ligne) const { return lignes_[static_cast<size_t>(ligne)].offre; }
    // Every cell of a row, without case or accents, for the filter.
    const QString& TexteRecherche(int ligne) const { return lignes_[static_cast<size_t>(ligne)].recherche; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Ligne {
        velmora::Offre offre;
        QString cellules[NombreDeColonnes];
        QString cles[NombreDeColonnes];  // sort keys, computed once
        QString recherche;  // every cell, without case or accents
        int ageEnJours;
    };
    std::vector<Ligne> lignes_;
};

// Lower case, accents removed: what the filter compares.
QString SansCasseNiAccents(const QString& texte);

// Narrows the rows to those whose cells hold the typed text, ignoring case and accents.
class FiltreOffres : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FiltreOffres(QObject* parent = nullptr);
    void DefinirTexte(const QString& texte);

protected:
    bool filterAcceptsRow(int ligne, const QModelIndex& parent) const override;

private:
    QString texte_;
};
