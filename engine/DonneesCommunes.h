#pragma once

#include <string_view>

namespace velmora {

// The commune list data/communes.tsv, built into the engine at compile time.
std::string_view DonneesCommunes();

}  // namespace velmora
