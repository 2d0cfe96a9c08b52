#pragma once

// The suivi's life in the window: created, opened, copied, repaired, closed;
// reopened at the next start where the person left it; its errors offered
// the one thing that mends them; the notes it has not taken yet settled
// before it or the window closes. No widget of its own.
#include <QObject>
#include <QString>

#include <vector>

#include "Erreur.h"
#include "Scene.h"
#include "Suivi.h"

class ActionsDesCommandes;
class BarreEtat;
struct DialoguesFenetre;
class FormulaireRecherche;
class GestionCandidatures;
class OngletOffres;
class PresentateurOffres;
class Scene;
class SessionRecherche;
class VeilleSuivi;

class PresentateurSuivi : public QObject {
    Q_OBJECT

public:
    struct Panneaux {
        FormulaireRecherche& formulaire;
        OngletOffres& onglet;
        BarreEtat& etat;
    };
    PresentateurSuivi(SessionRecherche& session, VeilleSuivi& veille, const ActionsDesCommandes& actions,
                      DialoguesFenetre& dialogues, Panneaux panneaux, PresentateurOffres& offres, GestionCandidatures& candidatures,
                      Scene& scene, QObject* parent = nullptr);

    // An existing file is never emptied (it may be someone's job hunt): opened if the person says so, else another name.
    void Nouveau();
    void Ouvrir();
    void Ouvrir(const QString& chemin, bool creer);
    // A complete copy of the open suivi, which becomes the open one: what a file removed while open is saved by.
    void EnregistrerSous();
    // A damaged suivi is read, never written: what still reads goes into a new file, which is then opened.
    void Reparer();
    void Fermer();
    void Veille();
    // Back where the person left (at start, without a file named): the last
    // suivi they kept open, the form filled with its latest search, the last
    // view; on its new offers when it has some. Nothing without a suivi.
    void Reprendre();
    // What the window offers for an error comes from what is to be done about it, never from its words.
    void DireErreur(const QString& message, velmora::GenreErreur genre);
    // True once no note waits for the file, or the person gave them up; false to stay.
    bool NotesEnAttenteReglees();
    // The window asked to close: `quitter` from "Quitter" (for good).
    Fermeture FermetureDemandee(bool quitter);

private:
    void Change(const QString& chemin);
    void Reprise(const std::vector<velmora::RechercheSuivie>& recherches);

    SessionRecherche& session_;
    VeilleSuivi& veille_;
    const ActionsDesCommandes& actions_;
    DialoguesFenetre& dialogues_;
    Panneaux p_;
    PresentateurOffres& offres_;
    GestionCandidatures& candidatures_;
    Scene& scene_;
    bool formulaireARemplir_ = false;  // a suivi opened before any search: the form takes its latest search
    bool reprise_ = false;             // the suivi opened by Reprendre(): its searches fill the form once read
};
