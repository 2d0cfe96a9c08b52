#pragma once

// The job-search record in the window: the application form when an offer
// is marked "Candidature", applications and activities without an offer of
// the suivi, an interview saved for a calendar, and the journal an adviser
// asks for. It asks through its seams (tests put their own) and writes
// through the session.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DialoguePieces.h"
#include "DialoguesCandidature.h"
#include "Export.h"
#include "Offres.h"

class SessionRecherche;
class QWidget;

class GestionCandidatures : public QObject {
    Q_OBJECT

public:
    GestionCandidatures(SessionRecherche& session, QWidget* fenetre, std::function<DialoguesExport()> dialogues);

    // The seams: the forms, filled in and accepted (true) or cancelled; `pieces` the files to join.
    std::function<bool(velmora::FicheCandidature& fiche, const velmora::ReglagesJournal& reglages, std::vector<QString>& pieces)>
        ChoisirCandidature;
    std::function<bool(velmora::Activite& activite, std::vector<QString>& pieces)> ChoisirActivite;
    // The files the person picks to join ("Joindre…"), by default the desktop's dialog.
    std::function<std::vector<QString>()> ChoisirFichiersAJoindre;
    std::function<bool(ChoixJournal& choix)> ChoisirJournal;
    std::function<bool(ChoixDossier& choix)> ChoisirDossier;
    std::function<bool(ChoixEngagement& choix)> ChoisirEngagement;
    std::function<bool(ChoixControle& choix)> ChoisirControle;
    // Asked before applying to an ad already applied to (posted again); true to go on.
    std::function<bool(const QString& question)> ConfirmerDoublon;
    // Asked when Velmora is closed while a dossier is still being drawn; true to close all the same.
    std::function<bool()> ConfirmerAbandonDuDossier;
    // "A suivi is needed": what the person wants, a new one or one to open; nothing when cancelled.
    std::function<std::optional<SuiviPropose>()> ProposerUnSuivi;

    // Marking offers "Candidature": one offer opens its form (its
    // application as the suivi holds it, or today's); several are marked at once.
    void Postuler(const std::vector<std::string>& numeros);
    // "Ajouter une candidature…", "Ajouter une activité…".
    void AjouterCandidature();
    void AjouterActivite();
    // "Journal de recherche d'emploi…": the period and settings, then the file (PDF or CSV).
    void Journal();
    // "Dossier pour un contrôle…": the period and the cover, then the file (PDF, or ZIP with the originals),
    // drawn on a thread of its own while the window goes on.
    void Dossier();
    // The period the journal's and the dossier's forms propose: the last one
    // used; else, in the first week of a month, the month before; else this month ("").
    std::pair<std::string, std::string> PeriodeProposee() const;
    // Whether the window may close now: no dossier being drawn, or the person lets it go.
    bool PeutFermer();
    // "Mon engagement…": the weekly hours from a day on, the name and identifier.
    void Engagement();
    // "J'ai reçu un contrôle…": the day it came, the period asked, the answer sent;
    // the dossier's form then opens on that period until the answer is sent.
    void Controle();
    // "Actualisation faite": this month's declaration done, the watch stops reminding it.
    void ActualisationFaite();
    // "Pièces jointes…" of an application (its offer's number, or "C0001").
    void Pieces(const velmora::FicheCandidature& candidature);
    // The pieces' dialog's own dialogs, by default the desktop's (tests put their own).
    std::function<void(ActionsPieces& actions)> PreparerPieces;
    std::function<void(const QString& titre, const ActionsPieces& actions)> MontrerPieces;
    // "Ajouter l'entretien à l'agenda…": the interview of this application as an .ics file.
    void EnregistrerEntretien(const velmora::FicheCandidature& fiche);

signals:
    // A sentence for the status line ("Candidature C0002 enregistrée.").
    void Information(const QString& message);
    // No suivi open, and the person wants one: a new one, or one to open.
    void SuiviDemande(bool nouveau);

private:
    // With no suivi open, says that one is needed and offers to open one.
    bool SuiviOuvertSinonProposer();
    void JoindreApres(const std::string& numero, const std::vector<QString>& pieces);
    void DireDejaJointes(const std::vector<velmora::PieceJointe>& jointes);
    // The control awaiting its answer, read again before a form proposes its period.
    void RelireLeControle();

    SessionRecherche& session_;
    QWidget* fenetre_;
    std::function<DialoguesExport()> dialogues_;
    int dossiersEnCours_ = 0;  // being drawn on their thread
    std::vector<std::string> piecesDeLaFiche_;
    std::optional<std::pair<std::string, std::string>> controle_;  // the period of the control awaiting its answer
    std::pair<std::string, std::string> dernierePeriode_;  // the last one a document was made of  // kept with the application whose form is open: listed in it
};
