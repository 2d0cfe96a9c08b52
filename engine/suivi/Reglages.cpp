// The person's exclusions and the watch's settings, kept in the file.
#include <algorithm>

#include "Interne.h"
#include "SchemaSuivi.h"
#include "Texte.h"

namespace velmora {

using namespace interne;

namespace {

// Settings written together: all of them, or none.
void EcrireReglages(BaseSQLite& base, std::initializer_list<std::pair<const char*, std::string>> reglages) {
    Transaction transaction(base);
    for (const auto& [cle, valeur] : reglages) schema::EcrireReglage(base, cle, valeur);
    transaction.Valider();
}

// "controle_recu" alone decides whether there is a control: absent or empty, the other four
// settings are ignored. When it is set, a missing one among them reads as empty text.
std::optional<Suivi::Controle> LireControle(BaseSQLite& base) {
    const std::optional<std::string> recu = schema::LireReglage(base, "controle_recu");
    if (!recu || recu->empty()) return std::nullopt;
    return Suivi::Controle{*recu, schema::LireReglage(base, "controle_du").value_or(""),
                           schema::LireReglage(base, "controle_au").value_or(""), schema::LireReglage(base, "controle_reponse").value_or(""),
                           schema::LireReglage(base, "controle_dossier").value_or("")};
}

}  // namespace

// A stored kind that GenreNomme does not recognise is given as Mot, so the exclusion still appears
// in the list instead of vanishing.
std::vector<Exclusion> Suivi::Exclusions() {
    std::vector<Exclusion> exclusions;
    Instruction lignes(etat_->base, "SELECT genre, valeur FROM exclusion ORDER BY id");
    while (lignes.Suivante())
        exclusions.push_back({GenreNomme(lignes.Texte(0)).value_or(GenreExclusion::Mot), lignes.Texte(1)});
    return exclusions;
}

void Suivi::Exclure(const Exclusion& exclusion) { ChangerExclusions({exclusion}, {}); }

// Additions are checked in full before the transaction opens, then written before the removals. A
// value removed in the same call therefore also deletes an addition that has the same key. A
// removal that matches nothing throws, and the additions are dropped with it.
void Suivi::ChangerExclusions(const std::vector<Exclusion>& ajoutees, const std::vector<std::string>& retirees) {
    struct Ajout {
        std::string_view genre;
        std::string valeur, cle;
    };
    std::vector<Ajout> ajouts;
    for (const Exclusion& exclusion : ajoutees) {
        if (!EstUTF8Valide(exclusion.valeur))
            throw ErreurGenerale("L'exclusion n'est pas du texte UTF-8 valide : rien n'a été changé.", GenreErreur::Saisie);
        std::string valeur = RetirerCaracteresDeControle(Rogner(exclusion.valeur));
        // The key, not the text shown, is what removals match on. It is also what decides
        // emptiness: a value that leaves nothing in its key is refused.
        std::string cle = CleSansCasseNiAccentsNiEspaces(valeur);
        if (cle.empty())
            throw ErreurGenerale("L'exclusion est vide : dites quel employeur ou quels mots masquer. Rien n'a été changé.",
                                 GenreErreur::Saisie);
        ajouts.push_back({NomDuGenre(exclusion.genre), std::move(valeur), std::move(cle)});
    }
    // All of them, or none.
    Transaction transaction(etat_->base);
    // An exclusion that conflicts with one already kept is passed over without an error: the old
    // row keeps its wording and its date.
    Instruction ajouter(etat_->base, "INSERT INTO exclusion (genre, valeur, cle, creeeLe) VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING");
    for (const Ajout& a : ajouts) ajouter.Lier(1, a.genre).Lier(2, a.valeur).Lier(3, a.cle).Lier(4, Maintenant()).Executer();
    // The kind is not part of the test, so one removal deletes the exclusions of every kind that
    // share this key.
    Instruction retirer(etat_->base, "DELETE FROM exclusion WHERE cle = ?1");
    for (const std::string& valeur : retirees)
        if (retirer.Lier(1, CleSansCasseNiAccentsNiEspaces(Rogner(valeur))).Executer() == 0)
            throw ErreurGenerale("Le suivi " + Guillemets(chemin_) + " n'a pas d'exclusion « " + Rogner(valeur) + " » : rien n'a été changé.",
                                 GenreErreur::Saisie);
    transaction.Valider();
}

void Suivi::RetirerExclusion(std::string_view valeur) {
    ChangerExclusions({}, {std::string(valeur)});
}

// Reads leniently: a missing, unreadable or out-of-range number ends as a usable value rather than
// an error, so a damaged setting does not block the watch. Nothing is written back.
ReglagesVeille Suivi::Veille() {
    ReglagesVeille r;
    BaseSQLite& base = etat_->base;
    auto entier = [&](const char* cle, int defaut) {
        const std::optional<std::string> valeur = schema::LireReglage(base, cle);
        try {
            // stoi throws both on text without a leading number and on one too large for an int;
            // either gives the default, as does a missing setting.
            return valeur ? std::stoi(*valeur) : defaut;
        } catch (const std::exception&) {
            return defaut;  // written by hand or by another program: the default, and nothing lost
        }
    };
    // Only 1 turns the watch on, while any number but 0 keeps the reminders on below. Without
    // settings, the watch is therefore off and the reminders on.
    r.active = entier("veille_active", 0) == 1;
    const int heures = entier("veille_intervalle_heures", 4);
    // Only 2, 4, 8 and 24 hours are accepted; a stored 6 becomes 4.
    r.intervalle = std::chrono::hours(heures == 2 || heures == 8 || heures == 24 ? heures : 4);
    // Brought back within bounds rather than replaced by the default: a stored 30 gives 24, not 8.
    r.heureDebut = std::clamp(entier("veille_heure_debut", 8), 0, 24);
    r.heureFin = std::clamp(entier("veille_heure_fin", 20), 0, 24);
    r.relancesDites = schema::LireReglage(base, "veille_relances_dites").value_or("");
    r.rappels = entier("veille_rappels", 1) != 0;
    r.semaineDite = schema::LireReglage(base, "veille_semaine_dite").value_or("");
    r.moisDit = schema::LireReglage(base, "veille_mois_dit").value_or("");
    // Each day is bounded on its own and their order is not checked: with the defaults, 28 and 15,
    // the start is greater than the end. Code that uses them must not assume otherwise.
    r.actualisationDebut = std::clamp(entier("actualisation_debut", 28), 1, 31);
    r.actualisationFin = std::clamp(entier("actualisation_fin", 15), 1, 31);
    r.actualisationDite = schema::LireReglage(base, "veille_actualisation_dite").value_or("");
    r.actualisationFaite = schema::LireReglage(base, "actualisation_faite").value_or("");
    r.controleDit = schema::LireReglage(base, "veille_controle_dit").value_or("");
    if (const std::optional<Controle> controle = LireControle(base)) {
        r.controleRecu = controle->recu;
        r.controleReponse = controle->reponse;
    }
    // Without a recorded round, dernierTour keeps the value it had in a new ReglagesVeille.
    if (const std::optional<std::string> dernier = schema::LireReglage(base, "veille_dernier_tour"))
        r.dernierTour = MomentDuFichier(*dernier);
    return r;
}

// Writes only these five settings. The reminders already given, the last round and the control
// have their own methods, so saving settings read earlier does not overwrite what was noted since.
void Suivi::DefinirVeille(const ReglagesVeille& r) {
    EcrireReglages(etat_->base, {{"veille_active", r.active ? "1" : "0"},
                                 {"veille_intervalle_heures", std::to_string(r.intervalle.count())},
                                 {"veille_heure_debut", std::to_string(r.heureDebut)},
                                 {"veille_heure_fin", std::to_string(r.heureFin)},
                                 {"veille_rappels", r.rappels ? "1" : "0"}});
}

void Suivi::NoterTourDeVeille(std::chrono::system_clock::time_point debut) {
    EcrireReglages(etat_->base, {{"veille_dernier_tour", Horodatage(debut)}});
}

void Suivi::NoterRappel(Rappel rappel, std::string_view quand) {
    // These keys must stay the ones Veille reads. The last one takes every kind not named above
    // it, so a kind added to Rappel needs its own branch or it would be noted as the control's.
    const char* cle = rappel == Rappel::Relances        ? "veille_relances_dites"
                      : rappel == Rappel::Semaine       ? "veille_semaine_dite"
                      : rappel == Rappel::Journal       ? "veille_mois_dit"
                      : rappel == Rappel::Actualisation ? "veille_actualisation_dite"
                                                        : "veille_controle_dit";
    EcrireReglages(etat_->base, {{cle, std::string(quand)}});
}

void Suivi::NoterActualisationFaite(std::string_view mois) { EcrireReglages(etat_->base, {{"actualisation_faite", std::string(mois)}}); }

void Suivi::DefinirJoursDActualisation(int debut, int fin) {
    // Refused here, whereas Veille clamps what it reads: a wrong entry is reported to the person,
    // a wrong stored value is only corrected. The start may come after the end.
    if (debut < 1 || debut > 31 || fin < 1 || fin > 31)
        throw ErreurGenerale("Les jours de l'actualisation vont de 1 à 31.", GenreErreur::Saisie);
    EcrireReglages(etat_->base, {{"actualisation_debut", std::to_string(debut)}, {"actualisation_fin", std::to_string(fin)}});
}

std::optional<Suivi::Controle> Suivi::ControleRecu() { return LireControle(etat_->base); }

// Replaces all five settings together, so nothing of an earlier control, such as its answer or its
// file's digest, remains beside the new one. An empty `recu` makes LireControle report no control.
void Suivi::RecevoirControle(const Controle& c) {
    EcrireReglages(etat_->base, {{"controle_recu", c.recu}, {"controle_du", c.du}, {"controle_au", c.au}, {"controle_reponse", c.reponse},
                                 {"controle_dossier", c.dossier}});
}

// Changes this one setting without checking that a control was received; until "controle_recu" is
// set, ControleRecu still gives nothing. The same holds for the answer below.
void Suivi::NoterDossierDuControle(std::string_view sha256) { EcrireReglages(etat_->base, {{"controle_dossier", std::string(sha256)}}); }

void Suivi::NoterReponseAuControle(std::string_view jour) { EcrireReglages(etat_->base, {{"controle_reponse", std::string(jour)}}); }

}  // namespace velmora
