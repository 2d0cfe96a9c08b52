#pragma once

// Offers as data: one record per offer, read from the results list and the
// description JSON, and their exports for spreadsheets and programs.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Erreur.h"

namespace velmora {

// One offer of a run. A field the pages do not give is empty.
struct Offre {
    std::string identifiant;
    std::string adresse;         // its detail page
    std::string intitule;
    std::string entreprise;
    std::string lieu;
    std::string contrat;
    std::string tempsDeTravail;
    std::string salaire;
    std::string publiee;         // "Publié aujourd'hui", as the results list says it
    std::string actualisee;      // "23 octobre 2026"
    std::string experience;
    std::string texte;           // as the report shows it
    std::string erreur;          // the error's message when the offer failed
    GenreErreur genreErreur = GenreErreur::Interne;  // and its kind
};

// What the person makes of an offer, in the tracking file. The names are
// those the command line takes and the files hold.
enum class Statut { ALire, Lue, Interessante, Candidature, Ecartee };

// Every status, in the order of a job hunt.
std::span<const Statut> TousLesStatuts();
// "a-lire", "lue", "interessante", "candidature", "ecartee".
std::string_view NomDuStatut(Statut statut);
// "À lire", "Lue", "Intéressante", "Candidature", "Écartée".
std::string_view LibelleDuStatut(Statut statut);
// The status of that name; nullopt for any other text.
std::optional<Statut> StatutNomme(std::string_view nom);
// "a-lire, lue, interessante, candidature, ecartee"
std::string ListeDesStatuts();

struct FicheCandidature;

// What a tracking file knows of an offer beside a run's record of it.
struct SuiviOffre {
    bool nouvelle = false;        // new for the person: arrived since their previous visit, not opened nor marked seen
    Statut statut = Statut::ALire;
    std::string statutLe;         // local date the status was set, "" for the default
    std::string vueLe;            // local date first seen, "2026-12-16"
    std::string lueLe;            // local date its texts were last read (what "il y a 3 jours" counts from)
    std::string disparueLe;       // local date it left a search that listed it; "" while listed
    std::string note;
    std::string doublonDe;        // the number of an earlier offer with the same title, company and place
    std::shared_ptr<const FicheCandidature> candidature;  // the application to it, if any
};

// What a results-list item says of its offer.
struct ResumeOffre {
    std::string identifiant;
    std::string intitule;
    std::string entreprise;
    std::string lieu;
    std::string contrat;
    std::string tempsDeTravail;
    std::string publiee;
};

// The items of a results page (<li data-id-offre="…">), in page order; a
// missing part is empty. Linear in the page's size, whatever the page holds.
std::vector<ResumeOffre> ExtraireResumes(std::string_view HTML);

// Copies a summary's fields into an offer.
void AppliquerResume(const ResumeOffre& resume, Offre& offre);

// The description JSON's fields, over those already in `offre` when present.
void AppliquerDescriptif(std::string_view JSON, Offre& offre);

}  // namespace velmora
