// When the watch runs its next round.
#include <gtest/gtest.h>

#include <ctime>

#include "Veille.h"

using namespace velmora;
using namespace std::chrono;

namespace {

// A local date and time, as the person's clock shows it.
system_clock::time_point Local(int jour, int heure, int minute = 0) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = jour;
    t.tm_hour = heure;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&t));
}

TEST(Veille, ProchainTourDansLesHeuresPermises) {
    ReglagesVeille r;  // every 4 hours, 8:00 to 20:00
    struct Cas {
        const char* nom;
        std::optional<system_clock::time_point> dernier;
        system_clock::time_point maintenant, attendu;
    } cas[] = {
        {"jamais lancée, en journée : tout de suite", std::nullopt, Local(16, 10, 15), Local(16, 10, 15)},
        {"jamais lancée, la nuit : à 8 h", std::nullopt, Local(16, 5, 0), Local(16, 8)},
        {"ordinateur allumé le matin : rattrape", Local(15, 18), Local(16, 8, 5), Local(16, 8, 5)},
        {"dernier tour récent : un intervalle après", Local(16, 9), Local(16, 10), Local(16, 13)},
        {"l'intervalle tombe après 20 h : le lendemain à 8 h", Local(16, 17), Local(16, 18), Local(17, 8)},
        {"à 20 h pile : le lendemain", Local(16, 16), Local(16, 19), Local(17, 8)},
    };
    for (const Cas& c : cas) {
        r.dernierTour = c.dernier;
        EXPECT_EQ(ProchainTour(r, c.maintenant), c.attendu) << c.nom;
    }
    // Tests set an interval in seconds and lift the hours.
    r.dernierTour = Local(16, 22);
    EXPECT_EQ(ProchainTour(r, Local(16, 22) + seconds(2), seconds(5)), Local(16, 22) + seconds(5));
    EXPECT_EQ(ProchainTour(r, Local(16, 23), seconds(5)), Local(16, 23));
}

}  // namespace
