#pragma once

// How the window's panels speak to the session: what the person asks of an
// offer goes to the session by offer number, what the suivi says comes back
// to the panel. The window assembles itself with these.
class OngletOffres;
class PanneauRecherches;
class SessionRecherche;

void RelierOffres(OngletOffres& onglet, SessionRecherche& session);
void RelierRecherches(PanneauRecherches& panneau, SessionRecherche& session);
