/*
 * Wires the panels, the session and the application forms together with Qt signals, and keeps no
 * state of its own. Requests leave a panel as signals and reach a slot of the session or of the
 * forms; results come back as signals of the session that the panel's slots display. Two links
 * pass through a lambda, one to choose the receiver and one to turn figures into a sentence. Each
 * function is meant to run once for a given set of objects, since connecting again would deliver
 * every signal twice.
 */
#include "Liaisons.h"

#include "GestionCandidatures.h"
#include "OngletOffres.h"
#include "PanneauRecherches.h"
#include "SessionRecherche.h"
#include "Textes.h"

void RelierOffres(OngletOffres& onglet, SessionRecherche& session, GestionCandidatures& candidatures) {
    // Candidature goes through the forms, which may ask for details or be cancelled; the other
    // statuses are written by the session at once. The session is the context object, so the link
    // ends with it, but `candidatures` is held by reference and must live as long as the signal
    // can come.
    QObject::connect(&onglet, &OngletOffres::StatutDemande, &session,
                     [&session, &candidatures](const std::vector<std::string>& numeros, velmora::Statut statut) {
                         if (statut == velmora::Statut::Candidature) return candidatures.Postuler(numeros);
                         session.Marquer(numeros, statut);
                     });
    QObject::connect(&onglet, &OngletOffres::EntretienDemande, &candidatures, &GestionCandidatures::EnregistrerEntretien);
    QObject::connect(&onglet, &OngletOffres::PiecesDemandees, &candidatures, &GestionCandidatures::Pieces);
    QObject::connect(&session, &SessionRecherche::RelancesComptees, &onglet, &OngletOffres::DefinirRelances);
    QObject::connect(&onglet, &OngletOffres::VuesDemandees, &session, &SessionRecherche::MarquerVues);
    QObject::connect(&onglet, &OngletOffres::ExclusionDemandee, &session, &SessionRecherche::Exclure);
    QObject::connect(&onglet, &OngletOffres::RetraitExclusionDemande, &session, &SessionRecherche::RetirerExclusion);
    QObject::connect(&onglet, &OngletOffres::NoteModifiee, &session, &SessionRecherche::Noter);
    QObject::connect(&onglet, &OngletOffres::TexteDemande, &session, &SessionRecherche::ChargerTexte);
    QObject::connect(&session, &SessionRecherche::SuivisChanges, &onglet, &OngletOffres::DefinirSuivis);
    QObject::connect(&session, &SessionRecherche::TexteCharge, &onglet, &OngletOffres::DefinirTexte);
    QObject::connect(&session, &SessionRecherche::NoteEnAttente, &onglet, &OngletOffres::NoteEnAttente);
    QObject::connect(&session, &SessionRecherche::NoteEnregistree, &onglet, &OngletOffres::NoteEnregistree);
    QObject::connect(&session, &SessionRecherche::NoteEnConflit, &onglet, &OngletOffres::NoteEnConflit);
    QObject::connect(&session, &SessionRecherche::ExclusionsChargees, &onglet, &OngletOffres::DefinirExclusions);
}

void RelierRecherches(PanneauRecherches& panneau, SessionRecherche& session) {
    QObject::connect(&panneau, &PanneauRecherches::LancementDemande, &session, &SessionRecherche::LancerRecherches);
    QObject::connect(&panneau, &PanneauRecherches::VuesDemandees, &session, &SessionRecherche::MarquerVuesDeLaRecherche);
    QObject::connect(&session, &SessionRecherche::RecherchesChargees, &panneau, &PanneauRecherches::Afficher);
    // The panel takes a ready sentence, so the wording stays in PhraseDeLaSemaine.
    QObject::connect(&session, &SessionRecherche::SemaineComptee, &panneau,
                     [&panneau](const velmora::SemaineJournal& s) { panneau.DefinirSemaine(PhraseDeLaSemaine(s)); });
}
