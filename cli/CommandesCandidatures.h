#pragma once

// velmora-cli's commands on applications and the journal: the options of
// `marquer … candidature`, and candidature, activite, relances, journal.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "Candidatures.h"
#include "Offres.h"

// What `marquer … candidature` may say of the application, as typed.
struct SaisieCandidature {
    std::optional<std::string> date, canal, contact, relance, resultat, entretien, resultatLe, commentaire;
    bool Vide() const { return !date && !canal && !contact && !relance && !resultat && !entretien && !resultatLe && !commentaire; }
};

// Adds --date, --canal, --contact, --relance, --resultat, --resultat-le and --entretien to `marquer`.
void AjouterOptionsCandidature(CLI::App& marquer, SaisieCandidature& saisie);

// The change they ask for; raises CLI::ValidationError (exit 2, nothing
// changed) for a value it does not know, listing those it accepts.
velmora::ChangementCandidature ChangementDemande(const SaisieCandidature& saisie);

// Sets an offer's status; "candidature" with the application's fields (also
// on an application without an offer, "C0001"). An offer the file does not hold is a usage error.
int CommandeMarquer(const std::string& fichier, const std::string& numero, velmora::Statut statut,
                    const std::optional<std::string>& note, const velmora::ChangementCandidature& changement);

// The subcommands candidature, activite, relances, journal, engagement, joindre and dossier.
class CommandesCandidatures {
public:
    explicit CommandesCandidatures(CLI::App& app);
    // Checks the values given, after parsing (CLI::ValidationError).
    void Verifier();
    // Runs the one given on the command line; nullopt when none was.
    std::optional<int> Executer();

private:
    struct Candidature {
        std::string fichier, employeur, intitule, lieu, lien, contact, note, commentaire;
        std::optional<std::string> canal, date;
    } candidature_;
    struct Activite {
        std::string fichier, type, date, duree, libelle, note;
    } activite_;
    struct Relances {
        std::string fichier, au, format = "texte";
    } relances_;
    struct Journal {
        std::string fichier, du, au, format = "csv", sortie;
        std::optional<std::string> nom, identifiant;
    } journal_;
    struct Dossier {
        std::string fichier, du, au, sortie;
        std::optional<std::string> nom, identifiant;
        bool zip = false;
    } dossier_;
    struct Engagement {
        std::vector<std::string> retirer;  // days, as typed
        std::string fichier;
        std::optional<std::string> heures, depuis, nom, identifiant;
    } engagement_;
    struct Joindre {
        std::string fichier, titulaire;
        std::vector<std::string> pieces, retirer;
        std::optional<std::string> extraire, sortie;
        bool verifier = false;
    } joindre_;
    CLI::App* commandeCandidature_;
    CLI::App* commandeActivite_;
    CLI::App* commandeRelances_;
    CLI::App* commandeJournal_;
    CLI::App* commandeEngagement_;
    CLI::App* commandeJoindre_;
    CLI::App* commandeDossier_;
    struct Actualisation {
        std::string fichier;
        bool faite = false;
        std::optional<int> debut, fin;
    } actualisation_;
    struct Controle {
        std::string fichier;
        std::optional<std::string> recu, du, au, reponse;
    } controle_;
    CLI::App* commandeActualisation_;
    CLI::App* commandeControle_;
    velmora::ChangementEngagement changementEngagement_;
    velmora::CandidatureLibre libre_;
    velmora::Activite activiteLue_;
    std::string auRelances_, duJournal_, auJournal_, duDossier_, auDossier_;

    int LancerCandidature();
    int LancerActivite();
    int LancerRelances();
    int LancerJournal();
    int LancerEngagement();
    int LancerJoindre();
    int VerifierPieces();
    int LancerDossier();
    int LancerActualisation();
    int LancerControle();
};
