#pragma once

// The search use case: one search for given criteria and, with a suivi, its
// record there. The command line and the window both run searches through
// it, so that a run's outcome means the same everywhere.
#include <functional>
#include <optional>
#include <string>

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
    std::string erreurSuivi;              // the suivi could not record it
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

}  // namespace velmora
