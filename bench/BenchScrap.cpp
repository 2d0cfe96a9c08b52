// The whole run against the in-process fake site: 8 results pages, 150
// offers, 20 ms of latency per response. "borne" is the time the requests
// alone need at that latency (pages one after the other, offers by windows of
// the run's parallelism); "rapport" is the measured time over that bound.
#include <benchmark/benchmark.h>

#include <functional>

#include "Pages.h"
#include "SiteFactice.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

constexpr int Pages = 8;
constexpr int Offres = 150;

// 8 results pages linking 150 offers; `servirOffre` serves each offer.
void MonterLeSite(SiteFactice& site, const std::function<void(const std::string& id)>& servirOffre) {
    int numero = 0;
    for (int page = 0; page < Pages; ++page) {
        std::vector<std::string> ids;
        for (int i = 0; i < Offres / Pages + (page < Offres % Pages ? 1 : 0); ++i)
            ids.push_back(std::string("B") + std::to_string(100000 + numero++));
        const std::string chemin = page == 0 ? "/offres/recherche" : std::string("/offres/recherche/p") + std::to_string(page);
        const std::string suivante = page + 1 < Pages ? std::string("/offres/recherche/p") + std::to_string(page + 1) : "";
        site.Servir(chemin, {.corps = PageDeResultats(ids, suivante)});
        for (const auto& id : ids) servirOffre(id);
    }
}

// Times whole runs and reports them against the bound of one round trip per
// results page and per window of offers.
void Mesurer(benchmark::State& etat, const OptionsRecherche& options, double latence) {
    double secondes = 0;
    for (auto _ : etat) {
        auto debut = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(velmora::Scrap("86194", "Développeur", 20, options));
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    const int fenetres = (Offres + options.offresSimultanees - 1) / options.offresSimultanees;
    const double borne = (Pages + fenetres) * latence;
    etat.counters["borne_s"] = borne;
    etat.counters["rapport"] = secondes / static_cast<double>(etat.iterations()) / borne;
}

void Scrap(benchmark::State& etat) {
    SiteFactice site;
    MonterLeSite(site, [&site](const std::string& id) {
        site.Servir("/offres/recherche/detail/" + id, {.corps = PageDeDetailRealiste(30 << 10)});
    });
    site.DefinirLatence(20ms);
    OptionsRecherche options;
    options.siteBase = site.Base();
    options.offresSimultanees = static_cast<int>(etat.range(0));
    Mesurer(etat, options, 0.020);
}
BENCHMARK(Scrap)->ArgName("simultanees")->Arg(1)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// Today's site: every detail page a shell, its text in the description JSON,
// 100 ms of latency. Once the first shell is seen, page and JSON go together.
void ScrapCoquilles(benchmark::State& etat) {
    SiteFactice site;
    MonterLeSite(site, [&site](const std::string& id) {
        site.Servir("/offres/recherche/detail/" + id,
                    {.corps = "<main><h1>Offre</h1><descriptif-offre id-offre=\"" + id + "\"></descriptif-offre></main>"});
        site.Servir("/api-descriptifoffre/offre/" + id,
                    {.corps = "{\"numeroOffre\":\"Offre n\u00b0 " + id + "\",\"descriptif\":\"Texte\"}",
                     .typeContenu = "application/json"});
    });
    site.DefinirLatence(100ms);
    OptionsRecherche options;
    options.siteBase = site.Base();
    Mesurer(etat, options, 0.100);
}
BENCHMARK(ScrapCoquilles)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
