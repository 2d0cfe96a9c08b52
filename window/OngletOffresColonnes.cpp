// The offers' table's columns: as wide as what they hold, the title keeping
// a third of the table; the applications' own columns in their views.
#include "OngletOffres.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include "ModeleOffres.h"

// Each column as wide as what its first rows hold, within bounds; the title
// keeps a third of the table at least (the widest columns give way, their
// texts in tooltips) and takes what is left.
void OngletOffres::AjusterColonnes() {
    if (largeursChoisies_) return;
    const QScopedValueRollback ajustement(ajustementEnCours_, true);
    std::vector<int> colonnes;
    int largeurs = 0;
    for (int colonne = 0; colonne < ModeleOffres::NombreDeColonnes; ++colonne) {
        if (colonne == ModeleOffres::Intitule || TableOffres->isColumnHidden(colonne)) continue;
        TableOffres->resizeColumnToContents(colonne);
        TableOffres->setColumnWidth(colonne, std::clamp(TableOffres->columnWidth(colonne), 50, 200));
        // Numbers and dates keep their width: cut, they would say nothing.
        const bool fixe = colonne == ModeleOffres::Numero || colonne == ModeleOffres::Publiee || colonne == ModeleOffres::VueLe ||
                          colonne == ModeleOffres::DisparueLe || colonne == ModeleOffres::CandidatureLe ||
                          colonne == ModeleOffres::RelanceLe || colonne == ModeleOffres::Resultat;
        if (!fixe) colonnes.push_back(colonne);
        largeurs += TableOffres->columnWidth(colonne);
    }
    const int table = TableOffres->viewport()->width();
    int exces = largeurs - (table - std::max(200, table / 3));
    Retrecir(colonnes, exces);
    // Still too wide (a small screen, a large scale): the title keeps its
    // third all the same and the table scrolls sideways to the other columns.
    QHeaderView* entetes = TableOffres->horizontalHeader();
    entetes->setSectionResizeMode(ModeleOffres::Intitule, exces > 0 ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (exces > 0) TableOffres->setColumnWidth(ModeleOffres::Intitule, std::max(200, table / 3));
}

void OngletOffres::Retrecir(const std::vector<int>& colonnes, int& exces) {
    while (exces > 0 && !colonnes.empty()) {
        const auto large = std::max_element(colonnes.begin(), colonnes.end(), [this](int a, int b) {
            return TableOffres->columnWidth(a) < TableOffres->columnWidth(b);
        });
        const int largeur = TableOffres->columnWidth(*large);
        if (largeur <= 50) break;
        const int retrait = std::min({exces, largeur - 50, 10});
        TableOffres->setColumnWidth(*large, largeur - retrait);
        exces -= retrait;
    }
}

// "Mes candidatures" shows each application's own columns, in place of what the offers' views show.
// "À relancer" adds to the offers' columns the day to follow up and whom to ask, sorted by that day.
void OngletOffres::MontrerColonnesDeCandidature() {
    const bool candidatures = suivi_ && MesCandidatures();
    const bool relances = suivi_ && VueChoisie() == Vue::ARelancer;
    for (int colonne = 0; colonne < ModeleOffres::NombreDeColonnes; ++colonne)
        if (ModeleOffres::ColonneDeCandidature(colonne))
            TableOffres->setColumnHidden(colonne, colonne == ModeleOffres::Contact ? !relances
                                                                                   : !candidatures && !(relances && colonne == ModeleOffres::RelanceLe));
    if (relances) TableOffres->sortByColumn(ModeleOffres::RelanceLe, Qt::AscendingOrder);
    // "Mes candidatures" says the outcome and the follow-up in their own columns: the status would say them again.
    if (suivi_) TableOffres->setColumnHidden(ModeleOffres::Statut, candidatures);
    // The follow-ups to make are about applications: the offers' own columns give them the room.
    for (int colonne : {ModeleOffres::Contrat, ModeleOffres::Salaire, ModeleOffres::Publiee, ModeleOffres::Nouvelle, ModeleOffres::VueLe,
                        ModeleOffres::DisparueLe})
        TableOffres->setColumnHidden(colonne, candidatures || relances || (!suivi_ && colonne >= ModeleOffres::Nouvelle));
    TableOffres->setColumnHidden(ModeleOffres::MemeAnnonce, !suivi_ || candidatures || Offres->Doublons() == 0);
    ajustement_->start();
}

