// The offers as a listing shows them: filters, slices, words, and the
// applications without an offer beside them.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "Interne.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace interne {

std::string ColonnesOffre() {
    return "o.numero, o.adresse, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail, o.salaire, o.publiee, "
           "o.actualisee, o.experience, o.vueLe, o.disparueLe, o.statut, o.statutLe, o.note, o.doublonDe, " +
           std::string(Nouvelle) + " AS nouvelle, o.vueDerniereLe, " + std::string(ColonneCandidature);
}

// The WHERE clause of a listing, less its slice: ?1 to ?6 and ?99 as LierLeFiltre binds them.
std::string ConditionsDuFiltre(bool avecMots) {
    return "(?1 IS NULL OR o.statut = ?1) AND (?2 = 0 OR " + std::string(Nouvelle) + ") AND (?3 = 0 OR o.statut <> 'ecartee') " +
           "AND (?4 = 0 OR o.id IN (SELECT c.offre FROM candidature c WHERE c.offre IS NOT NULL)) " +
           (avecMots ? "AND o.id IN (SELECT id FROM temp.offres_trouvees) " : "") +
           "AND (?5 = 0 OR o.disparueLe IS NOT NULL) "
           "AND (?6 IS NULL OR o.id IN (SELECT c.offre FROM candidature c "
           "WHERE c.relance <= ?6 AND c.resultat IN ('en-attente', 'relancee')))";
}

Instruction& LierLeFiltre(Instruction& instruction, const FiltreSuivi& filtre, int64_t finVisite) {
    return instruction.Lier(1, filtre.statut ? std::optional<std::string>(NomDuStatut(*filtre.statut)) : std::nullopt)
        .Lier(2, int64_t{filtre.nouvelles})
        .Lier(3, int64_t{filtre.sansEcartees})
        .Lier(4, int64_t{filtre.candidatures})
        .Lier(5, int64_t{filtre.disparues})
        .Lier(6, filtre.relancesAu.empty() ? std::nullopt : std::optional(filtre.relancesAu))
        .Lier(99, finVisite);
}

// An offer from a row of ColonnesOffre (column `texte` after them when asked for).
OffreSuivie LireOffreSuivie(const Instruction& ligne, bool avecTexte) {
    OffreSuivie o;
    o.offre.identifiant = ligne.Texte(0);
    o.offre.adresse = AdresseLue(o.offre.identifiant, ligne.Texte(1));
    o.offre.intitule = ligne.Texte(2);
    o.offre.entreprise = ligne.Texte(3);
    o.offre.lieu = ligne.Texte(4);
    o.offre.contrat = ligne.Texte(5);
    o.offre.tempsDeTravail = ligne.Texte(6);
    o.offre.salaire = ligne.Texte(7);
    o.offre.publiee = ligne.Texte(8);
    o.offre.actualisee = ligne.Texte(9);
    o.offre.experience = ligne.Texte(10);
    o.suivi.vueLe = DateLocale(ligne.Texte(11));
    o.suivi.disparueLe = DateLocale(ligne.Texte(12));
    o.suivi.statut = StatutNomme(ligne.Texte(13)).value_or(Statut::ALire);
    o.suivi.statutLe = DateLocale(ligne.Texte(14));
    o.suivi.note = TexteLisible(ligne.Texte(15));  // whatever an older program may have stored
    o.suivi.doublonDe = ligne.Texte(16);
    o.suivi.nouvelle = ligne.Entier(17) != 0;
    o.suivi.lueLe = DateLocale(ligne.Texte(18));
    o.suivi.candidature = CandidatureDeColonne(ligne.Texte(19), o.offre, o.suivi);
    if (avecTexte) o.offre.texte = ligne.Texte(20);
    return o;
}

}  // namespace interne

void Suivi::ParcourirOffres(const FiltreSuivi& filtre, const std::function<void(OffreSuivie&)>& chaque, size_t* masquees) {
    const RechercheMots mots = AnalyserRecherche(filtre.texte);
    const Masque masque(filtre.masquees == VueMasquees::Toutes ? std::vector<Exclusion>{} : Exclusions());
    const bool avecTexte = filtre.avecTexte || !mots.exacts.empty() || masque.LitLesTextes();
    if (masquees) *masquees = 0;
    const std::string sql = "SELECT " + ColonnesOffre() +
                            (avecTexte ? std::string(ColonneTexte) : ", ''") + ", o.id FROM offre o WHERE " +
                            ConditionsDuFiltre(mots.requete.has_value()) + " AND o.id < ?7 "
                            "ORDER BY o.id DESC";  // ids grow with the date an offer was first seen
    if (mots.requete) TrouverLesMots(*mots.requete);
    Instruction lignes(etat_->base, sql);
    // Read in slices of a tenth of a second, each statement ended before the
    // next: another program's write (a `marquer`) waits for one slice, not
    // for the whole listing of a large suivi.
    int64_t avant = std::numeric_limits<int64_t>::max();
    for (bool suite = true; suite;) {
        LierLeFiltre(lignes, filtre, etat_->finVisite).Lier(7, avant);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        suite = false;
        while (lignes.Suivante()) {
            avant = lignes.Entier(21);
            OffreSuivie o = LireOffreSuivie(lignes, avecTexte);
            const bool garder = mots.exacts.empty() || ContientLesTermes(o, o.offre.texte, mots.exacts);
            const bool cachee = garder && masque.Cache(o.offre);
            if (cachee && masquees) ++*masquees;
            if (garder && (cachee == (filtre.masquees == VueMasquees::Seules) || filtre.masquees == VueMasquees::Toutes)) {
                if (!filtre.avecTexte) o.offre.texte.clear();
                chaque(o);
            }
            if (std::chrono::steady_clock::now() >= fin) {
                suite = true;
                break;
            }
        }
        lignes.Terminer();
    }
}

size_t Suivi::CompterOffres(const FiltreSuivi& filtre) {
    const RechercheMots mots = AnalyserRecherche(filtre.texte);
    const bool parSQLite = mots.exacts.empty() && filtre.relancesAu.empty() && !filtre.candidatures &&
                           (filtre.masquees == VueMasquees::Toutes || Exclusions().empty());
    size_t nombre = 0;
    if (!parSQLite) {
        FiltreSuivi sansTexte = filtre;
        sansTexte.avecTexte = false;
        ParcourirOffres(sansTexte, [&](OffreSuivie&) { ++nombre; });
        return nombre;
    }
    // Without exclusions nor exact terms, every offer the conditions keep is listed.
    if (mots.requete) TrouverLesMots(*mots.requete);
    Instruction compte(etat_->base, "SELECT count(*) FROM offre o WHERE " + ConditionsDuFiltre(mots.requete.has_value()));
    LierLeFiltre(compte, filtre, etat_->finVisite).Suivante();
    return static_cast<size_t>(compte.Entier(0));
}

std::vector<OffreSuivie> Suivi::Offres(const FiltreSuivi& filtre, size_t* masquees) {
    std::vector<OffreSuivie> offres;
    ParcourirOffres(filtre, [&](OffreSuivie& o) { offres.push_back(std::move(o)); }, masquees);
    if (!filtre.relancesAu.empty() || filtre.candidatures) AjouterCandidaturesLibres(offres, filtre);
    return offres;
}

// The applications that have no offer of the suivi (those due, or all of
// them), as rows beside the offers' own; then the follow-ups the oldest due
// first, or the applications the latest sent first.
void Suivi::AjouterCandidaturesLibres(std::vector<OffreSuivie>& offres, const FiltreSuivi& filtre) {
    // Words are looked for in them as they are written: they are not in the full-text index.
    std::vector<std::string> termes;
    for (const std::string& mot : MotsIndexes(filtre.texte)) termes.push_back(CleSansCasseNiAccentsNiEspaces(mot));
    const bool relances = !filtre.relancesAu.empty();
    // Such an application is never new nor gone, and no exclusion hides it.
    const bool possibles = (!filtre.statut || *filtre.statut == Statut::Candidature) && !filtre.nouvelles && !filtre.disparues &&
                           filtre.masquees != VueMasquees::Seules;
    const std::vector<FicheCandidature> fiches = !possibles ? std::vector<FicheCandidature>{}
                                                 : relances ? Relances(filtre.relancesAu)
                                                            : Candidatures();
    for (const FicheCandidature& c : fiches) {
        if (!c.libre) continue;
        OffreSuivie o;
        o.offre.identifiant = c.numero;
        o.offre.intitule = c.intitule;
        o.offre.entreprise = c.employeur;
        o.offre.lieu = c.lieu;
        o.offre.adresse = c.lien;
        o.suivi.statut = Statut::Candidature;
        o.suivi.vueLe = c.date;
        o.suivi.note = c.note;
        o.suivi.candidature = std::make_shared<const FicheCandidature>(c);
        if (!ContientLesTermes(o, "", termes)) continue;
        offres.push_back(std::move(o));
    }
    auto champ = [relances](const OffreSuivie& o) -> std::string {
        if (!o.suivi.candidature) return {};
        return relances ? o.suivi.candidature->relance : o.suivi.candidature->date;
    };
    std::stable_sort(offres.begin(), offres.end(), [&](const OffreSuivie& a, const OffreSuivie& b) {
        return relances ? champ(a) < champ(b) : champ(a) > champ(b);
    });
}

std::optional<OffreSuivie> Suivi::OffreNumero(std::string_view numero) {
    Instruction ligne(etat_->base,
                      "SELECT " + ColonnesOffre() + std::string(ColonneTexte) + " FROM offre o WHERE o.numero = ?1");
    if (!ligne.Lier(1, NumeroNormalise(numero)).Lier(99, etat_->finVisite).Suivante()) return std::nullopt;
    return LireOffreSuivie(ligne, true);
}

std::vector<std::pair<std::string, SuiviOffre>> Suivi::SuivisDesOffres(const std::vector<std::string>& numeros) {
    nlohmann::json liste = nlohmann::json::array();
    for (const std::string& numero : numeros) liste.push_back(NumeroNormalise(numero));
    Instruction lignes(etat_->base, "SELECT " + ColonnesOffre() +
                                        " FROM offre o WHERE o.numero IN (SELECT value FROM json_each(?1))");
    lignes.Lier(1, liste.dump()).Lier(99, etat_->finVisite);
    std::vector<std::pair<std::string, SuiviOffre>> suivis;
    while (lignes.Suivante()) {
        OffreSuivie o = LireOffreSuivie(lignes, false);
        suivis.emplace_back(std::move(o.offre.identifiant), std::move(o.suivi));
    }
    return suivis;
}

}  // namespace velmora
