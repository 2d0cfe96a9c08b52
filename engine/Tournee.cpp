/*
 * Runs a search, turns its result or its ErreurGenerale into an IssueTournee, then hands the
 * recording to an AccesSuivi, which decides where the work on the suivi happens. A failure to
 * record is kept beside the run's own outcome, so neither hides the other. A round repeats this
 * search by search and feeds each issue to BilanTournee, whose sets of identifiers persist across
 * searches to list an offer once.
 */
#include "Tournee.h"

#include <chrono>

namespace velmora {

AccesSuivi AccesDirect(Suivi& suivi) {
    // Holds a reference: the suivi must outlive the returned function.
    return [&suivi](const std::function<void(Suivi&)>& travail) { travail(suivi); };
}

Aboutissement AboutissementDeLEchec(const ErreurGenerale& erreur, const OptionsRecherche& options) {
    // The flag counts whatever the error's kind, since a stop can also surface as a failed
    // transfer.
    const bool arretee = options.arret && options.arret->load();
    return erreur.Genre() == GenreErreur::Annulee || arretee ? Aboutissement::Interrompue : Aboutissement::Echouee;
}

IssueTournee Tourner(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                     const OptionsRecherche& options, const AccesSuivi& suivi) {
    // A suivi that cannot take the run is said before the first request.
    if (suivi) suivi([](Suivi& s) { s.VerifierEcriture(); });
    IssueTournee issue;
    // Taken here because a failed run leaves no resultat to give its start.
    const auto debut = std::chrono::system_clock::now();
    try {
        issue.resultat = LancerRecherche(criteres, options);
        issue.aboutissement = AboutissementDe(*issue.resultat);
    } catch (const ErreurGenerale& e) {
        issue.message = e.what();
        issue.genre = e.Genre();
        issue.aboutissement = AboutissementDeLEchec(e, options);
    }
    if (!suivi) return issue;
    try {
        // The work captures locals by reference and its effects are read just after, so `suivi`
        // must finish it before returning.
        suivi([&](Suivi& s) {
            if (issue.resultat)
                issue.bilan = s.EnregistrerExecution(*issue.resultat, nom);
            else
                s.EnregistrerEchec(criteres, nom, debut, issue.message, issue.aboutissement);
        });
        issue.enregistree = true;
    } catch (const ErreurGenerale& e) {
        issue.erreurSuivi = e;
    }
    return issue;
}

IssueTournee EnregistrerApres(ResultatRecherche resultat, const AccesSuivi& suivi) {
    IssueTournee issue;
    const ResultatRecherche& run = issue.resultat.emplace(std::move(resultat));
    issue.aboutissement = AboutissementDe(run);
    try {
        suivi([&](Suivi& s) {
            // A run already held leaves bilan empty, yet enregistree still becomes true below.
            if (!s.ExecutionEnregistree(run)) issue.bilan = s.EnregistrerExecution(run, std::nullopt);
        });
        issue.enregistree = true;
    } catch (const ErreurGenerale& e) {
        issue.erreurSuivi = e;
    }
    return issue;
}

void BilanTournee::Ajouter(const std::string& nom, const IssueTournee& issue) {
    Recherche r;
    r.nom = nom;
    r.aboutissement = issue.aboutissement;
    // Stricter than issue.enregistree: a recorded failure has no bilan and gives false here.
    r.enregistree = issue.resultat && issue.bilan;
    if (issue.resultat) {
        r.offresTrouvees = issue.resultat->offresTrouvees;
        r.offresEchouees = issue.resultat->offresEchouees;
        r.pageEnEchec = issue.resultat->pageEnEchec;
    } else {
        r.message = issue.message;
    }
    if (issue.erreurSuivi) r.message += (r.message.empty() ? "" : " ; ") + std::string(issue.erreurSuivi->what());
    if (r.enregistree) {
        const ResultatRecherche& resultat = *issue.resultat;
        const BilanExecution& bilan = *issue.bilan;
        r.nouvelles = bilan.nouvelles;
        r.disparues = bilan.disparues;
        // masquees, suivis and premieres are read by the offer's position in the run, so they must
        // cover all of offres.
        for (size_t i = 0; i < resultat.offres.size(); ++i) {
            const Offre& offre = resultat.offres[i];
            const bool montree = avecMasquees_ || !bilan.masquees[i];
            // The insert comes last, so only an offer new here is marked. One new in two searches
            // adds 1 to each search's count but enters the round's list once; a hidden one is
            // marked too, and counted once.
            if (bilan.suivis[i].nouvelle && nouvellesVues_.insert(offre.identifiant).second) {
                if (montree) {
                    nouvelles.push_back(offre);
                    suivisDesNouvelles.push_back(bilan.suivis[i]);
                } else {
                    ++nouvellesMasquees;
                }
            }
            // Here montree is tested before the insert: a hidden offer stays unmarked and can
            // still be listed by a later search that shows it.
            if (bilan.premieres[i] && montree && premieresVues_.insert(offre.identifiant).second) {
                premieres.push_back(offre);
                ++r.premieres;
            }
        }
    }
    recherches.push_back(std::move(r));
}

BilanTournee LancerTournee(const std::vector<RechercheSuivie>& recherches, const OptionsRecherche& options,
                           const AccesSuivi& suivi, bool avecMasquees, const std::function<void(size_t)>& avant) {
    BilanTournee bilan(avecMasquees);
    // The flag is read between searches; one stopped midway is still added before the loop ends.
    for (size_t k = 0; k < recherches.size() && !(options.arret && options.arret->load()); ++k) {
        if (avant) avant(k);
        bilan.Ajouter(recherches[k].nom, Tourner(recherches[k].criteres, recherches[k].nom, options, suivi));
    }
    return bilan;
}

}  // namespace velmora
