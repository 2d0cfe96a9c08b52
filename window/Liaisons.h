#pragma once

// How the window's panels speak to the session: what the person asks of an
// offer goes to the session by offer number, what the suivi says comes back
// to the panel. The window assembles itself with these.
class GestionCandidatures;
class OngletOffres;
class PanneauRecherches;
class SessionRecherche;

// Marking one offer "Candidature" opens its application's form.
void RelierOffres(OngletOffres& onglet, SessionRecherche& session, GestionCandidatures& candidatures);
void RelierRecherches(PanneauRecherches& panneau, SessionRecherche& session);
