#pragma once

// The window's commands. Each is one QAction, whose menu entry, shortcut and
// button (where the form has one) are the same object: its text, its
// enabled state and its effect exist once.
#include <array>
#include <cstddef>

class QAbstractButton;
class QAction;
class QObject;

enum class Commande {
    Rechercher,
    Annuler,
    AfficherOffre,
    Copier,
    ExporterTexte,
    ExporterCSV,
    ExporterJSON,
    MetierDeveloppeur,
    MetierAgent,
    NouveauSuivi,
    OuvrirSuivi,
    EnregistrerSuiviSous,
    ReparerCopie,
    FermerSuivi,
    Journal,
    Dossier,
    Candidature,
    Activite,
    Engagement,
    Controle,
    ActualisationFaite,
    Veille,
    VueOffres,
    VueRapport,
    VueRecherches,
    Replier,
    Guide,
    APropos,
    Quitter,
};
inline constexpr int NombreDeCommandes = static_cast<int>(Commande::Quitter) + 1;

// The button does what the action does: pressed, it triggers the action
// (a checkable one toggles); it is enabled when the action is.
void LierBouton(QAbstractButton* bouton, QAction* action);

// One action per command, with its text and shortcut, owned by `proprietaire` (the window).
class ActionsDesCommandes {
public:
    explicit ActionsDesCommandes(QObject* proprietaire);
    QAction* operator()(Commande commande) const { return actions_[static_cast<size_t>(commande)]; }
    const std::array<QAction*, NombreDeCommandes>& Toutes() const { return actions_; }

private:
    std::array<QAction*, NombreDeCommandes> actions_{};
};
