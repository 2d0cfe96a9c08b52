#pragma once

// The search use case: one search for given criteria and, with a suivi, its
// record there. The command line and the window both run searches through
// it, so that a run's outcome means the same everywhere.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Erreur.h"
#include "Suivi.h"
#include "UScrapingVelmora.h"

namespace velmora {

// What a run gave, and what the suivi made of it.
struct IssueTournee {
    std::optional<ResultatRecherche> resultat;  // none when the run failed
    Aboutissement aboutissement = Aboutissement::Complete;
    std::string message;  // the error of a failed run
    GenreErreur genre = GenreErreur::Interne;
    bool enregistree = false;             // a suivi was given and the run (or its failure) is in it
    std::optional<BilanExecution> bilan;  // a run recorded with its offers
    std::optional<ErreurGenerale> erreurSuivi;  // why the suivi could not record it, with its kind
};

// Runs `travail` on the suivi, where the suivi lives (the caller's thread, or
// the thread that owns the window's connection); raises what `travail` raises.
using AccesSuivi = std::function<void(const std::function<void(Suivi&)>& travail)>;

// How a run that raised `erreur` ended: interrupted when it was stopped
// (before its first results page, the engine says "annulée"), else failed.
Aboutissement AboutissementDeLEchec(const ErreurGenerale& erreur, const OptionsRecherche& options);

// The suivi as the caller holds it, on the caller's thread.
AccesSuivi AccesDirect(Suivi& suivi);

// Runs the search, then, when `suivi` is given, records it under `nom` (or as
// the unnamed search of those criteria) in one transaction: a run with its
// offers, new and gone; a failure as échouée; a run stopped before it read a
// results page as interrompue. Raises before any request when the suivi
// cannot be written; never raises for the run itself.
IssueTournee Tourner(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                     const OptionsRecherche& options, const AccesSuivi& suivi = {});

// A run made before the suivi was opened, recorded now as it was (once: a
// run the suivi holds already is not recorded again, and gets no bilan).
IssueTournee EnregistrerApres(ResultatRecherche resultat, const AccesSuivi& suivi);

// What a round of saved searches found, gathered search by search as their
// runs end. The command line's report, "Tout lancer" and the watch all read
// it: the offers new for the person (since their last visit) and the offers
// seen for the first time in this round come from this one place.
class BilanTournee {
public:
    // One search of the round.
    struct Recherche {
        std::string nom;
        Aboutissement aboutissement = Aboutissement::Complete;
        bool enregistree = false;   // its run is in the suivi, with its offers
        std::string message;        // why it failed or was not recorded ("" when it was)
        size_t offresTrouvees = 0;
        size_t offresEchouees = 0;
        bool pageEnEchec = false;
        size_t nouvelles = 0;       // offers its run saw first
        size_t disparues = 0;
        size_t premieres = 0;       // offers first seen in this round, counted once in the round
    };

    // With `avecMasquees`, the offers the person's exclusions hide are listed too.
    explicit BilanTournee(bool avecMasquees = false) : avecMasquees_(avecMasquees) {}

    // The run of the saved search `nom` has ended.
    void Ajouter(const std::string& nom, const IssueTournee& issue);

    std::vector<Recherche> recherches;
    // New for the person: first seen after the end of their previous visit
    // and not seen since; each once, in the order met, with what the suivi knows of it.
    std::vector<Offre> nouvelles;
    std::vector<SuiviOffre> suivisDesNouvelles;
    size_t nouvellesMasquees = 0;  // new offers the exclusions hide (left out of `nouvelles`)
    // Seen by the suivi for the first time in this round, each once.
    std::vector<Offre> premieres;

private:
    bool avecMasquees_;
    std::unordered_set<std::string> nouvellesVues_, premieresVues_;
};

// A round: each search in turn, run and recorded by Tourner, until
// `options.arret`; `avant(k)` is called before the k-th.
BilanTournee LancerTournee(const std::vector<RechercheSuivie>& recherches, const OptionsRecherche& options,
                           const AccesSuivi& suivi, bool avecMasquees,
                           const std::function<void(size_t)>& avant = {});

}  // namespace velmora
