#include "Tournee.h"

#include <chrono>

namespace velmora {

AccesSuivi AccesDirect(Suivi& suivi) {
    return [&suivi](const std::function<void(Suivi&)>& travail) { travail(suivi); };
}

Aboutissement AboutissementDeLEchec(const ErreurGenerale& erreur, const OptionsRecherche& options) {
    const bool arretee = options.arret && options.arret->load();
    return erreur.Genre() == GenreErreur::Annulee || arretee ? Aboutissement::Interrompue : Aboutissement::Echouee;
}

IssueTournee Tourner(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                     const OptionsRecherche& options, const AccesSuivi& suivi) {
    // A suivi that cannot take the run is said before the first request.
    if (suivi) suivi([](Suivi& s) { s.VerifierEcriture(); });
    IssueTournee issue;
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
        suivi([&](Suivi& s) {
            if (issue.resultat)
                issue.bilan = s.EnregistrerExecution(*issue.resultat, nom);
            else
                s.EnregistrerEchec(criteres, nom, debut, issue.message, issue.aboutissement);
        });
        issue.enregistree = true;
    } catch (const ErreurGenerale& e) {
        issue.erreurSuivi = e.what();
    }
    return issue;
}

}  // namespace velmora
