#pragma once

// A run and its report: the search the form asks for, its progress on the
// status line, its end in the report and the table; the copy and the
// exports of what it found; the saved searches made from the form. No widget
// of its own: it speaks to the panels it is given.
#include <QObject>

#include <optional>

#include "Dialogues.h"
#include "Export.h"
#include "Tournee.h"
#include "UScrapingVelmora.h"

class ActionsDesCommandes;
class BarreEtat;
class FormulaireRecherche;
class OngletOffres;
class PanneauRapport;
class PresentateurOffres;
class Scene;
class SessionRecherche;
class VeilleSuivi;

class PresentateurTournee : public QObject {
    Q_OBJECT

public:
    struct Panneaux {
        FormulaireRecherche& formulaire;
        OngletOffres& onglet;
        PanneauRapport& rapport;
        BarreEtat& etat;
    };
    PresentateurTournee(SessionRecherche& session, VeilleSuivi& veille, const ActionsDesCommandes& actions,
                        DialoguesFenetre& dialogues, Panneaux panneaux, PresentateurOffres& offres, Scene& scene,
                        QObject* parent = nullptr);

    void Rechercher();
    // Échap closes the commune list first; with none open, it stops the run.
    void Annuler();
    void AfficherOffre();
    // The report; with a suivi and the offers in front, the rows they show, as a spreadsheet takes a paste.
    void Copier();
    // The report as text, or the offers the table shows as CSV or JSON; `genre` is the kind proposed.
    void Exporter(GenreExport genre);
    DialoguesExport PourExporter() const;
    // "Enregistrer la recherche…" under a name (`propose`, else the job, proposed); "Supprimer".
    void EnregistrerRecherche(const QString& propose);
    void SupprimerRecherche(const QString& nom);

private:
    std::optional<velmora::CriteresRecherche> Criteres();
    void Demarree(bool afficherLesOffres);
    void Avancee(const velmora::Progression& progression, const std::optional<velmora::Offre>& offreLue);
    void Terminee(const velmora::IssueTournee& issue);
    void AfficherResultat(const velmora::IssueTournee& issue);
    // While a run goes on: its commands off, Annuler on, the wait cursor.
    void DefinirOccupe(bool occupe);
    void Etat(const QString& texte);

    SessionRecherche& session_;
    VeilleSuivi& veille_;
    const ActionsDesCommandes& actions_;
    DialoguesFenetre& dialogues_;
    Panneaux p_;
    PresentateurOffres& offres_;
    Scene& scene_;
};
