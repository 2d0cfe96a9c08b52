#pragma once

// velmora-cli's commands on a tracking file: suivi, exclusions, reparer.
#include <optional>
#include <string>
#include <vector>

#include "Commun.h"

struct ParametresSuivi {
    std::string fichier;
    bool lancer = false;
    std::vector<std::string> noms;  // --nom: the searches to run; all without
    std::string site{velmora::SiteBase};
    std::string format = "texte";
    bool offres = false;
    std::optional<velmora::Statut> statut;
    bool nouvelles = false;
    std::string texte;
    bool toutes = false;  // with the offers the person's exclusions hide
    Visite visite = Visite::SelonLaSortie;  // --vues, --non-vues
};

// The saved searches, or (--lancer) their runs, or (--offres) the offers of the file.
int CommandeSuivi(const ParametresSuivi& parametres);

// Adds and removes exclusions, then lists them ("employeur : …", "mot : …").
int CommandeExclusions(const std::string& fichier, const std::vector<std::string>& employeurs,
                       const std::vector<std::string>& mots, const std::vector<std::string>& retirees);

// A new suivi `sortie` from what the damaged `fichier` still lets read; says what was kept and lost.
int CommandeReparer(const std::string& fichier, const std::string& sortie);
