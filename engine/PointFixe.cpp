#include "PointFixe.h"

#include <array>
#include <cstdint>
#include <cctype>
#include <optional>
#include <vector>

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora::retours {

namespace {

bool EstChiffre(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return true;
    return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

int ValeurChiffre(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decodes "&#N;" starting at `pos` (which holds "&#"). Returns the position
// after the ";" and appends the character, or nullopt when the text up to
// the next ";" is not a number naming a Unicode scalar value.
std::optional<size_t> DecoderNumerique(std::string_view texte, size_t pos, std::string& sortie) {
    size_t i = pos + 2;
    bool hexadecimal = i < texte.size() && (texte[i] == 'x' || texte[i] == 'X' || texte[i] == '$');
    if (hexadecimal) ++i;
    size_t premierChiffre = i;
    char32_t code = 0;
    bool tropGrand = false;
    for (; i < texte.size() && EstChiffre(texte[i], hexadecimal); ++i) {
        code = code * (hexadecimal ? 16 : 10) + static_cast<char32_t>(ValeurChiffre(texte[i]));
        if (code > 0x10FFFF) {
            tropGrand = true;
            code = 0x110000;  // keeps the arithmetic bounded
        }
    }
    if (i == premierChiffre || i >= texte.size() || texte[i] != ';') return std::nullopt;
    if (tropGrand || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    AjouterUTF8(sortie, code);
    return i + 1;
}

// One left-to-right pass; decoded text is not decoded again.
std::string DecoderReferences(std::string_view texte) {
    static constexpr std::pair<std::string_view, char> nommees[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string sortie;
    sortie.reserve(texte.size());
    size_t i = 0;
    while (i < texte.size()) {
        size_t esperluette = texte.find('&', i);
        if (esperluette == std::string_view::npos) break;
        sortie.append(texte.substr(i, esperluette - i));
        i = esperluette + 1;
        std::string_view reste = texte.substr(esperluette);
        if (reste.starts_with("&#")) {
            if (auto apres = DecoderNumerique(texte, esperluette, sortie)) {
                i = *apres;
                continue;
            }
        } else {
            bool decode = false;
            for (const auto& [nom, caractere] : nommees) {
                if (reste.starts_with(nom)) {
                    sortie.push_back(caractere);
                    i = esperluette + nom.size();
                    decode = true;
                    break;
                }
            }
            if (decode) continue;
        }
        sortie.push_back('&');
    }
    sortie.append(texte.substr(std::min(i, texte.size())));
    return sortie;
}

// CR LF and lone CR become LF, then every LF becomes CR LF.
std::string NormaliserFinsDeLigne(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size() + texte.size() / 16);
    for (size_t i = 0; i < texte.size(); ++i) {
        char c = texte[i];
        if (c == '\r') {
            if (i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
            sortie.append(CRLF);
        } else if (c == '\n') {
            sortie.append(CRLF);
        } else {
            sortie.push_back(c);
        }
    }
    return sortie;
}

// The rewriting steps of one pass, in their order: six encoded line breaks
// (letter case ignored), the character references, three escaped line breaks.
constexpr std::array<std::string_view, 6> Encodes = {"&#13;&#10;", "&#13;", "&#10;", "&#xD;&#xA;", "&#xD;", "&#xA;"};
constexpr std::array<std::string_view, 3> Echappes = {R"(\r\n)", R"(\n)", R"(\r)"};
constexpr int EtapeReferences = static_cast<int>(Encodes.size());
constexpr int NombreEtapes = EtapeReferences + 1 + static_cast<int>(Echappes.size());

char Minuscule(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text as a doubly linked list of bytes, so that a rewrite costs the size
// of what it rewrites. Node 0 is the head, node 1 the tail.
class ListeDOctets {
public:
    explicit ListeDOctets(std::string_view texte) {
        // Rewrites only shrink the text, but each writes a few new nodes.
        noeuds_.reserve(texte.size() + texte.size() / 4 + 16);
        Ajouter('\0', 0);
        Ajouter('\0', 0);
        int32_t dernier = 0;
        for (char c : texte) {
            int32_t noeud = Ajouter(c, 0);
            Lier(dernier, noeud);
            dernier = noeud;
        }
        Lier(dernier, 1);
    }

    // Rewrites until a round of all steps rewrites nothing.
    void PointFixe() {
        // The first round looks everywhere; later ones only around what the
        // rounds before produced, since an occurrence made of bytes that were
        // all there and side by side one round earlier would have been
        // rewritten then.
        // Every occurrence starts with "&" or "\\".
        std::vector<int32_t> tous;
        for (int32_t n = noeuds_[0].suivant; n != 1; n = noeuds_[n].suivant)
            if (noeuds_[n].octet == '&' || noeuds_[n].octet == '\\') tous.push_back(n);
        std::array<size_t, NombreEtapes> lus{};  // per step, how much of the log it has seen
        bool premier = true;
        for (bool change = true; change; premier = false) {
            change = false;
            const size_t debutDuTour = journal_.size();
            for (int etape = 0; etape < NombreEtapes; ++etape) {
                const size_t debut = lus[etape];
                lus[etape] = journal_.size();
                change |= premier ? Appliquer(etape, tous, 0, tous.size())
                                  : Appliquer(etape, journal_, debut, lus[etape]);
            }
            NormaliserFinsDeLigneProduites(debutDuTour);
        }
    }

    std::string Texte() const {
        std::string texte;
        for (int32_t n = noeuds_[0].suivant; n != 1; n = noeuds_[n].suivant) texte.push_back(noeuds_[n].octet);
        return texte;
    }

private:
    int32_t Ajouter(char c, uint32_t cree) {
        noeuds_.push_back(Noeud{-1, -1, cree, 0, 0, c});
        return static_cast<int32_t>(noeuds_.size() - 1);
    }
    void Lier(int32_t a, int32_t b) {
        noeuds_[a].suivant = b;
        noeuds_[b].precedent = a;
    }
    bool Vivant(int32_t n) const { return n > 1 && noeuds_[n].suivant >= 0; }
    // A byte this invocation wrote is not part of the text it rewrites.
    bool Disponible(int32_t n) const { return n > 1 && noeuds_[n].cree != invocation_; }

    // Replaces the nodes from `debut` to `fin` by `sortie`, logging the new nodes.
    void Remplacer(int32_t debut, int32_t fin, std::string_view sortie) {
        int32_t avant = noeuds_[debut].precedent;
        int32_t apres = noeuds_[fin].suivant;
        for (int32_t n = debut;;) {
            int32_t suite = noeuds_[n].suivant;
            noeuds_[n].suivant = -1;
            if (n == fin) break;
            n = suite;
        }
        int32_t dernier = avant;
        for (char c : sortie) {
            int32_t noeud = Ajouter(c, invocation_);
            Lier(dernier, noeud);
            journal_.push_back(noeud);
            dernier = noeud;
        }
        Lier(dernier, apres);
    }

    // What a pass does to line ends, for the bytes this round wrote. Every
    // older line break is already a CR LF pair, and a rewrite never lands
    // between its two bytes, so a written CR or LF is a line break of its
    // own unless it is paired with a written LF or CR right beside it.
    void NormaliserFinsDeLigneProduites(size_t debut) {
        for (size_t i = debut; i < journal_.size(); ++i) {
            int32_t n = journal_[i];
            if (!Vivant(n)) continue;
            if (noeuds_[n].octet == '\r' && noeuds_[noeuds_[n].suivant].octet != '\n') {
                Inserer(n, noeuds_[n].suivant, '\n');
            } else if (noeuds_[n].octet == '\n' &&
                       (noeuds_[n].precedent <= 1 || noeuds_[noeuds_[n].precedent].octet != '\r')) {
                Inserer(noeuds_[n].precedent, n, '\r');
            }
        }
    }

    void Inserer(int32_t avant, int32_t apres, char c) {
        int32_t noeud = Ajouter(c, invocation_);
        Lier(avant, noeud);
        Lier(noeud, apres);
    }

    // The last node of `motif` read from `debut`, or -1.
    int32_t Lire(int32_t debut, std::string_view motif, bool sansCasse) const {
        int32_t n = debut;
        for (size_t i = 0; i < motif.size(); ++i) {
            if (!Disponible(n)) return -1;
            char c = noeuds_[n].octet;
            if (sansCasse ? Minuscule(c) != Minuscule(motif[i]) : c != motif[i]) return -1;
            if (i + 1 < motif.size()) n = noeuds_[n].suivant;
        }
        return n;
    }

    // The reference starting at the "&" of `debut`: its last node and what it decodes to.
    int32_t LireReference(int32_t debut, std::string& sortie) {
        static constexpr std::pair<std::string_view, char> nommees[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [nom, caractere] : nommees) {
            if (int32_t fin = Lire(debut, nom, false); fin >= 0) {
                sortie.assign(1, caractere);
                return fin;
            }
        }
        // "&#", then the characters a number may hold, up to and with a ";".
        std::string& numero = numero_;
        numero.clear();
        int32_t n = debut;
        for (; Disponible(n); n = noeuds_[n].suivant) {
            char c = noeuds_[n].octet;
            numero.push_back(c);
            if (c == ';' || !(std::isxdigit(static_cast<unsigned char>(c)) || c == '&' || c == '#' || c == 'x' ||
                              c == 'X' || c == '$') ||
                (c == '&' && numero.size() > 1))
                break;
        }
        if (numero.size() < 3 || numero[1] != '#' || numero.back() != ';') return -1;
        sortie.clear();
        auto apres = DecoderNumerique(numero, 0, sortie);
        return apres && *apres == numero.size() ? n : -1;
    }

    // Where an occurrence of step `etape` that holds node `q` may start.
    void Departs(int etape, int32_t q, std::vector<int32_t>& departs) {
        auto retenir = [&](int32_t n) {
            if (noeuds_[n].vu != invocation_) {
                noeuds_[n].vu = invocation_;
                departs.push_back(n);
            }
        };
        size_t longueur = etape < EtapeReferences ? Encodes[static_cast<size_t>(etape)].size()
                          : etape == EtapeReferences ? 6  // the longest named reference
                                                     : Echappes[static_cast<size_t>(etape - EtapeReferences - 1)].size();
        const char premier = etape > EtapeReferences ? '\\' : '&';
        const std::string_view motif = etape < EtapeReferences    ? Encodes[static_cast<size_t>(etape)]
                                       : etape > EtapeReferences ? Echappes[static_cast<size_t>(etape - EtapeReferences - 1)]
                                                                 : std::string_view{};
        const char octet = Minuscule(noeuds_[q].octet);
        if (!motif.empty() && motif.find(octet) == std::string_view::npos &&
            motif.find(static_cast<char>(std::toupper(static_cast<unsigned char>(octet)))) == std::string_view::npos)
            return;  // q cannot be part of this step's occurrence
        int32_t n = q;
        for (size_t i = 0; i < longueur && n > 1; ++i, n = noeuds_[n].precedent)
            if (noeuds_[n].octet == premier) retenir(n);
        if (etape != EtapeReferences) return;
        // A numeric reference may be long: walk back over what it may hold,
        // stopping where an earlier walk of this invocation already went.
        for (n = q; n > 1; n = noeuds_[n].precedent) {
            char c = noeuds_[n].octet;
            if (c == '&') {
                retenir(n);
                return;
            }
            bool interieur = std::isxdigit(static_cast<unsigned char>(c)) || c == '#' || c == 'x' || c == 'X' ||
                             c == '$' || (c == ';' && n == q);
            if (!interieur || noeuds_[n].parcouru == invocation_) return;
            noeuds_[n].parcouru = invocation_;
        }
    }

    // Rewrites the occurrences of step `etape` that hold one of the nodes
    // recents[de, a); `recents` may be the log itself, which grows meanwhile.
    bool Appliquer(int etape, const std::vector<int32_t>& recents, size_t de, size_t a) {
        ++invocation_;
        departs_.clear();
        for (size_t i = de; i < a; ++i)
            if (Vivant(recents[i])) Departs(etape, recents[i], departs_);
        bool change = false;
        std::string& sortie = sortie_;
        for (int32_t debut : departs_) {
            if (!Vivant(debut) || !Disponible(debut)) continue;
            int32_t fin = -1;
            if (etape < EtapeReferences) {
                fin = Lire(debut, Encodes[static_cast<size_t>(etape)], true);
                sortie = CRLF;
            } else if (etape == EtapeReferences) {
                fin = LireReference(debut, sortie);
            } else {
                fin = Lire(debut, Echappes[static_cast<size_t>(etape - EtapeReferences - 1)], false);
                sortie = CRLF;
            }
            if (fin < 0) continue;
            Remplacer(debut, fin, sortie);
            change = true;
        }
        return change;
    }

    struct Noeud {
        int32_t suivant;    // -1 once the node is removed
        int32_t precedent;
        uint32_t cree;      // invocation that wrote the node, 0 for the original text
        uint32_t vu;        // last invocation that listed the node as a start
        uint32_t parcouru;  // last invocation that walked back over the node
        char octet;
    };
    std::vector<Noeud> noeuds_;
    std::vector<int32_t> journal_;    // nodes written, in order
    uint32_t invocation_ = 0;
    std::vector<int32_t> departs_;    // buffers kept from one step to the next
    std::string sortie_;
    std::string numero_;
};

}  // namespace

std::string Remplacer(std::string_view Valeur) {
    std::string texte(Valeur);
    for (std::string_view encode : Encodes) texte = RemplacerToutSansCasse(texte, encode, CRLF);
    texte = DecoderReferences(texte);
    for (std::string_view echappe : Echappes) texte = RemplacerTout(texte, echappe, CRLF);
    return texte;
}

std::string Normaliser(std::string_view texte) { return Rogner(ReduireLignesVides(NormaliserFinsDeLigne(texte))); }

std::string PointFixe(std::string_view texte) {
    std::string une = NormaliserFinsDeLigne(Remplacer(texte));
    std::string deux = NormaliserFinsDeLigne(Remplacer(une));
    if (deux == une) return Normaliser(une);  // the usual page: two linear passes
    ListeDOctets liste(deux);
    liste.PointFixe();
    return Normaliser(liste.Texte());
}

std::string PointFixeParPasses(std::string_view texte) {
    std::string courant(texte);
    for (;;) {
        std::string suivant = PreserverRetoursChariot(courant);
        if (suivant == courant) return suivant;
        courant = std::move(suivant);
    }
}

}  // namespace velmora::retours
