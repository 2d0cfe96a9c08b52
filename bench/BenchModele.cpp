// The window's table of offers with 5,000 rows: sorting and filtering.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "ModeleOffres.h"

namespace {

// The model is filled on the first call only, when it has no rows, and both benchmarks then share
// it by reference. They work through their own filter, so the rows stay as built here.
ModeleOffres& Modele5000() {
    static ModeleOffres modele;
    if (modele.rowCount() == 0) {
        const char* villes[] = {"86 - POITIERS", "73 - AUSSOIS", "75 - PARIS 11", "42 - SAINT-ÉTIENNE", "97 - SAINT-DENIS"};
        const char* contrats[] = {"CDI", "CDD - 6 Mois", "Saisonnier", "Intérim", "Contrat apprentissage"};
        for (int i = 0; i < 5000; ++i) {
            velmora::Offre o;
            // The multiplier shares no factor with 99991 and there are fewer rows than that, so
            // each identifier is distinct though out of order: row 13 gives 102947 % 99991 = 2956,
            // hence "2102956".
            o.identifiant = "2" + std::to_string(100000 + i * 7919 % 99991);
            // Scatters the titles so that they do not arrive sorted: rows 0, 1 and 2 get numbers
            // 0, 4669 and 4335.
            o.intitule = "Développeur·se n° " + std::to_string(i * 104729 % 5003) + " (H/F) — équipe produit";
            o.entreprise = "ENTREPRISE " + std::to_string(i * 31 % 997);
            o.lieu = villes[i % 5];
            o.contrat = contrats[i % 5];
            o.salaire = "Mensuel de " + std::to_string(1800 + i % 2000) + " Euros";
            // Every third row is of today. A row where i % 30 is 0 is one of those, so "il y a 0
            // jours" never appears.
            o.publiee = i % 3 ? "Publié il y a " + std::to_string(i % 30) + " jours" : "Publié aujourd'hui";
            modele.Ajouter(o);
        }
    }
    return modele;
}

void Tri(benchmark::State& etat) {
    FiltreOffres filtre;
    filtre.setSourceModel(&Modele5000());
    int colonne = static_cast<int>(etat.range(0));
    Qt::SortOrder ordre = Qt::AscendingOrder;
    for (auto _ : etat) {
        filtre.sort(colonne, ordre);
        // Flipping the order keeps a pass from asking for the sort that the previous one left in
        // place.
        ordre = ordre == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
BENCHMARK(Tri)->Arg(ModeleOffres::Intitule)->Arg(ModeleOffres::Publiee)->Unit(benchmark::kMillisecond);

// Typing a filter letter by letter, then clearing it: what the table does per key.
void Filtre(benchmark::State& etat) {
    FiltreOffres filtre;
    filtre.setSourceModel(&Modele5000());
    filtre.sort(ModeleOffres::Intitule);
    const QString texte = QStringLiteral("saint etienne");
    for (auto _ : etat) {
        for (qsizetype n = 1; n <= texte.size(); ++n) filtre.DefinirTexte(texte.left(n));
        // Clearing counts as a key too, and gives the next pass the full table to start from.
        filtre.DefinirTexte(QString());
    }
    // 13 letters and one clearing make 14 items a pass, so the rate reported is per key.
    etat.SetItemsProcessed(etat.iterations() * (texte.size() + 1));
}
BENCHMARK(Filtre)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
