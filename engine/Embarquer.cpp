// Build tool: writes a C++ source that holds a file's bytes in the program's
// read-only data, and a function returning them. One literal, written as
// pieces that GCC and clang (the compilers that build Velmora, MinGW's too)
// join whatever their length: nothing is copied at run time, and only the
// pages a look-up reads are ever loaded.
// Usage: velmora-embarquer ENTREE SORTIE
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage : velmora-embarquer ENTREE SORTIE\n";
        return 2;
    }
    std::ifstream entree(argv[1], std::ios::binary);
    std::string octets{std::istreambuf_iterator<char>(entree), std::istreambuf_iterator<char>()};
    if (!entree.good() && !entree.eof()) return 1;
    std::ofstream sortie(argv[2], std::ios::binary);
    sortie << "// Generated from " << argv[1] << "; do not edit.\n"
           << "#include \"DonneesCommunes.h\"\n\nnamespace {\n"
           << "constexpr char Donnees[] =\n";
    constexpr size_t taille = 4000;
    for (size_t debut = 0; debut < octets.size(); debut += taille) {
        const size_t fin = std::min(octets.size(), debut + taille);
        sortie << "\"";
        for (size_t i = debut; i < fin; ++i) {
            auto c = static_cast<unsigned char>(octets[i]);
            if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7F) {
                const char* chiffres = "01234567";
                sortie << '\\' << chiffres[c >> 6] << chiffres[(c >> 3) & 7] << chiffres[c & 7];
            } else {
                sortie << static_cast<char>(c);
            }
        }
        sortie << "\"\n";
    }
    sortie << "    \"\";\n}  // namespace\n\nstd::string_view velmora::DonneesCommunes() { return {Donnees, sizeof Donnees - 1}; }\n";
    return sortie ? 0 : 1;
}
