/*
 * Hands the fuzzer's raw bytes to the Courriel target as a view.
 */
#include "CibleFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    velmora::fuzz::Courriel({reinterpret_cast<const char*>(donnees), taille});
    return 0;
}
