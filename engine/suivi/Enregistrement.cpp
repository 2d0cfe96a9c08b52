// Recording a run: every offer it read, once, with the full-text index kept
// in the same transaction, and those a complete run no longer lists.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Interne.h"

namespace velmora {

using namespace interne;

namespace {

// A run of a thousand offers fits in the page cache while it is recorded: no
// spill to the file mid-transaction. The pages go once it is done, rather
// than stay in the window's memory.
class GrandCache {
public:
    // A negative cache_size counts kibibytes rather than pages, so this allows 64 MiB during the
    // run, against the 8 MiB of CacheOrdinaire.
    explicit GrandCache(BaseSQLite& base) : base_(base) { base_.Executer("PRAGMA cache_size = -65536"); }
    // Swallows the error because a destructor that throws while another exception unwinds would
    // end the program.
    ~GrandCache() {
        try {
            base_.Executer("PRAGMA cache_size = " + std::to_string(CacheOrdinaire));
        } catch (const ErreurGenerale&) {
            // Only the cache's size: the pages go with the connection.
        }
    }
    // A copy's destructor would shrink the cache while the run still needed it.
    GrandCache(const GrandCache&) = delete;
    GrandCache& operator=(const GrandCache&) = delete;

private:
    BaseSQLite& base_;
};

// Recording one run's offers, with its statements prepared once.
class Enregistreur {
public:
    // Parameter numbers are shared between the statements and the two binding helpers. ?2 to ?11
    // are the offer's fields in both inserer_ and relue_, and ?12 is used by neither; ?13 is the
    // time in inserer_ but the duplicate key in relue_. relue_ compares with IS NOT so that a NULL
    // column still counts as different from a value. It leaves the key out of the comparison,
    // since that derives from title, company and place, which are compared.
    Enregistreur(BaseSQLite& base, int64_t recherche, int64_t execution, std::string maintenant, int64_t finVisite)
        : base_(base), recherche_(recherche), execution_(execution), maintenant_(std::move(maintenant)),
          finVisite_(finVisite),
          chercher_(base,
                    "SELECT o.id, o.vueLe, o.statut, o.statutLe, o.note, o.doublonDe, o.intitule, o.entreprise, o.lieu, "
                    "coalesce(t.texte, ''), " + std::string(Nouvelle) + ", " + std::string(ColonneCandidature) +
                        " FROM offre o LEFT JOIN offre_texte t ON t.offre = o.id WHERE o.numero = ?1"),
          doublon_(base, "SELECT coalesce(doublonDe, numero) FROM offre WHERE cle = ?1 AND cle IS NOT NULL ORDER BY id LIMIT 1"),
          inserer_(base,
                   "INSERT INTO offre (numero, adresse, intitule, entreprise, lieu, contrat, tempsDeTravail, salaire, "
                   "publiee, actualisee, experience, vueLe, vueDerniereLe, premiereExecution, cle, doublonDe) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?13, ?13, ?14, ?15, ?16)"),
          revue_(base, "UPDATE offre SET vueDerniereLe = ?2, disparueLe = NULL WHERE id = ?1"),
          // Only what changed is written: an unchanged offer leaves its full-text index alone.
          relue_(base,
                 "UPDATE offre SET adresse = ?2, intitule = ?3, entreprise = ?4, lieu = ?5, contrat = ?6, "
                 "tempsDeTravail = ?7, salaire = ?8, publiee = ?9, actualisee = ?10, experience = ?11, cle = ?13 "
                 "WHERE id = ?1 AND (adresse, intitule, entreprise, lieu, contrat, tempsDeTravail, salaire, "
                 "publiee, actualisee, experience) IS NOT (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
          texte_(base,
                 "INSERT INTO offre_texte (offre, texte) VALUES (?1, ?2) "
                 "ON CONFLICT (offre) DO UPDATE SET texte = excluded.texte WHERE texte IS NOT excluded.texte"),
          lister_(base,
                  "INSERT INTO liste (recherche, offre) VALUES (?1, ?2) "
                  "ON CONFLICT (recherche, offre) DO UPDATE SET disparueLe = NULL"),
          indexer_(base, "INSERT INTO offre_mots (rowid, intitule, entreprise, lieu, texte, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          desindexer_(base,
                      "INSERT INTO offre_mots (offre_mots, rowid, intitule, entreprise, lieu, texte, note) "
                      "VALUES ('delete', ?1, ?2, ?3, ?4, ?5, ?6)") {}

    // True when the last offer recorded was one the file had never seen.
    bool Inseree() const { return inseree_; }

    // The offer recorded, and what the file knows of it.
    SuiviOffre Enregistrer(const Offre& offre) {
        SuiviOffre suivi;
        // Reset here so that Inseree() speaks of this call even when the offer turns out to be
        // known.
        inseree_ = false;
        int64_t id = 0;
        // ?99 comes from the Nouvelle fragment inside the query: with a finVisite of 40, offer 41
        // is new until connueLe is set, while offer 40 is not.
        if (chercher_.Lier(1, offre.identifiant).Lier(99, finVisite_).Suivante()) {
            id = chercher_.Entier(0);
            suivi.vueLe = DateLocale(chercher_.Texte(1));
            // A status name the program does not recognise falls back to ALire instead of failing
            // the run.
            suivi.statut = StatutNomme(chercher_.Texte(2)).value_or(Statut::ALire);
            suivi.statutLe = DateLocale(chercher_.Texte(3));
            suivi.note = chercher_.Texte(4);
            suivi.doublonDe = chercher_.Texte(5);
            suivi.nouvelle = chercher_.Entier(10) != 0;
            const std::string candidature = chercher_.Texte(11);
            suivi.lueLe = DateLocale(maintenant_);
            // The values the index holds now, copied while the row is still current: removing the
            // entry below needs them, and relue_ and texte_ overwrite them.
            const Indexe ancien{chercher_.Texte(6), chercher_.Texte(7), chercher_.Texte(8), chercher_.Texte(9), suivi.note};
            chercher_.Terminer();
            suivi.candidature = CandidatureDeColonne(candidature, offre, suivi);
            // Done even when reading the offer failed: being listed is enough to count as seen,
            // and it clears an earlier disappearance.
            revue_.Lier(1, id).Lier(2, maintenant_).Executer();
            // A failed read leaves the last successful one in place.
            if (offre.erreur.empty()) {
                // Runs whether or not the indexed words changed, so a new salary alone is written
                // here and the index below stays untouched.
                LierChamps(relue_.Lier(1, id), offre).Lier(13, CleDoublon(offre)).Executer();
                const Indexe nouveau{offre.intitule, offre.entreprise, offre.lieu, offre.texte, suivi.note};
                if (nouveau != ancien) {
                    // The FTS5 'delete' command must be given exactly the values that were
                    // indexed; other values would leave stale words behind. Hence the old entry
                    // goes first, then the text is replaced, then the new entry is added under the
                    // same rowid.
                    LierIndexe(desindexer_.Lier(1, id), ancien).Executer();
                    texte_.Lier(1, id).Lier(2, offre.texte).Executer();
                    LierIndexe(indexer_.Lier(1, id), nouveau).Executer();
                }
            }
        } else {
            chercher_.Terminer();
            const std::optional<int64_t> cle = CleDoublon(offre);
            // Looked up before the insert, or the first offer with a key would find itself.
            // Because the query prefers doublonDe over numero, duplicates point at the original,
            // not at one another: if B is a duplicate of A and A's title has since changed, a
            // later C matches B but is still recorded as a duplicate of A.
            if (cle && doublon_.Lier(1, *cle).Suivante()) suivi.doublonDe = doublon_.Texte(0);
            doublon_.Terminer();
            // An absent duplicate is bound as NULL, not as empty text, because the coalesce in
            // doublon_ would otherwise return the empty text instead of the offer's number.
            LierChamps(inserer_.Lier(1, offre.identifiant), offre)
                .Lier(13, maintenant_)
                .Lier(14, execution_)
                .Lier(15, cle)
                .Lier(16, suivi.doublonDe.empty() ? std::nullopt : std::optional(suivi.doublonDe))
                .Executer();
            // Read before texte_ and indexer_ insert rows of their own; this id is the key for
            // both and for the list.
            id = base_.DerniereLigne();
            texte_.Lier(1, id).Lier(2, offre.texte).Executer();
            LierIndexe(indexer_.Lier(1, id), Indexe{offre.intitule, offre.entreprise, offre.lieu, offre.texte, {}}).Executer();
            suivi.vueLe = DateLocale(maintenant_);
            suivi.lueLe = suivi.vueLe;
            suivi.nouvelle = true;
            inseree_ = true;
        }
        // Both branches end here: an offer that had left this search's list is put back on it.
        lister_.Lier(1, recherche_).Lier(2, id).Executer();
        vues_.insert(id);
        return suivi;
    }

    // Offers the search listed that this run does not list any more.
    size_t MarquerDisparues() {
        // Must come after the run's last Enregistrer, since a listed offer missing from vues_ is
        // taken as gone. If the list holds 1, 2, 3 and the run recorded 1, 3, 4, only 2 is marked
        // and the result is 1. Offers already marked are not selected, so they are not counted
        // again.
        Instruction listees(base_, "SELECT offre FROM liste WHERE recherche = ?1 AND disparueLe IS NULL");
        // Collected first, so that the updates do not change the table while the query is still
        // walking it.
        std::vector<int64_t> disparues;
        listees.Lier(1, recherche_);
        while (listees.Suivante())
            if (!vues_.contains(listees.Entier(0))) disparues.push_back(listees.Entier(0));
        listees.Terminer();
        Instruction deLaListe(base_, "UPDATE liste SET disparueLe = ?3 WHERE recherche = ?1 AND offre = ?2");
        // The coalesce keeps the first date when the offer had already disappeared from another
        // search.
        Instruction offre(base_, "UPDATE offre SET disparueLe = coalesce(disparueLe, ?2) WHERE id = ?1");
        for (int64_t id : disparues) {
            deLaListe.Lier(1, recherche_).Lier(2, id).Lier(3, maintenant_).Executer();
            offre.Lier(1, id).Lier(2, maintenant_).Executer();
        }
        return disparues.size();
    }

private:
    // What the full-text index holds of an offer.
    struct Indexe {
        // The order matters: the aggregate initialisers rely on it, and LierIndexe binds the
        // fields as ?2 to ?6, leaving ?1, the rowid, to the caller.
        std::string intitule, entreprise, lieu, texte, note;
        bool operator==(const Indexe&) const = default;
    };

    static Instruction& LierIndexe(Instruction& instruction, const Indexe& i) {
        return instruction.Lier(2, i.intitule).Lier(3, i.entreprise).Lier(4, i.lieu).Lier(5, i.texte).Lier(6, i.note);
    }

    // The record's fields from parameter 2 to 11, as both statements number them.
    static Instruction& LierChamps(Instruction& instruction, const Offre& o) {
        return instruction.Lier(2, AdresseRangee(o))
            .Lier(3, o.intitule)
            .Lier(4, o.entreprise)
            .Lier(5, o.lieu)
            .Lier(6, o.contrat)
            .Lier(7, o.tempsDeTravail)
            .Lier(8, o.salaire)
            .Lier(9, o.publiee)
            .Lier(10, o.actualisee)
            .Lier(11, o.experience);
    }

    BaseSQLite& base_;
    int64_t recherche_;
    int64_t execution_;
    std::string maintenant_;
    int64_t finVisite_;
    Instruction chercher_, doublon_, inserer_, revue_, relue_, texte_, lister_, indexer_, desindexer_;
    std::unordered_set<int64_t> vues_;
    bool inseree_ = false;
};

}  // namespace

size_t BilanExecution::NombreDeMasquees() const { return static_cast<size_t>(std::count(masquees.begin(), masquees.end(), true)); }

// The vectors in the result run parallel to resultat.offres, one entry per listed offer, repeats
// included.
BilanExecution Suivi::EnregistrerExecution(const ResultatRecherche& resultat, const std::optional<std::string>& nom) {
    if (!resultat.criteres) throw ErreurGenerale("Seule une recherche peut être enregistrée dans le suivi.", GenreErreur::Interne);
    BaseSQLite& base = etat_->base;
    // Declared before the transaction, so destroyed after it: the cache shrinks once the
    // transaction has ended, whether by success or by exception.
    const GrandCache cache(base);
    Transaction transaction(base);
    const int64_t recherche = RechercheDuRun(base, *resultat.criteres, nom);
    const Aboutissement aboutissement = AboutissementDe(resultat);
    // Inserted before the offers because new ones store its id as premiereExecution; its counts of
    // new and vanished offers are filled in at the end.
    const int64_t execution = NouvelleExecution(base, recherche, resultat.debut, aboutissement, {}, resultat.offresTrouvees,
                                                resultat.offres.size(), resultat.offresEchouees);
    Enregistreur enregistreur(base, recherche, execution, Maintenant(), etat_->finVisite);
    BilanExecution bilan;
    std::unordered_map<std::string, size_t> dejaVues;  // an offer listed twice is recorded once
    for (const Offre& offre : resultat.offres) {
        // For the numbers A, B, A the map holds A at 0 and B at 1, so the third entry copies
        // suivis[0].
        auto [it, premiere] = dejaVues.try_emplace(offre.identifiant, bilan.suivis.size());
        bilan.suivis.push_back(premiere ? enregistreur.Enregistrer(offre) : bilan.suivis[it->second]);
        // A repeat must not ask Inseree(), which would answer for whichever offer was recorded
        // last.
        bilan.premieres.push_back(premiere && enregistreur.Inseree());
        if (bilan.premieres.back()) ++bilan.nouvelles;
    }
    // Only a run that listed every offer of the search can tell which are gone.
    if (aboutissement == Aboutissement::Complete) bilan.disparues = enregistreur.MarquerDisparues();
    // Exclusions affect just the result: a masked offer has been recorded like the others.
    const Masque masque(Exclusions());
    for (const Offre& offre : resultat.offres) bilan.masquees.push_back(masque.Cache(offre));
    Instruction(base, "UPDATE execution SET nouvelles = ?2, disparues = ?3 WHERE id = ?1")
        .Lier(1, execution)
        .Lier(2, static_cast<int64_t>(bilan.nouvelles))
        .Lier(3, static_cast<int64_t>(bilan.disparues))
        .Executer();
    // An exception before this point leaves none of the run in the file.
    transaction.Valider();
    return bilan;
}

}  // namespace velmora
