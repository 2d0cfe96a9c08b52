// When the watch runs its next round, and the lock that makes one process its watcher.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "Veille.h"
#include "Verrou.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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


namespace {

// One watcher a suivi: the lock of the system, which a killed holder lets go
// of and a file left behind never holds; a folder that refuses it says why.
TEST(VerrouDeVeille, UnSeulTenantQueLaMortLibere) {
    namespace fs = std::filesystem;
    const fs::path dossier = fs::temp_directory_path() / ("velmora-verrou-" + std::to_string(std::random_device{}()));
    fs::create_directories(dossier);
    const std::string fichier = (dossier / "recherche.velmora.veille").string();
    velmora::VerrouExclusif a, b;
    using Issue = velmora::VerrouExclusif::Issue;
    ASSERT_EQ(a.Prendre(fichier), Issue::Pris);
    EXPECT_EQ(b.Prendre(fichier), Issue::Ailleurs);
    a.Relacher();
    EXPECT_FALSE(fs::exists(fichier));
    EXPECT_EQ(b.Prendre(fichier), Issue::Pris);
    b.Relacher();

    { std::ofstream(fichier) << "4242\n"; }  // left by an older Velmora, or a holder killed
    EXPECT_EQ(a.Prendre(fichier), Issue::Pris);
    a.Relacher();

    EXPECT_EQ(a.Prendre((dossier / "absent" / "x.veille").string()), Issue::Impossible);
    EXPECT_NE(a.Raison().find("ne peut pas être"), std::string::npos) << a.Raison();

#ifndef _WIN32
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        velmora::VerrouExclusif c;
        const char pris = c.Prendre(fichier) == Issue::Pris ? '1' : '0';
        if (::write(tube[1], &pris, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char pris = 0;
    ASSERT_EQ(::read(tube[0], &pris, 1), 1);
    EXPECT_EQ(pris, '1');
    EXPECT_EQ(a.Prendre(fichier), Issue::Ailleurs);
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    EXPECT_EQ(a.Prendre(fichier), Issue::Pris);  // kill -9 let it go
    a.Relacher();
    ::close(tube[0]);
    ::close(tube[1]);
#endif
    fs::remove_all(dossier);
}

}  // namespace
