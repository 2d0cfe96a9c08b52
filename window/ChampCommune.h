#pragma once

// The commune field: suggestions while a name or a postcode is typed (each
// puts its INSEE code in the field and the commune's name beside it), a name
// typed without choosing resolved at search time, and the suggestion list
// that never eats the click or the Entrée meant for the window.
#include <QFutureWatcher>
#include <QObject>

#include <vector>

#include "Communes.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;

class ChampCommune : public QObject {
    Q_OBJECT

public:
    ChampCommune(QLineEdit* champ, QLabel* nom, QObject* parent = nullptr);
    ~ChampCommune() override;

    QCompleter* Completeur() const { return completeur_; }

    // A name or a postcode typed without choosing becomes its commune's code
    // (a code the list does not know stays as typed). When several communes
    // match, their list opens; when none does, `message` says so. True when
    // the field holds what to search.
    bool Resoudre(QString& message);
    // What Resoudre says when several communes match and the person must choose.
    static const QString& MessagePlusieurs();

    bool ListeOuverte() const;
    void FermerListe();
    // The completer's Entrée has just chosen a commune: that Entrée starts nothing.
    bool ChoixParEntree() const { return choixParEntree_; }

signals:
    // Entrée in the open list with no suggestion highlighted: search with what is typed.
    void RechercheDemandee();
    // A suggestion has been chosen.
    void CommuneChoisie();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Edite(const QString& texte);
    void Proposer(const std::vector<const velmora::Commune*>& communes);
    void Choisie(const QString& code);
    void AfficherNom();

    QLineEdit* champ_;
    QLabel* nom_;
    QStandardItemModel* propositions_;
    QCompleter* completeur_;
    bool choixParEntree_ = false;
    QFutureWatcher<void> index_;  // the commune name index, built once on a worker thread
    bool indexDemande_ = false;
};
