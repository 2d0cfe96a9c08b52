#pragma once

// What the export units share; not for their callers.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Candidatures.h"

namespace velmora {

// One CSV line of these cells, each quoted as it must be (and a formula's
// first sign escaped), ended by CRLF, appended to `csv`.
void LigneCSV(std::string& csv, const std::vector<std::string>& cellules, char separateur = ';');
// An application as JSON: an offer's, or one without an offer of the suivi.
nlohmann::ordered_json CandidatureEnJSON(const FicheCandidature& c);

}  // namespace velmora
