// The tracking file: recording a run of 1,000 offers, listing and searching
// a file of 20,000, and what each offer adds to the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "Suivi.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Offer texts of about 2.5 KB, from a vocabulary of a few thousand made-up
// French-looking words drawn with a skew, as words are in real offers.
class Redacteur {
public:
    Redacteur() {
        static const char* syllabes[] = {"ma", "ge", "ti", "on", "re", "pla", "ver", "ssi", "eur", "té", "ment", "con",
                                         "dé", "ra", "lo", "ca", "pro", "duc", "in", "for", "mé", "ti", "er", "vil"};
        for (int i = 0; i < 4000; ++i) {
            std::string mot;
            for (int s = 0; s < 2 + i % 3; ++s) mot += syllabes[alea_() % std::size(syllabes)];
            mots_.push_back(mot);
        }
    }
    std::string Texte(size_t taille) {
        std::string texte = "Offre n° ";
        std::geometric_distribution<size_t> rang(0.004);
        while (texte.size() < taille) {
            texte += mots_[std::min(rang(alea_), mots_.size() - 1)];
            texte += alea_() % 12 == 0 ? ".\r\n" : " ";
        }
        return texte;
    }
    std::string Mot(size_t i) const { return mots_[i % mots_.size()]; }

private:
    std::mt19937 alea_{20261216};
    std::vector<std::string> mots_;
};

constexpr size_t TailleTexte = 2500;

// A finished run listing offers [premiere, premiere + nombre).
ResultatRecherche Execution(Redacteur& redacteur, size_t premiere, size_t nombre) {
    ResultatRecherche resultat{.criteres = CriteresRecherche("86194", "Développeur", 20)};
    resultat.debut = std::chrono::system_clock::now();
    for (size_t i = premiere; i < premiere + nombre; ++i) {
        Offre o;
        o.identifiant = "S" + std::to_string(100000 + i);
        o.adresse = "https://candidat.francetravail.fr/offres/recherche/detail/" + o.identifiant;
        o.intitule = redacteur.Mot(i) + " " + redacteur.Mot(i * 7) + " (H/F)";
        o.entreprise = "ENTREPRISE " + redacteur.Mot(i * 13);
        o.lieu = "86 - POITIERS";
        o.contrat = "CDI";
        o.tempsDeTravail = "Temps plein";
        o.salaire = "Mensuel de 2000,00 Euros à 2400,00 Euros sur 12 mois";
        o.publiee = "Publié aujourd'hui";
        o.actualisee = "16 décembre 2026";
        o.experience = "Débutant accepté";
        o.texte = redacteur.Texte(TailleTexte);
        resultat.offres.push_back(std::move(o));
    }
    resultat.offresTrouvees = resultat.offres.size();
    return resultat;
}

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
        fs::remove(c);
        Redacteur redacteur;
        Suivi suivi(c.string());
        for (size_t k = 0; k < 20; ++k) suivi.EnregistrerExecution(Execution(redacteur, k * 1000, 1000), "Dev");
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
