#include "Veille.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "Texte.h"

namespace velmora {

namespace {

using namespace std::chrono;

std::tm Local(system_clock::time_point moment) { return DecomposerDate(moment, true); }

// That day (of `jour`, local time) at `heure`:00, `decalage` days later.
system_clock::time_point AHeure(system_clock::time_point jour, int heure, int decalage) {
    std::tm local = Local(jour);
    local.tm_mday += decalage;
    local.tm_hour = heure;
    local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;  // the summer time of that day, not of today
    return system_clock::from_time_t(std::mktime(&local));
}

// The moment itself when its local hour is allowed, else the next allowed start.
system_clock::time_point DansLesHeures(system_clock::time_point moment, int debut, int fin) {
    if (debut >= fin) return moment;  // no window of hours: any hour will do
    const int heure = Local(moment).tm_hour;
    if (heure < debut) return AHeure(moment, debut, 0);
    if (heure >= fin) return AHeure(moment, debut, 1);
    return moment;
}

}  // namespace

system_clock::time_point ProchainTour(const ReglagesVeille& reglages, system_clock::time_point maintenant,
                                      std::optional<seconds> secondes) {
    const system_clock::duration intervalle =
        secondes ? duration_cast<system_clock::duration>(*secondes) : duration_cast<system_clock::duration>(reglages.intervalle);
    system_clock::time_point prochain = maintenant;
    if (reglages.dernierTour && *reglages.dernierTour + intervalle > maintenant) prochain = *reglages.dernierTour + intervalle;
    return secondes ? prochain : DansLesHeures(prochain, reglages.heureDebut, reglages.heureFin);
}

std::optional<seconds> SecondesDeVeilleDeTest() {
    const char* valeur = std::getenv("VELMORA_VEILLE_SECONDES");
    if (!valeur || !*valeur) return std::nullopt;
    char* fin = nullptr;
    const long secondes = std::strtol(valeur, &fin, 10);
    if (*fin != '\0' || secondes <= 0) return std::nullopt;
    return seconds(secondes);
}

}  // namespace velmora
