#pragma once

// A suivi's offers as one line each, newest first: "V1A candidature CV envoyé disparue".
#include <string>
#include <vector>

#include "Suivi.h"

inline std::vector<std::string> LignesDesOffres(velmora::Suivi& suivi) {
    std::vector<std::string> lignes;
    for (const velmora::OffreSuivie& o : suivi.Offres())
        lignes.push_back(o.offre.identifiant + " " + std::string(velmora::NomDuStatut(o.suivi.statut)) + " " + o.suivi.note +
                         (o.suivi.nouvelle ? " nouvelle" : "") + (o.suivi.disparueLe.empty() ? "" : " disparue"));
    return lignes;
}
