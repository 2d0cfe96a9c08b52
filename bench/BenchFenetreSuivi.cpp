// The window over a suivi of 20,000 offers: the time from "Tout le suivi"
// to the table showing them all, and, for words typed in the search box,
// what each keystroke costs the window's thread and the time until the
// table shows the offers found. The window runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <filesystem>
#include <functional>

#include "ModeleOffres.h"
#include "OffresInventees.h"
#include "OngletOffres.h"
#include "Unit1.h"

namespace {

const std::string& Fichier() {
    static const std::string chemin = [] {
        const std::string c = (std::filesystem::temp_directory_path() / "velmora-bench-fenetre.velmora").string();
        FaireVingtMille(c);
        return c;
    }();
    return chemin;
}

// Processes events until `condition` holds (or 10 s pass).
template <typename Condition>
void Attendre(Condition condition) {
    QElapsedTimer chrono;
    chrono.start();
    while (!condition() && chrono.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Until the table shows all 20,000 offers; the counter: until it shows its first rows.
void OuvrirToutLeSuivi(benchmark::State& etat) {
    double premieres = 0;
    for (auto _ : etat) {
        etat.PauseTiming();
        TForm1 form;
        form.show();
        form.OuvrirSuivi(QString::fromStdString(Fichier()), false);
        Attendre([&] { return form.SuiviOuvert(); });
        etat.ResumeTiming();
        QElapsedTimer chrono;
        chrono.start();
        form.Onglet->ComboVue->setCurrentIndex(1);
        Attendre([&] { return form.Offres->rowCount() > 0; });
        QCoreApplication::processEvents();  // the first rows painted
        premieres += static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        Attendre([&] { return form.Offres->rowCount() == 20000; });
        QCoreApplication::processEvents();  // the table painted
        if (form.Offres->rowCount() != 20000) etat.SkipWithError("le tableau ne s'est pas rempli");
    }
    etat.counters["premieres_lignes_ms"] = premieres / static_cast<double>(etat.iterations());
}
BENCHMARK(OuvrirToutLeSuivi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Types a word letter by letter, as a person does (one key each 120 ms): the
// longest time the window's thread spends on one event loop pass, and the
// time from the last key to the table showing what was found.
void TaperDansLaRecherche(benchmark::State& etat) {
    TForm1 form;
    form.show();
    form.OuvrirSuivi(QString::fromStdString(Fichier()), false);
    Attendre([&] { return form.SuiviOuvert(); });
    form.Onglet->ComboVue->setCurrentIndex(1);
    Attendre([&] { return form.Offres->rowCount() == 20000; });
    Redacteur redacteur;
    const QString mot = QString::fromStdString(redacteur.Mot(40));
    double plusLonguePasse = 0;
    double derniereToucheAuxResultats = 0;
    // Runs the event loop for `ms`, or until `fin` holds, noting its longest pass.
    auto Boucler = [&](int ms, const std::function<bool()>& fin) {
        QElapsedTimer duree;
        duree.start();
        while (duree.elapsed() < ms && !fin()) {
            QElapsedTimer passe;
            passe.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            plusLonguePasse = std::max(plusLonguePasse, static_cast<double>(passe.nsecsElapsed()) / 1e6);
        }
    };
    for (auto _ : etat) {
        form.EditFiltreOffres->clear();
        Attendre([&] { return form.Offres->rowCount() == 20000; });
        for (QChar lettre : mot) {
            form.EditFiltreOffres->insert(QString(lettre));  // as a key typed in it would
            Boucler(120, [] { return false; });
        }
        QElapsedTimer resultats;
        resultats.start();
        Boucler(10000, [&] { return form.Offres->rowCount() < 20000; });
        derniereToucheAuxResultats = std::max(derniereToucheAuxResultats, static_cast<double>(resultats.elapsed()) + 120);
    }
    etat.counters["passe_la_plus_longue_ms"] = plusLonguePasse;
    etat.counters["derniere_touche_aux_resultats_ms"] = derniereToucheAuxResultats;
    etat.counters["offres_trouvees"] = form.Offres->rowCount();
}
BENCHMARK(TaperDansLaRecherche)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
