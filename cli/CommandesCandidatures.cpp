/*
 * Gives velmora-cli its commands for applications, activities, reminders, the journal, commitment
 * hours, the monthly actualisation, controls, attached pieces and the control dossier, plus the
 * application options of the marking command. The constructor binds what is typed to one struct
 * per command; Verifier then checks most of it and converts it into members such as libre_ or
 * duJournal_, which Executer's Lancer functions read. So the order is parse, Verifier, Executer:
 * run without Verifier, a command would work on empty dates and records. Commands that change
 * something open the suivi with PourEcrire() and answer through DireApresEcriture; those that only
 * show open it with SansCreer().
 */
#include "CommandesCandidatures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <tuple>

#include "Commun.h"
#include "Exports.h"
#include "FaitsOffre.h"
#include "FichierDeSortie.h"
#include "Suivi.h"
#include "Texte.h"

#include "ProgrammeVoisin.h"

using namespace velmora;

namespace {

// Turns a typed name into its enum value. The refusal lists ListeDesNoms<E>(), the same list the
// options' help texts are built from, so a value added to the enum's names shows in both.
template <class E>
E ValeurDemandee(const std::string& option, const std::string& texte) {
    const std::optional<E> valeur = ValeurNommee<E>(texte);
    if (!valeur)
        throw CLI::ValidationError("Valeur inconnue pour " + option + " : « " + texte + " ». Valeurs possibles : " +
                                   ListeDesNoms<E>() + ".");
    return *valeur;
}

// Returns the day as DateSaisie gives it, not as typed: year first and day last, which lets the
// callers compare two days with a plain string comparison. Callers that give an empty text a
// meaning, as --relance or a missing --au, test for it before calling.
std::string JourDemande(const std::string& option, const std::string& texte) {
    const std::optional<std::string> jour = DateSaisie(texte);
    if (!jour) throw CLI::ValidationError("Date invalide pour " + option + " : « " + texte + " » (attendu : JJ/MM/AAAA).");
    return *jour;
}

// Checks the encoding and nothing else: no trimming and no limit on length. It throws before the
// command opens the suivi, which is why the message can say that nothing was changed.
void TexteValide(const std::string& option, const std::string& texte) {
    if (!EstUTF8Valide(texte)) throw CLI::ValidationError("La valeur de " + option + " n'est pas du texte UTF-8 valide : rien n'a été changé.");
}

// "Candidature du 02/12/2026 (Courriel), à relancer le 09/12/2026 : En attente."
std::string LigneCandidature(const FicheCandidature& c) {
    // The channel and the follow-up day appear only when they are recorded, so the shortest line
    // is "Candidature du 02/12/2026 : En attente."
    std::string ligne = "Candidature du " + DateAffichee(c.date);
    if (c.canal) ligne += " (" + std::string(LibelleDe(*c.canal)) + ")";
    if (!c.relance.empty()) ligne += ", à relancer le " + DateAffichee(c.relance);
    // At most one date follows the outcome. An interview with no recorded moment fails the first
    // test and falls through to resultatLe; an application still waiting matches none of the three
    // and ends on its label.
    ligne += " : " + std::string(LibelleDe(c.resultat));
    // Each outcome with its own day: the interview's moment, the last follow-up, else the day it came.
    if (c.resultat == Resultat::Entretien && !c.entretien.empty())
        ligne += " le " + MomentAffiche(c.entretien);
    else if (c.resultat == Resultat::Relancee && !c.relanceeLe.empty())
        ligne += " le " + DateAffichee(c.relanceeLe);
    else if (c.resultat != Resultat::EnAttente && !c.resultatLe.empty())
        ligne += " le " + DateAffichee(c.resultatLe);
    return ligne + ".\n";
}

// Keeps the first eight characters, year and month with their separators, and puts 01 for the day:
// 2026-12-18 gives 2026-12-01. It needs a day already converted by JourDemande or Aujourdhui(); a
// date as typed, 18/12/2026, would give nonsense.
std::string PremierDuMois(const std::string& jour) { return jour.substr(0, 8) + "01"; }

}  // namespace

// The options write straight into the fields of s when the command line is parsed, so s must
// outlive that parse. The fields are optionals: ChangementDemande can tell an option left out from
// one given an empty text.
void AjouterOptionsCandidature(CLI::App& marquer, SaisieCandidature& s) {
    const std::string groupe = "Candidature (avec le statut candidature)";
    marquer.add_option("--date", s.date, "Date de la candidature (JJ/MM/AAAA ; aujourd'hui par défaut)")->type_name("JJ/MM/AAAA")->group(groupe);
    marquer.add_option("--canal", s.canal, "Canal : " + ListeDesNoms<Canal>())->type_name("CANAL")->group(groupe);
    marquer.add_option("--contact", s.contact, "Contact : nom, courriel ou téléphone")->type_name("TEXTE")->group(groupe);
    marquer.add_option("--relance", s.relance, "À relancer le (JJ/MM/AAAA ; la date de candidature plus le délai du suivi par défaut)")
        ->type_name("JJ/MM/AAAA")
        ->group(groupe);
    marquer.add_option("--resultat", s.resultat, "Résultat : " + ListeDesNoms<Resultat>())->type_name("RESULTAT")->group(groupe);
    marquer.add_option("--resultat-le", s.resultatLe, "Jour du résultat (JJ/MM/AAAA ; aujourd'hui par défaut)")
        ->type_name("JJ/MM/AAAA")
        ->group(groupe);
    marquer.add_option("--entretien", s.entretien, "Date et heure de l'entretien")->type_name("\"JJ/MM/AAAA HH:MM\"")->group(groupe);
    marquer.add_option("--commentaire", s.commentaire, "Commentaire pour le dossier (imprimé dans le journal et le dossier ; "
                                                      "--note reste privée)")
        ->type_name("TEXTE")
        ->group(groupe);
}

// Copies over what was typed and leaves every other field unset, which is what lets
// CommandeMarquer ask changement.Vide(). Each value is checked on the way, and the first bad one
// throws before a suivi is opened.
ChangementCandidature ChangementDemande(const SaisieCandidature& s) {
    ChangementCandidature c;
    if (s.date) c.date = JourDemande("--date", *s.date);
    if (s.relance) c.relance = s.relance->empty() ? std::string() : JourDemande("--relance", *s.relance);  // "" clears it
    if (s.resultatLe) c.resultatLe = JourDemande("--resultat-le", *s.resultatLe);
    if (s.canal) c.canal = ValeurDemandee<Canal>("--canal", *s.canal);
    if (s.resultat) c.resultat = ValeurDemandee<Resultat>("--resultat", *s.resultat);
    if (s.contact) {
        TexteValide("--contact", *s.contact);
        c.contact = *s.contact;
    }
    if (s.commentaire) {
        TexteValide("--commentaire", *s.commentaire);
        c.commentaire = *s.commentaire;
    }
    // An interview needs an hour as well as a day, so it goes through MomentSaisi and has its own
    // message: the one in JourDemande asks for a date alone.
    if (s.entretien) {
        const std::optional<std::string> moment = MomentSaisi(*s.entretien);
        if (!moment)
            throw CLI::ValidationError("Date invalide pour --entretien : « " + *s.entretien + " » (attendu : \"JJ/MM/AAAA HH:MM\").");
        c.entretien = *moment;
    }
    return c;
}

// Sets the status of an offer, or updates an application that has no offer in the suivi. Refusals
// return Usage before anything is written.
int CommandeMarquer(const std::string& fichier, const std::string& numero, Statut statut,
                    const std::optional<std::string>& note, const ChangementCandidature& changement) {
    // For the messages alone: " 215v10 " is shown as 215V10. The suivi's own methods receive the
    // number as it was typed.
    const std::string affiche = MajusculesASCII(Rogner(numero));
    // Refused before the suivi is opened. The note is not part of this test, since it travels in
    // its own parameter and goes with any status.
    if (statut != Statut::Candidature && !changement.Vide()) {
        std::cerr << "Les options d'une candidature (--date, --canal, --contact, --relance, --resultat, --resultat-le, --entretien, "
                     "--commentaire) "
                     "vont avec le statut candidature : rien n'a été changé.\n";
        return Usage;
    }
    Suivi suivi(fichier, PourEcrire());
    const bool offre = suivi.OffreNumero(numero).has_value();
    // Two kinds of number pass: an offer of the suivi, with any status, or an application recorded
    // without an offer, with the candidature status alone. C0001 marked with another status
    // therefore ends here, as a number that is no offer.
    if (!offre && !(statut == Statut::Candidature && suivi.CandidatureDe(numero))) {
        std::cerr << "Le suivi « " << fichier << " » ne contient pas l'offre n° " << affiche << ".\n";
        return Usage;
    }
    // Left empty for an application without an offer; its line then gets its own "Candidature n°"
    // prefix further down.
    std::string sortie = offre ? "Offre n° " + affiche + " : " + std::string(LibelleDuStatut(statut)) + ".\n" : "";
    if (statut == Statut::Candidature) {
        // The status, the note and the application together: all of it, or nothing.
        ChangementCandidature c = changement;
        // MarquerCandidature takes the note inside the change, where Marquer takes it as an
        // argument. Without this line a note typed with the candidature status would be lost.
        c.note = note;
        // The same ad posted again, already applied to: said beside what is recorded.
        const std::optional<FicheCandidature> memeAnnonce = suivi.CandidatureDe(numero) ? std::nullopt : suivi.CandidatureALaMemeAnnonce(numero);
        // A warning, not a refusal: the application is recorded all the same. It goes to standard
        // error so that standard output keeps to the result, and it is looked up before the write,
        // while the suivi does not yet hold the application being added.
        if (memeAnnonce)
            std::cerr << "Attention : vous avez déjà candidaté à cette annonce le " << DateAffichee(memeAnnonce->date) << " (offre n° "
                      << memeAnnonce->numero << ", la même annonce publiée à nouveau).\n";
        // The line printed below comes from this returned record and not from c, which holds no
        // more than what was typed and would lack the values recorded earlier.
        const FicheCandidature fiche = suivi.MarquerCandidature(numero, c);
        // With an offer, this is a second line under the offer's. Without one, it is the whole
        // answer: "Candidature n° C0001 : Candidature du 02/12/2026 : En attente."
        sortie += (offre ? "" : "Candidature n° " + affiche + " : ") + LigneCandidature(fiche);
    } else {
        suivi.Marquer(numero, statut, note);
    }
    // The write is done by now. Commands that wrote leave the printing and the exit code to
    // DireApresEcriture, with a short sentence naming what was saved; commands that only read
    // return Echec when their output cannot be written.
    return DireApresEcriture(sortie, (offre ? "Offre n° " : "Candidature n° ") + affiche + " enregistrée");
}

// Each add_subcommand result is kept, for Verifier and Executer ask it parsed(). The options hold
// references to this object's members, so it must stay in place, neither moved nor destroyed,
// until parsing is over.
CommandesCandidatures::CommandesCandidatures(CLI::App& app) {
    auto* c = commandeCandidature_ = app.add_subcommand(
        "candidature", "Enregistre une candidature sans offre du suivi (spontanée, ou vue ailleurs) ; affiche son numéro");
    c->add_option("FICHIER", candidature_.fichier, "Le suivi (.velmora)")->required();
    c->add_option("--employeur", candidature_.employeur, "Employeur")->required()->type_name("TEXTE");
    c->add_option("--intitule", candidature_.intitule, "Poste")->required()->type_name("TEXTE");
    c->add_option("--lieu", candidature_.lieu, "Lieu")->type_name("TEXTE");
    c->add_option("--lien", candidature_.lien, "Lien de l'offre")->type_name("ADRESSE");
    // Taken as text and converted in Verifier, as the other named values are, so that a wrong one
    // is refused with the list of possible values.
    c->add_option("--canal", candidature_.canal, "Canal : " + ListeDesNoms<Canal>())->type_name("CANAL");
    c->add_option("--date", candidature_.date, "Date de la candidature (aujourd'hui par défaut)")->type_name("JJ/MM/AAAA");
    c->add_option("--contact", candidature_.contact, "Contact : nom, courriel ou téléphone")->type_name("TEXTE");
    c->add_option("--note", candidature_.note, "Note, pour vous seul (jamais imprimée)")->type_name("TEXTE");
    c->add_option("--commentaire", candidature_.commentaire, "Commentaire pour le dossier (imprimé dans le journal et le dossier)")
        ->type_name("TEXTE");

    auto* a = commandeActivite_ = app.add_subcommand("activite", "Enregistre une activité de recherche d'emploi (atelier, formation…)");
    a->add_option("FICHIER", activite_.fichier, "Le suivi (.velmora)")->required();
    a->add_option("--type", activite_.type, "Type : " + ListeDesNoms<TypeActivite>())->required()->type_name("TYPE");
    a->add_option("--date", activite_.date, "Date")->required()->type_name("JJ/MM/AAAA");
    a->add_option("--duree", activite_.duree, "Durée (2h30, 45min)")->required()->type_name("DUREE");
    a->add_option("--libelle", activite_.libelle, "Ce que c'était")->required()->type_name("TEXTE");
    a->add_option("--note", activite_.note, "Note")->type_name("TEXTE");

    auto* r = commandeRelances_ = app.add_subcommand("relances", "Les candidatures à relancer à une date (aujourd'hui par défaut)");
    r->add_option("FICHIER", relances_.fichier, "Le suivi (.velmora)")->required();
    r->add_option("--au", relances_.au, "À relancer à cette date ou avant")->type_name("JJ/MM/AAAA");
    r->add_option("--format", relances_.format, "Forme du résultat : texte (par défaut), csv ou json")->type_name("FORMAT");

    auto* j = commandeJournal_ = app.add_subcommand("journal", "Le journal de recherche d'emploi d'une période, en CSV ou en PDF");
    j->add_option("FICHIER", journal_.fichier, "Le suivi (.velmora)")->required();
    j->add_option("--du", journal_.du, "Début de la période (le premier du mois par défaut)")->type_name("JJ/MM/AAAA");
    j->add_option("--au", journal_.au, "Fin de la période (aujourd'hui par défaut)")->type_name("JJ/MM/AAAA");
    j->add_option("--format", journal_.format, "csv (par défaut) ou pdf")->type_name("FORMAT");
    j->add_option("--nom", journal_.nom, "Le nom imprimé sur le journal (celui du suivi par défaut)")->type_name("TEXTE");
    j->add_option("--identifiant", journal_.identifiant,
                  "L'identifiant France Travail imprimé sous le nom (celui du suivi par défaut)")
        ->type_name("TEXTE");
    // Optional here because a CSV can go to standard output; Verifier demands it for a PDF. The
    // dossier, which is a PDF or a ZIP, makes its own --sortie required.
    j->add_option("--sortie", journal_.sortie, "Écrit le journal dans ce fichier (nécessaire pour un PDF)")->type_name("FICHIER");

    auto* e = commandeEngagement_ = app.add_subcommand(
        "engagement", "Les heures d'activité par semaine de votre contrat d'engagement, et où vous en êtes cette semaine");
    e->add_option("FICHIER", engagement_.fichier, "Le suivi (.velmora)")->required();
    e->add_option("--heures", engagement_.heures, "Heures par semaine, de 0 (dispense) à 35 : 15, 12h30")->type_name("HEURES");
    e->add_option("--depuis", engagement_.depuis, "Date à partir de laquelle elles s'appliquent (aujourd'hui par défaut)")
        ->type_name("JJ/MM/AAAA");
    e->add_option("--retirer", engagement_.retirer, "Retire la période qui commence ce jour-là (plusieurs : toutes ou aucune)")
        ->type_name("JJ/MM/AAAA");
    e->add_option("--nom", engagement_.nom, "Votre nom, imprimé sur le journal")->type_name("TEXTE");
    e->add_option("--identifiant", engagement_.identifiant, "Votre identifiant France Travail, imprimé sur le journal")->type_name("TEXTE");

    auto* ac = commandeActualisation_ = app.add_subcommand(
        "actualisation", "L'actualisation mensuelle : ouverte du 28 au 15 du mois suivant, les jours qui restent, et faite ou non");
    ac->add_option("FICHIER", actualisation_.fichier, "Le suivi (.velmora)")->required();
    ac->add_flag("--faite", actualisation_.faite, "L'actualisation du mois ouvert est faite : la veille ne la rappelle plus");
    // The range, 1 to 31 with both ends allowed, is checked by CLI11 while parsing, as it is for
    // --fin. That is why Verifier has no branch for this command.
    ac->add_option("--debut", actualisation_.debut, "Le jour où elle ouvre (28 aujourd'hui)")->check(CLI::Range(1, 31))->type_name("JOUR");
    ac->add_option("--fin", actualisation_.fin, "Le jour du mois suivant où elle ferme (15 aujourd'hui)")->check(CLI::Range(1, 31))->type_name("JOUR");

    auto* co = commandeControle_ = app.add_subcommand(
        "controle", "Un contrôle reçu : le jour où il est arrivé, la période demandée, les jours pour répondre (10), la réponse envoyée");
    co->add_option("FICHIER", controle_.fichier, "Le suivi (.velmora)")->required();
    // The four dates of this command stay as typed until LancerControle, which converts them
    // itself; Verifier does not look at them.
    co->add_option("--recu", controle_.recu, "Le jour où le contrôle est arrivé (un nouveau remplace le précédent)")->type_name("JJ/MM/AAAA");
    co->add_option("--du", controle_.du, "Le début de la période demandée")->type_name("JJ/MM/AAAA");
    co->add_option("--au", controle_.au, "La fin de la période demandée")->type_name("JJ/MM/AAAA");
    co->add_option("--reponse", controle_.reponse, "Le jour où la réponse a été envoyée")->type_name("JJ/MM/AAAA");

    auto* p = commandeJoindre_ = app.add_subcommand(
        "joindre", "Joint des pièces (lettre, CV, courriel, réponse, attestation) à une candidature ou une activité, "
                   "gardées dans le suivi ; sans pièce, les liste");
    p->add_option("FICHIER", joindre_.fichier, "Le suivi (.velmora)")->required();
    // Not marked required, since --verifier covers the whole suivi and needs no number. Verifier
    // asks for it in every other use of the command.
    p->add_option("NUMERO", joindre_.titulaire, "Numéro d'offre ou de candidature (C0001), ou d'activité (A0001)");
    p->add_option("PIECES", joindre_.pieces, "Les fichiers à joindre (20 Mo au plus chacun)")->type_name("FICHIER");
    p->add_option("--retirer", joindre_.retirer, "Retire la pièce de ce nom (plusieurs : toutes ou aucune)")->type_name("NOM");
    p->add_option("--extraire", joindre_.extraire, "Écrit le contenu de la pièce de ce nom (dans --sortie, ou sous son nom ici)")->type_name("NOM");
    p->add_option("--sortie", joindre_.sortie, "Le fichier où écrire la pièce extraite")->type_name("FICHIER");
    p->add_flag("--verifier", joindre_.verifier, "Vérifie toutes les pièces du suivi contre leur empreinte SHA-256");

    auto* d = commandeDossier_ = app.add_subcommand(
        "dossier", "Le dossier pour un contrôle : un PDF avec le journal, chaque candidature et l'offre telle qu'elle était, "
                   "et les pièces jointes en annexe");
    d->add_option("FICHIER", dossier_.fichier, "Le suivi (.velmora)")->required();
    d->add_option("--du", dossier_.du, "Début de la période (le premier du mois par défaut)")->type_name("JJ/MM/AAAA");
    d->add_option("--au", dossier_.au, "Fin de la période (aujourd'hui par défaut)")->type_name("JJ/MM/AAAA");
    d->add_option("--sortie", dossier_.sortie, "Le fichier du dossier (dossier.pdf, ou dossier.zip avec --zip)")->required()->type_name("FICHIER");
    d->add_flag("--zip", dossier_.zip, "Une archive ZIP : le PDF et les pièces originales");
    d->add_option("--nom", dossier_.nom, "Le nom imprimé sur le dossier (celui du suivi par défaut)")->type_name("TEXTE");
    d->add_option("--identifiant", dossier_.identifiant, "L'identifiant France Travail (celui du suivi par défaut)")->type_name("TEXTE");
}

// Checks the commands that were parsed and fills the members their Lancer functions read. It
// throws CLI::ValidationError on the first fault and opens no suivi, so a bad value leaves the
// file untouched.
void CommandesCandidatures::Verifier() {
    if (commandeCandidature_->parsed()) {
        // One check for all the texts of the command: the message names the application as a
        // whole, not the option at fault.
        for (const std::string* t : {&candidature_.employeur, &candidature_.intitule, &candidature_.lieu, &candidature_.lien,
                                     &candidature_.contact, &candidature_.note, &candidature_.commentaire})
            TexteValide("la candidature", *t);
        // Filled by position. Most of the fields are strings, so a change of their order in the
        // type would still compile and put texts in the wrong places. The channel and the date
        // start empty and are set below when they were typed.
        libre_ = {candidature_.employeur, candidature_.intitule, candidature_.lieu, candidature_.lien, candidature_.contact,
                  candidature_.note, std::nullopt, "", candidature_.commentaire};
        if (candidature_.canal) libre_.canal = ValeurDemandee<Canal>("--canal", *candidature_.canal);
        if (candidature_.date) libre_.date = JourDemande("--date", *candidature_.date);
    }
    if (commandeActivite_->parsed()) {
        TexteValide("--libelle", activite_.libelle);
        TexteValide("--note", activite_.note);
        // Read into minutes, the unit the suivi gets: 2h30 becomes 150.
        const std::optional<int> minutes = DureeSaisie(activite_.duree);
        if (!minutes) throw CLI::ValidationError("Durée invalide pour --duree : « " + activite_.duree +
                                                " » (d'une minute à 24 h, par exemple 2h30, 1h, 45min).");
        // Values between braces are evaluated from left to right, so when both the type and the
        // date are wrong, the type is the one reported.
        activiteLue_ = {ValeurDemandee<TypeActivite>("--type", activite_.type), JourDemande("--date", activite_.date), *minutes,
                        activite_.libelle, activite_.note, {}};
    }
    if (commandeRelances_->parsed()) {
        if (relances_.format != "texte" && relances_.format != "csv" && relances_.format != "json")
            throw CLI::ValidationError("Format inconnu : « " + relances_.format + " ». Valeurs possibles : texte, csv, json.");
        // An empty --au means today. Aujourdhui() gives the same form as JourDemande, so what
        // follows need not know which one was used.
        auRelances_ = relances_.au.empty() ? Aujourdhui() : JourDemande("--au", relances_.au);
    }
    if (commandeJournal_->parsed()) {
        if (journal_.format != "csv" && journal_.format != "pdf")
            throw CLI::ValidationError("Format inconnu : « " + journal_.format + " ». Valeurs possibles : csv, pdf.");
        if (journal_.format == "pdf" && journal_.sortie.empty())
            throw CLI::ValidationError("Un journal PDF s'écrit dans un fichier : ajoutez --sortie FICHIER.pdf.");
        if (journal_.nom) TexteValide("--nom", *journal_.nom);
        if (journal_.identifiant) TexteValide("--identifiant", *journal_.identifiant);
        // The end is settled before the start because the default start is taken from it: --au
        // 05/11/2026 alone gives the period from 01/11/2026 to 05/11/2026, whatever month it is
        // today.
        auJournal_ = journal_.au.empty() ? Aujourdhui() : JourDemande("--au", journal_.au);
        duJournal_ = journal_.du.empty() ? PremierDuMois(auJournal_) : JourDemande("--du", journal_.du);
        // A string comparison, right because both days are written year first. Equal days pass,
        // for a period of one day. A start left to its default cannot fail here, being the first
        // of the end's own month.
        if (duJournal_ > auJournal_) throw CLI::ValidationError("La période finit avant de commencer : --du doit précéder --au.");
    }
    if (commandeDossier_->parsed()) {
        if (dossier_.nom) TexteValide("--nom", *dossier_.nom);
        if (dossier_.identifiant) TexteValide("--identifiant", *dossier_.identifiant);
        // Same rule as for the journal, end first and then the start, kept in separate members for
        // LancerDossier.
        auDossier_ = dossier_.au.empty() ? Aujourdhui() : JourDemande("--au", dossier_.au);
        duDossier_ = dossier_.du.empty() ? PremierDuMois(auDossier_) : JourDemande("--du", dossier_.du);
        if (duDossier_ > auDossier_) throw CLI::ValidationError("La période finit avant de commencer : --du doit précéder --au.");
    }
    if (commandeJoindre_->parsed()) {
        // Each kind of action counts for 0 or 1, however many files or names it was given: five
        // pieces to attach make 1, and pieces with --retirer make 2 and are refused. A total of 0
        // is valid and lists the pieces.
        const int actions = !joindre_.pieces.empty() + !joindre_.retirer.empty() + joindre_.extraire.has_value() + joindre_.verifier;
        if (actions > 1)
            throw CLI::ValidationError("Une chose à la fois : joindre des pièces, en retirer (--retirer), en extraire une (--extraire) "
                                       "ou les vérifier (--verifier).");
        if (joindre_.sortie && !joindre_.extraire) throw CLI::ValidationError("--sortie FICHIER va avec --extraire NOM.");
        if (joindre_.titulaire.empty() && !joindre_.verifier)
            throw CLI::ValidationError("Options obligatoires manquantes : NUMERO (numéro d'offre ou de candidature, C0001, ou d'activité, A0001).");
    }
    if (commandeEngagement_->parsed()) {
        // Started afresh because the days to remove are appended below: a second call would
        // otherwise add them to those of the first.
        changementEngagement_ = {};
        // A start day has no meaning without hours to apply from it, and would otherwise be
        // dropped without a word.
        if (engagement_.depuis && !engagement_.heures) throw CLI::ValidationError("--depuis date des heures : ajoutez --heures.");
        if (engagement_.heures) {
            // Hours become minutes, so 12h30 gives 750. Zero is a valid answer, a dispensation:
            // the test that follows asks whether there is a value, not whether it differs from
            // zero.
            const std::optional<int> minutes = HeuresHebdomadairesSaisies(*engagement_.heures);
            if (!minutes) throw CLI::ValidationError("Heures invalides pour --heures : « " + *engagement_.heures +
                                                    " » (de 0, une dispense, à 35 heures par semaine, par exemple 15 ou 12h30).");
            changementEngagement_.engagement = velmora::Engagement{
                engagement_.depuis ? JourDemande("--depuis", *engagement_.depuis) : Aujourdhui(), *minutes};
        }
        // Every day is converted before the suivi is opened, so one invalid date among several
        // stops the command with no period removed.
        for (const std::string& jour : engagement_.retirer) changementEngagement_.retirees.push_back(JourDemande("--retirer", jour));
        // Each row ties an option's name to the typed value and to the field it fills; the rows
        // hold pointers, so writing through cible reaches changementEngagement_. An option given
        // an empty text still sets its field, to an empty string, which differs from an option
        // left out.
        for (auto [option, valeur, cible] : {std::tuple{"--nom", &engagement_.nom, &changementEngagement_.nom},
                                             {"--identifiant", &engagement_.identifiant, &changementEngagement_.identifiant}})
            if (*valeur) {
                TexteValide(option, **valeur);
                *cible = Rogner(**valeur);
            }
    }
}

// Runs the first parsed command in this order and gives its exit code. An empty result tells the
// caller that none of these commands was asked for, so that it can look among others.
std::optional<int> CommandesCandidatures::Executer() {
    if (commandeEngagement_->parsed()) return LancerEngagement();
    if (commandeActualisation_->parsed()) return LancerActualisation();
    if (commandeControle_->parsed()) return LancerControle();
    if (commandeJoindre_->parsed()) return LancerJoindre();
    if (commandeDossier_->parsed()) return LancerDossier();
    if (commandeCandidature_->parsed()) return LancerCandidature();
    if (commandeActivite_->parsed()) return LancerActivite();
    if (commandeRelances_->parsed()) return LancerRelances();
    if (commandeJournal_->parsed()) return LancerJournal();
    return std::nullopt;
}

// Records libre_, prepared by Verifier. The number is given by the suivi and printed alone on its
// line, so that it can be passed on to marking or to joindre.
int CommandesCandidatures::LancerCandidature() {
    Suivi suivi(candidature_.fichier, PourEcrire());
    const std::string numero = suivi.AjouterCandidature(libre_);
    return DireApresEcriture(numero + "\n", numero + " enregistrée");
}

// The same activiteLue_ is stored and then shown, so the line printed repeats the date and the
// duration as they were understood, not as they were typed.
int CommandesCandidatures::LancerActivite() {
    Suivi suivi(activite_.fichier, PourEcrire());
    const std::string numero = suivi.AjouterActivite(activiteLue_);
    return DireApresEcriture("Activité " + numero + " enregistrée : " + std::string(LibelleDe(activiteLue_.type)) + ", " +
                                 DateAffichee(activiteLue_.date) + ", " + DureeAffichee(activiteLue_.minutes) + ".\n",
                             "Activité enregistrée");
}

// auRelances_ was settled by Verifier, today included, and the format is one of the three it lets
// through.
int CommandesCandidatures::LancerRelances() {
    Suivi suivi(relances_.fichier, SansCreer());
    return EcrireSortieStandard(ExporterRelances(suivi.Relances(auRelances_), relances_.format)) ? Complet : Echec;
}

// "Engagement : 15 h par semaine depuis le 01/12/2026." for each, then where this week stands.
int CommandesCandidatures::LancerEngagement() {
    const ChangementEngagement& c = changementEngagement_;
    // Any one change opens the suivi for writing; with none, the command just shows where things
    // stand. The name and the identifier count by their presence, so an empty one typed to clear
    // the field is a change too.
    const bool ecrire = c.engagement || c.nom || c.identifiant || !c.retirees.empty();
    Suivi suivi(engagement_.fichier, ecrire ? PourEcrire() : SansCreer());
    // Hours, removals and names go in a single call. Everything printed below is read after it,
    // and so shows the new state.
    if (ecrire) suivi.ChangerEngagement(c);
    std::string texte;
    // A period of 0 minutes is worded as a dispensation rather than as 0 h per week.
    for (const velmora::Engagement& e : suivi.Engagements())
        texte += "Engagement : " + (e.minutes == 0 ? std::string("dispense d'heures") : HeuresAffichees(e.minutes) + " par semaine") +
                 " depuis le " + DateAffichee(e.depuis) + ".\n";
    if (texte.empty()) texte = "Aucun engagement enregistré : velmora-cli engagement FICHIER --heures 15.\n";
    const SemaineJournal semaine = suivi.CetteSemaine();
    texte += "Cette semaine : " + HeuresSurObjectif(semaine.Minutes(), semaine.objectif);
    // Can be empty, in which case the brackets are left out with it.
    const std::string bilan = BilanDeLaSemaine(semaine);
    texte += (bilan.empty() ? "" : " (" + bilan + ")") + std::string(".\n");
    const ReglagesJournal personne = suivi.ReglagesDuJournal();
    if (!personne.nom.empty()) texte += "Nom : " + personne.nom + "\n";
    if (!personne.identifiant.empty()) texte += "Identifiant France Travail : " + personne.identifiant + "\n";
    if (!ecrire) return EcrireSortieStandard(texte) ? Complet : Echec;
    return DireApresEcriture(texte, "Engagement enregistré");
}

// "lettre.pdf — application/pdf — 12,3 Ko — ajoutée le 18/12/2026 — SHA-256 9f86…" for each piece.
int CommandesCandidatures::LancerJoindre() {
    // Verifier has let through one action at most, so the order of these tests does not matter.
    // What remains after --verifier and --extraire is attaching, removing or listing, which share
    // the end of the function.
    const Joindre& j = joindre_;
    if (j.verifier) return VerifierPieces();
    if (j.extraire) {
        // The stored name is data: the default file name is made safe from it, in this folder.
        const std::string sortie = j.sortie.value_or(NomDeFichierSur(*j.extraire));
        // Made before the suivi is opened, so that a refused target stops the command early; the
        // suivi's own path is passed along to be checked against it. The content is fetched before
        // Valider is entered: if the piece cannot be read, nothing is validated.
        FichierDeSortie cible(sortie, j.fichier);
        Suivi suivi(j.fichier, SansCreer());
        cible.Valider(suivi.ContenuDePiece(j.titulaire, *j.extraire));
        std::cerr << "Pièce écrite : " << NomAffichable(sortie) << '\n';
        return Complet;
    }
    // Every file read before the suivi is opened for writing: one refused refuses them all.
    const std::vector<Suivi::FichierAJoindre> fichiers = Suivi::LireAJoindre(j.pieces);
    // With nothing to attach or remove, the suivi is opened for reading and the command only
    // lists.
    const bool ecrire = !fichiers.empty() || !j.retirer.empty();
    Suivi suivi(j.fichier, ecrire ? PourEcrire() : SansCreer());
    std::string deja;
    if (!fichiers.empty())
        for (const PieceJointe& p : suivi.Joindre(j.titulaire, fichiers))
            if (p.dejaJointe) deja += "« " + NomAffichable(p.nom) + " » est déjà jointe à " + j.titulaire + " (même contenu) : elle n'est pas gardée deux fois.\n";
    if (!j.retirer.empty()) suivi.RetirerPieces(j.titulaire, j.retirer);
    // Held back until attaching and removing have both returned: if either throws, no notice about
    // pieces is printed beside the error.
    std::cerr << deja;
    std::string texte;
    // Read back from the suivi, so the list shows what is attached after the change, not what was
    // asked.
    for (const PieceJointe& p : suivi.Pieces(j.titulaire)) {
        texte += NomAffichable(p.nom) + " — " + p.type + " — " + TailleAffichee(p.taille) + " — ajoutée le " + DateAffichee(p.ajouteeLe) +
                 " — SHA-256 " + p.sha256 + "\n";
    }
    if (texte.empty()) texte = "Aucune pièce jointe à " + j.titulaire + ".\n";
    if (!ecrire) return EcrireSortieStandard(texte) ? Complet : Echec;
    return DireApresEcriture(texte, "Pièces de " + j.titulaire + " enregistrées");
}

// Every piece against its SHA-256: 0 when all match, 1 (the suivi needs repair) when one does not.
int CommandesCandidatures::VerifierPieces() {
    // The names of the altered pieces are returned, and the number of pieces checked comes back
    // through the pointer. It counts the altered ones too, since the message gives them out of
    // that total: 1 out of 12, say.
    Suivi suivi(joindre_.fichier, SansCreer());
    size_t verifiees = 0;
    const std::vector<std::string> alterees = suivi.PiecesAlterees(&verifiees);
    std::string texte;
    for (const std::string& piece : alterees)
        texte += "Pièce altérée : " + NomAffichable(piece) + " : son contenu ne correspond plus à son empreinte SHA-256.\n";
    texte += alterees.empty() ? std::to_string(verifiees) + " pièce(s) vérifiée(s) : chacune correspond à son empreinte SHA-256.\n"
                              : std::to_string(alterees.size()) + " pièce(s) altérée(s) sur " + std::to_string(verifiees) +
                                    " : « velmora-cli reparer » en fait une copie qui les nomme ; retrouvez les originaux pour les joindre à nouveau.\n";
    // A result that could not be printed counts as a failure even when every piece matches, so 0
    // also means that the user was told.
    if (!EcrireSortieStandard(texte)) return Echec;
    return alterees.empty() ? Complet : Echec;
}

// Drawn by velmora-pdf, as the journal's PDF: the other commands never load Qt.
int CommandesCandidatures::LancerDossier() {
#ifndef VELMORA_PDF
    // Built without velmora-pdf, the command still exists and says why it cannot run. It returns
    // before the suivi is touched.
    std::cerr << "Cette version de velmora-cli n'écrit pas de PDF : le dossier pour un contrôle se fait avec Velmora.\n";
    return Usage;
#else
    { FichierDeSortie verifiee(dossier_.sortie, dossier_.fichier); }  // a target it must refuse is refused here, before anything is read
    // velmora-pdf takes these by position: command, suivi, start, end, target. The days are passed
    // in their converted form, year first. The object that checked the target is already
    // destroyed, thanks to its own braces, when the other program starts to write there.
    std::vector<std::string> arguments = {"dossier", dossier_.fichier, duDossier_, auDossier_, dossier_.sortie};
    // Passed on only when typed: without the option, the name recorded in the suivi is the one to
    // print, as the help says.
    if (dossier_.nom) arguments.insert(arguments.end(), {"--nom", *dossier_.nom});
    if (dossier_.identifiant) arguments.insert(arguments.end(), {"--identifiant", *dossier_.identifiant});
    if (dossier_.zip) arguments.push_back("--zip");
    const int code = LancerProgrammeVoisin("velmora-pdf", arguments,
                                           "Le programme qui dessine le PDF s'est arrêté (mémoire ?) : aucun dossier n'a été écrit.");
    // A negative code is no exit code of velmora-pdf's to hand on, so it becomes Echec. Any other
    // is returned as it is, and this command ends as the other program did.
    return code < 0 ? Echec : code;
#endif
}

// Three ways out: a PDF handed to velmora-pdf, or refused when the build has none; a CSV to a
// file; a CSV to standard output.
int CommandesCandidatures::LancerJournal() {
#ifndef VELMORA_PDF
    if (journal_.format == "pdf") {
        std::cerr << "Cette version de velmora-cli n'écrit pas de PDF : demandez --format csv.\n";
        return Usage;
    }
#endif
#ifdef VELMORA_PDF
    // Drawn by velmora-pdf: Qt is loaded for a PDF only, never for the other commands.
    if (journal_.format == "pdf") {
        { FichierDeSortie verifiee(journal_.sortie, journal_.fichier); }  // a target it must refuse is refused here, before anything is read
        // Same positions as for the dossier, with another command word in front. The name and the
        // identifier go as typed, where the CSV path below trims them itself.
        std::vector<std::string> arguments = {"journal", journal_.fichier, duJournal_, auJournal_, journal_.sortie};
        if (journal_.nom) arguments.insert(arguments.end(), {"--nom", *journal_.nom});
        if (journal_.identifiant) arguments.insert(arguments.end(), {"--identifiant", *journal_.identifiant});
        const int code = LancerProgrammeVoisin("velmora-pdf", arguments,
                                               "Le programme qui dessine le PDF s'est arrêté (mémoire ?) : aucun journal n'a été écrit.");
        return code < 0 ? Echec : code;
    }
#endif
    // Null means standard output. When there is a file, it is set up before the suivi is opened,
    // so a refused target costs no reading.
    std::unique_ptr<FichierDeSortie> cible;
    if (!journal_.sortie.empty()) cible = std::make_unique<FichierDeSortie>(journal_.sortie, journal_.fichier);
    Suivi suivi(journal_.fichier, SansCreer());
    velmora::Journal journal = suivi.JournalDe(duJournal_, auJournal_);
    // Replaces the name in this copy of the journal and not in the suivi, which keeps its own for
    // the next time. Trimmed here because Verifier checks the encoding of this text and leaves its
    // spaces.
    if (journal_.nom) journal.reglages.nom = Rogner(*journal_.nom);
    if (journal_.identifiant) journal.reglages.identifiant = Rogner(*journal_.identifiant);
    // True whenever this line is reached: Verifier accepts csv and pdf alone, and a PDF has
    // already returned above in both kinds of build.
    if (journal_.format == "csv") {
        if (!cible) {
            // Passed by reference: a copy would receive the blocks, and the call to Vider below
            // would then empty an object that had seen none of them.
            SortieParBlocs sortie;
            ExporterJournalCSV(journal, std::ref(sortie));
            return sortie.Vider() ? Complet : Echec;
        }
        // The journal is written piece by piece as it is produced, and validated after the last
        // one. If the export throws on the way, Valider is not reached.
        ExporterJournalCSV(journal, [&](std::string_view morceau) { cible->Ecrire(morceau); });
        cible->Valider();
    }
    // Reached with a file alone, since the standard output case has returned. The message goes to
    // standard error, as the other notices do.
    std::cerr << "Export terminé : " << journal_.sortie << '\n';
    return Complet;
}

// "Actualisation de décembre 2026 : jusqu'au 15/01/2027 (12 jours)." and whether it is done.
int CommandesCandidatures::LancerActualisation() {
    const Actualisation& a = actualisation_;
    // Any of the three options makes this a write; without them the command shows the state and
    // changes nothing.
    const bool ecrire = a.faite || a.debut || a.fin;
    Suivi suivi(a.fichier, ecrire ? PourEcrire() : SansCreer());
    if (a.debut || a.fin) {
        // The two days are stored together, so the one not typed is taken from the present
        // settings: with 28 and 15 recorded, --fin 20 alone stores 28 and 20.
        const ReglagesVeille avant = suivi.Veille();
        suivi.DefinirJoursDActualisation(a.debut.value_or(avant.actualisationDebut), a.fin.value_or(avant.actualisationFin));
    }
    // Read again after the change, so that the window below is worked out with the days just set.
    const ReglagesVeille r = suivi.Veille();
    // Empty between two windows. With 28 and 15, on 03/01/2027 the one for December 2026 is open
    // until 15/01/2027, 12 days later: the month it is for is not always the month of today.
    const std::optional<velmora::Actualisation> ouverte = ActualisationOuverte(Aujourdhui(), r.actualisationDebut, r.actualisationFin);
    if (a.faite && !ouverte)
        throw ErreurGenerale("Aucune actualisation n'est ouverte aujourd'hui (du " + std::to_string(r.actualisationDebut) + " au " +
                                 std::to_string(r.actualisationFin) + " du mois suivant) : rien n'a été noté.",
                             GenreErreur::Saisie);
    // ouverte has a value here, as the test above throws when the option is given outside a
    // window. Its month is what gets recorded, and what the wording below compares with.
    if (a.faite) suivi.NoterActualisationFaite(ouverte->mois);
    std::string texte;
    if (!ouverte)
        texte = "Aucune actualisation ouverte aujourd'hui : elle ouvre le " + std::to_string(r.actualisationDebut) + " du mois.\n";
    else if (a.faite || suivi.Veille().actualisationFaite == ouverte->mois)
        texte = PhraseDeLActualisation(*ouverte) + " — faite.\n";
    else
        texte = PhraseDeLActualisation(*ouverte) + " — à faire.\n";
    return ecrire ? DireApresEcriture(texte, "Actualisation notée") : (EcrireSortieStandard(texte) ? Complet : Echec);
}

// "Contrôle reçu le 04/01/2027 (période du … au …) : 10 jours pour répondre."
int CommandesCandidatures::LancerControle() {
    // Converts its dates here and not in Verifier, so a wrong date is found with the suivi already
    // open. Each is still converted before the call that stores it.
    const Controle& c = controle_;
    const bool ecrire = c.recu || c.reponse;
    Suivi suivi(c.fichier, ecrire ? PourEcrire() : SansCreer());
    // A period belongs to the control being received: without --recu there is nothing to attach it
    // to, and it is refused rather than ignored.
    if (!c.recu && (c.du || c.au)) throw ErreurGenerale("--du et --au datent la période d'un contrôle reçu : ajoutez --recu.", GenreErreur::Saisie);
    if (c.recu) {
        // The last field, the day of the answer, starts empty: a new control replaces the previous
        // one and must not inherit its answer. A bound of the period left out is stored as an
        // empty string.
        Suivi::Controle nouveau{JourDemande("--recu", *c.recu), c.du ? JourDemande("--du", *c.du) : std::string(),
                                c.au ? JourDemande("--au", *c.au) : std::string(), {}};
        // Both days are written year first, so the string comparison follows the calendar. Today
        // itself is accepted.
        if (nouveau.recu > Aujourdhui()) throw ErreurGenerale("Un contrôle reçu dans l'avenir ? --recu " + *c.recu + " est après aujourd'hui.", GenreErreur::Saisie);
        suivi.RecevoirControle(nouveau);
    }
    if (c.reponse) {
        // Checked after --recu was handled, so a control and its answer can be noted in one
        // command: the control just stored satisfies this test.
        if (!suivi.ControleRecu()) throw ErreurGenerale("Aucun contrôle reçu n'est noté : velmora-cli controle FICHIER --recu JJ/MM/AAAA.", GenreErreur::Saisie);
        suivi.NoterReponseAuControle(JourDemande("--reponse", *c.reponse));
    }
    // Read back after both changes, and also the starting point when the command only shows.
    const std::optional<Suivi::Controle> recu = suivi.ControleRecu();
    std::string texte;
    if (!recu) {
        texte = "Aucun contrôle reçu n'est noté.\n";
    } else {
        texte = "Contrôle reçu le " + DateAffichee(recu->recu);
        if (!recu->du.empty() || !recu->au.empty())
            texte += " (période du " + DateAffichee(recu->du) + " au " + DateAffichee(recu->au) + ")";
        // Once an answer is recorded its day closes the line; until then a second line gives the
        // days left, counted from the day the control arrived to today.
        if (!recu->reponse.empty()) texte += " : réponse envoyée le " + DateAffichee(recu->reponse) + ".\n";
        else texte += ".\n" + PhraseDuControle(JoursPourRepondre(recu->recu, Aujourdhui()).value_or(0)) + ".\n";
    }
    return ecrire ? DireApresEcriture(texte, "Contrôle noté") : (EcrireSortieStandard(texte) ? Complet : Echec);
}
