/*
 * Streams a ZIP archive front to back, so the sink never has to seek. Each entry's content goes
 * through Contenu twice: once to get its size and CRC for the local header, once to copy it out.
 * While entries are sent, their directory records build up in memory and follow the last one, then
 * the end record. A failure can come after bytes have reached the sink, so the caller must discard
 * what it received when an exception is raised.
 */
#include "Archive.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>

#include "Erreur.h"

namespace velmora {

namespace {

// One entry per byte value, built at compile time with the reflected polynomial, which is why the
// shifts go right and the low bit is tested.
constexpr std::array<uint32_t, 256> TableCrc = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Builds a record field by field: the order of the chained calls is the order of the bytes. Deux
// keeps only the low 16 bits of its value, so callers check ranges first.
class Octets {
public:
    Octets& Deux(uint32_t v) { return Ajouter(v, 2); }
    Octets& Quatre(uint32_t v) { return Ajouter(v, 4); }
    Octets& Texte(std::string_view t) {
        texte_ += t;
        return *this;
    }
    const std::string& Lus() const { return texte_; }

private:
    Octets& Ajouter(uint32_t v, int n) {  // little-endian
        for (int i = 0; i < n; ++i) texte_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    std::string texte_;
};

// MS-DOS's date of `jour` ("2026-12-18"), at noon: what ZIP keeps for each file.
std::pair<uint16_t, uint16_t> DateDOS(std::string_view jour) {
    // These defaults stand when the text is too short, and from_chars leaves a value untouched
    // when it finds no digits.
    int a = 1980, m = 1, j = 1;
    if (jour.size() >= 10) {
        std::from_chars(jour.data(), jour.data() + 4, a);
        std::from_chars(jour.data() + 5, jour.data() + 7, m);
        std::from_chars(jour.data() + 8, jour.data() + 10, j);
    }
    if (a < 1980 || a > 2107) a = 1980;
    // The year has seven bits, hence 1980 to 2107. 2026-12-18 gives 46 << 9 | 12 << 5 | 18 =
    // 0x5D92.
    const auto date = static_cast<uint16_t>(((a - 1980) << 9) | (m << 5) | j);
    const auto heure = static_cast<uint16_t>(12 << 11);
    return {heure, date};
}

// The first character takes the lowest byte, so Quatre writes the four in reading order: P, K, 3,
// 4 is 0x04034B50.
constexpr uint32_t Signature(char a, char b, char c, char d) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24;
}

// A file's content handed on a megabyte at a time; raises when it cannot be read whole.
void LireParMorceaux(const std::filesystem::path& fichier, const SortieTexte& vers) {
    std::ifstream flux(fichier, std::ios::binary);
    std::string morceau(size_t{1} << 20, '\0');
    while (flux) {
        flux.read(morceau.data(), static_cast<std::streamsize>(morceau.size()));
        // The last read usually comes up short and fails the stream, yet its gcount bytes still
        // count. An empty file hands on nothing.
        if (flux.gcount() > 0) vers(std::string_view(morceau.data(), static_cast<size_t>(flux.gcount())));
    }
    // A file that could not be opened also ends here, since its stream fails without reaching the
    // end.
    if (!flux.eof())
        throw ErreurGenerale("Le fichier de travail " + TexteUTF8(fichier) + " n'a pas pu être relu : l'archive n'est pas faite.",
                             GenreErreur::Fichier);
}

// The content of `f`, from memory or from its file.
void Contenu(const FichierArchive& f, const SortieTexte& vers) {
    if (f.fichier.empty()) vers(f.contenu);
    else LireParMorceaux(f.fichier, vers);
}

}  // namespace

uint32_t Crc32(std::string_view octets, uint32_t depart) {
    // Inverting on entry and exit lets a result be passed back as `depart`: Crc32("b", Crc32("a"))
    // equals Crc32("ab").
    uint32_t c = ~depart;
    for (const char o : octets) c = TableCrc[(c ^ static_cast<unsigned char>(o)) & 0xFF] ^ (c >> 8);
    return ~c;
}

void EcrireArchiveZip(const std::vector<FichierArchive>& fichiers, std::string_view jour, const SortieTexte& sortie) {
    constexpr uint64_t Maximum = std::numeric_limits<uint32_t>::max();
    if (fichiers.size() > 0xFFFF) throw ErreurGenerale("L'archive aurait trop de fichiers (65 535 au plus).", GenreErreur::Fichier);
    const auto [heure, date] = DateDOS(jour);
    constexpr uint16_t Version = 20, NomsEnUTF8 = 0x0800, Stocke = 0;
    Octets central;
    uint64_t position = 0;
    for (const FichierArchive& f : fichiers) {
        // The size and the CRC come before the content: a file is read once for them, once to be copied.
        uint64_t octets = 0;
        uint32_t crc = 0;
        Contenu(f, [&](std::string_view morceau) {
            octets += morceau.size();
            crc = Crc32(morceau, crc);
        });
        // 30 is the local header's fixed length before the name. The sums are in 64 bits, so they
        // are tested before the casts below could truncate them.
        if (octets > Maximum || f.nom.size() > 0xFFFF || position + octets + 30 + f.nom.size() > Maximum)
            throw ErreurGenerale("L'archive dépasserait 4 Go, ce qu'une archive ZIP simple ne peut pas contenir.", GenreErreur::Fichier);
        const auto taille = static_cast<uint32_t>(octets);
        Octets local;
        local.Quatre(Signature('P', 'K', 3, 4)).Deux(Version).Deux(NomsEnUTF8).Deux(Stocke).Deux(heure).Deux(date);
        local.Quatre(crc).Quatre(taille).Quatre(taille).Deux(static_cast<uint32_t>(f.nom.size())).Deux(0).Texte(f.nom);
        sortie(local.Lus());
        uint64_t copies = 0;
        Contenu(f, [&](std::string_view morceau) {
            copies += morceau.size();
            sortie(morceau);
        });
        if (copies != octets)  // changed between the two readings: the entry would lie
            throw ErreurGenerale("Le fichier de travail " + TexteUTF8(f.fichier) + " a changé pendant l'écriture de l'archive : elle n'est pas faite.",
                                 GenreErreur::Reessayer);
        central.Quatre(Signature('P', 'K', 1, 2)).Deux(Version).Deux(Version).Deux(NomsEnUTF8).Deux(Stocke).Deux(heure).Deux(date);
        central.Quatre(crc).Quatre(taille).Quatre(taille).Deux(static_cast<uint32_t>(f.nom.size())).Deux(0).Deux(0).Deux(0).Deux(0);
        central.Quatre(0).Quatre(static_cast<uint32_t>(position)).Texte(f.nom);
        // Advanced only after the directory record has stored this entry's own offset. A first
        // file "a.txt" of 10 bytes puts the second header at 30 + 5 + 10 = 45.
        position += local.Lus().size() + octets;
    }
    if (position + central.Lus().size() > Maximum)
        throw ErreurGenerale("L'archive dépasserait 4 Go, ce qu'une archive ZIP simple ne peut pas contenir.", GenreErreur::Fichier);
    Octets fin;
    const auto nombre = static_cast<uint32_t>(fichiers.size());
    // The two zeros are disk numbers; the count appears twice, for this disk and for the whole
    // archive.
    fin.Quatre(Signature('P', 'K', 5, 6)).Deux(0).Deux(0).Deux(nombre).Deux(nombre);
    fin.Quatre(static_cast<uint32_t>(central.Lus().size())).Quatre(static_cast<uint32_t>(position)).Deux(0);
    sortie(central.Lus());
    sortie(fin.Lus());
}

}  // namespace velmora
