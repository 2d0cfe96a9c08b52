#pragma once

// What an offer's free texts say, as figures that sort and compare: its pay
// as gross euros per month on 12 months, and the date it was published.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "Offres.h"

namespace velmora {

// A gross monthly pay on 12 months, in euros (min == max for one figure).
struct SalaireMensuel {
    double min = 0;
    double max = 0;
    bool operator==(const SalaireMensuel&) const = default;
};

// The site's pay text read into a monthly range: "Horaire de 13.17 Euros"
// (× 151.67 h), "Mensuel de 1800.0 Euros à 2000.0 Euros sur 12 mois" ("sur
// 13 mois" counts the 13th month in), "Annuel de 28000 Euros" (÷ 12).
// nullopt for anything else ("selon profil", a negative or absurd figure).
std::optional<SalaireMensuel> LireSalaire(std::string_view texte);

// "1 998 €/mois", "1 800–2 000 €/mois" (euros rounded, thin spaces as French writes thousands).
std::string FormaterSalaire(const SalaireMensuel& salaire);

// The day the offer was published (or last updated), from the site's words
// read on `lecture`: "Publié aujourd'hui", "Publié hier", "Publié il y a 3
// jours", "Actualisé le 23 octobre 2026" or "23 octobre 2026"; the
// publication first, then the update. nullopt when they give no date.
std::optional<std::chrono::year_month_day> DatePublication(const Offre& offre, std::chrono::year_month_day lecture);
std::optional<std::chrono::year_month_day> DatePublication(std::string_view publiee, std::string_view actualisee,
                                                           std::chrono::year_month_day lecture);

// The local calendar day of a moment.
std::chrono::year_month_day JourLocal(std::chrono::system_clock::time_point moment);
// "2026-12-16" as a day; nullopt for anything else.
std::optional<std::chrono::year_month_day> JourISO(std::string_view texte);
// "2026-12-16" and "16/12/2026".
std::string EnISO(std::chrono::year_month_day jour);
std::string EnFrancais(std::chrono::year_month_day jour);

}  // namespace velmora
