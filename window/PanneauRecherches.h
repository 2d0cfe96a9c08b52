#pragma once

// "Mes recherches": the saved searches of the open suivi, with their last
// run, and the commands that save, run and delete them.
#include <QWidget>

#include <vector>

#include "Suivi.h"

class QLabel;
class QPushButton;
class ActionsDesCommandes;
class QTreeWidget;

class PanneauRecherches : public QWidget {
    Q_OBJECT

public:
    explicit PanneauRecherches(QWidget* parent = nullptr);

    void Afficher(const std::vector<velmora::RechercheSuivie>& recherches);
    // The selected search's name, "" when none.
    QString NomChoisi() const;
    const std::vector<velmora::RechercheSuivie>& Recherches() const { return recherches_; }
    // Its controls in the order Tab visits them.
    std::vector<QWidget*> Controles() const;
    // This week's hours against the target ("" hides the line).
    void DefinirSemaine(const QString& phrase);
    // While a run goes on, nothing else may start.
    void DefinirOccupe(bool occupe);
    // Its button "Actualisation faite" does the window's command of that name.
    void Lier(const ActionsDesCommandes& actions);

signals:
    void RechercheChoisie(const velmora::RechercheSuivie& recherche);
    void VuesDemandees(const std::string& nom);
    // "Enregistrer la recherche…": the form's search, under a name (the one chosen proposed).
    void EnregistrementDemande(const QString& nomPropose);
    // "Lancer" (the one chosen), "Tout lancer".
    void LancementDemande(const std::vector<velmora::RechercheSuivie>& recherches);
    // "Supprimer": the search chosen.
    void SuppressionDemandee(const QString& nom);

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QTreeWidget* ListeRecherches;
    QPushButton* ButtonEnregistrer;  // "Enregistrer la recherche…"
    QPushButton* ButtonLancer;
    QPushButton* ButtonToutLancer;
    QPushButton* ButtonSupprimer;
    QPushButton* ButtonMarquerVues;  // "Marquer comme vues": the selected search's offers are no longer new
    QPushButton* ButtonActualisation;  // "Actualisation faite", beside the week's hours the person watches here
    QLabel* LabelSemaine;            // "Cette semaine : 9 h 30 sur 15 h", once the person has a target
    void MettreAJourBoutons();

    std::vector<velmora::RechercheSuivie> recherches_;
    bool occupe_ = false;
};
