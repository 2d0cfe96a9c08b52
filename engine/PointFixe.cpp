#include "PointFixe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora::retours {

namespace {

bool EstChiffre(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return true;
    return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

char32_t ValeurChiffre(char c) {
    if (c >= '0' && c <= '9') return static_cast<char32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<char32_t>(c - 'a' + 10);
    return static_cast<char32_t>(c - 'A' + 10);
}

char Minuscule(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MemeOctet(char a, char b, bool sansCasse) { return sansCasse ? Minuscule(a) == Minuscule(b) : a == b; }

// Whether an occurrence of some step may hold the byte: every occurrence is
// a run of ASCII letters, digits and "&#;$\".
bool PeutAppartenir(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' || c == '#' ||
           c == ';' || c == '$' || c == '\\';
}

// One rewriting step of a pass. Every occurrence of a step starts with
// `premier` and, unless it holds a number, is at most `longueur` bytes long.
// The step without `motif` is the character references, which decode; the
// others rewrite `motif` to CR LF.
struct Etape {
    std::string_view motif;
    char premier;
    size_t longueur;
    bool sansCasse;
};

constexpr Etape Motif(std::string_view motif, bool sansCasse) { return {motif, motif[0], motif.size(), sansCasse}; }

// The steps of one pass, in their order: six encoded line breaks (letter case
// ignored), the character references, three escaped line breaks.
constexpr std::array Etapes = {
    Motif("&#13;&#10;", true), Motif("&#13;", true), Motif("&#10;", true),
    Motif("&#xD;&#xA;", true), Motif("&#xD;", true), Motif("&#xA;", true),
    Etape{{}, '&', 6, false},  // "&quot;" and "&apos;" are the longest named references
    Motif(R"(\r\n)", false),   Motif(R"(\n)", false),  Motif(R"(\r)", false),
};
constexpr size_t EtapeReferences = 6;
constexpr size_t NombreEtapes = Etapes.size();
constexpr std::span<const Etape> EtapesEsperluette{Etapes.data(), EtapeReferences + 1};
constexpr std::span<const Etape> EtapesBarre{Etapes.data() + EtapeReferences + 1, NombreEtapes - EtapeReferences - 1};

struct Nommee {
    std::string_view nom;
    char caractere;
};
constexpr Nommee Nommees[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

// Occurrences are read byte by byte through a cursor, over a string for the
// scans and over the list of bytes for the fixed point. A cursor offers
// Lisible() (a byte of the text being rewritten is under it), Octet() and
// Avancer(); a reader returns the cursor on the occurrence's last byte.
struct CurseurTexte {
    std::string_view texte;
    size_t pos;
    bool Lisible() const { return pos < texte.size(); }
    char Octet() const { return texte[pos]; }
    void Avancer() { ++pos; }
};

template <typename Curseur>
std::optional<Curseur> LireMotif(Curseur c, std::string_view motif, bool sansCasse) {
    for (size_t i = 0; i < motif.size(); ++i) {
        if (!c.Lisible() || !MemeOctet(c.Octet(), motif[i], sansCasse)) return std::nullopt;
        if (i + 1 < motif.size()) c.Avancer();
    }
    return c;
}

// A reference from its "&": one of the five names, or "&#" with an optional
// "x", "X" or "$" for hexadecimal, digits and ";", whose number names a
// Unicode scalar value. Appends the character to `sortie`.
template <typename Curseur>
std::optional<Curseur> LireReference(Curseur c, std::string& sortie) {
    for (const auto& [nom, caractere] : Nommees) {
        if (auto fin = LireMotif(c, nom, false)) {
            sortie.push_back(caractere);
            return fin;
        }
    }
    c.Avancer();
    if (!c.Lisible() || c.Octet() != '#') return std::nullopt;
    c.Avancer();
    const bool hexadecimal = c.Lisible() && (c.Octet() == 'x' || c.Octet() == 'X' || c.Octet() == '$');
    if (hexadecimal) c.Avancer();
    char32_t code = 0;
    bool chiffres = false;
    for (; c.Lisible() && EstChiffre(c.Octet(), hexadecimal); c.Avancer()) {
        chiffres = true;
        // Held at 0x110000 once too large, which keeps the arithmetic bounded.
        code = std::min<char32_t>(code * (hexadecimal ? 16 : 10) + ValeurChiffre(c.Octet()), 0x110000);
    }
    if (!chiffres || !c.Lisible() || c.Octet() != ';') return std::nullopt;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    AjouterUTF8(sortie, code);
    return c;
}

// An occurrence of step `e` from the cursor; what it becomes is appended to `sortie`.
template <typename Curseur>
std::optional<Curseur> LireEtape(const Etape& e, Curseur c, std::string& sortie) {
    if (e.motif.empty()) return LireReference(c, sortie);
    auto fin = LireMotif(c, e.motif, e.sansCasse);
    if (fin) sortie.append(CRLF);
    return fin;
}

// One left-to-right scan for steps that all start with the same byte: at each
// such byte, the first step that reads an occurrence there rewrites it. This
// gives what one scan per step gives: an occurrence holds an inner "&" or "\"
// only where one encoded or escaped break follows another, and those pairs
// come first; a rewrite writes CR LF or a character that the scan does not
// read again. `relancer` becomes true when a rewrite wrote a byte that an
// occurrence may hold.
void ReecrireDans(std::string_view texte, std::span<const Etape> etapes, bool& relancer, std::string& sortie) {
    const char premier = etapes.front().premier;
    sortie.clear();
    sortie.reserve(texte.size());
    size_t copie = 0;
    for (size_t pos = texte.find(premier); pos != std::string_view::npos; pos = texte.find(premier, pos)) {
        sortie.append(texte.substr(copie, pos - copie));
        copie = pos;
        const size_t ecrit = sortie.size();
        std::optional<CurseurTexte> fin;
        for (const Etape& e : etapes)
            if ((fin = LireEtape(e, CurseurTexte{texte, pos}, sortie))) break;
        if (!fin) {
            ++pos;
            continue;
        }
        relancer = relancer || std::any_of(sortie.begin() + static_cast<std::ptrdiff_t>(ecrit), sortie.end(), PeutAppartenir);
        pos = copie = fin->pos + 1;
    }
    sortie.append(texte.substr(copie));
}

std::string Reecrire(std::string_view texte, std::span<const Etape> etapes, bool& relancer) {
    std::string sortie;
    ReecrireDans(texte, etapes, relancer, sortie);
    return sortie;
}

// Remplacer, then line ends to CR LF, into `sortie`; `tampon` is scratch
// memory. Reused from one call to the next, the two touch no new memory.
void RemplacerPuisFinsDeLigne(std::string_view texte, bool& relancer, std::string& tampon, std::string& sortie) {
    ReecrireDans(texte, EtapesEsperluette, relancer, sortie);
    ReecrireDans(sortie, EtapesBarre, relancer, tampon);
    NormaliserFinsDeLigneDans(tampon, sortie);
}

std::string RemplacerPuisFinsDeLigne(std::string_view texte, bool& relancer) {
    std::string tampon, sortie;
    RemplacerPuisFinsDeLigne(texte, relancer, tampon, sortie);
    return sortie;
}

// Normaliser for a text whose line ends are already CR LF, into `sortie`.
void FinirDans(std::string_view texte, std::string& sortie) {
    ReduireLignesVides(texte, sortie);
    RognerEnPlace(sortie);
}

std::string Finir(std::string_view texte) {
    std::string sortie;
    FinirDans(texte, sortie);
    return sortie;
}

// The text as a doubly linked list of bytes, so that a rewrite costs the size
// of what it rewrites. Node 0 is the head, node 1 the tail.
//
// Each call of Appliquer is an epoch (`invocation_`). Nodes carry the epoch
// that wrote them (`cree`), that listed them as a start (`vu`) and that walked
// back over them (`parcouru`), so nothing needs clearing between calls: a step
// does not read what it wrote itself, lists a start once and walks back over a
// run of digits once. Each step keeps its own cursor into the log of written
// nodes (`lus`), so that it looks again only around what was written since it
// last ran.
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
        // The first round looks at every "&" and "\"; later ones only around
        // what the rounds before wrote, since an occurrence made of bytes that
        // were all there and side by side one round earlier would have been
        // rewritten then.
        std::vector<int32_t> tous;
        for (int32_t n = noeuds_[0].suivant; n != 1; n = noeuds_[n].suivant)
            if (noeuds_[n].octet == '&' || noeuds_[n].octet == '\\') tous.push_back(n);
        std::array<size_t, NombreEtapes> lus{};
        bool premier = true;
        for (bool change = true; change; premier = false) {
            change = false;
            const size_t debutDuTour = journal_.size();
            for (size_t etape = 0; etape < NombreEtapes; ++etape) {
                const size_t debut = lus[etape];
                lus[etape] = journal_.size();
                change |= premier ? Appliquer(Etapes[etape], tous, 0, tous.size())
                                  : Appliquer(Etapes[etape], journal_, debut, lus[etape]);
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
    struct Curseur {
        const ListeDOctets* liste;
        int32_t noeud;
        bool Lisible() const { return liste->Disponible(noeud); }
        char Octet() const { return liste->noeuds_[noeud].octet; }
        void Avancer() { noeud = liste->noeuds_[noeud].suivant; }
    };

    int32_t Ajouter(char c, uint32_t cree) {
        noeuds_.push_back(Noeud{-1, -1, cree, 0, 0, c});
        return static_cast<int32_t>(noeuds_.size() - 1);
    }
    void Lier(int32_t a, int32_t b) {
        noeuds_[a].suivant = b;
        noeuds_[b].precedent = a;
    }
    bool Vivant(int32_t n) const { return n > 1 && noeuds_[n].suivant >= 0; }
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

    // Where an occurrence of step `e` that holds node `q` may start.
    void Departs(const Etape& e, int32_t q, std::vector<int32_t>& departs) {
        auto retenir = [&](int32_t n) {
            if (noeuds_[n].vu != invocation_) {
                noeuds_[n].vu = invocation_;
                departs.push_back(n);
            }
        };
        const char octet = noeuds_[q].octet;
        if (!e.motif.empty() &&
            std::none_of(e.motif.begin(), e.motif.end(), [&](char m) { return MemeOctet(m, octet, e.sansCasse); }))
            return;  // q cannot be part of this step's occurrence
        int32_t n = q;
        for (size_t i = 0; i < e.longueur && n > 1; ++i, n = noeuds_[n].precedent)
            if (noeuds_[n].octet == e.premier) retenir(n);
        if (!e.motif.empty()) return;
        // A numeric reference may be long: walk back over what it may hold,
        // stopping where an earlier walk of this epoch already went.
        for (n = q; n > 1; n = noeuds_[n].precedent) {
            char c = noeuds_[n].octet;
            if (c == '&') {
                retenir(n);
                return;
            }
            bool interieur = EstChiffre(c, true) || c == '#' || c == 'x' || c == 'X' || c == '$' || (c == ';' && n == q);
            if (!interieur || noeuds_[n].parcouru == invocation_) return;
            noeuds_[n].parcouru = invocation_;
        }
    }

    // Rewrites the occurrences of step `e` that hold one of the nodes
    // recents[de, a); `recents` may be the log itself, which grows meanwhile.
    bool Appliquer(const Etape& e, const std::vector<int32_t>& recents, size_t de, size_t a) {
        ++invocation_;
        departs_.clear();
        for (size_t i = de; i < a; ++i)
            if (Vivant(recents[i])) Departs(e, recents[i], departs_);
        bool change = false;
        for (int32_t debut : departs_) {
            if (!Vivant(debut) || !Disponible(debut)) continue;
            sortie_.clear();
            auto fin = LireEtape(e, Curseur{this, debut}, sortie_);
            if (!fin) continue;
            Remplacer(debut, fin->noeud, sortie_);
            change = true;
        }
        return change;
    }

    struct Noeud {
        int32_t suivant;    // -1 once the node is removed
        int32_t precedent;
        uint32_t cree;      // epoch that wrote the node, 0 for the original text
        uint32_t vu;        // last epoch that listed the node as a start
        uint32_t parcouru;  // last epoch that walked back over the node
        char octet;
    };
    std::vector<Noeud> noeuds_;
    std::vector<int32_t> journal_;  // nodes written, in order
    uint32_t invocation_ = 0;
    std::vector<int32_t> departs_;  // buffers kept from one step to the next
    std::string sortie_;
};

}  // namespace

std::string Remplacer(std::string_view Valeur) {
    std::string texte(Valeur);
    bool relancer = false;
    for (const Etape& e : Etapes) {
        if (e.motif.empty())
            texte = Reecrire(texte, std::span(&e, 1), relancer);
        else if (e.sansCasse)
            texte = RemplacerToutSansCasse(texte, e.motif, CRLF);
        else
            texte = RemplacerTout(texte, e.motif, CRLF);
    }
    return texte;
}

std::string Normaliser(std::string_view texte) { return Finir(NormaliserFinsDeLigne(texte)); }

std::string Passe(std::string_view texte) {
    bool relancer = false;
    return Finir(RemplacerPuisFinsDeLigne(texte, relancer));
}

std::string PointFixe(std::string_view texte) {
    std::string resultat(texte), tampon;
    PointFixe(resultat, tampon);
    return resultat;
}

void PointFixe(std::string& texte, std::string& tampon) {
    bool relancer = false;
    // One pass, from texte to tampon through texte: the input is read once, by its first scan.
    ReecrireDans(texte, EtapesEsperluette, relancer, tampon);
    ReecrireDans(tampon, EtapesBarre, relancer, texte);
    NormaliserFinsDeLigneDans(texte, tampon);
    const std::string& une = tampon;
    if (!relancer) return FinirDans(une, texte);  // no rewrite wrote a byte that could start anything new
    std::string deux, autre;
    RemplacerPuisFinsDeLigne(une, relancer, autre, deux);
    if (deux == une) return FinirDans(une, texte);  // the usual page: two linear passes
    ListeDOctets liste(deux);
    liste.PointFixe();
    FinirDans(liste.Texte(), texte);
}

std::string PointFixeParPasses(std::string_view texte) {
    std::string courant(texte);
    for (;;) {
        std::string suivant = Normaliser(Remplacer(courant));
        if (suivant == courant) return suivant;
        courant = std::move(suivant);
    }
}

}  // namespace velmora::retours
