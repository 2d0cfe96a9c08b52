// velmora-cli as people start it: the time to answer --version and the peak
// memory of a whole `rechercher` (20 or 150 offers of 30 KB from a local site),
// each in a process of its own, measured by the kernel (wait4's ru_maxrss).
// What loads Qt (a PDF) is velmora-pdf's, never these.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "Pages.h"
#include "SiteFactice.h"

extern char** environ;

namespace {

struct Mesure {
    double secondes = 0;
    long kilooctets = 0;
    int code = -1;
};

Mesure Lancer(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VELMORA_CLI);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    Mesure m;
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, VELMORA_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int etat = 0;
        rusage usage{};
        wait4(pid, &etat, 0, &usage);
        m.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
        m.kilooctets = usage.ru_maxrss;
    }
    m.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

void Rapporter(benchmark::State& etat, const Mesure& m, long& pic) {
    if (m.code != 0) etat.SkipWithError("velmora-cli a échoué");
    etat.SetIterationTime(m.secondes);
    pic = std::max(pic, m.kilooctets);
}

void Version(benchmark::State& etat) {
    long pic = 0;
    for (auto _ : etat) Rapporter(etat, Lancer({"--version"}), pic);
    etat.counters["pic_Mo"] = static_cast<double>(pic) / 1024.0;
}
BENCHMARK(Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void Rechercher(benchmark::State& etat) {
    SiteFactice site;
    std::vector<std::string> ids;
    for (int i = 0; i < etat.range(0); ++i) ids.push_back("R" + std::to_string(100000 + i));
    site.Servir("/offres/recherche", {.corps = PageDeResultats(ids)});
    for (const std::string& id : ids) site.Servir("/offres/recherche/detail/" + id, {.corps = PageDeDetailRealiste(30 << 10)});
    long pic = 0;
    for (auto _ : etat)
        Rapporter(etat, Lancer({"rechercher", "--site", site.Base(), "--commune", "86194", "--metier", "Développeur", "--rayon", "20"}), pic);
    etat.counters["pic_Mo"] = static_cast<double>(pic) / 1024.0;  // the target: under 20 MB for a usual search
}
BENCHMARK(Rechercher)->ArgName("offres")->Arg(20)->Arg(150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
