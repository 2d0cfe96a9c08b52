// Page readers on realistic and hostile pages; throughput in bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Communes.h"
#include "Offres.h"
#include "Pages.h"
#include "UScrapingVelmora.h"

using namespace velmora;

namespace {

// Runs one reader over one page for each iteration. The caller builds the page before the loop
// starts, so its making is not timed, and DoNotOptimize keeps the compiler from dropping a call
// whose result nobody uses.
template <typename Fonction>
void Mesurer(benchmark::State& etat, const std::string& page, Fonction fonction) {
    for (auto _ : etat) benchmark::DoNotOptimize(fonction(page));
    // The library wants the total over the whole run, not the size of one page. Both factors are
    // widened before the product is taken.
    etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations()) * static_cast<int64_t>(page.size()));
}

void ExtrairePartieUtile(benchmark::State& etat) {
    std::string page = PageDeDetailRealiste(static_cast<size_t>(etat.range(0)));
    Mesurer(etat, page, [](const std::string& p) { return ExtrairePartieUtileDetail(p, "7412KQP"); });
}
BENCHMARK(ExtrairePartieUtile)->Arg(30 << 10)->Arg(200 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Today's site: the offer's text comes in the description JSON, its
// "descriptif" a fragment of HTML of the page's size.
void TexteDuDescriptif(benchmark::State& etat) {
    const std::string descriptif = PageDeDetailRealiste(static_cast<size_t>(etat.range(0)));
    // Dumping escapes the quotes and line breaks of the HTML, so the reader has to undo that as
    // well. The throughput counts the bytes of this JSON, which is longer than the fragment alone.
    const std::string json = nlohmann::json{{"numeroOffre", "Offre n° 7412KQP"}, {"intituleOffre", "Développeur (H/F)"},
                                            {"descriptif", descriptif}}.dump();
    Mesurer(etat, json, [](const std::string& j) { return TexteDescriptifOffre(j); });
}
BENCHMARK(TexteDuDescriptif)->Arg(30 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The same call in a new process each time (velmora_appel_froid), on memory
// the process has never touched: what the first offer of a run costs.
void ExtrairePartieUtileAFroid(benchmark::State& etat) {
    const std::string chemin = "/tmp/velmora-bench-froid.html";
    {
        // The inner block closes the file, and so flushes it, before the first child process opens
        // it.
        std::ofstream fichier(chemin, std::ios::binary);
        fichier << PageDeDetailRealiste(static_cast<size_t>(etat.range(0)));
    }
    double fautes = 0;
    for (auto _ : etat) {
        // The child times its own call, so starting the process and reading the page from disk
        // stay out of the result.
        FILE* enfant = popen((std::string(VELMORA_APPEL_FROID) + " " + chemin + " 7412KQP").c_str(), "r");
        double ms = 0;
        long fautesDeLAppel = 0;
        // The child prints time, faults and text size; only the first two are read. A failed popen
        // is tested first, so fscanf never gets a null stream. SkipWithError does not leave the
        // loop body: the lines below still run, with whatever was read, or zeros.
        if (!enfant || std::fscanf(enfant, "%lf %ld", &ms, &fautesDeLAppel) != 2) etat.SkipWithError("appel froid impossible");
        if (enfant) pclose(enfant);
        // Manual timing takes seconds while the child reports milliseconds: 12.5 becomes 0.0125.
        // UseManualTime needs this call in each iteration.
        etat.SetIterationTime(ms / 1000.0);
        fautes += static_cast<double>(fautesDeLAppel);
    }
    // Mean per call: the sum over all children divided by the number of iterations.
    etat.counters["fautes_de_page"] = fautes / static_cast<double>(etat.iterations());
    std::remove(chemin.c_str());
}
// The count is fixed because each iteration starts a process; left to itself, the library would
// choose it from the small times reported.
BENCHMARK(ExtrairePartieUtileAFroid)->Arg(1 << 20)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void Identifiants(benchmark::State& etat) {
    Mesurer(etat, PageDeResultatsRealiste(20), [](const std::string& p) { return ExtraireIdentifiants(p); });
}
BENCHMARK(Identifiants)->Unit(benchmark::kMicrosecond);

void PageSuivante(benchmark::State& etat) {
    Mesurer(etat, PageDeResultatsRealiste(20), [](const std::string& p) { return TrouverUrlPageSuivante(p); });
}
BENCHMARK(PageSuivante)->Unit(benchmark::kMicrosecond);

// Hostile pages of 1 MB each.
constexpr size_t Mo = 1 << 20;
// The generator comes in as a function pointer, so one body serves each kind of page. It is called
// once, before timing, for a page of Mo bytes.
void Hostile(benchmark::State& etat, std::string (*generer)(size_t)) {
    Mesurer(etat, generer(Mo), [](const std::string& p) { return ExtrairePartieUtileDetail(p, "X"); });
}
BENCHMARK_CAPTURE(Hostile, MainsSansFermeture, PageMainsSansFermeture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ScriptsSansFermeture, PageScriptsSansFermeture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ChevronsOuvrants, PageChevronsOuvrants)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, ReferencesImbriqueesCourtes, PageReferencesImbriqueesCourtes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, BlancsSansFinDeLigne, PageBlancsSansFinDeLigne)->Unit(benchmark::kMillisecond);

void HostileReferencesImbriquees(benchmark::State& etat) {
    Mesurer(etat, PageReferencesImbriquees(static_cast<size_t>(etat.range(0))),
            [](const std::string& p) { return ExtrairePartieUtileDetail(p, "X"); });
}
// Sizes of 1 KB, 16 KB and 1 MB show how the cost grows. A reader that is linear in the page's
// size keeps about the same bytes per second across them; a quadratic one would lose a factor of
// about 16 from the first to the second.
BENCHMARK(HostileReferencesImbriquees)->Arg(1 << 10)->Arg(1 << 14)->Arg(Mo)->Unit(benchmark::kMillisecond);

void HostileMarqueurSansOuvreur(benchmark::State& etat) {
    Mesurer(etat, PageMarqueurSansOuvreur(Mo), [](const std::string& p) { return TrouverUrlPageSuivante(p); });
}
BENCHMARK(HostileMarqueurSansOuvreur)->Unit(benchmark::kMillisecond);

void HostileIdentifiants(benchmark::State& etat) {
    // The same page as ChevronsOuvrants above, given to the reader of identifiers instead of the
    // one that extracts an offer's text.
    Mesurer(etat, PageChevronsOuvrants(Mo), [](const std::string& p) { return ExtraireIdentifiants(p); });
}
BENCHMARK(HostileIdentifiants)->Unit(benchmark::kMillisecond);

void Resumes(benchmark::State& etat) {
    Mesurer(etat, PageDeResultatsRealiste(20), [](const std::string& p) { return ExtraireResumes(p); });
}
BENCHMARK(Resumes)->Unit(benchmark::kMicrosecond);

// The results-list reader on 1 MB hostile pages.
void HostileResumes(benchmark::State& etat, std::string (*generer)(size_t)) {
    Mesurer(etat, generer(Mo), [](const std::string& p) { return ExtraireResumes(p); });
}
BENCHMARK_CAPTURE(HostileResumes, ItemsSansFermeture, PageItemsSansFermeture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileResumes, ItemGeantSansFermeture, PageItemGeantSansFermeture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileResumes, ChevronsOuvrants, PageChevronsOuvrants)->Unit(benchmark::kMillisecond);

void RechercheDeCommune(benchmark::State& etat, const char* saisie) {
    // Taken before the loop, so that whatever the first access to the directory costs is not
    // counted in the searches.
    const auto& repertoire = RepertoireCommunes::Integre();
    // No byte count is set here: the input is a few letters, so only the time per search means
    // something.
    for (auto _ : etat) benchmark::DoNotOptimize(repertoire.Chercher(saisie, 15));
}
BENCHMARK_CAPTURE(RechercheDeCommune, nom, "saint etienne")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RechercheDeCommune, homonymes, "Saint-Denis")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RechercheDeCommune, debut, "po")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RechercheDeCommune, mot, "l'ile")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RechercheDeCommune, code_postal, "86000")->Unit(benchmark::kMicrosecond);
// An INSEE code can hold a letter, as in Corsica, so this input is not all digits like the postal
// code above.
BENCHMARK_CAPTURE(RechercheDeCommune, code_insee, "2A004")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
