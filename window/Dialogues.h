#pragma once

// The window's dialogs and message boxes, as the person meets them: leaf
// functions that take values and give values back. The window asks through
// a DialoguesFenetre, which tests fill with their own answers.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velmora {
struct ReglagesVeille;
}
class QWidget;

struct DialoguesFenetre {
    // Gets the proposed name and the kind's filter, which it may change; "" when cancelled.
    std::function<QString(const QString& nomPropose, QString& filtre)> ChoisirFichier;
    // The suivi to create (nouveau) or to open; "" when cancelled.
    std::function<QString(bool nouveau)> ChoisirSuivi;
    // A saved search's name; "" when cancelled.
    std::function<QString(const QString& propose)> DemanderNom;
    // A yes-or-no question (a saved search deleted, an existing suivi opened); true for yes.
    std::function<bool(const QString& question)> Confirmer;
    // The default browser; false when it could not be started.
    std::function<bool(const QUrl& adresse)> OuvrirLien;
    std::function<void(const QString& message)> AfficherMessage;
    std::function<void(const QString& message)> AfficherErreur;
    // An error with the one thing that mends it ("Réparer une copie…"): true when the person asks for it.
    std::function<bool(const QString& message, const QString& action)> ProposerAction;
    // Asked before an export replaces an existing file; true to replace it.
    std::function<bool(const QString& chemin)> ConfirmerRemplacement;
    // Where "Enregistrer le suivi sous…" writes its copy of the suivi at `ouvert`; "" when cancelled.
    std::function<QString(const QString& ouvert)> ChoisirCopieSuivi;
    // Notes the suivi at `chemin` has not taken yet, before the window or the suivi closes: what to do with them.
    enum class ChoixNotes { Reessayer, EnregistrerSous, Abandonner, Annuler };
    std::function<ChoixNotes(int nombre, const QString& chemin)> DemanderNotesEnAttente;
    // "Veille…": the watch's settings and its start at log-on, changed in place; false when cancelled.
    std::function<bool(velmora::ReglagesVeille& reglages, bool& aLaSession)> ChoisirVeille;
};

// Where a file dialog for a kind of file ("exports", "suivis", "pieces")
// starts: the folder last used for that kind, else Documents — never the
// program's folder nor the one it was started from (the Start menu's).
QString DossierDeDepart(const QString& genre);
// `nom` in that folder.
QString DansLeDossier(const QString& genre, const QString& nom);
// Remembers the folder of the file chosen (none when cancelled) and gives it back.
QString Retenir(const QString& genre, const QString& chemin);
QStringList Retenir(const QString& genre, const QStringList& chemins);

// Every dialog as a box over `parent`.
DialoguesFenetre DialoguesParDefaut(QWidget* parent);

// "Veille…": on or off, how often, between which hours, started at log-on; false when cancelled.
bool DialogueVeille(QWidget* parent, velmora::ReglagesVeille& reglages, bool& aLaSession);
