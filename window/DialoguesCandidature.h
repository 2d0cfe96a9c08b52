#pragma once

// The forms of the job-search record: an application (to an offer of the
// suivi, or without one), an activity, and the journal's period and settings.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Candidatures.h"

class QWidget;

// An application's date, channel, contact, follow-up day, outcome (with the
// interview's moment) and note; for one without an offer of the suivi
// (`fiche.libre` and no number yet), its employer, post, place and link
// too. `fiche` comes filled (today's defaults for a new one) and goes back
// changed; false when cancelled.
// `pieces` gets the files chosen with "Joindre…" (through `choisirFichiers`), joined once it is recorded;
// `dejaJointes` names those the suivi already keeps with it, listed too.
// Every day is typed as text and read when it is saved: one that is no day,
// or in the future, is refused then, in the command line's words, and the form stays open.
bool DialogueCandidature(QWidget* parent, velmora::FicheCandidature& fiche, const velmora::ReglagesJournal& reglages,
                         std::vector<QString>& pieces, const std::vector<std::string>& dejaJointes,
                         const std::function<std::vector<QString>()>& choisirFichiers);

// An activity: its type, date, duration, label and note; false when cancelled.
// `pieces` gets the files chosen with "Joindre…" (through `choisirFichiers`), joined once the activity is recorded.
bool DialogueActivite(QWidget* parent, velmora::Activite& activite, std::vector<QString>& pieces,
                      const std::function<std::vector<QString>()>& choisirFichiers);

// What "Journal de recherche d'emploi…" asks for.
struct ChoixJournal {
    std::string du, au;  // this month by default
    velmora::ReglagesJournal reglages;
    bool pdf = true;     // else CSV
};
bool DialogueJournal(QWidget* parent, ChoixJournal& choix);

// "Dossier pour un contrôle…": the period, the name and identifier printed on
// its cover, a PDF or a ZIP (the PDF and the original pieces); false when cancelled.
struct ChoixDossier {
    std::string du, au;  // this month by default
    std::string nom, identifiant;
    bool zip = false;
};
bool DialogueDossier(QWidget* parent, ChoixDossier& choix);

// "Mon engagement…": the weekly hours from a day on (typed "15", "12h30" or
// "12,5", as velmora-cli engagement --heures reads them), the periods kept
// (each can be removed), the person's name and identifier.
struct ChoixEngagement {
    velmora::Engagement engagement;              // comes with the one in force (or 15 h from today), goes back as chosen
    std::vector<velmora::Engagement> periodes;   // those the suivi keeps, oldest first
    std::vector<std::string> retirees;           // goes back with the days of the periods removed
    std::string nom, identifiant;
};
bool DialogueEngagement(QWidget* parent, ChoixEngagement& choix);

// "J'ai reçu un contrôle…": the day it came, the period asked, the day the
// answer was sent ("" while not sent); comes with the one kept, goes back as chosen.
struct ChoixControle {
    std::string recu, du, au, reponse;
};
bool DialogueControle(QWidget* parent, ChoixControle& choix);

// The change that turns `avant` into `apres`: only the fields the person changed.
velmora::ChangementCandidature ChangementEntre(const velmora::FicheCandidature& avant, const velmora::FicheCandidature& apres);

// "A suivi is needed": what the person wants, a new one or one to open; nothing when cancelled.
enum class SuiviPropose { Nouveau, Ouvrir };
std::optional<SuiviPropose> DialogueProposerSuivi(QWidget* parent);
