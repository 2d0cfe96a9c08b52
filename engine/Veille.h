#pragma once

// The watch: the saved searches of a suivi run by themselves, every few
// hours within the hours the person allows, what they find kept new for the
// person's next visit. Its settings live in the suivi.
#include <chrono>
#include <optional>
#include <string>

namespace velmora {

struct ReglagesVeille {
    bool active = false;
    std::chrono::hours intervalle{4};  // 2, 4, 8 or 24 hours
    int heureDebut = 8;                // rounds may start from heureDebut:00 (local time)…
    int heureFin = 20;                 // …until heureFin:00
    std::optional<std::chrono::system_clock::time_point> dernierTour;  // the last round's start
    std::string relancesDites;         // the day ("2026-12-17") the follow-ups due were last told, "" for never
    bool rappels = true;               // the week's hours and the month's journal are recalled
    std::string semaineDite;           // the Monday of the last week whose short hours were told
    std::string moisDit;               // the last month ("2026-12") whose journal was recalled
    int actualisationDebut = 28;       // the monthly declaration opens on this day…
    int actualisationFin = 15;         // …and closes on this day of the next month
    std::string actualisationDite;     // the day ("2026-12-28") the declaration was last recalled
    std::string actualisationFaite;    // the last month ("2026-12") the person declared
    std::string controleDit;           // "2027-01-04:3": the control and the days left last told
    std::string controleRecu;          // the control waiting for an answer: the day it came ("" for none)
    std::string controleReponse;       // the day its answer was sent
    bool operator==(const ReglagesVeille&) const = default;
};

// When the next round is due: at once when there was none or the last one is
// older than the interval (a computer switched on in the morning catches up),
// else one interval after the last; moved into the allowed hours. With
// `secondes` (tests), that many seconds is the interval and any hour will do.
std::chrono::system_clock::time_point ProchainTour(const ReglagesVeille& reglages, std::chrono::system_clock::time_point maintenant,
                                                   std::optional<std::chrono::seconds> secondes = std::nullopt);

// What the watch tells once and remembers in the suivi: the follow-ups due
// (once a day), a week short of its target (once a week), the month's
// journal (once a month).
// The monthly declaration (each day until it is done), a control's days
// left (on its 7th day and its last).
enum class Rappel { Relances, Semaine, Journal, Actualisation, Controle };

// The interval set for tests by VELMORA_VEILLE_SECONDES, if any.
std::optional<std::chrono::seconds> SecondesDeVeilleDeTest();

}  // namespace velmora
