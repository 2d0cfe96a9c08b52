#pragma once

// SHA-256 (FIPS 180-4): the fingerprint that shows a proof kept in the suivi
// is byte for byte the file that was sent.
#include <string>
#include <string_view>

namespace velmora {

// 64 lowercase hexadecimal digits.
std::string EmpreinteSHA256(std::string_view octets);

}  // namespace velmora
