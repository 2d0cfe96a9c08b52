/*
 * Converts between what people type, the ISO text kept in records ("2026-12-02") and the French
 * shown back, then builds calendar rules and a weekly summary on those forms. Parsers return
 * nullopt when they refuse an entry, while the display functions assume values already in stored
 * form. Enumerations go through one table per type, read by the shared name and label templates.
 * Date rules parse the first ten characters, compute in `sys_days` and write ISO again, with
 * JourFerie deciding which weekdays count as working days. Semaines and Aujourdhui read the clock;
 * the other calendar functions take their day as a parameter.
 */
#include "Candidatures.h"

#include <algorithm>
#include <charconv>

#include <chrono>
#include <cstdio>

#include "FaitsOffre.h"
#include "Texte.h"

namespace velmora {

namespace {

using namespace std::chrono;

// One row of an enumeration's table: the value, the name stored and typed, and the label shown to
// people. The views point at string literals, so copying a row or returning its text is cheap.
template <class E>
struct Nom {
    E valeur;
    std::string_view nom, libelle;
};

// Declared without a body on purpose of use: each enumeration supplies its own specialization
// below, and one that lacks it fails at link time instead of getting an empty table.
template <class E> std::span<const Nom<E>> Noms();

// Row order matters twice: ValeursDe and ListeDesNoms follow it, and the last row is what NomDe
// and LibelleDe fall back on.
template <>
std::span<const Nom<Canal>> Noms() {
    // Static storage keeps the array alive after the return; the span handed out refers to it
    // without copying.
    static constexpr Nom<Canal> noms[] = {
        {Canal::SiteFranceTravail, "site-france-travail", "Site France Travail"},
        {Canal::Courriel, "courriel", "Courriel"},
        {Canal::SiteEmployeur, "site-employeur", "Site de l'employeur"},
        {Canal::Courrier, "courrier", "Courrier"},
        {Canal::SurPlace, "sur-place", "Sur place"},
        {Canal::Telephone, "telephone", "Téléphone"},
        {Canal::Reseau, "reseau", "Réseau"},
        {Canal::Autre, "autre", "Autre"},
    };
    return noms;
}

template <>
std::span<const Nom<Resultat>> Noms() {
    static constexpr Nom<Resultat> noms[] = {
        {Resultat::EnAttente, "en-attente", "En attente"},
        {Resultat::Relancee, "relancee", "Relancée"},
        {Resultat::Entretien, "entretien", "Entretien"},
        {Resultat::Refus, "refus", "Refus"},
        {Resultat::Embauche, "embauche", "Embauche"},
        {Resultat::SansReponse, "sans-reponse", "Sans réponse"},
    };
    return noms;
}

template <>
std::span<const Nom<TypeActivite>> Noms() {
    static constexpr Nom<TypeActivite> noms[] = {
        {TypeActivite::Atelier, "atelier", "Atelier"},
        {TypeActivite::Entretien, "entretien", "Entretien"},
        {TypeActivite::Formation, "formation", "Formation"},
        {TypeActivite::Immersion, "immersion", "Immersion"},
        {TypeActivite::Salon, "salon", "Salon ou forum"},
        {TypeActivite::RendezVous, "rendez-vous", "Rendez-vous conseiller"},
        {TypeActivite::Autre, "autre", "Autre"},
    };
    return noms;
}

// Builds a day from its parts, or nullopt. `ok()` rejects days the calendar lacks, such as 31/02,
// and the year bounds reject entries like 0026, which would otherwise be valid dates.
std::optional<year_month_day> Jour(int a, unsigned m, unsigned j) {
    const year_month_day jour{year{a}, month{m}, day{j}};
    return jour.ok() && a >= 1900 && a <= 2200 ? std::optional(jour) : std::nullopt;
}

}  // namespace

template <class E>
std::vector<E> ValeursDe() {
    std::vector<E> valeurs;
    for (const Nom<E>& n : Noms<E>()) valeurs.push_back(n.valeur);
    return valeurs;
}

// Linear search in the table. A value without a row gets the last row's name, so a new enumerator
// needs its row or it would be written under another value's name.
template <class E>
std::string_view NomDe(E valeur) {
    for (const Nom<E>& n : Noms<E>())
        if (n.valeur == valeur) return n.nom;
    return Noms<E>().back().nom;
}

template <class E>
std::string_view LibelleDe(E valeur) {
    for (const Nom<E>& n : Noms<E>())
        if (n.valeur == valeur) return n.libelle;
    return Noms<E>().back().libelle;
}

// Matches the stored name, not the label: " SUR-PLACE " gives Canal::SurPlace, but "Site France
// Travail" gives nullopt because its name has hyphens.
template <class E>
std::optional<E> ValeurNommee(std::string_view nom) {
    const std::string cherche = Rogner(nom);
    for (const Nom<E>& n : Noms<E>())
        if (MajusculesASCII(n.nom) == MajusculesASCII(cherche)) return n.valeur;
    return std::nullopt;
}

template <class E>
std::string ListeDesNoms() {
    std::vector<std::string> noms;
    for (const Nom<E>& n : Noms<E>()) noms.emplace_back(n.nom);
    return Joindre(noms, ", ");
}

// The header only declares these templates and their bodies are here, so other source files can
// link only to the instantiations listed. A new enumeration needs a Noms specialization and a line
// below.
#define VELMORA_NOMS(E)                                         \
    template std::vector<E> ValeursDe<E>();                     \
    template std::string_view NomDe<E>(E);                      \
    template std::string_view LibelleDe<E>(E);                  \
    template std::optional<E> ValeurNommee<E>(std::string_view); \
    template std::string ListeDesNoms<E>();
VELMORA_NOMS(Canal)
VELMORA_NOMS(Resultat)
VELMORA_NOMS(TypeActivite)
#undef VELMORA_NOMS

std::optional<std::string> DateSaisie(std::string_view texte) {
    // `%n` stores how many characters were read and does not count in sscanf's result, hence 3 for
    // three numbers; comparing it with the length refuses trailing text. Eight characters is the
    // shortest full form, "2/1/2026"; "02/12/26" is that long too, but Jour refuses year 26.
    const std::string t = Rogner(texte);
    int a = 0, lus = 0;
    unsigned m = 0, j = 0;
    // Digits and slashes only: scanf alone would take "+1/+2/2026" or " 1/ 2/2026".
    if (t.find_first_not_of("0123456789/") != std::string::npos ||
        std::sscanf(t.c_str(), "%2u/%2u/%4d%n", &j, &m, &a, &lus) != 3 || static_cast<size_t>(lus) != t.size() ||
        t.size() < 8)
        return std::nullopt;
    const std::optional<year_month_day> jour = Jour(a, m, j);
    return jour ? std::optional(EnISO(*jour)) : std::nullopt;
}

// Text that is not a day comes back whole and unchanged, which is how "" stays "". A longer stored
// moment loses its time here: "2026-12-10 14:30" gives "10/12/2026".
std::string DateAffichee(std::string_view jour) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, 10));
    return j ? EnFrancais(*j) : std::string(jour);
}

std::optional<std::string> MomentSaisi(std::string_view texte) {
    const std::string t = Rogner(texte);
    // The first blank divides day from time, so a day alone is refused, and so is a time with
    // inner spaces: in "14 h 30" the separator read would be the space.
    const size_t espace = t.find_first_of(" \t");
    if (espace == std::string::npos) return std::nullopt;
    const std::optional<std::string> jour = DateSaisie(t.substr(0, espace));
    const std::string heure = Rogner(t.substr(espace));
    unsigned h = 0, mn = 0;
    int lus = 0;
    char separateur = 0;
    if (!jour || std::sscanf(heure.c_str(), "%2u%c%2u%n", &h, &separateur, &mn, &lus) != 3 ||
        static_cast<size_t>(lus) != heure.size() || (separateur != ':' && separateur != 'h' && separateur != 'H') ||
        h > 23 || mn > 59)
        return std::nullopt;
    char moment[24];
    // Zero padding gives the fixed 16-character form that MomentAffiche cuts by position:
    // "10/12/2026 9h05" becomes "2026-12-10 09:05".
    std::snprintf(moment, sizeof moment, "%s %02u:%02u", jour->c_str(), h, mn);
    return moment;
}

std::string MomentAffiche(std::string_view moment) {
    // Anything shorter than "AAAA-MM-JJ HH:MM" has no complete time, so it is shown as a day.
    if (moment.size() < 16) return DateAffichee(moment);
    return DateAffichee(moment.substr(0, 10)) + " " + std::string(moment.substr(11, 5));
}

std::optional<int> DureeSaisie(std::string_view texte) {
    // Spaces are dropped and capitals lowered first, so "2 H 30" and "2h30" take the same path.
    std::string t;
    for (char c : Rogner(texte))
        if (c != ' ') t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // A bare "min" is not taken as a unit, since no digits would be left. After "2h30min" loses
    // its suffix, the separator still splits it into 2 and 30.
    const bool enMinutes = t.size() > 3 && t.ends_with("min");
    if (enMinutes) t.resize(t.size() - 3);
    const size_t separateur = t.find_first_of("h:");
    if (separateur == std::string::npos && !enMinutes) return std::nullopt;  // "90": hours or minutes?
    const std::string heures = separateur == std::string::npos ? "" : t.substr(0, separateur);
    const std::string minutes = separateur == std::string::npos ? t : t.substr(separateur + 1);
    // An empty side counts as 0, which lets "2h" and ":45" through. The four-digit limit keeps
    // `stoi` from overflowing before the ceiling is checked.
    auto nombre = [](const std::string& chiffres, int plafond) -> std::optional<int> {
        if (chiffres.empty()) return 0;
        if (chiffres.size() > 4 || chiffres.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        const int valeur = std::stoi(chiffres);
        return valeur <= plafond ? std::optional(valeur) : std::nullopt;
    };
    // Minutes may reach 1440 when they stand alone ("90min" gives 90) but stop at 59 after hours,
    // so "1h75" is refused.
    const std::optional<int> h = nombre(heures, 24), m = nombre(minutes, separateur == std::string::npos ? 24 * 60 : 59);
    if (!h || !m) return std::nullopt;
    const int total = *h * 60 + *m;
    // The sum needs its own check: "24h" gives 1440 and passes, "24h30" passes both ceilings but
    // gives 1470 and is refused. Zero is refused as well.
    return total > 0 && total <= 24 * 60 ? std::optional(total) : std::nullopt;
}

// Unlike DureeSaisie, a bare number means hours here and 0 is a valid answer, since it records a
// waived target.
std::optional<int> HeuresHebdomadairesSaisies(std::string_view texte) {
    std::string t;
    for (char c : Rogner(texte))
        if (c != ' ') t += static_cast<char>(c == 'H' ? 'h' : c);
    if (t.ends_with("h")) t.pop_back();  // "15h", "15 h"
    // "12,5" and "12.5": hours and a decimal part, as people say them ("douze heures et demie").
    if (const size_t virgule = t.find_first_of(",."); virgule != std::string::npos) {
        const std::string decimales = t.substr(virgule + 1);
        if (decimales.empty() || decimales.size() > 2 || decimales.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        // Decimals are read as hundredths of an hour, then rewritten as minutes so the code below
        // handles one form. "12,5" gives 50 hundredths, then 30 minutes, so "12h30" and finally
        // 750.
        int centiemes = 0;
        std::from_chars(decimales.data(), decimales.data() + decimales.size(), centiemes);
        if (decimales.size() == 1) centiemes *= 10;
        if (centiemes * 60 % 100 != 0) return std::nullopt;  // a whole number of minutes: ,25 ,5 ,75, not ,33
        t = t.substr(0, virgule) + "h" + std::to_string(centiemes * 60 / 100);
    }
    // Without a separator this is npos, and `substr(0, npos)` below takes the whole text as hours.
    const size_t separateur = t.find_first_of("h:");
    auto nombre = [](std::string_view chiffres, int plafond) -> std::optional<int> {
        int valeur = 0;
        if (chiffres.empty() || chiffres.size() > 2 || chiffres.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
        if (erreur != std::errc() || fin != chiffres.data() + chiffres.size() || valeur > plafond) return std::nullopt;
        return valeur;
    };
    const std::optional<int> h = nombre(std::string_view(t).substr(0, separateur), 35);
    const std::optional<int> m = separateur == std::string::npos ? std::optional(0) : nombre(std::string_view(t).substr(separateur + 1), 59);
    // Both parts can be within their ceilings and the total still too high: "35:30" gives 2130
    // minutes, over the 2100 allowed.
    if (!h || !m || *h * 60 + *m > MinutesEngagementMaximum) return std::nullopt;
    return *h * 60 + *m;
}

// Units step by 1024, with one decimal: 12600 / 1024 is shown as "12,3 Ko". Both 0 and 1 take the
// singular, as French does.
std::string TailleAffichee(int64_t octets) {
    if (octets < 1024) return std::to_string(octets) + (octets > 1 ? " octets" : " octet");
    char texte[32];
    const bool mo = octets >= 1024 * 1024;
    std::snprintf(texte, sizeof texte, "%.1f %s", static_cast<double>(octets) / (mo ? 1024.0 * 1024.0 : 1024.0), mo ? "Mo" : "Ko");
    std::string affichee = texte;
    std::replace(affichee.begin(), affichee.end(), '.', ',');
    return affichee;
}

std::string TailleExacte(int64_t octets, bool rondeur) {
    std::string chiffres = std::to_string(octets);
    // Groups are cut from the right, so an insertion never shifts the positions still to come: for
    // "21000000" the spaces go in at 5, then at 2.
    for (size_t i = chiffres.size(); i > 3; i -= 3) chiffres.insert(chiffres.begin() + static_cast<std::ptrdiff_t>(i - 3), ' ');
    std::string texte = chiffres + (octets > 1 ? " octets" : " octet");
    // Two decimals can still hide a small excess: 20971521 bytes is one over 20 Mo yet rounds to
    // "20,00 Mo". Callers comparing with a limit can turn the rounding off. Below 1024 the exact
    // count is enough.
    if (!rondeur || octets < 1024) return texte;
    char rond[32];
    const bool mo = octets >= 1024 * 1024;
    std::snprintf(rond, sizeof rond, "%.2f %s", static_cast<double>(octets) / (mo ? 1024.0 * 1024.0 : 1024.0), mo ? "Mo" : "Ko");
    std::string affiche = rond;
    std::replace(affiche.begin(), affiche.end(), '.', ',');
    return texte + " (" + affiche + ")";
}

// Zero is handled apart because DureeAffichee would show it as "0 min".
std::string HeuresAffichees(int minutes) { return minutes == 0 ? "0 h" : DureeAffichee(minutes); }

std::string DureeAffichee(int minutes) {
    const int h = minutes / 60, m = minutes % 60;
    if (h == 0) return std::to_string(m) + " min";
    char texte[16];
    if (m == 0) return std::to_string(h) + " h";
    // Minutes keep two digits after hours: 125 gives "2 h 05".
    std::snprintf(texte, sizeof texte, "%d h %02d", h, m);
    return texte;
}

// Counts calendar days, weekends and holidays included; a negative `jours` goes back. The result
// is "" when `jour` is not a day.
std::string JourPlus(std::string_view jour, int jours) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!j) return {};
    return EnISO(year_month_day{sys_days{*j} + days{jours}});
}

namespace {

// Easter Sunday of year `a` (the Gregorian computus of Meeus, Jones and Butcher).
sys_days Paques(int a) {
    const int b = a / 100, c = a % 100, d = (19 * (a % 19) + b - b / 4 - (b - (b + 8) / 25 + 1) / 3 + 15) % 30;
    const int e = (32 + 2 * (b % 4) + 2 * (c / 4) - d - c % 4) % 7;
    // `f` packs month and day as 31 × month + day − 1. For 2026, d = 12 and e = 2 give f = 128:
    // month 4, day 5, so 5 April.
    const int f = d + e - 7 * ((a % 19 + 11 * d + 22 * e) / 451) + 114;
    return sys_days{year{a} / month{static_cast<unsigned>(f / 31)} / day{static_cast<unsigned>(f % 31 + 1)}};
}

}  // namespace

// Expects an existing date. The movable holidays are offsets from Easter Sunday: with Easter on 5
// April 2026, +1 is 6 April, +39 is 14 May and +50 is 25 May.
bool JourFerie(year_month_day jour) {
    static constexpr std::pair<unsigned, unsigned> fixes[] = {{1, 1},  {5, 1},   {5, 8},   {7, 14},
                                                              {8, 15}, {11, 1}, {11, 11}, {12, 25}};
    for (const auto& [m, j] : fixes)
        if (jour.month() == month{m} && jour.day() == day{j}) return true;
    const sys_days paques = Paques(static_cast<int>(jour.year()));
    const sys_days ce = sys_days{jour};
    return ce == paques + days{1} || ce == paques + days{39} || ce == paques + days{50};
}

bool DernierJourOuvreDeLaSemaine(std::string_view jour) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!j) return false;
    auto ouvre = [](sys_days d) { return weekday{d} != Saturday && weekday{d} != Sunday && !JourFerie(year_month_day{d}); };
    if (!ouvre(sys_days{*j})) return false;
    // Looks at the days left up to Sunday, stopping at Monday. Friday 25 December 2026 is a
    // holiday, so Thursday the 24th is that week's last working day.
    for (sys_days d = sys_days{*j} + days{1}; weekday{d} != Monday; d += days{1})
        if (ouvre(d)) return false;
    return true;
}

bool DansLaFinDeSemaine(std::string_view jour) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!j) return false;
    // From the week's last working day on: that day, and the days after it to Sunday.
    const sys_days ce = sys_days{*j};
    // Subtracting weekdays gives 0 to 6 days, wrapping round the week, so this is the coming
    // Sunday, or `ce` itself on a Sunday.
    const sys_days dimanche = ce + (Sunday - weekday{ce});
    // Walks back from Sunday to Monday until it meets the last working day, then asks whether `ce`
    // has reached it. In the week of 25 December 2026 the answer is true from Thursday the 24th to
    // Sunday the 27th.
    for (sys_days d = dimanche; d >= ce - (weekday{ce} - Monday); d -= days{1})
        if (DernierJourOuvreDeLaSemaine(EnISO(year_month_day{d}))) return ce >= d;
    return false;  // a week without a working day
}

std::string MoisDuJournalARappeler(std::string_view jour) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!j) return {};
    // No upper bound is needed: the next day after the month's end is a 1st, which fails this
    // test.
    if (j->day() < day{27}) return {};
    char texte[16];
    std::snprintf(texte, sizeof texte, "%04d-%02u", static_cast<int>(j->year()), static_cast<unsigned>(j->month()));
    return texte;
}

std::optional<Actualisation> ActualisationOuverte(std::string_view jour, int debut, int fin) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!j || debut < 1 || debut > 31 || fin < 1 || fin > 31) return std::nullopt;
    // Day `debut` of the month declared (the month's last day when it is shorter) to day `fin` of the next.
    auto ouverture = [debut](year_month m) {
        const day dernier = year_month_day_last{m.year(), month_day_last{m.month()}}.day();
        return sys_days{year_month_day{m.year(), m.month(), std::min(day{static_cast<unsigned>(debut)}, dernier)}};
    };
    auto cloture = [fin](year_month m) {
        const year_month suivant = m + months{1};
        const day dernier = year_month_day_last{suivant.year(), month_day_last{suivant.month()}}.day();
        return sys_days{year_month_day{suivant.year(), suivant.month(), std::min(day{static_cast<unsigned>(fin)}, dernier)}};
    };
    const sys_days ce = sys_days{*j};
    // A day can fall in the window opened this month or in the one opened last month, so both are
    // tried, this month first. For 3 January 2027 with the defaults, January has not opened yet;
    // December runs to 15 January, which leaves 12 days.
    for (const year_month m : {year_month{j->year(), j->month()}, year_month{j->year(), j->month()} - months{1}}) {
        if (ce < ouverture(m) || ce > cloture(m)) continue;
        char texte[16];
        std::snprintf(texte, sizeof texte, "%04d-%02u", static_cast<int>(m.year()), static_cast<unsigned>(m.month()));
        return Actualisation{texte, EnISO(year_month_day{cloture(m)}), static_cast<int>((cloture(m) - ce).count())};
    }
    return std::nullopt;
}

std::optional<int> JoursPourRepondre(std::string_view recu, std::string_view jour) {
    const std::optional<year_month_day> r = JourISO(recu.substr(0, std::min<size_t>(recu.size(), 10)));
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!r || !j) return std::nullopt;
    // Received on 4 January and asked on 8 January: 10 − 4 = 6 days left.
    return JoursPourRepondreAuControle - static_cast<int>((sys_days{*j} - sys_days{*r}).count());
}

std::string PhraseDuControle(int joursRestants) {
    if (joursRestants < 0) return "Contrôle : le délai de réponse est passé";
    if (joursRestants == 0) return "Contrôle : dernier jour pour répondre";
    return "Contrôle : " + std::to_string(joursRestants) + (joursRestants == 1 ? " jour" : " jours") + " pour répondre";
}

std::string PhraseDeLActualisation(const Actualisation& a) {
    // A rank of 0 means the month has no name to show, so the raw "AAAA-MM" text is used instead.
    const int rang = RangDuMois(a.mois);
    const std::string mois = rang ? std::string(NomDuMois(rang)) + " " + a.mois.substr(0, 4) : a.mois;
    if (a.joursRestants == 0) return "Actualisation de " + mois + " : dernier jour";
    return "Actualisation de " + mois + " : jusqu'au " + DateAffichee(a.dernierJour) + " (" + std::to_string(a.joursRestants) +
           (a.joursRestants == 1 ? " jour)" : " jours)");
}

std::string JourDeRelance(std::string_view jour, int jours) {
    const std::optional<year_month_day> depart = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    if (!depart) return {};
    // The delay runs in calendar days and only its end is moved. Friday 18 December 2026 plus 7
    // lands on the 25th, a holiday, then skips the weekend to Monday the 28th.
    sys_days j = sys_days{*depart} + days{jours};
    for (;;) {
        const weekday w{j};
        if (w != Saturday && w != Sunday && !JourFerie(year_month_day{j})) break;
        j += days{1};
    }
    return EnISO(year_month_day{j});
}

// The returned text is the refusal itself, so an empty optional means the day is accepted. Today
// and the same date five years ago are both accepted.
std::optional<std::string> JourPasseRefuse(std::string_view jour, std::string_view aujourdhui, std::string_view quoi) {
    const std::optional<year_month_day> j = JourISO(jour.substr(0, std::min<size_t>(jour.size(), 10)));
    const std::optional<year_month_day> a = JourISO(aujourdhui.substr(0, std::min<size_t>(aujourdhui.size(), 10)));
    if (!j || !a) return "La date " + std::string(quoi) + " n'est pas une date (JJ/MM/AAAA).";
    if (*j > *a)
        return "La date " + std::string(quoi) + " (" + EnFrancais(*j) +
               ") est dans le futur : on l'enregistre une fois la chose faite, au plus tard aujourd'hui (" + EnFrancais(*a) + ").";
    // From 29/02/2028 the limit is 29/02/2023, which does not exist. Comparing fields still orders
    // it correctly: 28/02/2023 is refused and 01/03/2023 accepted, with no conversion of an
    // invalid date.
    if (*j < year_month_day{a->year() - years{5}, a->month(), a->day()})  // compared field by field: 29/02 too
        return "La date " + std::string(quoi) + " (" + EnFrancais(*j) + ") remonte à plus de cinq ans.";
    return std::nullopt;
}

std::string Aujourdhui() { return EnISO(JourLocal(system_clock::now())); }

// Lines for empty fields are left out. The person's `note` is private and must stay out of this
// text.
std::string TexteDeLaCandidature(const FicheCandidature& c) {
    std::string texte = "Candidature sans offre du suivi\n\nPoste : " + c.intitule + "\nEmployeur : " + c.employeur + "\n";
    if (!c.lieu.empty()) texte += "Lieu : " + c.lieu + "\n";
    if (!c.lien.empty()) texte += "Lien : " + c.lien + "\n";
    texte += "\nEnvoyée le " + DateAffichee(c.date);
    if (c.canal) texte += " (" + std::string(LibelleDe(*c.canal)) + ")";
    texte += "\n";
    if (!c.contact.empty()) texte += "Contact : " + c.contact + "\n";
    if (!c.relance.empty()) texte += "À relancer le " + DateAffichee(c.relance) + "\n";
    texte += "Résultat : " + std::string(LibelleDe(c.resultat));
    if (!c.entretien.empty()) texte += " le " + MomentAffiche(c.entretien);
    return texte + "\n";
}

std::vector<SemaineJournal> Semaines(const Journal& journal) {
    const std::optional<year_month_day> du = JourISO(journal.du), au = JourISO(journal.au);
    std::vector<SemaineJournal> semaines;
    // Conversion to `sys_days` comes after both checks, since an unreadable bound has no value to
    // convert. A reversed period gives no weeks.
    if (!du || !au || sys_days{*au} < sys_days{*du}) return semaines;
    // From the Monday of the period's first week to the Sunday of its last.
    const sys_days premier = sys_days{*du} - (weekday{sys_days{*du}} - Monday);
    // Never a week that has not begun: a period chosen to run past today stops at today's week.
    const sys_days fin = std::min(sys_days{*au}, sys_days{JourLocal(system_clock::now())});
    for (sys_days lundi = premier; lundi <= fin; lundi += weeks{1})
        semaines.push_back({EnISO(year_month_day{lundi}), EnISO(year_month_day{lundi + days{6}})});
    // Finds a day's week by its distance from the first Monday. Earlier days must be turned away
    // before the division: −3 / 7 truncates to 0 and would land in the first week. The pointers
    // stay valid because the vector no longer grows.
    auto semaineDe = [&](const std::string& jour) -> SemaineJournal* {
        const std::optional<year_month_day> j = JourISO(jour);
        if (!j || sys_days{*j} < premier) return nullptr;
        const size_t rang = static_cast<size_t>((sys_days{*j} - premier).count() / 7);
        return rang < semaines.size() ? &semaines[rang] : nullptr;
    };
    for (const FicheCandidature& c : journal.candidatures)
        if (SemaineJournal* s = semaineDe(c.date)) {
            ++s->candidatures;
            s->minutesCandidatures += journal.reglages.minutesParCandidature;
        }
    for (const Activite& a : journal.activites)
        if (SemaineJournal* s = semaineDe(a.date)) s->minutesActivites += a.minutes;
    // Targets are looked up by each week's Sunday, so an engagement starting on a Wednesday
    // already applies to that week.
    for (SemaineJournal& s : semaines) s.objectif = ObjectifDeLaSemaine(journal.engagements, s.dimanche);
    return semaines;
}

std::optional<int> ObjectifDeLaSemaine(const std::vector<Engagement>& engagements, std::string_view dimanche) {
    const Engagement* enVigueur = nullptr;
    // The list needs no order: the latest start not after Sunday wins, and for equal starts `>=`
    // keeps the later entry. With starts on 2026-12-01 and 2026-12-09, the week ending 2026-12-06
    // takes the first, the next week the second.
    for (const Engagement& e : engagements)  // "AAAA-MM-JJ" compares as days do
        if (e.depuis <= dimanche && (!enVigueur || e.depuis >= enVigueur->depuis)) enVigueur = &e;
    return enVigueur ? std::optional(enVigueur->minutes) : std::nullopt;
}

std::string BilanDeLaSemaine(const SemaineJournal& semaine) {
    if (!semaine.objectif) return {};
    // Must come before the comparison below, where a target of 0 would always read as "atteint".
    if (*semaine.objectif == 0) return "dispensé";
    if (semaine.Minutes() >= *semaine.objectif) return "atteint";
    // With 570 minutes done out of 900, 330 are missing: "manque 5 h 30".
    return "manque " + HeuresAffichees(*semaine.objectif - semaine.Minutes());
}

std::string HeuresSurObjectif(int minutes, std::optional<int> objectif) {
    return HeuresAffichees(minutes) + (objectif ? " sur " + HeuresAffichees(*objectif) : std::string());
}

// `jour` is stored as given, without a check; if it is not a day, the follow-up date is left
// empty. The number, channel and employer are left for the caller to fill in.
FicheCandidature CandidatureDuJour(std::string_view jour, int delaiRelance) {
    FicheCandidature fiche;
    fiche.date = std::string(jour);
    fiche.relance = JourDeRelance(jour, delaiRelance);
    fiche.resultat = Resultat::EnAttente;
    return fiche;
}

}  // namespace velmora
