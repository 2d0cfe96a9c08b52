// What the person makes of the offers: statuses, notes, offers opened or
// marked as seen, and the visit that decides what is new.
#include <algorithm>

#include "Interne.h"
#include "SchemaSuivi.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace interne {

std::string NoteAEnregistrer(std::string_view note) {
    if (!EstUTF8Valide(note))
        throw ErreurGenerale("La note n'est pas du texte UTF-8 valide : rien n'a été changé.", GenreErreur::Saisie);
    return RetirerCaracteresDeControle(note);
}

bool EcrireNote(BaseSQLite& base, std::string_view numero, const std::string& note) {
    Instruction ligne(base, "SELECT id, note FROM offre WHERE numero = ?1");
    if (!ligne.Lier(1, NumeroNormalise(numero)).Suivante()) {
        // An application without an offer of the suivi has its note too.
        return Instruction(base, "UPDATE candidature SET note = ?2 WHERE numero = ?1 AND offre IS NULL")
                   .Lier(1, NumeroNormalise(numero))
                   .Lier(2, note)
                   .Executer() > 0;
    }
    const int64_t id = ligne.Entier(0);
    const bool pareille = ligne.Texte(1) == note;
    ligne.Terminer();
    if (pareille) return true;
    // The index forgets the words it holds before the row changes, then learns the new ones.
    Instruction(base,
                "INSERT INTO offre_mots (offre_mots, rowid, intitule, entreprise, lieu, texte, note) "
                "SELECT 'delete', id, intitule, entreprise, lieu, texte, note FROM offre_indexee WHERE id = ?1")
        .Lier(1, id)
        .Executer();
    Instruction(base, "UPDATE offre SET note = ?2 WHERE id = ?1").Lier(1, id).Lier(2, note).Executer();
    Instruction(base,
                "INSERT INTO offre_mots (rowid, intitule, entreprise, lieu, texte, note) "
                "SELECT id, intitule, entreprise, lieu, texte, note FROM offre_indexee WHERE id = ?1")
        .Lier(1, id)
        .Executer();
    return true;
}

bool EcrireStatut(BaseSQLite& base, std::string_view numero, Statut statut) {
    Instruction ecrire(base,
                       "UPDATE offre SET statutLe = CASE WHEN statut <> ?2 THEN ?3 ELSE statutLe END, statut = ?2, "
                       "candidatureLe = CASE WHEN ?2 = 'candidature' THEN coalesce(candidatureLe, ?3) ELSE candidatureLe END "
                       "WHERE numero = ?1 RETURNING id");
    if (!ecrire.Lier(1, NumeroNormalise(numero)).Lier(2, NomDuStatut(statut)).Lier(3, Maintenant()).Suivante()) return false;
    const int64_t id = ecrire.Entier(0);
    ecrire.Terminer();
    if (statut == Statut::Candidature) AssurerCandidature(base, id);
    return true;
}

}  // namespace interne

void Suivi::Marquer(std::string_view numero, Statut statut, const std::optional<std::string>& note) {
    Transaction transaction(etat_->base);
    if (!EcrireStatut(etat_->base, numero, statut)) throw OffreAbsente(chemin_, numero);
    if (note) EcrireNote(etat_->base, numero, NoteAEnregistrer(*note));
    transaction.Valider();
}

void Suivi::Noter(std::string_view numero, std::string_view note) {
    const std::string aEcrire = NoteAEnregistrer(note);
    Transaction transaction(etat_->base);
    if (!EcrireNote(etat_->base, numero, aEcrire)) throw OffreAbsente(chemin_, numero);
    transaction.Valider();
}

void Suivi::MarquerLue(std::string_view numero) {
    Transaction transaction(etat_->base);
    Instruction(etat_->base, "UPDATE offre SET statut = 'lue', statutLe = ?2 WHERE numero = ?1 AND statut = 'a-lire'")
        .Lier(1, NumeroNormalise(numero))
        .Lier(2, Maintenant())
        .Executer();
    Instruction(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE numero = ?1 AND connueLe IS NULL")
        .Lier(1, NumeroNormalise(numero))
        .Lier(2, Maintenant())
        .Executer();
    transaction.Valider();
}

namespace {

// Runs `ecrire(i)` for i in [0, n) in transactions of a tenth of a second at
// most: another program's write waits for one of them, not for all (every
// offer of a large suivi marked seen). Each item stands alone: a failure
// leaves those written before it written.
template <typename Ecrire>
void EcrireParTranches(BaseSQLite& base, size_t n, Ecrire ecrire) {
    for (size_t i = 0; i < n;) {
        Transaction transaction(base);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        do ecrire(i++);
        while (i < n && std::chrono::steady_clock::now() < fin);
        transaction.Valider();
    }
}

// Raises as a write would for a file that cannot be written (read-only, or
// of an older version it could not bring up to date), before it is read for one.
void ExigerLEcriture(BaseSQLite& base) { const Transaction essai(base); }

}  // namespace

void Suivi::MarquerVues(const std::vector<std::string>& numeros) {
    ExigerLEcriture(etat_->base);
    const std::string maintenant = Maintenant();
    Instruction marquer(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE numero = ?1 AND connueLe IS NULL");
    EcrireParTranches(etat_->base, numeros.size(),
                      [&](size_t i) { marquer.Lier(1, NumeroNormalise(numeros[i])).Lier(2, maintenant).Executer(); });
}

void Suivi::MarquerVuesDeLaRecherche(std::string_view nom) {
    ExigerLEcriture(etat_->base);
    Instruction recherche(etat_->base, "SELECT id FROM recherche WHERE nom = ?1");
    if (!recherche.Lier(1, Rogner(nom)).Suivante()) throw RechercheAbsente(chemin_, nom);
    Instruction nouvelles(etat_->base, "SELECT o.id FROM liste l JOIN offre o ON o.id = l.offre WHERE l.recherche = ?1 AND o.connueLe IS NULL");
    nouvelles.Lier(1, recherche.Entier(0));
    recherche.Terminer();
    std::vector<int64_t> ids;
    while (nouvelles.Suivante()) ids.push_back(nouvelles.Entier(0));
    nouvelles.Terminer();
    const std::string maintenant = Maintenant();
    Instruction marquer(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE id = ?1 AND connueLe IS NULL");
    EcrireParTranches(etat_->base, ids.size(), [&](size_t i) { marquer.Lier(1, ids[i]).Lier(2, maintenant).Executer(); });
}

void Suivi::RecommencerVisite() {
    FinirVisite();
    etat_->finVisite = FinVisiteLue(etat_->base);
}

void Suivi::FinirVisite() {
    try {
        EcrireFinDeVisite();
    } catch (const ErreurGenerale&) {
        // A file that refuses it now keeps its offers new for the next visit: nothing is lost.
    }
}

void Suivi::EcrireFinDeVisite() {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    // Two visits that overlap (the window and a command) end at the later end.
    Instruction plusGrand(base, "SELECT coalesce(max(id), 0) FROM offre");
    plusGrand.Suivante();
    const int64_t fin = std::max(plusGrand.Entier(0), FinVisiteLue(base));
    plusGrand.Terminer();
    schema::EcrireReglage(base, std::string(CleFinVisite), std::to_string(fin));
    transaction.Valider();
}

std::optional<std::string> Suivi::NoterSi(std::string_view numero, std::string_view attendue, std::string_view saisie) {
    const std::string note = NoteAEnregistrer(saisie);
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    Instruction actuelle(base, "SELECT note FROM offre WHERE numero = ?1 UNION ALL "
                               "SELECT note FROM candidature WHERE numero = ?1 AND offre IS NULL");
    if (!actuelle.Lier(1, NumeroNormalise(numero)).Suivante())
        throw OffreAbsente(chemin_, numero);
    const std::string enregistree = TexteLisible(actuelle.Texte(0));
    actuelle.Terminer();
    if (enregistree == note) return std::nullopt;
    if (enregistree != attendue) return enregistree;
    EcrireNote(base, numero, note);
    transaction.Valider();
    return std::nullopt;
}

}  // namespace velmora
