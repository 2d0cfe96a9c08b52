#pragma once

// What the window does with searches and the suivi, without a widget: runs
// a search (and with a suivi open, records it through the one connection
// the window has), runs saved searches one after the other, and reads and
// writes the suivi by offer number. It watches the file for what other
// programs write, and never writes a note over one it has not read.
// Everything it tells comes back as signals on the window's thread,
// carrying values.
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Dossier.h"
#include "ExecuteurRecherche.h"
#include "LigneOffre.h"
#include "ServiceSuivi.h"
#include "Suivi.h"

class SessionRecherche : public QObject {
    Q_OBJECT

public:
    explicit SessionRecherche(QObject* parent = nullptr);
    // Stops a run and waits for it (its record included), then for the suivi.
    ~SessionRecherche() override;

    // The engine's settings for the next searches (the site's base address).
    velmora::OptionsRecherche OptionsMoteur;
    // How often the open file is looked at for other programs' writes.
    void DefinirIntervalleDeVeille(int millisecondes) { veille_.setInterval(millisecondes); }

    // --- Runs ---
    bool EnCours() const { return executeur_->EnCours(); }
    // The last search's run, when the open suivi does not hold it (opened after
    // it): recorded now, as it was; SuiviReecrit and Information follow.
    void EnregistrerDerniere();
    // A search, recorded in the open suivi if there is one (under `nom`, or unnamed).
    void Rechercher(const velmora::CriteresRecherche& criteres, const std::optional<std::string>& nom = std::nullopt);
    // One offer by its number; never recorded.
    void AfficherOffre(const std::string& numero);
    // Saved searches, one after the other ("Lancer", "Tout lancer").
    void LancerRecherches(std::vector<velmora::RechercheSuivie> recherches);
    // Every saved search of the open suivi, as read now ("Tout lancer" from the watch).
    void ToutLancer();
    // Stops the run in progress and the saved searches still to run.
    void Arreter();
    // Stops the run and waits until it has wholly ended, its record included (closing).
    void ArreterEtAttendre();
    // "Recherche « Dev » (1 sur 3)" while saved searches run; "" otherwise.
    const QString& Tournee() const { return tournee_; }
    // The status line's sentence, after the saved search it is about: "Recherche « Dev » (1 sur 3) — Offre 2 sur 9".
    QString DansLaTournee(const QString& phrase) const;
    // "Recherche terminée : 12 offres lues, 1 en échec.", what the site announced, what the suivi found.
    QString PhraseDeFin(const velmora::IssueTournee& issue) const;

    // --- The suivi ---
    bool SuiviOuvert() const { return suivi_->Ouvert(); }
    const QString& CheminSuivi() const { return suivi_->Chemin(); }
    // Opens `chemin` (creating it when `creer`); SuiviChange or Erreur follows.
    void OuvrirSuivi(const QString& chemin, bool creer);
    void FermerSuivi();
    // A complete copy of the open suivi into `chemin`, which then becomes the open one.
    void EnregistrerSuiviSous(const QString& chemin);
    // A new suivi `chemin` from what the open one still lets read (it is not
    // written); `fin` gets the report's lines, then the new one is opened.
    void ReparerCopie(const QString& chemin, std::function<void(const QString& rapport)> fin);
    // Waits until everything asked of the suivi so far is done and told (tests, closing).
    void Attendre();

    void ChargerRecherches();
    void EnregistrerRecherche(const std::string& nom, const velmora::CriteresRecherche& criteres);
    void SupprimerRecherche(const std::string& nom);
    // Every offer of the suivi (or those matching `filtre.texte`), prepared for
    // the table; tells SuiviCharge with them all, and before, for a view not
    // shown yet (`premierEcran`), with the first LignesDUnEcran rows as soon
    // as they are read (a large suivi).
    void ChargerSuivi(velmora::FiltreSuivi filtre, bool premierEcran = true);
    static constexpr size_t LignesDUnEcran = 200;
    void ChargerTexte(const std::string& numero);
    // The texts of these offers, by number, given to `fin`.
    void ChargerTextes(const std::vector<std::string>& numeros, std::function<void(std::map<std::string, std::string>)> fin);
    // What the suivi knows of these offers now; tells SuivisChanges.
    void ChargerSuivis(const std::vector<std::string>& numeros);
    void Marquer(const std::vector<std::string>& numeros, velmora::Statut statut);
    // An offer opened: "à lire" becomes "lue", and it is no longer new.
    void MarquerLue(const std::string& numero);
    // "Marquer comme vues": these offers, or every offer of a saved search, are no longer new.
    void MarquerVues(const std::vector<std::string>& numeros);
    void MarquerVuesDeLaRecherche(const std::string& nom);
    // Writes `note` over `attendue`, the note last read; NoteEnConflit when another program wrote meanwhile.
    void Noter(const std::string& numero, const std::string& attendue, const std::string& note);
    // Notes the file refused (busy, read-only, gone): kept, and tried again every few seconds.
    size_t NotesEnAttente() const { return notesEnAttente_.size(); }
    void ReessayerNotes();
    // The person gives them up, on purpose.
    void AbandonnerNotes();

    // --- Exclusions: kept in the suivi when one is open, else for the visit ---
    void ChargerExclusions();
    void Exclure(const velmora::Exclusion& exclusion);
    void RetirerExclusion(const std::string& valeur);

    // --- The watch's settings, in the suivi ---
    void ChargerVeille(std::function<void(velmora::ReglagesVeille)> fin);
    void DefinirVeille(const velmora::ReglagesVeille& reglages);
    void NoterTourDeVeille();
    void NoterRappel(velmora::Rappel rappel, const std::string& quand);
    // The window leaves the screen: the person's visit ends, and what is found from now on is new for the next.
    void RecommencerVisite();

    // --- Applications, activities and the journal ---
    // The application to this offer (or "C0001"), if it has one, or else
    // today's defaults with the offer's note; the journal's settings; and the
    // application already sent to the same ad posted again, if any.
    struct CandidatureLue {
        std::optional<velmora::FicheCandidature> lue;
        velmora::FicheCandidature fiche;
        velmora::ReglagesJournal reglages;
        std::optional<velmora::FicheCandidature> memeAnnonce;
        std::vector<std::string> pieces;  // the names of the pieces already kept with it
    };
    void LireCandidature(const std::string& numero, std::function<void(CandidatureLue)> fin);
    // Changes the application (an offer without one is marked "candidature" first).
    void Postuler(const std::string& numero, const velmora::ChangementCandidature& changement);
    // An application without an offer of the suivi; `fin` gets its number.
    void AjouterCandidature(const velmora::CandidatureLibre& candidature, std::function<void(std::string numero)> fin);
    // An activity and the files joined to it (paths, UTF-8), in one write; `fin` gets its number ("A0001").
    void AjouterActivite(const velmora::Activite& activite, const std::vector<std::string>& pieces, std::function<void(std::string)> fin);
    void ChargerReglagesJournal(std::function<void(velmora::ReglagesJournal)> fin);
    // Keeps `reglages` in the suivi, then gives the journal of the period to `fin`.
    void Journal(const velmora::ReglagesJournal& reglages, const std::string& du, const std::string& au,
                 std::function<void(velmora::Journal)> fin);
    // The follow-ups due today; tells RelancesComptees.
    void CompterRelances();
    // The proofs of an application (its offer's number, "C0001") or an activity ("A0001").
    // The control's dossier of a period: the journal, the offers as applied to, every piece with its content.
    void Dossier(const std::string& du, const std::string& au, std::function<void(velmora::DossierControle)> fin);
    // With `demandeur`, the answer dies with it (a dialog closed before the file answered).
    void ChargerPieces(const std::string& titulaire, std::function<void(std::vector<velmora::PieceJointe>)> fin,
                       QObject* demandeur = nullptr);
    // The files at these paths (UTF-8), read and joined off the window's thread, all or none.
    // `fin` gets the pieces joined, those whose content was already there marked `dejaJointe`.
    void JoindrePieces(const std::string& titulaire, const std::vector<std::string>& chemins,
                       std::function<void(std::vector<velmora::PieceJointe>)> fin);
    void RetirerPiece(const std::string& titulaire, const std::string& nom, std::function<void()> fin);
    void LirePiece(const std::string& titulaire, const std::string& nom, std::function<void(std::string)> fin,
                   QObject* demandeur = nullptr);
    // This week's hours and target; tells SemaineComptee.
    void CompterSemaine();
    // The weekly targets and the person's name and identifier.
    void ChargerEngagement(std::function<void(std::vector<velmora::Engagement>, velmora::ReglagesJournal)> fin);
    // A target from its day, the name, the identifier; then this week counted again.
    void ChangerEngagement(const velmora::ChangementEngagement& changement);
    // The control received and not answered yet: the days left to answer it; tells ControleCompte.
    void CompterControle();
    void ChargerControle(std::function<void(std::optional<velmora::Suivi::Controle>)> fin);
    // A control received (replacing the last), or its answer sent; then counted again.
    void RecevoirControle(const velmora::Suivi::Controle& controle);
    // The SHA-256 of the dossier written for the control, kept with it.
    void NoterDossierDuControle(const std::string& empreinte);
    // The monthly declaration open today done ("Actualisation faite"); false through `fin` when none is open.
    void NoterActualisationFaite(std::function<void(bool)> fin);

signals:
    void SemaineComptee(const velmora::SemaineJournal& semaine);
    // The days left to answer the control received (-1: none to answer).
    void ControleCompte(int joursRestants);
    void Demarree(bool afficherLesOffres);
    void Avancee(const velmora::Progression& progression, const std::optional<velmora::Offre>& offreLue);
    void Terminee(const velmora::IssueTournee& issue);
    // The saved searches asked for ("Tout lancer", a round of the watch) have
    // all run: what they found, as the command line's round counts it.
    void TourneeFinie(const velmora::BilanTournee& bilan);
    // A saved search starts: the window shows its criteria.
    void RechercheLancee(const velmora::RechercheSuivie& recherche);
    // The suivi was opened (its path) or closed ("").
    void SuiviChange(const QString& chemin);
    void RecherchesChargees(const std::vector<velmora::RechercheSuivie>& recherches);
    // The rows of a view of the suivi, and how many of its offers the exclusions hid.
    void SuiviCharge(const std::shared_ptr<std::vector<LigneOffre>>& lignes, size_t masquees);
    void ExclusionsChargees(const std::vector<velmora::Exclusion>& exclusions);
    void TexteCharge(const std::string& numero, const std::string& texte);
    // What the suivi now holds of these offers (their status, note, dates).
    void SuivisChanges(const std::vector<std::pair<std::string, velmora::SuiviOffre>>& suivis);
    // The note typed (`mienne`) was not written: another program wrote `autre` since it was read.
    void NoteEnConflit(const std::string& numero, const std::string& mienne, const std::string& autre);
    // A note not written yet, and why (it is tried again); then written at last.
    void NoteEnAttente(const std::string& numero, const QString& raison, const std::string& note);
    void NoteEnregistree(const std::string& numero);
    // Another program committed a change to the open file.
    void ModifieAilleurs();
    // How many applications are to be followed up today (0 without a suivi).
    void RelancesComptees(size_t dues);
    // This window changed many offers at once (a whole search marked as seen): what it shows is read again.
    void SuiviReecrit();
    // The suivi just opened does not hold the search on screen (true), or now holds it (false).
    void DerniereNonEnregistree(bool oui);
    // Something for the status line: a file no longer where it was opened (said once), words that search nothing.
    void Information(const QString& message);
    void Erreur(const QString& message, velmora::GenreErreur genre);

private:
    void Demarrer(ExecuteurRecherche::Travail travail, bool afficherLesOffres);
    void Fin(const velmora::IssueTournee& issue);
    void LancerSuivante();
    // Writes on the suivi's thread, then tells what the file holds of those offers, and any failure.
    void EcrireStatuts(const std::vector<std::string>& numeros, std::function<void(velmora::Suivi&)> ecriture);
    void Veiller();

    ExecuteurRecherche* executeur_;
    ServiceSuivi* suivi_;
    QTimer veille_;
    std::optional<int64_t> versionDonnees_;  // of the open file, as last seen
    bool disparuDit_ = false;
    void VerifierDerniere();

    std::vector<velmora::Exclusion> exclusionsDeLaVisite_;  // without a suivi
    std::optional<velmora::ResultatRecherche> derniere_;  // the last search's run, while it may be recorded after it
    std::vector<velmora::RechercheSuivie> aLancer_;
    std::optional<std::string> enCours_;          // the saved search running in the round
    velmora::BilanTournee bilanTournee_;          // what the round has found so far
    size_t lancees_ = 0;
    QString tournee_;
    uint64_t chargement_ = 0;  // tells the latest whole-suivi load from earlier ones
    // Notes queued for writing and not yet done: the next note of the same
    // offer is written over them, whatever the table last showed.
    std::map<std::string, std::string> notesEnCours_;
    struct NoteRefusee {
        std::string attendue, note;
    };
    std::map<std::string, NoteRefusee> notesEnAttente_;
    QTimer reessai_;
    bool garderLesNotes_ = false;  // the next suivi opened is a copy of this one: its pending notes go there
};
