#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;
struct pcre2_real_match_data_8;

namespace velmora {

// A compiled PCRE2 pattern: UTF mode, newline ANY, no Unicode properties,
// JIT-compiled when the library offers it. Immutable once built, so one
// instance may serve several threads. Subjects must be well-formed UTF-8:
// each public call checks that once, then matches without re-checking.
class Regex {
public:
    enum Option : uint32_t {
        Aucune = 0,
        SansCasse = 1u << 0,
        PointToutCompris = 1u << 1,
    };

    // One match: byte offsets of the whole match and of the requested group
    // (the group is empty and `groupeTrouve` false when it did not take part).
    struct Correspondance {
        size_t debut = 0;
        size_t fin = 0;
        size_t debutGroupe = 0;
        size_t finGroupe = 0;
        bool groupeTrouve = false;
    };

    explicit Regex(std::string_view motif, uint32_t options = Aucune);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Group 1 of every non-overlapping match, left to right.
    std::vector<std::string> TousLesGroupes1(std::string_view sujet) const;

    // The given group of the first match, if any match.
    std::optional<std::string> PremierGroupe(std::string_view sujet, int groupe) const;

    // Every non-overlapping match replaced by `remplacement`, taken literally.
    std::string RemplacerTout(std::string_view sujet, std::string_view remplacement) const;

    // The same for a subject the caller has already checked as UTF-8.
    std::string RemplacerToutSansVerifier(std::string_view sujet, std::string_view remplacement) const;

    // The same, appended to `sortie` (whose memory is reused).
    void RemplacerToutDans(std::string_view sujet, std::string_view remplacement, std::string& sortie) const;

    // First match at or after `depart`; `sujet` must already have been checked
    // as UTF-8 by the caller (this is the building block of linear scans).
    std::optional<Correspondance> ChercherDepuis(std::string_view sujet, size_t depart, int groupe = 0) const;

private:
    std::optional<Correspondance> Chercher(std::string_view sujet, size_t depart, int groupe,
                                           pcre2_real_match_data_8* donnees) const;

    struct LibererCode {
        void operator()(pcre2_real_code_8* code) const;
    };
    struct LibererContexte {
        void operator()(pcre2_real_match_context_8* contexte) const;
    };
    std::unique_ptr<pcre2_real_code_8, LibererCode> code_;
    std::unique_ptr<pcre2_real_match_context_8, LibererContexte> contexte_;
};

// Throws ErreurGenerale unless `sujet` is well-formed UTF-8.
void ExigerUTF8(std::string_view sujet);

}  // namespace velmora
