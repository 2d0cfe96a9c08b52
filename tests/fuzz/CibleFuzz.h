#pragma once

// Each fuzz target is a function of one input, shared by its libFuzzer entry
// point and by the regression test that replays the inputs it once failed on.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::fuzz {

void PageDeDetail(std::string_view entree);
void PageDeResultats(std::string_view entree);
void FluxUTF8(std::string_view entree);
void DescriptifJSON(std::string_view entree);
void Salaire(std::string_view entree);
void EnteteDuSuivi(std::string_view entree);
void Courriel(std::string_view entree);

}  // namespace velmora::fuzz
