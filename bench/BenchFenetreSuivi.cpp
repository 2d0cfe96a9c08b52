// The window over suivis of 20,000 and 100,000 offers with texts of a real
// size: the time from "Tout le suivi" to the table showing its first rows and
// all of them, the process's memory then, and, for words typed in the search
// box, what each keystroke costs the window's thread and the time until the
// table shows the offers found. The window runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QTableView>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <functional>
#include <map>

#include "ModeleOffres.h"
#include "SessionRecherche.h"
#include "Suivi.h"
#include "OffresInventees.h"
#include "OngletOffres.h"
#include "AccesFenetre.h"
#include "PresentateurSuivi.h"
#include "Composition.h"
#include "Unit1.h"

namespace {

// A suivi of `nombre` offers, made once a process by another process: the
// memory measured here is the window's alone.
const std::string& Fichier(size_t nombre) {
    static std::map<size_t, std::string> chemins;
    auto [place, nouveau] = chemins.try_emplace(nombre);
    if (nouveau) {
        place->second = (std::filesystem::temp_directory_path() / ("velmora-bench-fenetre-" + std::to_string(nombre) + ".velmora")).string();
        const std::string commande = std::string(VELMORA_FAIRE_SUIVI) + " '" + place->second + "' " + std::to_string(nombre);
        if (std::system(commande.c_str()) != 0) throw std::runtime_error("suivi de banc d'essai non créé : " + commande);
    }
    return place->second;
}

// The process's peak resident memory, in MB.
double PicDeMemoire() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Processes events until `condition` holds (or 30 s pass).
template <typename Condition>
void Attendre(Condition condition) {
    QElapsedTimer chrono;
    chrono.start();
    while (!condition() && chrono.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The window on a suivi of `nombre` offers, "Tout le suivi" shown whole.
void MontrerToutLeSuivi(Composition& app, int nombre) {
    TForm1& form = app.Fenetre();
    form.show();
    app.Suivi().Ouvrir(QString::fromStdString(Fichier(static_cast<size_t>(nombre))), false);
    Attendre([&] { return app.Session().SuiviOuvert(); });
    Pair(*Acces(app).Onglet).ComboVue->setCurrentIndex(1);
    Attendre([&] { return Acces(app).Offres->rowCount() == nombre; });
}

// Until the table shows every offer; the counters: until it shows its first
// rows, and the process's peak memory (the suivi's page cache included).
void OuvrirToutLeSuivi(benchmark::State& etat) {
    const auto nombre = static_cast<int>(etat.range(0));
    const std::string& chemin = Fichier(static_cast<size_t>(nombre));
    double premieres = 0;
    for (auto _ : etat) {
        etat.PauseTiming();
        Composition app;
        TForm1& form = app.Fenetre();
        form.show();
        app.Suivi().Ouvrir(QString::fromStdString(chemin), false);
        Attendre([&] { return app.Session().SuiviOuvert(); });
        etat.ResumeTiming();
        QElapsedTimer chrono;
        chrono.start();
        Pair(*Acces(app).Onglet).ComboVue->setCurrentIndex(1);
        Attendre([&] { return Acces(app).Offres->rowCount() > 0; });
        QCoreApplication::processEvents();  // the first rows painted
        premieres += static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        Attendre([&] { return Acces(app).Offres->rowCount() == nombre; });
        QCoreApplication::processEvents();  // the table painted
        if (Acces(app).Offres->rowCount() != nombre) etat.SkipWithError("le tableau ne s'est pas rempli");
    }
    etat.counters["premieres_lignes_ms"] = premieres / static_cast<double>(etat.iterations());
    etat.counters["pic_memoire_Mo"] = PicDeMemoire();
}
BENCHMARK(OuvrirToutLeSuivi)->ArgName("offres")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Sorting the whole suivi by a column, as a click on its header does: the
// window's thread is busy for this long (the column's keys are worked out on
// the first sort by it).
void TrierToutLeSuivi(benchmark::State& etat) {
    const auto nombre = static_cast<int>(etat.range(0));
    Composition app;
    MontrerToutLeSuivi(app, nombre);
    int colonne = ModeleOffres::Intitule;
    for (auto _ : etat) {
        Pair(*Acces(app).Onglet).TableOffres->sortByColumn(colonne, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        colonne = colonne == ModeleOffres::Intitule ? ModeleOffres::Entreprise : ModeleOffres::Intitule;
    }
}
BENCHMARK(TrierToutLeSuivi)->ArgName("offres")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// Another program's `marquer` started 20 ms into a window action over the
// suivi: how much longer it takes than alone (the counter, in ms). Actions:
// 0 "Tout le suivi", 1 the saved searches and their new offers counted,
// 2 a frequent word in the search box, 3 every offer of a search marked seen.
void MarquerPendantUneAction(benchmark::State& etat) {
    const auto nombre = static_cast<int>(etat.range(1));
    const std::string& chemin = Fichier(static_cast<size_t>(nombre));
    auto marquer = [&] {
        QElapsedTimer duree;
        duree.start();
        velmora::Suivi(chemin).Marquer("S100005", velmora::Statut::Lue);
        return static_cast<double>(duree.nsecsElapsed()) / 1e6;
    };
    const double seul = (marquer() + marquer() + marquer()) / 3;
    double attente = 0;
    for (auto _ : etat) {
        Composition app;
        TForm1& form = app.Fenetre();
        form.show();
        app.Suivi().Ouvrir(QString::fromStdString(chemin), false);
        Attendre([&] { return app.Session().SuiviOuvert(); });
        Acces(app).Session->Attendre();
        switch (etat.range(0)) {
            case 0: Pair(*Acces(app).Onglet).ComboVue->setCurrentIndex(1); break;
            case 1: Acces(app).Session->ChargerRecherches(); break;
            case 2:
                Pair(*Acces(app).Onglet).ComboVue->setCurrentIndex(1);
                Attendre([&] { return Acces(app).Offres->rowCount() == nombre; });
                Pair(*Acces(app).Onglet).EditFiltreOffres->setText(QString::fromStdString(Redacteur().Mot(0)));
                QThread::msleep(200);  // the pause that waits for the typing to stop
                break;
            case 3: Acces(app).Session->MarquerVuesDeLaRecherche("Dev"); break;
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
        double duree = 0;
        std::thread autre([&] { duree = marquer(); });
        Attendre([&] { return duree > 0; });
        autre.join();
        Acces(app).Session->Attendre();
        attente = std::max(attente, duree - seul);
    }
    etat.counters["marquer_seul_ms"] = seul;
    etat.counters["attente_ms"] = attente;
}
BENCHMARK(MarquerPendantUneAction)->ArgNames({"action", "offres"})->ArgsProduct({{0, 1, 2, 3}, {100000}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Types a word letter by letter, as a person does (one key each 120 ms): the
// longest time the window's thread spends on one event loop pass, and from
// the last key to the table showing the first screen of what was found, then
// all of it. The window waits 200 ms for the typing to stop before it asks.
void TaperDansLaRecherche(benchmark::State& etat, size_t rangDuMot) {
    const auto nombre = static_cast<int>(etat.range(0));
    Composition app;
    MontrerToutLeSuivi(app, nombre);
    Redacteur redacteur;
    const QString mot = QString::fromStdString(redacteur.Mot(rangDuMot));
    double plusLonguePasse = 0;
    double premierEcran = 0;
    double tout = 0;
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
        Acces(app).EditFiltreOffres->clear();
        Attendre([&] { return Acces(app).Offres->rowCount() == nombre; });
        for (QChar lettre : mot) {
            Acces(app).EditFiltreOffres->insert(QString(lettre));  // as a key typed in it would
            Boucler(120, [] { return false; });
        }
        QElapsedTimer resultats;
        resultats.start();
        Boucler(30000, [&] { return Acces(app).Offres->rowCount() < nombre; });
        premierEcran = std::max(premierEcran, static_cast<double>(resultats.elapsed()) + 120);
        Boucler(30000, [&] { return Acces(app).Offres->rowCount() > static_cast<int>(SessionRecherche::LignesDUnEcran); });
        tout = std::max(tout, static_cast<double>(resultats.elapsed()) + 120);
    }
    etat.counters["passe_la_plus_longue_ms"] = plusLonguePasse;
    etat.counters["derniere_touche_au_premier_ecran_ms"] = premierEcran;
    etat.counters["derniere_touche_aux_resultats_ms"] = tout;
    etat.counters["offres_trouvees"] = Acces(app).Offres->rowCount();
}
// A word in about one offer in two (20,000: 12,287 found), and the most frequent one.
BENCHMARK_CAPTURE(TaperDansLaRecherche, mot_courant, 40)->ArgName("offres")->Arg(20000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(TaperDansLaRecherche, mot_le_plus_frequent, 0)->ArgName("offres")->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
