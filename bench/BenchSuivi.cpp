// The tracking file: recording a run of 1,000 offers, listing and searching
// a file of 20,000, and what each offer adds to the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "OffresInventees.h"
#include "Exports.h"
#include "Suivi.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

fs::path Fichier(const std::string& nom) { return fs::temp_directory_path() / ("velmora-bench-" + nom + ".velmora"); }

// A run of 1,000 offers into a new file ("nouvelles") or into the file that
// already holds them ("revues", the common case of a search run again).
void EnregistrerMille(benchmark::State& etat) {
    Redacteur redacteur;
    const ResultatRecherche execution = Execution(redacteur, 0, 1000);
    const bool revues = etat.range(0) == 1;
    const fs::path chemin = Fichier("mille");
    for (auto _ : etat) {
        etat.PauseTiming();
        fs::remove(chemin);
        Suivi suivi(chemin.string());
        if (revues) suivi.EnregistrerExecution(execution, "Dev");
        etat.ResumeTiming();
        benchmark::DoNotOptimize(suivi.EnregistrerExecution(execution, "Dev"));
    }
    fs::remove(chemin);
}
BENCHMARK(EnregistrerMille)->ArgName("revues")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file of 20,000 offers, made once for the benchmarks below.
const fs::path& VingtMille() {
    static const fs::path chemin = [] {
        const fs::path c = Fichier("vingt-mille");
        FaireVingtMille(c.string());
        return c;
    }();
    return chemin;
}

// Opening the file and reading every offer without its text: what a table shows.
void ListerVingtMille(benchmark::State& etat) {
    const std::string chemin = VingtMille().string();
    FiltreSuivi filtre;
    filtre.avecTexte = etat.range(0) == 1;
    for (auto _ : etat) {
        Suivi suivi(chemin);
        benchmark::DoNotOptimize(suivi.Offres(filtre));
    }
}
BENCHMARK(ListerVingtMille)->ArgName("textes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Full-text queries over 20,000 offers: a common word, a rarer one, two words, a prefix.
void ChercherDansVingtMille(benchmark::State& etat) {
    Suivi suivi(VingtMille().string());
    Redacteur redacteur;
    const std::string mots[] = {redacteur.Mot(3), redacteur.Mot(2500), redacteur.Mot(3) + " " + redacteur.Mot(40),
                                redacteur.Mot(7).substr(0, 3)};
    FiltreSuivi filtre;
    filtre.avecTexte = false;
    filtre.texte = mots[etat.range(0)];
    size_t trouvees = 0;
    for (auto _ : etat) trouvees = suivi.Offres(filtre).size();
    etat.counters["trouvees"] = static_cast<double>(trouvees);
}
BENCHMARK(ChercherDansVingtMille)->ArgName("requete")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// `suivi --offres --format json` over 20,000 offers with their texts: the
// whole document built in memory (0), or written offer by offer (1).
void JSONDeVingtMille(benchmark::State& etat) {
    Suivi suivi(VingtMille().string());
    FiltreSuivi filtre;
    size_t octets = 0;
    for (auto _ : etat) {
        octets = 0;
        if (etat.range(0) == 0) {
            ResultatRecherche resultat;
            std::vector<SuiviOffre> suivis;
            for (OffreSuivie& o : suivi.Offres(filtre)) {
                resultat.offres.push_back(std::move(o.offre));
                suivis.push_back(std::move(o.suivi));
            }
            octets = ExporterJSON(resultat, &suivis).size();
        } else {
            ExportEnFlux flux(true, [&](std::string_view texte) { octets += texte.size(); }, std::chrono::system_clock::now(), 20000);
            suivi.ParcourirOffres(filtre, [&](OffreSuivie& o) { flux.Ajouter(o.offre, &o.suivi); });
            flux.Terminer();
        }
    }
    etat.counters["Mo"] = static_cast<double>(octets) / 1e6;
}
BENCHMARK(JSONDeVingtMille)->ArgName("flux")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Suivis of 40, 20,000 and 100,000 offers with texts of a real size, each made once a process.
const std::string& SuiviDe(size_t nombre) {
    static std::map<size_t, std::string> chemins;
    auto [place, nouveau] = chemins.try_emplace(nombre);
    if (nouveau) {
        place->second = Fichier("reel-" + std::to_string(nombre)).string();
        FaireSuivi(place->second, nombre, TailleTexteReelle);
    }
    return place->second;
}

// `suivi --offres` as the command line writes it, offer by offer: CSV
// (without the texts) or JSON (with them), and CSV of the offers holding the
// most frequent word.
void ListerEnFlux(benchmark::State& etat, bool json, std::string mots) {
    const auto nombre = static_cast<size_t>(etat.range(0));
    Suivi suivi(SuiviDe(nombre));
    FiltreSuivi filtre;
    filtre.avecTexte = json;
    filtre.texte = mots;
    size_t octets = 0;
    for (auto _ : etat) {
        octets = 0;
        const size_t compte = json ? suivi.CompterOffres(filtre) : 0;
        ExportEnFlux flux(json, [&](std::string_view texte) { octets += texte.size(); }, std::chrono::system_clock::now(), compte);
        suivi.ParcourirOffres(filtre, [&](OffreSuivie& o) { flux.Ajouter(o.offre, &o.suivi); });
        flux.Terminer();
    }
    etat.counters["Mo"] = static_cast<double>(octets) / 1e6;
}
BENCHMARK_CAPTURE(ListerEnFlux, csv, false, "")->ArgName("offres")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ListerEnFlux, json, true, "")->ArgName("offres")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ListerEnFlux, csv_mot_le_plus_frequent, false, Redacteur().Mot(0))
    ->ArgName("offres")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// `marquer`, as a command does it: a new connection (the file's check
// before its first write included) and one status written.
void Marquer(benchmark::State& etat) {
    const std::string& chemin = SuiviDe(static_cast<size_t>(etat.range(0)));
    bool lue = false;
    for (auto _ : etat) {
        Suivi suivi(chemin);
        suivi.Marquer("S100005", (lue = !lue) ? Statut::Lue : Statut::ALire);
    }
}
BENCHMARK(Marquer)->ArgName("offres")->Arg(40)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run of 1,000 offers none of which the file holds yet, recorded by a new connection.
void EnregistrerMilleNouvelles(benchmark::State& etat) {
    const std::string& chemin = SuiviDe(static_cast<size_t>(etat.range(0)));
    Redacteur redacteur;
    size_t premiere = 1000000;
    for (auto _ : etat) {
        etat.PauseTiming();
        const ResultatRecherche execution = Execution(redacteur, premiere, 1000, TailleTexteReelle);
        premiere += 1000;
        etat.ResumeTiming();
        Suivi suivi(chemin);
        benchmark::DoNotOptimize(suivi.EnregistrerExecution(execution, "Autre"));
    }
}
BENCHMARK(EnregistrerMilleNouvelles)->ArgName("offres")->Arg(40)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Bytes each offer adds beyond its text (the target: 1 KB at most).
void TailleParOffre(benchmark::State& etat) {
    const fs::path vide = Fichier("vide");
    fs::remove(vide);
    { Suivi creation(vide.string()); }
    for (auto _ : etat) benchmark::DoNotOptimize(fs::file_size(VingtMille()));
    const double parOffre = static_cast<double>(fs::file_size(VingtMille()) - fs::file_size(vide)) / 20000.0;
    etat.counters["octets_par_offre"] = parOffre;
    etat.counters["au_dela_du_texte"] = parOffre - static_cast<double>(TailleTexte);
    fs::remove(vide);
}
BENCHMARK(TailleParOffre)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
