/*
 * Turns a fixed table into one QAction per command and ties form buttons to those actions. The
 * constructor stores each action at the index of its Commande value, so finding one is a plain
 * array access. Buttons only follow: a click goes to the action, and the action's enabled state
 * comes back to the button, so code that wants a button greyed disables the action.
 */
#include "Commandes.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>

namespace {

struct Definition {
    // Gives the slot in actions_, so the rows may stand in another order than the enum.
    Commande commande;
    const char* texte;
    QKeySequence raccourci;
};

// The entries as the menus say them; a letter is unique within its menu only.
const Definition Definitions[] = {
    {Commande::Rechercher, "&Rechercher les offres", {}},
    {Commande::Annuler, "A&nnuler la recherche", QKeySequence(Qt::Key_Escape)},
    {Commande::AfficherOffre, "Afficher l'&offre n°", {}},
    {Commande::Copier, "Co&pier le résultat", {}},
    {Commande::ExporterTexte, "Exporter en &TXT…", {}},
    {Commande::ExporterCSV, "Exporter en &CSV…", {}},
    {Commande::ExporterJSON, "Exporter en &JSON…", {}},
    {Commande::MetierDeveloppeur, "&Développeur", {}},
    {Commande::MetierAgent, "&Agent administratif", {}},
    {Commande::NouveauSuivi, "&Nouveau suivi…", {}},
    {Commande::OuvrirSuivi, "&Ouvrir un suivi…", {}},
    {Commande::EnregistrerSuiviSous, "&Enregistrer le suivi sous…", {}},
    {Commande::ReparerCopie, "&Réparer une copie…", {}},
    {Commande::FermerSuivi, "&Fermer le suivi", {}},
    {Commande::Journal, "&Journal de recherche d'emploi…", {}},
    {Commande::Dossier, "&Dossier pour un contrôle…", {}},
    {Commande::Candidature, "Ajouter une &candidature…", {}},
    {Commande::Activite, "Ajouter une &activité…", {}},
    {Commande::Engagement, "Mon en&gagement…", {}},
    {Commande::Controle, "J'a&i reçu un contrôle…", {}},
    {Commande::ActualisationFaite, "Ac&tualisation faite", {}},
    {Commande::Veille, "&Veille…", {}},
    {Commande::VueOffres, "&Offres", QKeySequence(Qt::CTRL | Qt::Key_1)},
    {Commande::VueRapport, "R&apport", QKeySequence(Qt::CTRL | Qt::Key_2)},
    {Commande::VueRecherches, "&Mes recherches", QKeySequence(Qt::CTRL | Qt::Key_3)},
    {Commande::Replier, "Formulaire &replié", {}},
    {Commande::Guide, "&Guide de Velmora", QKeySequence(Qt::Key_F1)},
    {Commande::APropos, "À &propos de Velmora", {}},
    {Commande::Quitter, "&Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q)},
};
// Counts the rows only: a command added without a row stops the build, but two rows for one
// command would leave another's slot null. Quitter must stay last in the enum, since
// NombreDeCommandes is taken from it.
static_assert(std::size(Definitions) == NombreDeCommandes);

}  // namespace

ActionsDesCommandes::ActionsDesCommandes(QObject* proprietaire) {
    for (const Definition& d : Definitions) {
        auto* action = new QAction(QString::fromUtf8(d.texte), proprietaire);
        // An empty sequence, from {} in the table, gives the action no shortcut.
        action->setShortcut(d.raccourci);
        actions_[static_cast<size_t>(d.commande)] = action;
    }
    // A run going on is what Annuler stops; the folded form is a state.
    (*this)(Commande::Annuler)->setEnabled(false);
    (*this)(Commande::Replier)->setCheckable(true);
}

void LierBouton(QAbstractButton* bouton, QAction* action) {
    QObject::connect(bouton, &QAbstractButton::clicked, action, &QAction::trigger);
    auto suivre = [bouton, action] { bouton->setEnabled(action->isEnabled()); };
    QObject::connect(action, &QAction::changed, bouton, suivre);
    // The changed signal tells later changes only, so the present state is copied once by hand.
    suivre();
}
