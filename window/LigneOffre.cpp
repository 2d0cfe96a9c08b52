/*
 * Packs an offer and its suivi into one compact row, and unpacks them again. The constructor
 * copies every text into a single block, in the order of Champ, and moves the start of the address
 * into a table shared by all rows when the address ends with the offer's number. Offre, Adresse
 * and Suivi rebuild full values from the block and that table. The table is the only shared state:
 * it is added to under a lock and read without one.
 */
#include "LigneOffre.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

// Sizes the block first, then fills ends and texts in one pass. For "ab", "" and "cde" the sum is
// 5 and the width 2, so the header takes 2 + 2 * 3 = 8 bytes, the ends are 2, 2 and 5, and the
// block is 13 bytes.
TextesAccoles::TextesAccoles(std::initializer_list<std::string_view> textes) {
    size_t somme = 0;
    for (std::string_view texte : textes) somme += texte.size();
    // Two bytes for each end when they suffice: most rows.
    const size_t largeur = somme <= UINT16_MAX ? 2 : 4;
    const size_t entete = 2 + largeur * textes.size();
    bloc_ = std::make_unique_for_overwrite<char[]>(entete + somme);
    bloc_[0] = static_cast<char>(textes.size());
    bloc_[1] = static_cast<char>(largeur);
    char* fins = bloc_.get() + 2;
    char* suite = bloc_.get() + entete;
    uint32_t fin = 0;
    for (std::string_view texte : textes) {
        std::memcpy(suite + fin, texte.data(), texte.size());
        fin += static_cast<uint32_t>(texte.size());
        const auto court = static_cast<uint16_t>(fin);
        // Copied byte by byte because an end may fall on an address not aligned for its type. The
        // 16-bit value is used only when the whole sum fits in it, so it loses nothing.
        std::memcpy(fins, largeur == 2 ? static_cast<const void*>(&court) : static_cast<const void*>(&fin), largeur);
        fins += largeur;
    }
}

TextesAccoles& TextesAccoles::operator=(const TextesAccoles& autre) {
    // Without this test, a self-assignment would replace the block before copying from it.
    if (this == &autre) return *this;
    if (!autre.bloc_) {
        bloc_.reset();
        return *this;
    }
    const size_t taille = autre.Taille();
    bloc_ = std::make_unique_for_overwrite<char[]>(taille);
    std::memcpy(bloc_.get(), autre.bloc_.get(), taille);
    return *this;
}

// Read as unsigned: a count above 127 would come out negative from a signed char. A block must
// exist, which operator[] and the assignment check first.
size_t TextesAccoles::Nombre() const { return static_cast<unsigned char>(bloc_[0]); }

size_t TextesAccoles::Fin(size_t rang) const {
    if (bloc_[1] == 2) {
        uint16_t fin = 0;
        std::memcpy(&fin, bloc_.get() + 2 + 2 * rang, sizeof fin);
        return fin;
    }
    uint32_t fin = 0;
    std::memcpy(&fin, bloc_.get() + 2 + 4 * rang, sizeof fin);
    return fin;
}

// The size is not stored: it is the header plus the end of the last text, 8 + 5 = 13 in the
// example above.
size_t TextesAccoles::Taille() const {
    const size_t textes = 2 + static_cast<size_t>(bloc_[1]) * Nombre();
    return textes + (Nombre() ? Fin(Nombre() - 1) : 0);
}

std::string_view TextesAccoles::operator[](size_t rang) const {
    if (!bloc_ || rang >= Nombre()) return {};
    // A text starts where the one before it ends, so an empty text has two equal ends and reads
    // back as "".
    const size_t debut = rang ? Fin(rang - 1) : 0;
    const char* textes = bloc_.get() + 2 + static_cast<size_t>(bloc_[1]) * Nombre();
    return {textes + debut, Fin(rang) - debut};
}

namespace {

// What comes before the offers' numbers in their addresses, the same for
// every offer of a site: kept once for every row, which names it by rank.
// Rows are made on any thread; a text once added never changes.
class DebutsDAdresse {
public:
    // The rank of `debut`, added if new; 0 when there is no room left.
    static uint8_t Rang(std::string_view debut) {
        // Searching and adding under the same lock keeps two threads from adding the same start
        // twice.
        const std::lock_guard verrou(ajout_);
        const size_t nombre = nombre_.load(std::memory_order_relaxed);
        for (size_t rang = 1; rang < nombre; ++rang)
            if (debuts_[rang] == debut) return static_cast<uint8_t>(rang);
        if (nombre == debuts_.size()) return 0;
        debuts_[nombre] = debut;
        // Published after the text is written: a reader that sees the new count through the
        // acquire load in Texte also sees the whole text.
        nombre_.store(nombre + 1, std::memory_order_release);
        return static_cast<uint8_t>(nombre);
    }
    static std::string_view Texte(uint8_t rang) {
        return rang < nombre_.load(std::memory_order_acquire) ? std::string_view(debuts_[rang]) : std::string_view();
    }

private:
    static inline std::mutex ajout_;
    static inline std::array<std::string, 256> debuts_;
    static inline std::atomic<size_t> nombre_{1};  // rank 0: the address is the row's own
};

}  // namespace

LigneOffre::LigneOffre(const velmora::Offre& o, const std::optional<velmora::SuiviOffre>& s, bool charge)
    : suivie(s.has_value()), nouvelle(s && s->nouvelle), statut(s ? s->statut : velmora::Statut::ALire),
      genreErreur(o.genreErreur), texteCharge(charge), salaire(velmora::LireSalaire(o.salaire)),
      candidature(s ? s->candidature : nullptr) {
    static const velmora::SuiviOffre aucun;
    const velmora::SuiviOffre& t = s ? *s : aucun;
    std::string_view adresse = o.adresse;
    // The address is dropped only if its end is the number and a rank was found. With the table
    // full, the rank is 0 and the row keeps its whole address. The empty text still takes its
    // place in the block, or every later Champ would be shifted by one.
    if (!o.identifiant.empty() && adresse.ends_with(o.identifiant) &&
        (debutDAdresse_ = DebutsDAdresse::Rang(adresse.substr(0, adresse.size() - o.identifiant.size()))) != 0)
        adresse = {};
    // In the order of Champ.
    textes_ = TextesAccoles({o.identifiant, adresse, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail, o.salaire,
                             o.publiee, o.actualisee, o.experience, o.texte, o.erreur, t.statutLe, t.vueLe, t.lueLe, t.disparueLe,
                             t.note, t.doublonDe});
}

velmora::Offre LigneOffre::Offre() const {
    const LigneOffre& l = *this;
    // The values follow the order of the fields of velmora::Offre, so a field added or moved there
    // must be added or moved here.
    auto texte = [&](Champ champ) { return std::string(l[champ]); };
    return {texte(Champ::Identifiant), Adresse(),    texte(Champ::Intitule), texte(Champ::Entreprise),
            texte(Champ::Lieu),        texte(Champ::Contrat),    texte(Champ::TempsDeTravail), texte(Champ::Salaire),
            texte(Champ::Publiee),     texte(Champ::Actualisee), texte(Champ::Experience), texte(Champ::Texte),
            texte(Champ::Erreur),      genreErreur};
}

std::string LigneOffre::Adresse() const {
    if (debutDAdresse_ == 0) return std::string((*this)[Champ::Adresse]);
    return std::string(DebutsDAdresse::Texte(debutDAdresse_)) += (*this)[Champ::Identifiant];
}

std::optional<velmora::SuiviOffre> LigneOffre::Suivi() const {
    // An offer outside the suivi gives nothing back, rather than a record of default values.
    if (!suivie) return std::nullopt;
    const LigneOffre& l = *this;
    auto texte = [&](Champ champ) { return std::string(l[champ]); };
    return velmora::SuiviOffre{nouvelle,          statut,           texte(Champ::StatutLe), texte(Champ::VueLe),
                               texte(Champ::LueLe), texte(Champ::DisparueLe), texte(Champ::Note), texte(Champ::DoublonDe),
                               candidature};
}

