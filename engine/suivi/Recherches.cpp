// Saved searches and their runs: the criteria as the file keeps them, and
// what each run found.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "Interne.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace interne {

// Gives equal criteria the same text, because RechercheDuRun and ExecutionEnregistree compare it
// as a string in SQL. Changing a key, the order of keys or a normalisation here would stop
// searches already stored from being recognised.
std::string CriteresEnJSON(const CriteresRecherche& criteres) {
    const Filtres& f = criteres.Filtrage();
    std::vector<std::string> contrats;
    // Case, order and repeats must not make two searches out of one: "cdi", "CDD", "CDI" become
    // ["CDD","CDI"].
    for (const std::string& c : f.typesContrat) contrats.push_back(MajusculesASCII(c));
    std::sort(contrats.begin(), contrats.end());
    // std::unique removes only neighbours that are equal, hence the sort before it.
    contrats.erase(std::unique(contrats.begin(), contrats.end()), contrats.end());
    // ordered_json writes the keys in the order given here.
    nlohmann::ordered_json json = {{"commune", criteres.Ville()},
                                   {"metier", criteres.Metier()},
                                   {"rayon", criteres.Distance()},
                                   {"typesContrat", contrats},
                                   {"publieesDepuis", f.publieesDepuis},
                                   {"tri", f.tri == Tri::Date ? "date" : "pertinence"},
                                   {"domaine", MajusculesASCII(f.domaine)},
                                   {"offresFranceTravailUniquement", f.offresFranceTravailUniquement}};
    return json.dump();
}

// The reverse of CriteresEnJSON. Every key is required: `at` throws on a missing one and `get` on
// a wrong type, and both are reported, like text that does not parse, as a damaged suivi.
CriteresRecherche CriteresDuJSON(const std::string& texte, const std::string& fichier) {
    try {
        const nlohmann::json json = nlohmann::json::parse(texte);
        Filtres filtres;
        filtres.typesContrat = json.at("typesContrat").get<std::vector<std::string>>();
        filtres.publieesDepuis = json.at("publieesDepuis").get<int>();
        // Any word other than "date" is read as a sort by relevance.
        filtres.tri = json.at("tri").get<std::string>() == "date" ? Tri::Date : Tri::Pertinence;
        filtres.domaine = json.at("domaine").get<std::string>();
        filtres.offresFranceTravailUniquement = json.at("offresFranceTravailUniquement").get<bool>();
        return CriteresRecherche(json.at("commune").get<std::string>(), json.at("metier").get<std::string>(),
                                 json.at("rayon").get<int32_t>(), std::move(filtres));
    } catch (const nlohmann::json::exception&) {
        throw ErreurGenerale("Le suivi " + Guillemets(fichier) + " est endommagé : une recherche enregistrée est illisible.",
                             GenreErreur::SuiviEndommage);
    }
}

// The search a run belongs to: the one named `nom` (its criteria updated),
// else a search of the same criteria; created when there is none.
int64_t RechercheDuRun(BaseSQLite& base, const CriteresRecherche& criteres, const std::optional<std::string>& nom) {
    // Several reads and writes may follow that belong together, so callers open the transaction
    // first; this function opens none.
    const std::string json = CriteresEnJSON(criteres);
    if (nom) {
        const std::string nomRogne = Rogner(*nom);
        if (nomRogne.empty()) throw ErreurGenerale("Le nom de la recherche est vide.", GenreErreur::Saisie);
        Instruction nommee(base, "SELECT id, criteres FROM recherche WHERE nom = ?1");
        if (nommee.Lier(1, nomRogne).Suivante()) {
            const int64_t id = nommee.Entier(0);
            // Unchanged criteria leave the row and its listing untouched, so the offers already
            // listed stay known to the search.
            if (nommee.Texte(1) != json) {
                // Other criteria list other offers: what the old ones listed can no longer be gone from it.
                Instruction(base, "UPDATE recherche SET criteres = ?1 WHERE id = ?2").Lier(1, json).Lier(2, id).Executer();
                Instruction(base, "DELETE FROM liste WHERE recherche = ?1").Lier(1, id).Executer();
            }
            return id;
        }
        // A search first run without a name is adopted when the same criteria come back with one:
        // it keeps its id, and with it its runs and listing. One that already bears another name
        // is left alone, so two names may share the same criteria.
        Instruction sansNom(base, "SELECT id FROM recherche WHERE nom IS NULL AND criteres = ?1");
        if (sansNom.Lier(1, json).Suivante()) {
            const int64_t id = sansNom.Entier(0);
            Instruction(base, "UPDATE recherche SET nom = ?1 WHERE id = ?2").Lier(1, nomRogne).Lier(2, id).Executer();
            return id;
        }
        Instruction(base, "INSERT INTO recherche (nom, criteres, creeeLe) VALUES (?1, ?2, ?3)")
            .Lier(1, nomRogne).Lier(2, json).Lier(3, Maintenant()).Executer();
        return base.DerniereLigne();
    }
    // `nom IS NULL` is 0 for a named search and 1 for a nameless one, so the named come first,
    // then the lowest id. With a nameless 3 and a named 8, the run goes to 8.
    Instruction memes(base, "SELECT id FROM recherche WHERE criteres = ?1 ORDER BY nom IS NULL, id LIMIT 1");
    if (memes.Lier(1, json).Suivante()) return memes.Entier(0);
    Instruction(base, "INSERT INTO recherche (criteres, creeeLe) VALUES (?1, ?2)").Lier(1, json).Lier(2, Maintenant()).Executer();
    return base.DerniereLigne();
}

// Adds one run, ended at the moment of the call, and returns its id. The counts of new and gone
// offers are not among the columns written here, though Recherches reads them from the same row.
int64_t NouvelleExecution(BaseSQLite& base, int64_t recherche, std::chrono::system_clock::time_point debut,
                          Aboutissement aboutissement, const std::string& message, size_t trouvees, size_t lues,
                          size_t echouees) {
    // ?8 stands before ?7 in VALUES to follow the columns: 40 read and 2 failed are bound as ?8 =
    // 40 and ?7 = 2, and land in offresLues and offresEchouees.
    Instruction(base,
                "INSERT INTO execution (recherche, debut, fin, aboutissement, message, offresTrouvees, offresLues, "
                "offresEchouees) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?8, ?7)")
        .Lier(1, recherche)
        .Lier(2, Horodatage(debut))
        .Lier(3, Maintenant())
        .Lier(4, NomDeLAboutissement(aboutissement))
        .Lier(5, message)
        .Lier(6, static_cast<int64_t>(trouvees))
        .Lier(7, static_cast<int64_t>(echouees))
        .Lier(8, static_cast<int64_t>(lues))
        .Executer();
    return base.DerniereLigne();
}

}  // namespace interne

// These words are stored in the execution table and Recherches matches them back to the
// enumeration, so changing one would leave the rows already written unrecognised.
std::string_view NomDeLAboutissement(Aboutissement aboutissement) {
    switch (aboutissement) {
        case Aboutissement::Complete: return "complète";
        case Aboutissement::Limitee: return "limitée";
        case Aboutissement::Interrompue: return "interrompue";
        case Aboutissement::Echouee: break;
    }
    return "échouée";
}

std::string LigneDuSuivi(size_t nouvelles, size_t disparues) {
    return std::to_string(nouvelles) + " nouvelle(s) offre(s) depuis la dernière recherche, " + std::to_string(disparues) +
           " disparue(s).";
}

// Interruption is tested first and wins even over a complete list. A failure is never deduced
// here: EnregistrerEchec receives its outcome from the caller.
Aboutissement AboutissementDe(const ResultatRecherche& resultat) {
    if (resultat.interrompue) return Aboutissement::Interrompue;
    return resultat.ListeComplete() ? Aboutissement::Complete : Aboutissement::Limitee;
}

// Keeps a trace of a run that gave no result, with all counts at zero. The search is found or
// created in the same transaction, so it is not created without its run.
void Suivi::EnregistrerEchec(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                             std::chrono::system_clock::time_point debut, const std::string& message,
                             Aboutissement aboutissement) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    NouvelleExecution(base, RechercheDuRun(base, criteres, nom), debut, aboutissement, message, 0, 0, 0);
    transaction.Valider();
}

// A run is recognised by its criteria and its start, both turned into text by the functions that
// wrote them. A result without criteria cannot be matched and counts as not recorded.
bool Suivi::ExecutionEnregistree(const ResultatRecherche& resultat) {
    if (!resultat.criteres) return false;
    Instruction execution(etat_->base,
                          "SELECT 1 FROM execution e JOIN recherche r ON r.id = e.recherche WHERE r.criteres = ?1 AND e.debut = ?2");
    return execution.Lier(1, CriteresEnJSON(*resultat.criteres)).Lier(2, Horodatage(resultat.debut)).Suivante();
}

// Lists named searches only, by name, each with its latest run, the one of highest id. The LEFT
// JOIN keeps a search that has never run.
std::vector<RechercheSuivie> Suivi::Recherches() {
    Instruction lignes(etat_->base,
                       "SELECT r.nom, r.criteres, "
                       "(SELECT count(*) FROM liste l WHERE l.recherche = r.id AND l.disparueLe IS NULL), "
                       "e.debut, e.aboutissement, e.message, e.offresTrouvees, e.nouvelles, e.disparues, "
                       "(SELECT count(*) FROM liste l JOIN offre o ON o.id = l.offre WHERE l.recherche = r.id AND " +
                           std::string(Nouvelle) + ") "
                       "FROM recherche r LEFT JOIN execution e "
                       "ON e.id = (SELECT max(id) FROM execution WHERE recherche = r.id) "
                       "WHERE r.nom IS NOT NULL ORDER BY r.nom");
    // ?99 is the end of the last visit, used by the condition for new offers inside the last
    // subquery.
    lignes.Lier(99, etat_->finVisite);
    std::vector<RechercheSuivie> recherches;
    while (lignes.Suivante()) {
        RechercheSuivie r{lignes.Texte(0), CriteresDuJSON(lignes.Texte(1), chemin_),
                          static_cast<size_t>(lignes.Entier(2)), 0, std::nullopt};
        // Counts the listed offers still new to the person, while column 7 is the count kept with
        // the run. Gone offers are included here but not in column 2, so this number can be the
        // larger one.
        r.nouvelles = static_cast<size_t>(lignes.Entier(9));
        // A null start is how the join shows that there is no run; `derniere` then stays empty.
        if (!lignes.EstNul(3)) {
            ExecutionSuivie e;
            e.debut = DateLocale(lignes.Texte(3), true);
            const std::string nomAboutissement = lignes.Texte(4);
            // A word that matches none of the four leaves the outcome at its initial value.
            for (Aboutissement a : {Aboutissement::Complete, Aboutissement::Limitee, Aboutissement::Interrompue,
                                    Aboutissement::Echouee})
                if (NomDeLAboutissement(a) == nomAboutissement) e.aboutissement = a;
            e.message = lignes.Texte(5);
            e.offresTrouvees = static_cast<size_t>(lignes.Entier(6));
            e.nouvelles = static_cast<size_t>(lignes.Entier(7));
            e.disparues = static_cast<size_t>(lignes.Entier(8));
            r.derniere = e;
        }
        recherches.push_back(std::move(r));
    }
    return recherches;
}

// Goes through the full list, so one unreadable search raises even when another name is asked for.
// An unknown name gives an empty result, where SupprimerRecherche raises.
std::optional<RechercheSuivie> Suivi::Recherche(std::string_view nom) {
    const std::string nomRogne = Rogner(nom);
    for (RechercheSuivie& r : Recherches())
        if (r.nom == nomRogne) return std::move(r);
    return std::nullopt;
}

// Saves a search without running it, under the same rules as a run: an empty name is refused, a
// known name takes the new criteria, and a nameless search of equal criteria receives the name.
void Suivi::EnregistrerRecherche(std::string_view nom, const CriteresRecherche& criteres) {
    Transaction transaction(etat_->base);
    RechercheDuRun(etat_->base, criteres, std::string(nom));
    transaction.Valider();
}

void Suivi::SupprimerRecherche(std::string_view nom) {
    Transaction transaction(etat_->base);
    // The name is trimmed as it was when stored, so " Lyon " removes "Lyon".
    if (Instruction(etat_->base, "DELETE FROM recherche WHERE nom = ?1").Lier(1, Rogner(nom)).Executer() == 0)
        throw RechercheAbsente(chemin_, nom);
    transaction.Valider();
}

}  // namespace velmora
