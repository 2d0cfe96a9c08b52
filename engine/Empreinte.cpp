/*
 * Computes SHA-256 over bytes that arrive in pieces of any size. Ajouter tops up a waiting partial
 * block, hashes the whole blocks straight from the caller's memory and keeps the remainder; Finir
 * pads that remainder and writes the state as hexadecimal. Both go through Blocs, which picks the
 * processor's instructions or the portable rounds at run time, from a flag shared by the whole
 * program. The two paths must give the same state for the same blocks.
 */
#include "Empreinte.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace velmora {

namespace {

constexpr std::array<uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be,
    0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
    0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85,
    0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3,
    0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
    0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr uint32_t Rotation(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the state.
void Bloc(std::array<uint32_t, 8>& h, const unsigned char* bloc) {
    // The first 16 words are the block read big-endian, whatever the machine's own order; the
    // other 48 are derived from them.
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{bloc[4 * i]} << 24 | uint32_t{bloc[4 * i + 1]} << 16 | uint32_t{bloc[4 * i + 2]} << 8 | uint32_t{bloc[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotation(w[i - 15], 7) ^ Rotation(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotation(w[i - 2], 17) ^ Rotation(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // Working copies: `h` must keep its old values for the final addition. The eighth is called k
    // because h is the state itself.
    auto [a, b, c, d, e, f, g, k] = h;
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = k + (Rotation(e, 6) ^ Rotation(e, 11) ^ Rotation(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        const uint32_t t2 = (Rotation(a, 2) ^ Rotation(a, 13) ^ Rotation(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's value before that neighbour is
        // overwritten, and e needs the old d.
        k = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    const std::array<uint32_t, 8> fin = {a, b, c, d, e, f, g, k};
    for (int i = 0; i < 8; ++i) h[i] += fin[i];
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_SHA_NI 1
// The same rounds with the processor's SHA extensions (Intel SHA-NI, in every
// x86-64 processor since 2017): several times faster, which is most of the time a
// dossier of scanned pieces takes, each piece being checked as it is read.
// Four rounds a step; the message schedule in four registers that turn.
__attribute__((target("sha,sse4.1,ssse3"))) void BlocsSHANI(std::array<uint32_t, 8>& h, const unsigned char* donnees, size_t blocs) {
    // Reverses the bytes inside each 32-bit word, since the message is big-endian and x86 loads
    // little-endian.
    const __m128i ordre = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
    __m128i etat1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
    // The SHA instructions want the eight words split as ABEF and CDGH, not ABCD and EFGH; the
    // shuffles after the loop undo this.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);
    etat1 = _mm_shuffle_epi32(etat1, 0x1B);
    __m128i etat0 = _mm_alignr_epi8(tmp, etat1, 8);  // ABEF
    etat1 = _mm_blend_epi16(etat1, tmp, 0xF0);       // CDGH
    for (size_t b = 0; b < blocs; ++b, donnees += 64) {
        const __m128i abef = etat0, cdgh = etat1;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(donnees + 16 * i)), ordre);
        for (int g = 0; g < 16; ++g) {
            __m128i& courant = m[g % 4];
            __m128i msg = _mm_add_epi32(courant, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&K[4 * g])));
            // Each instruction does two rounds with the low two words of `msg` and returns the new
            // ABEF, while the old ABEF serves as the new CDGH. Swapping the arguments on the
            // second call therefore puts both registers back in their roles after four rounds.
            etat1 = _mm_sha256rnds2_epu32(etat1, etat0, msg);
            if (g >= 3 && g <= 14) {  // the next words of the schedule
                __m128i& suivant = m[(g + 1) % 4];
                // Adds the words seven places back: at g = 3, w[9] to w[12], for the new w[16] to
                // w[19]. `suivant` already had its msg1 half two steps earlier.
                suivant = _mm_add_epi32(suivant, _mm_alignr_epi8(courant, m[(g + 3) % 4], 4));
                suivant = _mm_sha256msg2_epu32(suivant, courant);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            etat0 = _mm_sha256rnds2_epu32(etat0, etat1, msg);
            // Must come after the step above, which still reads this register's plain words before
            // msg1 replaces them.
            if (g >= 1 && g <= 12) m[(g + 3) % 4] = _mm_sha256msg1_epu32(m[(g + 3) % 4], courant);
        }
        etat0 = _mm_add_epi32(etat0, abef);
        etat1 = _mm_add_epi32(etat1, cdgh);
    }
    tmp = _mm_shuffle_epi32(etat0, 0x1B);
    etat1 = _mm_shuffle_epi32(etat1, 0xB1);
    etat0 = _mm_blend_epi16(tmp, etat1, 0xF0);
    etat1 = _mm_alignr_epi8(etat1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), etat0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), etat1);
}

// Asked of the processor itself (CPUID): not every compiler knows "sha" in __builtin_cpu_supports.
bool ProcesseurSHA() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The three features tested are those named in BlocsSHANI's target attribute; running it
    // without them would be an illegal instruction.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3)) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 29));  // EBX bit 29: the SHA extensions
}

bool& InstructionsSHA() {
    // Asked once, then kept; returned by reference so that UtiliserInstructionsSHA can change it.
    static bool oui = ProcesseurSHA();
    return oui;
}
#endif

void Blocs(std::array<uint32_t, 8>& h, const unsigned char* donnees, size_t blocs) {
#ifdef VELMORA_SHA_NI
    if (InstructionsSHA()) return BlocsSHANI(h, donnees, blocs);
#endif
    for (size_t i = 0; i < blocs; ++i) Bloc(h, donnees + 64 * i);
}

}  // namespace

namespace interne {
bool UtiliserInstructionsSHA(bool oui) {
#ifdef VELMORA_SHA_NI
    // Recorded on the first call, before the flag is ever changed, so that true can restore the
    // instructions after false but never turn them on where the processor lacks them.
    static const bool disponibles = InstructionsSHA();
    const bool avant = InstructionsSHA();
    InstructionsSHA() = oui && disponibles;
    return avant;
#else
    (void)oui;
    return false;
#endif
}
}  // namespace interne

void CalculSHA256::Ajouter(std::string_view octets) {
    total_ += octets.size();
    const auto* donnees = reinterpret_cast<const unsigned char*>(octets.data());
    size_t taille = octets.size();
    if (enAttente_ > 0) {
        // With 50 bytes waiting and 100 arriving, 14 complete the block; of the 86 left, 64 are
        // hashed directly and 22 wait.
        const size_t pris = std::min(taille, attente_.size() - enAttente_);
        std::memcpy(attente_.data() + enAttente_, donnees, pris);
        enAttente_ += pris, donnees += pris, taille -= pris;
        if (enAttente_ < attente_.size()) return;
        Blocs(etat_, attente_.data(), 1);
        enAttente_ = 0;
    }
    Blocs(etat_, donnees, taille / 64);
    enAttente_ = taille % 64;
    std::memcpy(attente_.data(), donnees + taille - enAttente_, enAttente_);
}

std::string CalculSHA256::Finir() {
    // The rest, the 0x80 byte, zeros, and the length in bits on the last 8 bytes.
    std::array<unsigned char, 128> fin{};
    std::memcpy(fin.data(), attente_.data(), enAttente_);
    fin[enAttente_] = 0x80;
    // The 0x80 byte and the 8-byte length need 9 bytes: 55 waiting bytes still fit in one block,
    // 56 take two.
    const size_t taille = enAttente_ < 56 ? 64 : 128;
    const uint64_t bits = total_ * 8;
    for (int i = 0; i < 8; ++i) fin[taille - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    // This changes the state for good, so nothing may be added and Finir may not be called again
    // afterwards.
    Blocs(etat_, fin.data(), taille / 64);
    static constexpr char Chiffres[] = "0123456789abcdef";
    std::string hex;
    for (uint32_t mot : etat_)
        for (int decalage = 28; decalage >= 0; decalage -= 4) hex += Chiffres[(mot >> decalage) & 0xf];
    return hex;
}

std::string EmpreinteSHA256(std::string_view octets) {
    CalculSHA256 calcul;
    calcul.Ajouter(octets);
    return calcul.Finir();
}

}  // namespace velmora
