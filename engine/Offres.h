#pragma once

// Offers as data: one record per offer, read from the results list and the
// description JSON, and their exports for spreadsheets and programs.
#include <string>
#include <string_view>
#include <vector>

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
