// One call of ExtrairePartieUtileDetail in a process of its own, on fresh
// memory: prints the call's time in milliseconds and the page faults it took.
// Usage: velmora_appel_froid PAGE.html IDENTIFIANT
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "UScrapingVelmora.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream fichier(argv[1], std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
    rusage avant{}, apres{};
    getrusage(RUSAGE_SELF, &avant);
    const auto debut = std::chrono::steady_clock::now();
    const std::string texte = velmora::ExtrairePartieUtileDetail(page, argv[2]);
    const auto fin = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &apres);
    std::printf("%.3f %ld %zu\n", std::chrono::duration<double, std::milli>(fin - debut).count(),
                apres.ru_minflt - avant.ru_minflt, texte.size());
    return 0;
}
