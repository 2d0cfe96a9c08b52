/*
 * Turns the French free text of an offer into values that sort and compare, and writes such values
 * back as text. A pay text passes through one pattern in LireSalaire, is scaled to a month
 * according to its period word, and is kept only if the range is plausible. A publication text
 * goes through DateEnMots, which tries relative words before a written-out date. Relative words
 * count back from the day passed as `lecture`, so this must be the day the text was read, not
 * today.
 */
#include "FaitsOffre.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Regex.h"
#include "Texte.h"

namespace velmora {

namespace {

using namespace std::chrono;

// The legal monthly hours of a full-time job in France: 35 h × 52 / 12.
constexpr double HeuresParMois = 151.67;
// Beyond this a figure is a typo or a joke, not a monthly pay.
constexpr double PlafondMensuel = 1'000'000;

// Group 1 is the period, 2 the lower figure, 3 the upper one and 4 the number of months. The
// pattern is anchored only at the start, so text after the pay is ignored.
const Regex& MotifSalaire() {
    static const Regex motif(
        R"(^\s*(horaire|mensuel|annuel)\s+de\s+([0-9]{1,9}(?:[.,][0-9]{1,4})?)\s*euros?)"
        R"((?:\s+à\s+([0-9]{1,9}(?:[.,][0-9]{1,4})?)\s*euros?)?(?:\s+sur\s+([0-9]{1,2}(?:[.,][0-9]{1,2})?)\s+mois)?)",
        Regex::SansCasse);
    return motif;
}

// "11.88" and "11,88" alike, whatever the C locale says (Qt sets it from the
// environment, where a French one reads "11.88" as 11).
double Nombre(std::string texte) {
    for (char& c : texte)
        if (c == ',') c = '.';
    // Stays 0 when nothing parses, which LireSalaire then refuses as a pay.
    double valeur = 0;
    std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return valeur;
}

}  // namespace

std::optional<SalaireMensuel> LireSalaire(std::string_view texte) {
    if (!EstUTF8Valide(texte)) return std::nullopt;
    const Regex& motif = MotifSalaire();
    const std::optional<std::string> periode = motif.PremierGroupe(texte, 1);
    if (!periode) return std::nullopt;
    // Group 2 is mandatory in the pattern, so it exists once group 1 has matched. Groups 3 and 4
    // are optional and are tested for both absence and emptiness.
    const double bas = Nombre(*motif.PremierGroupe(texte, 2));
    const std::optional<std::string> haut = motif.PremierGroupe(texte, 3);
    const std::optional<std::string> mois = motif.PremierGroupe(texte, 4);
    SalaireMensuel s{bas, haut && !haut->empty() ? Nombre(*haut) : bas};
    // The three period words differ in their first letter, which may be a capital because the
    // match ignores case.
    const char p = static_cast<char>(std::tolower(static_cast<unsigned char>((*periode)[0])));
    if (p == 'h') {
        s = {s.min * HeuresParMois, s.max * HeuresParMois};
    } else if (p == 'a') {
        // A number of months after an hourly or annual figure changes nothing: 28000 a year is
        // 2333.33 a month either way.
        s = {s.min / 12, s.max / 12};
    } else if (mois && !mois->empty()) {
        // So many monthly pays a year, spread over twelve months.
        const double nombre = Nombre(*mois);
        // 2000 "sur 13 mois" gives 2000 × 13 / 12 = 2166.67; a count outside 12 to 16 discards the
        // whole pay.
        if (nombre < 12 || nombre > 16) return std::nullopt;
        s = {s.min * nombre / 12, s.max * nombre / 12};
    }
    // Tested after scaling, so the ceiling applies to the monthly amount: an annual figure may
    // reach 12 million.
    if (!(s.min > 0) || s.max < s.min || s.max > PlafondMensuel) return std::nullopt;
    return s;
}

std::string FormaterSalaire(const SalaireMensuel& salaire) {
    // Separators go in from the right, so the positions still to be visited do not shift: 1234567
    // is split at 4, then at 1.
    auto euros = [](double valeur) {
        std::string chiffres = std::to_string(static_cast<long long>(std::llround(valeur)));
        // A narrow no-break space between thousands, as French typography writes them.
        for (size_t i = chiffres.size(); i > 3; i -= 3) chiffres.insert(i - 3, "\u202F");
        return chiffres;
    };
    // Compared as displayed: 1998.2 and 1998.4 print as one figure, not as a range.
    const bool un = std::llround(salaire.min) == std::llround(salaire.max);
    return (un ? euros(salaire.min) : euros(salaire.min) + "\u2013" + euros(salaire.max)) + "\u00A0€/mois";
}

year_month_day JourLocal(system_clock::time_point moment) {
    const std::tm local = DecomposerDate(moment, true);
    return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} / day{static_cast<unsigned>(local.tm_mday)};
}

std::optional<year_month_day> JourISO(std::string_view texte) {
    int a = 0;
    unsigned m = 0, j = 0;
    char reste = 0;
    // The widths in the format are upper limits, so it is the length test that refuses "2026-1-5".
    // The final %c must find nothing: "2026-12-1x" would make the count 4.
    if (texte.size() != 10 || std::sscanf(std::string(texte).c_str(), "%4d-%2u-%2u%c", &a, &m, &j, &reste) != 3) return std::nullopt;
    const year_month_day jour{year{a}, month{m}, day{j}};
    // Refuses well-formed but impossible days such as 2026-02-30.
    return jour.ok() ? std::optional(jour) : std::nullopt;
}

std::string EnISO(year_month_day jour) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%04d-%02u-%02u", static_cast<int>(jour.year()), static_cast<unsigned>(jour.month()),
                  static_cast<unsigned>(jour.day()));
    return texte;
}

std::string EnFrancais(year_month_day jour) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%02u/%02u/%04d", static_cast<unsigned>(jour.day()), static_cast<unsigned>(jour.month()),
                  static_cast<int>(jour.year()));
    return texte;
}

namespace {

std::optional<year_month_day> DateEnMots(std::string_view texte, year_month_day lecture) {
    if (texte.empty() || !EstUTF8Valide(texte)) return std::nullopt;
    static const Regex relative(R"(\b(aujourd'hui|aujourd’hui|hier|il y a\s+([0-9]{1,4})\s+jours?)\b)", Regex::SansCasse);
    if (const std::optional<std::string> mots = relative.PremierGroupe(texte, 1)) {
        // The key has no spaces, so "il y a 3 jours" is recognised by "ilya" however it was
        // spaced. "aujourd'hui" matches neither branch and keeps 0 days.
        const std::string bas = CleSansCasseNiAccentsNiEspaces(*mots);
        int jours = 0;
        if (bas.starts_with("hier")) jours = 1;
        else if (bas.starts_with("ilya")) jours = std::stoi(*relative.PremierGroupe(texte, 2));
        // Subtracting on sys_days crosses month ends correctly: 20 days before 2026-12-16 is
        // 2026-11-26.
        return year_month_day{sys_days{lecture} - days{jours}};
    }
    static const Regex absolue(
        R"(\b([0-9]{1,2})(?:er)?\s+(janvier|février|fevrier|mars|avril|mai|juin|juillet|août|aout|septembre|octobre|novembre|décembre|decembre)\s+([0-9]{4})\b)",
        Regex::SansCasse);
    const std::optional<std::string> nomDuMois = absolue.PremierGroupe(texte, 2);
    if (!nomDuMois) return std::nullopt;
    static const std::array<std::string_view, 12> mois = {"janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                                                          "juillet", "aout",    "septembre", "octobre", "novembre", "decembre"};
    const std::string cle = CleSansCasseNiAccentsNiEspaces(*nomDuMois);
    // Counts from 0, hence the + 1 below. A name not found would leave 12, thus month 13, which
    // ok() refuses.
    unsigned rang = 0;
    while (rang < mois.size() && mois[rang] != cle) ++rang;
    const year_month_day jour{year{std::stoi(*absolue.PremierGroupe(texte, 3))}, month{rang + 1},
                              day{static_cast<unsigned>(std::stoi(*absolue.PremierGroupe(texte, 1)))}};
    return jour.ok() ? std::optional(jour) : std::nullopt;
}

}  // namespace

std::optional<year_month_day> DatePublication(std::string_view publiee, std::string_view actualisee, year_month_day lecture) {
    // The update text is consulted whenever the publication text yields no valid day, not just
    // when it is empty.
    if (auto jour = DateEnMots(publiee, lecture)) return jour;
    return DateEnMots(actualisee, lecture);
}

std::optional<year_month_day> DatePublication(const Offre& offre, year_month_day lecture) {
    return DatePublication(offre.publiee, offre.actualisee, lecture);
}

}  // namespace velmora
