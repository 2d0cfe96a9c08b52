#pragma once

// SHA-256 (FIPS 180-4): the fingerprint that shows a proof kept in the suivi
// is byte for byte the file that was sent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// 64 lowercase hexadecimal digits.
std::string EmpreinteSHA256(std::string_view octets);

// The same over bytes given piece by piece (a piece read from the suivi a
// megabyte at a time): Ajouter as often as needed, then Finir once.
class CalculSHA256 {
public:
    void Ajouter(std::string_view octets);
    std::string Finir();

private:
    std::array<uint32_t, 8> etat_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> attente_{};  // a block not yet whole
    size_t enAttente_ = 0;
    uint64_t total_ = 0;
};

namespace interne {
// The processor's SHA instructions are used where it has them; a test turns
// them off to check the portable rounds too. Returns whether they were in use.
bool UtiliserInstructionsSHA(bool oui);
}  // namespace interne

}  // namespace velmora
