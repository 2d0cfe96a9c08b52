/*
 * Stands between the window and two workers, one running searches and one owning the tracking
 * file, and turns the window's calls into tasks and their results into signals. A run starts in
 * Demarrer and ends in Fin, which also launches the next saved search waiting in aLancer_. Work on
 * the suivi follows one pattern: a lambda holding copies of its arguments runs on the file's
 * thread, then a second one updates members and emits on the window's thread. Tasks run in the
 * order asked, so a reload requested right after a write reads the file as that write left it.
 * Notes awaiting a retry, and exclusions made with no suivi open, are kept in memory here.
 */
#include "SessionRecherche.h"

#include <QCoreApplication>

#include <algorithm>

#include "Exports.h"
#include "ReparationSuivi.h"
#include "Texte.h"
#include "Textes.h"

using namespace velmora;

namespace {

// A write, then what the file holds of the offers it touched: the table
// shows what was really written, also when the write failed.
struct Ecriture {
    std::vector<std::pair<std::string, SuiviOffre>> suivis;
    std::optional<std::string> autreNote;  // a note written by another program meanwhile
    std::optional<ErreurGenerale> erreur;
};

// The error is stored rather than left to propagate, because an exception would lose the return
// value and the reread with it. Other exception types, and a failure of the reread itself, still
// go up to ServiceSuivi, which tells them through its Erreur signal.
template <typename Travail>
Ecriture EcrireEtRelire(Suivi& suivi, const std::vector<std::string>& numeros, Travail travail) {
    Ecriture ecriture;
    try {
        travail(ecriture);
    } catch (const ErreurGenerale& e) {
        ecriture.erreur = e;
    }
    ecriture.suivis = suivi.SuivisDesOffres(numeros);
    return ecriture;
}

}  // namespace

SessionRecherche::SessionRecherche(QObject* parent)
    : QObject(parent), executeur_(new ExecuteurRecherche(this)), suivi_(new ServiceSuivi(this)) {
    connect(executeur_, &ExecuteurRecherche::Avancee, this, &SessionRecherche::Avancee);
    connect(executeur_, &ExecuteurRecherche::Terminee, this, &SessionRecherche::Fin);
    connect(suivi_, &ServiceSuivi::Erreur, this, &SessionRecherche::Erreur);
    veille_.setInterval(1000);
    connect(&veille_, &QTimer::timeout, this, &SessionRecherche::Veiller);
    veille_.start();
    // Single shot, so it runs only after a note has been refused. Starting it again while it is
    // running restarts the five seconds, so several refusals close together lead to one retry of
    // all the waiting notes.
    reessai_.setInterval(5000);
    reessai_.setSingleShot(true);
    connect(&reessai_, &QTimer::timeout, this, &SessionRecherche::ReessayerNotes);
}

SessionRecherche::~SessionRecherche() { ArreterEtAttendre(); }

// Emptying the queue first keeps Fin from starting another saved search if the end of the current
// run is still delivered.
void SessionRecherche::ArreterEtAttendre() {
    // The run first: it may still be recording through the suivi's thread.
    aLancer_.clear();
    executeur_->Attendre();
    suivi_->Attendre();
}

// --- Runs ---------------------------------------------------------------------

void SessionRecherche::Rechercher(const CriteresRecherche& criteres, const std::optional<std::string>& nom) {
    if (EnCours()) return;
    // Taken before the run starts, so the run records into the file open now or raises if that
    // file is closed meanwhile; it cannot land in the next one. With no suivi open, the run
    // receives an empty function.
    const AccesSuivi acces = suivi_->Ouvert() ? suivi_->Acces() : AccesSuivi{};
    Demarrer([criteres, nom, acces](const OptionsRecherche& options) { return Tourner(criteres, nom, options, acces); },
             true);
}

void SessionRecherche::AfficherOffre(const std::string& numero) {
    if (EnCours()) return;
    // A failure is folded into the issue, with its message, genre and outcome, so that reading a
    // single offer ends through Fin like a search does.
    Demarrer([numero](const OptionsRecherche& options) {
        IssueTournee issue;
        try {
            issue.resultat = LireOffre(numero, options);
        } catch (const ErreurGenerale& e) {
            issue.message = e.what();
            issue.genre = e.Genre();
            issue.aboutissement = AboutissementDeLEchec(e, options);
        }
        return issue;
    }, false);
}

// The callers test EnCours() before coming here. Starting a run gives up the last unrecorded
// result, and listeners are told first that it can no longer be recorded.
void SessionRecherche::Demarrer(ExecuteurRecherche::Travail travail, bool afficherLesOffres) {
    if (derniere_) emit DerniereNonEnregistree(false);
    derniere_.reset();
    emit Demarree(afficherLesOffres);
    executeur_->Demarrer(std::move(travail), OptionsMoteur);
}

void SessionRecherche::Fin(const IssueTournee& issue) {
    // The exchange empties enCours_ as it reads it, so a saved search enters the tally once. A
    // search started directly by the person leaves enCours_ empty and is not counted.
    if (enCours_) bilanTournee_.Ajouter(*std::exchange(enCours_, std::nullopt), issue);
    derniere_.reset();
    // Kept so that EnregistrerDerniere can record it later. A result without criteria, or one
    // already recorded, leaves derniere_ empty.
    if (issue.resultat && issue.resultat->criteres && !issue.enregistree) derniere_ = issue.resultat;
    emit Terminee(issue);
    if (issue.enregistree) ChargerRecherches();
    // The saved searches go on unless the person stopped them.
    if (executeur_->ArretDemande()) aLancer_.clear();
    // Called even when nothing is left to launch, since that is where the end of the round is
    // announced.
    LancerSuivante();
}

void SessionRecherche::LancerRecherches(std::vector<RechercheSuivie> recherches) {
    if (EnCours()) return;
    // The tally and the counter restart along with the queue. From here the round feeds itself:
    // LancerSuivante takes one search, and the Fin of that search calls LancerSuivante again.
    aLancer_ = std::move(recherches);
    bilanTournee_ = BilanTournee();
    lancees_ = 0;
    LancerSuivante();
}

void SessionRecherche::ToutLancer() {
    if (!suivi_->Ouvert()) return;
    suivi_->Executer<std::vector<RechercheSuivie>>([](Suivi& s) { return s.Recherches(); },
                                                   [this](std::vector<RechercheSuivie> recherches) {
                                                       // EnCours() is tested here, not when the list was
                                                       // asked for, because a run may have started while it
                                                       // was being read. In that case, as with an empty
                                                       // list, an empty tally tells listeners that this
                                                       // round is over.
                                                       if (recherches.empty() || EnCours()) return emit TourneeFinie(BilanTournee());
                                                       LancerRecherches(std::move(recherches));
                                                   });
}

void SessionRecherche::LancerSuivante() {
    if (aLancer_.empty()) {
        // Ordinary searches and single offers also pass here with nothing queued; tournee_ is
        // empty then, so no end of round is announced for them.
        if (!tournee_.isEmpty()) emit TourneeFinie(bilanTournee_);
        tournee_.clear();
        return;
    }
    if (EnCours()) return;
    const RechercheSuivie recherche = aLancer_.front();
    aLancer_.erase(aLancer_.begin());
    ++lancees_;
    // The total is rebuilt from the searches taken and those left. With three saved searches, the
    // first has lancees_ at 1 and two still queued, giving "1 sur 3"; the second has 2 and one
    // queued, giving "2 sur 3".
    tournee_ = QStringLiteral("Recherche « %1 » (%2 sur %3)").arg(EnQString(recherche.nom)).arg(lancees_).arg(lancees_ + aLancer_.size());
    emit RechercheLancee(recherche);
    // Set before the run starts, so that Fin can credit its issue to this saved search.
    enCours_ = recherche.nom;
    Rechercher(recherche.criteres, recherche.nom);
}

QString SessionRecherche::DansLaTournee(const QString& phrase) const {
    if (tournee_.isEmpty()) return phrase;
    return phrase.isEmpty() ? tournee_ : tournee_ + QStringLiteral(" — ") + phrase;
}

// The issue must hold a result, which is dereferenced at once. The third argument fills both
// plural marks: 1 offer gives "1 offre lue" and 12 give "12 offres lues", while 0 stays singular
// as French requires. Failures follow the count, as in "12 offres lues, 2 en échec.", then the
// limit and announcement lines that are not empty, and the suivi's line if the run was recorded
// with a tally.
QString SessionRecherche::PhraseDeFin(const velmora::IssueTournee& issue) const {
    const velmora::ResultatRecherche& resultat = *issue.resultat;
    QString phrase = QStringLiteral("%1 : %2 offre%3 lue%3")
                         .arg(resultat.interrompue ? QStringLiteral("Recherche annulée") : QStringLiteral("Recherche terminée"))
                         .arg(resultat.offres.size())
                         .arg(resultat.offres.size() > 1 ? "s" : "");
    if (resultat.offresEchouees > 0) phrase += QStringLiteral(", %1 en échec").arg(resultat.offresEchouees);
    phrase += QLatin1Char('.');
    for (const std::string& ligne : {resultat.limite, resultat.LigneAnnonce()})
        if (!ligne.empty()) phrase += QLatin1Char(' ') + EnQString(ligne);
    if (issue.bilan) phrase += QLatin1Char(' ') + EnQString(velmora::LigneDuSuivi(issue.bilan->nouvelles, issue.bilan->disparues));
    return DansLaTournee(phrase);
}

// Only asks for the stop. The run still ends through Fin, which sees the request and drops the
// saved searches left in the queue.
void SessionRecherche::Arreter() {
    if (EnCours()) executeur_->Arreter();
}

// --- The suivi ------------------------------------------------------------------

void SessionRecherche::OuvrirSuivi(const QString& chemin, bool creer) {
    suivi_->Ouvrir(chemin, creer, [this, chemin](const QString& erreur) {
        if (!erreur.isEmpty()) return emit Erreur(erreur, GenreErreur::Suivi);
        // State tied to the file is reset only in this answer, once the new file is open: after a
        // refusal the previous suivi is still in use and its waiting notes must survive. With no
        // stored version, the first Veiller has nothing to compare with and does not report a
        // change.
        versionDonnees_.reset();
        disparuDit_ = false;
        notesEnCours_.clear();
        // The exchange consumes the flag, so it covers a single opening. EnregistrerSuiviSous sets
        // it to carry waiting notes into the copy; without it they are dropped rather than written
        // into a different file.
        if (!std::exchange(garderLesNotes_, false)) notesEnAttente_.clear();
        emit SuiviChange(chemin);
        ChargerExclusions();
        Veiller();
        ReessayerNotes();
        VerifierDerniere();
    });
}

void SessionRecherche::FermerSuivi() {
    // Recording is no longer possible without a suivi, but derniere_ itself is kept: the next
    // OuvrirSuivi calls VerifierDerniere, which can offer it to the newly opened file.
    if (derniere_) emit DerniereNonEnregistree(false);
    suivi_->Fermer();
    versionDonnees_.reset();
    notesEnCours_.clear();
    notesEnAttente_.clear();
    emit SuiviChange(QString());
    ChargerExclusions();
}

void SessionRecherche::VerifierDerniere() {
    if (!derniere_) return;
    // The result is copied into the task, because derniere_ belongs to the window's thread and may
    // be replaced while the file is being queried.
    suivi_->Executer<bool>([derniere = *derniere_](Suivi& s) { return s.ExecutionEnregistree(derniere); },
                           [this](bool enregistree) {
                               if (!enregistree)
                                   emit Information(QStringLiteral("Cette recherche n'est pas enregistrée dans le suivi : les statuts "
                                                                   "de ses offres viennent du suivi, ses nouvelles et disparues non."));
                               emit DerniereNonEnregistree(!enregistree);
                           });
}

void SessionRecherche::EnregistrerDerniere() {
    if (!derniere_ || !suivi_->Ouvert() || EnCours()) return;
    // This already runs on the file's thread, so the suivi in hand is passed directly: an access
    // from suivi_->Acces() would post to this same thread and then wait for it forever.
    suivi_->Executer<IssueTournee>([derniere = *derniere_](Suivi& s) mutable { return EnregistrerApres(std::move(derniere), AccesDirect(s)); },
                                   [this](IssueTournee issue) {
                                       // A refusal by the suivi arrives inside the issue, not as
                                       // an exception. Returning before the reset keeps derniere_,
                                       // so the recording can be asked for again.
                                       if (issue.erreurSuivi)
                                           return emit Erreur(EnQString(issue.erreurSuivi->what()), issue.erreurSuivi->Genre());
                                       derniere_.reset();
                                       emit DerniereNonEnregistree(false);
                                       if (!issue.bilan) return;
                                       emit Information(QStringLiteral("Recherche enregistrée dans le suivi. ") +
                                                        EnQString(LigneDuSuivi(issue.bilan->nouvelles, issue.bilan->disparues)));
                                       emit SuiviReecrit();
                                   }, true);
}

void SessionRecherche::EnregistrerSuiviSous(const QString& chemin) {
    suivi_->Executer<bool>([cible = EnUTF8(chemin)](Suivi& s) {
        s.EnregistrerSous(cible);
        return true;
    }, [this, chemin](bool) {
        // Reached only once the copy has been written. The flag must be set before the opening,
        // whose answer reads it to decide whether waiting notes follow into the copy.
        garderLesNotes_ = true;
        OuvrirSuivi(chemin, false);
    });
}

void SessionRecherche::ReparerCopie(const QString& chemin, std::function<void(const QString& rapport)> fin) {
    // The repair works from the two paths and leaves the suivi it is given unused. Running it as a
    // task of the file's thread places it after the writes already asked for. The report is handed
    // over before the copy is opened, so it is delivered even if that opening is refused.
    suivi_->Executer<std::string>(
        [source = EnUTF8(suivi_->Chemin()), cible = EnUTF8(chemin)](Suivi&) {
            return "Suivi réparé : " + cible + "\n\n" + Joindre(ReparerSuivi(source, cible).Lignes(), "\n");
        },
        [this, chemin, fin = std::move(fin)](std::string rapport) {
            fin(EnQString(rapport));
            OuvrirSuivi(chemin, false);
        });
}

void SessionRecherche::Attendre() {
    suivi_->Attendre();
    // Attendre guarantees that the tasks have run, not that their answers were delivered: those
    // are events posted to suivi_, and this delivers them now. The early rows of ChargerSuivi are
    // posted to the session itself and are not flushed here. Work requested by an answer is not
    // waited for either.
    QCoreApplication::sendPostedEvents(suivi_);
}

// Another program's commits change the file's data version; a file removed or moved is said once.
void SessionRecherche::Veiller() {
    if (!suivi_->Ouvert()) return;
    suivi_->Executer<std::pair<std::optional<int64_t>, bool>>(
        [](Suivi& s) {
            std::optional<int64_t> version;
            try {
                version = s.VersionDesDonnees();
            } catch (const ErreurGenerale&) {
                // Looked at again in a moment; the person is told when something is asked of the file.
            }
            return std::pair{version, s.Present()};
        },
        [this](std::pair<std::optional<int64_t>, bool> etat) {
            // The flag stays set until a file is opened; without it the message would come back at
            // each tick of the one-second timer.
            if (!etat.second && !disparuDit_) {
                disparuDit_ = true;
                emit Information(QStringLiteral("Le suivi « %1 » n'existe plus : il a été supprimé ou déplacé. La table garde ce "
                                                 "qu'elle montre ; « Enregistrer le suivi sous… » en garde une copie complète.")
                                      .arg(suivi_->Chemin()));
            }
            if (!etat.first) return;
            // If the first reading gives 7, it is only stored; a later reading of 8 counts as a
            // change. An unreadable version returns above without touching the stored one, so a
            // change made in between is still noticed at the next reading that succeeds.
            const bool change = versionDonnees_ && *versionDonnees_ != *etat.first;
            versionDonnees_ = etat.first;
            if (!change) return;
            ChargerExclusions();
            emit ModifieAilleurs();
        });
}

// The saved searches with their counts, and the follow-ups due: what the suivi's panels show of it.
void SessionRecherche::ChargerRecherches() {
    if (!suivi_->Ouvert()) return;
    CompterRelances();
    CompterSemaine();
    CompterControle();
    suivi_->Executer<std::vector<RechercheSuivie>>([](Suivi& s) { return s.Recherches(); },
                                                   [this](std::vector<RechercheSuivie> recherches) { emit RecherchesChargees(recherches); });
}

void SessionRecherche::EnregistrerRecherche(const std::string& nom, const CriteresRecherche& criteres) {
    // The list is reloaded behind this write on the same thread, so it includes the new search, or
    // shows the file unchanged if the write was refused.
    suivi_->Executer([nom, criteres](Suivi& s) { s.EnregistrerRecherche(nom, criteres); });
    ChargerRecherches();
}

void SessionRecherche::SupprimerRecherche(const std::string& nom) {
    suivi_->Executer([nom](Suivi& s) { s.SupprimerRecherche(nom); });
    ChargerRecherches();
}

void SessionRecherche::ChargerSuivi(FiltreSuivi filtre, bool premierEcran) {
    // Numbers this load so that a slower, older one cannot overwrite it. If loads 4 and 5 are
    // asked in a row, the rows of load 4 arrive when chargement_ is already 5 and are ignored.
    const uint64_t chargement = ++chargement_;
    filtre.avecTexte = false;
    struct Vue {
        // Shared so that passing the view between threads and on to listeners copies a pointer and
        // not the rows.
        std::shared_ptr<std::vector<LigneOffre>> lignes = std::make_shared<std::vector<LigneOffre>>();
        size_t masquees = 0;
        std::string erreur;  // words that search nothing: said, not a failure
    };
    // The first screenful goes to the table as soon as it is read; the whole view follows.
    auto premieres = [this, chargement, premierEcran](std::shared_ptr<std::vector<LigneOffre>> lignes) {
        if (!premierEcran) return;
        // The walk runs on the file's thread, so the signal is posted to the window's. The 0 holds
        // the place of the hidden count, which is sent with the full view once the walk has ended.
        QMetaObject::invokeMethod(this, [this, chargement, lignes] {
            if (chargement == chargement_) emit SuiviCharge(lignes, 0);
        });
    };
    suivi_->Executer<Vue>(
        [filtre, premieres](Suivi& s) {
            Vue vue;
            try {
                auto ajouter = [&](OffreSuivie& o) {
                    vue.lignes->push_back(LigneOffre(o.offre, o.suivi, false));
                    // Equality makes this fire once, when the row completing the screen is added;
                    // a shorter view sends nothing early. The rows are copied because this thread
                    // goes on appending to the original while the window reads what it was sent.
                    if (vue.lignes->size() == LignesDUnEcran) premieres(std::make_shared<std::vector<LigneOffre>>(*vue.lignes));
                };
                // Only a view without follow-ups or applications can be shown in part, since the
                // other two must be complete before their order is known.
                if (filtre.relancesAu.empty() && !filtre.candidatures) {
                    // Room for every offer of the file: untouched, it costs no memory, where growing the
                    // rows would hold them twice while they are copied.
                    FiltreSuivi toutes;
                    toutes.masquees = VueMasquees::Toutes;
                    vue.lignes->reserve(s.CompterOffres(toutes));
                    s.ParcourirOffres(filtre, ajouter, &vue.masquees);
                } else {
                    for (OffreSuivie& o : s.Offres(filtre, &vue.masquees))  // sorted once whole: the oldest due, the latest sent first
                        vue.lignes->push_back(LigneOffre(o.offre, o.suivi, false));
                }
            } catch (const ErreurGenerale& e) {
                // An input error becomes part of the view, which still reaches the table along
                // with its message. Any other genre goes up to ServiceSuivi, which emits Erreur
                // and does not run the answer, so the table keeps its rows.
                if (e.Genre() != GenreErreur::Saisie) throw;
                vue.erreur = e.what();
            }
            return vue;
        },
        [this, chargement](Vue vue) {
            if (chargement != chargement_) return;
            emit SuiviCharge(vue.lignes, vue.masquees);
            if (!vue.erreur.empty()) emit Information(EnQString(vue.erreur));
        });
}

void SessionRecherche::ChargerTexte(const std::string& numero) {
    suivi_->Executer<std::string>([numero](Suivi& s) { return s.TexteAMontrer(numero); },
                                  [this, numero](std::string texte) { emit TexteCharge(numero, texte); });
}

void SessionRecherche::ChargerTextes(const std::vector<std::string>& numeros,
                                     std::function<void(std::map<std::string, std::string>)> fin) {
    suivi_->Executer<std::map<std::string, std::string>>(
        [numeros](Suivi& s) {
            std::map<std::string, std::string> textes;
            // A number the file does not know gets no entry in the map, so callers must look a
            // number up rather than expect one text for each number asked.
            for (const std::string& numero : numeros)
                if (std::optional<OffreSuivie> offre = s.OffreNumero(numero)) textes[numero] = std::move(offre->offre.texte);
            return textes;
        },
        std::move(fin));
}

void SessionRecherche::ChargerSuivis(const std::vector<std::string>& numeros) {
    if (!suivi_->Ouvert() || numeros.empty()) return;
    suivi_->Executer<std::vector<std::pair<std::string, SuiviOffre>>>([numeros](Suivi& s) { return s.SuivisDesOffres(numeros); },
                                                                     [this](auto suivis) { emit SuivisChanges(suivis); });
}

void SessionRecherche::EcrireStatuts(const std::vector<std::string>& numeros, std::function<void(Suivi&)> ecriture) {
    if (!suivi_->Ouvert() || numeros.empty()) return;
    suivi_->Executer<Ecriture>(
        [numeros, ecriture = std::move(ecriture)](Suivi& s) { return EcrireEtRelire(s, numeros, [&](Ecriture&) { ecriture(s); }); },
        [this](Ecriture ecrite) {
            // Emitted before the error, so the table already shows what the file holds when the
            // message appears. As the write's own error is carried in the result, this answer runs
            // for refused writes too.
            emit SuivisChanges(ecrite.suivis);
            if (ecrite.erreur) emit Erreur(EnQString(ecrite.erreur->what()), ecrite.erreur->Genre());
        }, true);
}

void SessionRecherche::Marquer(const std::vector<std::string>& numeros, Statut statut) {
    // The loop stops at the first number that raises. The reread in EcrireEtRelire covers the
    // whole list, so the table learns the real state of those before and after it.
    EcrireStatuts(numeros, [numeros, statut](Suivi& s) {
        for (const std::string& numero : numeros) s.Marquer(numero, statut);
    });
}

void SessionRecherche::MarquerLue(const std::string& numero) {
    EcrireStatuts({numero}, [numero](Suivi& s) { s.MarquerLue(numero); });
}

void SessionRecherche::MarquerVues(const std::vector<std::string>& numeros) {
    EcrireStatuts(numeros, [numeros](Suivi& s) { s.MarquerVues(numeros); });
    ChargerRecherches();  // their counts of new offers
}

void SessionRecherche::MarquerVuesDeLaRecherche(const std::string& nom) {
    if (!suivi_->Ouvert()) return;
    // The offers touched are known only to the file, so there is no list of numbers to reread;
    // listeners are told to reload their views instead.
    suivi_->Executer<bool>([nom](Suivi& s) {
        s.MarquerVuesDeLaRecherche(nom);
        return true;
    }, [this](bool) { emit SuiviReecrit(); }, true);
}

void SessionRecherche::Noter(const std::string& numero, const std::string& attendue, const std::string& note) {
    if (!suivi_->Ouvert()) return;
    // A note still on its way is what the file will hold when this one is written.
    const auto enCours = notesEnCours_.find(numero);
    // If the field was loaded with "a" and the person saves "b" then "c" before the first write is
    // answered, the second write expects "b". Expecting "a" would make our own earlier note look
    // like one written by another program.
    const std::string base = enCours != notesEnCours_.end() ? enCours->second : attendue;
    notesEnCours_[numero] = note;
    suivi_->Executer<Ecriture>(
        [numero, base, note](Suivi& s) {
            return EcrireEtRelire(s, {numero}, [&](Ecriture& e) { e.autreNote = s.NoterSi(numero, base, note); });
        },
        [this, numero, base, note](Ecriture ecriture) {
            // Removed only if it is still this note: when a newer one has taken its place, the
            // answer to that newer write removes it.
            if (auto it = notesEnCours_.find(numero); it != notesEnCours_.end() && it->second == note) notesEnCours_.erase(it);
            emit SuivisChanges(ecriture.suivis);
            if (ecriture.erreur) {
                // Kept, said beside the field, and tried again: a note is never dropped.
                notesEnAttente_[numero] = {base, note};
                reessai_.start();
                return emit NoteEnAttente(numero, EnQString(ecriture.erreur->what()), note);
            }
            if (auto it = notesEnAttente_.find(numero); it != notesEnAttente_.end() && it->second.note == note) notesEnAttente_.erase(it);
            emit NoteEnregistree(numero);
            if (ecriture.autreNote) emit NoteEnConflit(numero, note, *ecriture.autreNote);
        }, true);
}

void SessionRecherche::ReessayerNotes() {
    // Noter changes notesEnAttente_ only in its answer, delivered later by the event loop, so this
    // iteration is not disturbed. A note refused again starts reessai_ again from that answer.
    for (const auto& [numero, refusee] : notesEnAttente_) Noter(numero, refusee.attendue, refusee.note);
}

void SessionRecherche::AbandonnerNotes() {
    // Writes already on their way are not recalled: if one of them is refused after this, its
    // answer puts the note back here and restarts the timer.
    notesEnAttente_.clear();
    reessai_.stop();
}

// Callers must not depend on `fin` running: it is not called when no suivi is open, and a failed
// read is told by Erreur instead.
void SessionRecherche::ChargerVeille(std::function<void(ReglagesVeille)> fin) {
    if (!suivi_->Ouvert()) return;
    suivi_->Executer<ReglagesVeille>([](Suivi& s) { return s.Veille(); }, std::move(fin));
}

void SessionRecherche::DefinirVeille(const ReglagesVeille& reglages) {
    suivi_->Executer([reglages](Suivi& s) { s.DefinirVeille(reglages); });
}

void SessionRecherche::NoterRappel(Rappel rappel, const std::string& quand) {
    suivi_->Executer([rappel, quand](Suivi& s) { s.NoterRappel(rappel, quand); });
}

void SessionRecherche::NoterTourDeVeille() {
    // The time is taken as the task is built, so waiting behind other work on the file's thread
    // does not shift the start that gets recorded.
    suivi_->Executer([debut = std::chrono::system_clock::now()](Suivi& s) { s.NoterTourDeVeille(debut); });
}

void SessionRecherche::RecommencerVisite() {
    if (suivi_->Ouvert()) suivi_->Executer([](Suivi& s) { s.RecommencerVisite(); });
}

void SessionRecherche::ChargerExclusions() {
    if (!suivi_->Ouvert()) return emit ExclusionsChargees(exclusionsDeLaVisite_);
    suivi_->Executer<std::vector<Exclusion>>([](Suivi& s) { return s.Exclusions(); },
                                             [this](std::vector<Exclusion> exclusions) { emit ExclusionsChargees(exclusions); });
}

void SessionRecherche::Exclure(const Exclusion& exclusion) {
    if (suivi_->Ouvert()) {
        // The reload and the signal below do not wait for this write. Whatever listeners then ask
        // of the suivi is queued behind it and so sees its effect.
        suivi_->Executer([exclusion](Suivi& s) { s.Exclure(exclusion); });
        ChargerExclusions();
        return emit SuiviReecrit();  // the views of the suivi and their counts
    }
    // With no suivi open, the exclusion is kept in memory. Values are compared by this key, so two
    // spellings that share a key under the same genre are stored once, as first entered and
    // trimmed. A value whose key is empty excludes nothing and is ignored.
    const std::string cle = CleSansCasseNiAccentsNiEspaces(exclusion.valeur);
    if (cle.empty()) return;
    const bool connue = std::any_of(exclusionsDeLaVisite_.begin(), exclusionsDeLaVisite_.end(), [&](const Exclusion& e) {
        return e.genre == exclusion.genre && CleSansCasseNiAccentsNiEspaces(e.valeur) == cle;
    });
    if (!connue) exclusionsDeLaVisite_.push_back({exclusion.genre, Rogner(exclusion.valeur)});
    emit ExclusionsChargees(exclusionsDeLaVisite_);
}

void SessionRecherche::RetirerExclusion(const std::string& valeur) {
    if (suivi_->Ouvert()) {
        suivi_->Executer([valeur](Suivi& s) { s.RetirerExclusion(valeur); });
        ChargerExclusions();
        return emit SuiviReecrit();
    }
    const std::string cle = CleSansCasseNiAccentsNiEspaces(valeur);
    // Unlike in Exclure, the genre is not compared: a value listed under two genres is removed
    // from both.
    std::erase_if(exclusionsDeLaVisite_, [&](const Exclusion& e) { return CleSansCasseNiAccentsNiEspaces(e.valeur) == cle; });
    emit ExclusionsChargees(exclusionsDeLaVisite_);
}

void SessionRecherche::LireCandidature(const std::string& numero, std::function<void(CandidatureLue)> fin) {
    suivi_->Executer<CandidatureLue>(
        [numero](Suivi& s) {
            CandidatureLue lu{s.CandidatureDe(numero), {}, s.ReglagesDuJournal(), std::nullopt, {}};
            // The two cases fill different fields: the names of attached pieces for a recorded
            // application, memeAnnonce for an offer that has none yet. Callers tell them apart by
            // `lue`, since `fiche` is filled in both.
            if (lu.lue) {
                lu.fiche = *lu.lue;
                for (const PieceJointe& p : s.Pieces(numero)) lu.pieces.push_back(p.nom);
            } else {
                // What marking it "candidature" would record.
                lu.fiche = CandidatureDuJour(Aujourdhui(), lu.reglages.delaiRelance);
                lu.fiche.numero = numero;
                // If the offer is not in the file, the proposal keeps its number and the defaults
                // computed from today's date and the follow-up delay.
                if (const std::optional<OffreSuivie> offre = s.OffreNumero(numero)) {
                    lu.fiche.note = offre->suivi.note;
                    lu.fiche.intitule = offre->offre.intitule;
                    lu.fiche.employeur = offre->offre.entreprise;
                }
                lu.memeAnnonce = s.CandidatureALaMemeAnnonce(numero);
            }
            return lu;
        },
        std::move(fin));
}

void SessionRecherche::Postuler(const std::string& numero, const ChangementCandidature& changement) {
    EcrireStatuts({numero}, [numero, changement](Suivi& s) { s.Postuler(numero, changement); });
    // Once written: a follow-up made leaves the "À relancer" view, and the counts follow.
    suivi_->Executer<bool>([](Suivi&) { return true; }, [this](bool) { emit SuiviReecrit(); });
}

void SessionRecherche::AjouterCandidature(const CandidatureLibre& candidature, std::function<void(std::string)> fin) {
    suivi_->Executer<std::string>([candidature](Suivi& s) { return s.AjouterCandidature(candidature); },
                                  [this, fin = std::move(fin)](std::string numero) {
                                      // The caller gets the new number before listeners are told
                                      // to reload, so it can already know which application to
                                      // look for.
                                      fin(std::move(numero));
                                      emit SuiviReecrit();
                                  }, true);
}

void SessionRecherche::AjouterActivite(const Activite& activite, const std::vector<std::string>& pieces,
                                       std::function<void(std::string)> fin) {
    // LireAJoindre is evaluated as an argument, hence before AjouterActivite starts: if reading
    // the pieces raises, no activity is added. The reading also happens on the file's thread, so
    // large files do not hold up the window.
    suivi_->Executer<std::string>([activite, pieces](Suivi& s) { return s.AjouterActivite(activite, Suivi::LireAJoindre(pieces)); },
                                  std::move(fin), true);
    CompterSemaine();
}

void SessionRecherche::ChargerReglagesJournal(std::function<void(ReglagesJournal)> fin) {
    suivi_->Executer<ReglagesJournal>([](Suivi& s) { return s.ReglagesDuJournal(); }, std::move(fin));
}

void SessionRecherche::Journal(const ReglagesJournal& reglages, const std::string& du, const std::string& au,
                               std::function<void(velmora::Journal)> fin) {
    suivi_->Executer<velmora::Journal>([reglages, du, au](Suivi& s) {
        // Saved in the same task as the journal is built, so no other request can change the
        // settings between the two steps.
        s.DefinirReglagesDuJournal(reglages);
        return s.JournalDe(du, au);
    }, std::move(fin));
}

void SessionRecherche::Dossier(const std::string& du, const std::string& au, std::function<void(DossierControle)> fin) {
    suivi_->Executer<DossierControle>([du, au](Suivi& s) { return DossierDe(s, du, au); }, std::move(fin));
}

void SessionRecherche::ChargerPieces(const std::string& titulaire, std::function<void(std::vector<PieceJointe>)> fin, QObject* demandeur) {
    suivi_->Executer<std::vector<PieceJointe>>([titulaire](Suivi& s) { return s.Pieces(titulaire); }, std::move(fin), false, demandeur);
}

void SessionRecherche::JoindrePieces(const std::string& titulaire, const std::vector<std::string>& chemins,
                                     std::function<void(std::vector<PieceJointe>)> fin) {
    suivi_->Executer<std::vector<PieceJointe>>([titulaire, chemins](Suivi& s) { return s.JoindreLesFichiers(titulaire, chemins); },
                                               [this, fin = std::move(fin)](std::vector<PieceJointe> jointes) {
                                                   fin(std::move(jointes));
                                                   emit SuiviReecrit();  // the counts of pieces
                                               },
                                               true);
}

void SessionRecherche::RetirerPiece(const std::string& titulaire, const std::string& nom, std::function<void()> fin) {
    suivi_->Executer<bool>([titulaire, nom](Suivi& s) {
        s.RetirerPiece(titulaire, nom);
        return true;
    }, [this, fin = std::move(fin)](bool) {
        fin();
        emit SuiviReecrit();
    }, true);
}

void SessionRecherche::LirePiece(const std::string& titulaire, const std::string& nom, std::function<void(std::string)> fin,
                                 QObject* demandeur) {
    suivi_->Executer<std::string>([titulaire, nom](Suivi& s) { return s.ContenuDePiece(titulaire, nom); }, std::move(fin), false, demandeur);
}

void SessionRecherche::CompterSemaine() {
    if (!suivi_->Ouvert()) return;
    suivi_->Executer<SemaineJournal>([](Suivi& s) { return s.CetteSemaine(); },
                                     [this](SemaineJournal semaine) { emit SemaineComptee(semaine); });
}

void SessionRecherche::CompterControle() {
    if (!suivi_->Ouvert()) return emit ControleCompte(-1);
    suivi_->Executer<int>(
        [](Suivi& s) {
            const std::optional<Suivi::Controle> c = s.ControleRecu();
            // -1 means that no reply is awaited: no control received, or one already answered. It
            // must stay distinct from 0, which is a control whose time has run out. With 4 days
            // left the result is 4; at -3 the maximum gives 0, and a date from which no number of
            // days can be computed also gives 0.
            if (!c || !c->reponse.empty()) return -1;
            return std::max(0, JoursPourRepondre(c->recu, Aujourdhui()).value_or(0));
        },
        [this](int restants) { emit ControleCompte(restants); });
}

void SessionRecherche::ChargerControle(std::function<void(std::optional<Suivi::Controle>)> fin) {
    suivi_->Executer<std::optional<Suivi::Controle>>([](Suivi& s) { return s.ControleRecu(); }, std::move(fin));
}

void SessionRecherche::RecevoirControle(const Suivi::Controle& controle) {
    suivi_->Executer([controle](Suivi& s) { s.RecevoirControle(controle); });
    CompterControle();
}

void SessionRecherche::NoterDossierDuControle(const std::string& empreinte) {
    suivi_->Executer([empreinte](Suivi& s) { s.NoterDossierDuControle(empreinte); });
}

void SessionRecherche::NoterActualisationFaite(std::function<void(bool)> fin) {
    suivi_->Executer<bool>(
        [](Suivi& s) {
            const ReglagesVeille r = s.Veille();
            const std::optional<Actualisation> ouverte = ActualisationOuverte(Aujourdhui(), r.actualisationDebut, r.actualisationFin);
            // Written only while a period is open today according to the file's own settings.
            // Otherwise nothing is recorded and `fin` receives false, which lets the caller say
            // so.
            if (ouverte) s.NoterActualisationFaite(ouverte->mois);
            return ouverte.has_value();
        },
        std::move(fin));
}

void SessionRecherche::ChargerEngagement(std::function<void(std::vector<Engagement>, ReglagesJournal)> fin) {
    using Lu = std::pair<std::vector<Engagement>, ReglagesJournal>;
    // Executer carries a single result, so both values travel as a pair, read in one task and
    // therefore consistent with each other, and are separated again for `fin`.
    suivi_->Executer<Lu>([](Suivi& s) { return Lu{s.Engagements(), s.ReglagesDuJournal()}; },
                         [fin = std::move(fin)](Lu lu) { fin(std::move(lu.first), std::move(lu.second)); });
}

void SessionRecherche::ChangerEngagement(const ChangementEngagement& changement) {
    suivi_->Executer([changement](Suivi& s) { s.ChangerEngagement(changement); });
    CompterSemaine();
}

void SessionRecherche::CompterRelances() {
    // Answers 0 at once rather than staying silent, so a count displayed for a suivi since closed
    // can be cleared.
    if (!suivi_->Ouvert()) return emit RelancesComptees(0);
    suivi_->Executer<size_t>([](Suivi& s) { return s.Relances(Aujourdhui()).size(); },
                             [this](size_t dues) { emit RelancesComptees(dues); });
}
