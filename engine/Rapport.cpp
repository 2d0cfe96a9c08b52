// The report a search gives, and the sentences that tell how it goes.
#include <string>
#include <vector>

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

// Appends to `liste` without joining, so the caller can still add lines. A failed offer is named
// by `identifiant` rather than by its rank, and gets neither text nor link.
void AjouterBlocOffre(std::vector<std::string>& liste, size_t numero, size_t total, const Offre& offre) {
    if (offre.erreur.empty()) {
        liste.push_back("OFFRE " + std::to_string(numero) + " SUR " + std::to_string(total));
        liste.push_back(Regle());
        liste.push_back(!offre.texte.empty() ? offre.texte : "Le détail de cette offre n'a pas pu être extrait.");
        liste.emplace_back();
        liste.push_back("Lien : " + offre.adresse);
    } else {
        liste.push_back("Offre n\u00b0 " + offre.identifiant);
        liste.push_back("Erreur pendant le téléchargement : " + offre.erreur);
    }
    // Both kinds of block end with the same blank line, rule and blank line, so blocks can be
    // written one after another with no separator between them.
    liste.emplace_back();
    liste.push_back(Regle());
    liste.emplace_back();
}

}  // namespace

// An empty string means nothing to report: either no count was announced, or at least that many
// distinct offers were found. With 12 announced and 10 distinct the sentence appears; with 10
// announced and 12 distinct it does not.
std::string ResultatRecherche::LigneAnnonce() const {
    if (!offresAnnoncees || offresDistinctes >= *offresAnnoncees) return {};
    return "Le site annonce " + NombreDOffres(*offresAnnoncees) + " ; " + std::to_string(offresDistinctes) +
           (offresDistinctes == 1 ? " a été trouvée." : " ont été trouvées.");
}

// True also when the site announced no count, since `LigneAnnonce` is then empty: complete here
// means that nothing shows otherwise.
bool ResultatRecherche::ListeComplete() const { return !interrompue && limite.empty() && LigneAnnonce().empty(); }

std::string RedigerBlocOffre(size_t numero, size_t total, const Offre& offre) {
    std::vector<std::string> liste;
    AjouterBlocOffre(liste, numero, total, offre);
    return JoindreLignes(liste);
}

// Hands the report to `sortie` in pieces: heading, one block per kept offer, closing lines. Each
// piece comes from a temporary string, so a `sortie` that needs the text later must copy it before
// returning.
void RedigerRapport(const ResultatRecherche& resultat, const OptionsRapport& options, const SortieTexte& sortie) {
    const size_t total = resultat.offresTrouvees;
    std::vector<std::string> liste;
    liste.push_back(std::to_string(total) + " offre(s) trouvée(s)");
    if (resultat.criteres)
        if (std::string filtres = resultat.criteres->LigneDesFiltres(); !filtres.empty()) liste.push_back(std::move(filtres));
    if (!resultat.limite.empty()) liste.push_back(resultat.limite);
    if (std::string annonce = resultat.LigneAnnonce(); !annonce.empty()) liste.push_back(std::move(annonce));
    liste.insert(liste.end(), options.lignes.begin(), options.lignes.end());
    liste.emplace_back();
    sortie(JoindreLignes(liste));
    // Numbers follow the place in `resultat.offres`, not the rank among kept offers: keeping the
    // first and third of 3 gives 1 SUR 3, then 3 SUR 3. An empty `retenues` keeps every offer; a
    // non-empty one drops those beyond its end.
    for (size_t i = 0; i < resultat.offres.size(); ++i)
        if (options.retenues.empty() || (i < options.retenues.size() && options.retenues[i]))
            sortie(RedigerBlocOffre(i + 1, total, resultat.offres[i]));
    liste.clear();
    // Interruption is tested first, so a search stopped before it found an offer is not reported
    // as having found no link.
    if (resultat.interrompue) {
        liste.push_back("Recherche interrompue : " + std::to_string(resultat.offres.size()) + " offre(s) sur " +
                        std::to_string(total) + " traitée(s).");
    } else if (total == 0) {
        liste.push_back("Aucun lien d'offre n'a été trouvé.");
        liste.push_back("URL interrogée : " + resultat.adresseRecherche);
    }
    sortie(JoindreLignes(liste));
}

std::string RedigerRapport(const ResultatRecherche& resultat, const OptionsRapport& options) {
    // Room for it all at once, a little more than it takes: a run's report is most of its memory.
    size_t taille = 1024;
    for (const Offre& offre : resultat.offres) taille += offre.texte.size() + offre.adresse.size() + offre.erreur.size() + 256;
    std::string rapport;
    rapport.reserve(taille);
    RedigerRapport(resultat, options, [&](std::string_view morceau) { rapport += morceau; });
    return rapport;
}

// Rounded up, so the wait shown is never shorter than the real one: 1200 ms gives 2 s, 1000 ms
// gives 1 s.
std::string MessageAttente(std::chrono::milliseconds attente) {
    const auto secondes = std::chrono::ceil<std::chrono::seconds>(attente).count();
    return "Le site demande d'attendre : nouvel essai dans " + std::to_string(secondes) + " s";
}

std::string PhraseDeProgression(const Progression& p) {
    switch (p.etape) {
        case Progression::Etape::PageDeResultats:
            return "Page de résultats " + std::to_string(p.pagesLues) + " — " + std::to_string(p.identifiantsTrouves) +
                   " offres trouvées";
        case Progression::Etape::Attente:
            return MessageAttente(p.attente);
        case Progression::Etape::Offre:
            break;
    }
    // Reached through the `break` above; a step added to the enum without its own case would also
    // be worded as an offer.
    return "Offre " + std::to_string(p.offre) + " sur " + std::to_string(p.totalOffres);
}

std::string BlocErreur(std::string_view message) { return "ERREUR\n" + Regle() + "\n" + std::string(message) + "\n"; }

std::string Scrap(std::string_view Ville, std::string_view Metier, int32_t Distance, const OptionsRecherche& options) {
    return Scrap(CriteresRecherche(Ville, Metier, Distance), options);
}

// Only the text of the report is kept; the rest of the search result is dropped here.
std::string Scrap(const CriteresRecherche& criteres, const OptionsRecherche& options) {
    return LancerRecherche(criteres, options).rapport;
}

}  // namespace velmora
