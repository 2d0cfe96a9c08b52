// The control's dossier of 30 applications with 60 annexes (20 letters as
// PDF, 20 scans as PNG, 20 e-mails): the time to make it and its size, with
// the PDFs' pages placed as they are (qpdf), against the same pages rendered
// to images first (what a PDF renderer such as Poppler or QtPdf would give).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Dossier.h"
#include "DossierPDF.h"
#include "Empreinte.h"
#include "JournalPDF.h"

using namespace velmora;

namespace {

// Repeats one sentence 30 times so each offer has a body of several paragraphs' length; only the
// number in the first line differs from one offer to the next.
std::string TexteDOffre(int i) {
    std::string texte = "Vendeur / Vendeuse en boulangerie (H/F) n° " + std::to_string(i) + "\n\n";
    for (int p = 0; p < 30; ++p) texte += "Vous accueillez la clientèle, conseillez et encaissez ; vous participez à la mise en rayon. ";
    return texte;
}

// A scanned letter: an A4 page at 150 dpi with a few lines of text.
std::string Scan(int i) {
    QImage page(1240, 1754, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    page.fill(Qt::white);
    QPainter peintre(&page);
    peintre.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    // Baselines run from 200 to 200 + 29 * 45 = 1505, inside the page's height of 1754.
    for (int l = 0; l < 30; ++l) peintre.drawText(120, 200 + l * 45, QStringLiteral("Attestation de présence à l'atelier n° %1, ligne %2").arg(i).arg(l));
    // The painter has to let go of the image before it is saved.
    peintre.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    page.save(&tampon, "PNG");
    return octets.toStdString();
}

// The letter is itself a journal of twelve applications put through JournalEnPDF, which gives a
// real PDF without a sample file on disk.
std::string Lettre(int i) {
    Journal j;
    j.du = j.au = j.faitLe = "2026-12-01";
    j.reglages.nom = "Lettre de motivation " + std::to_string(i);
    for (int c = 0; c < 12; ++c) j.candidatures.push_back({.numero = "C" + std::to_string(c), .date = "2026-12-01", .employeur = "Employeur"});
    return JournalEnPDF(j);
}

// Size and SHA-256 are both taken from contenu, so call this while the bytes are still in place,
// and again whenever they are replaced.
PieceJointe Piece(const std::string& nom, const std::string& type, const std::string& contenu) {
    return {nom, type, static_cast<int64_t>(contenu.size()), "2026-12-02", EmpreinteSHA256(contenu)};
}

// Adds to *secondesDeRendu without resetting it, and only when pagesRendues is true: the caller
// starts it at zero.
DossierControle Dossier30(bool pagesRendues, double* secondesDeRendu) {
    DossierControle d;
    d.journal.du = "2026-12-01";
    d.journal.au = "2026-12-31";
    d.journal.faitLe = "2027-01-03";
    d.journal.reglages.nom = "Camille Martin";
    d.journal.engagements = {{"2026-11-01", 15 * 60}};
    for (int i = 0; i < 30; ++i) {
        // The day is padded to two digits: i = 8 gives 2026-12-09, i = 9 gives 2026-12-10. The two
        // pieces announced here match the two annexes made for each application below.
        FicheCandidature c{.numero = "215V" + std::to_string(i), .date = "2026-12-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1),
                           .employeur = "Boulangerie n° " + std::to_string(i), .intitule = "Vendeur", .lieu = "86 - POITIERS",
                           .lien = "https://candidat.francetravail.fr/offres/recherche/detail/215V" + std::to_string(i), .pieces = 2,
                           .texteOffre = TexteDOffre(i)};
        d.journal.candidatures.push_back(c);
    }
    // The process id keeps two benchmarks running at once out of each other's files.
    const auto dossierRendu = std::filesystem::temp_directory_path() / ("velmora-bench-dossier-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dossierRendu);
    for (int i = 0; i < 60; ++i) {
        // Annexes are numbered from 1 and go in pairs to the applications, indexed from 0: i = 7
        // is annex 8, of application 3, and 7 % 3 = 1 makes it a scan.
        AnnexeDossier a{static_cast<size_t>(i + 1), static_cast<size_t>(i / 2), std::nullopt, {}, {}};
        if (i % 3 == 0) {
            std::string pdf = Lettre(i);
            a.piece = Piece("lettre" + std::to_string(i) + ".pdf", "application/pdf", pdf);
            // Moved only after Piece has measured and hashed it.
            a.contenu = std::move(pdf);
            if (pagesRendues) {  // the page rendered at 150 dpi by Poppler's pdftoppm, placed as an image
                const auto source = dossierRendu / "page.pdf", rendue = dossierRendu / "page";
                // The temporary stream closes at the end of this statement, so the PDF is fully
                // written before pdftoppm opens it.
                std::ofstream(source, std::ios::binary) << a.contenu;
                const auto debut = std::chrono::steady_clock::now();
                // With -singlefile, pdftoppm adds .png to the name but no page number, hence the
                // fixed page.png read back below.
                const std::string commande = "pdftoppm -png -r 150 -singlefile '" + source.string() + "' '" + rendue.string() + "'";
                if (std::system(commande.c_str()) != 0) std::fprintf(stderr, "pdftoppm a échoué\n");
                *secondesDeRendu += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
                std::ifstream lue(rendue.string() + ".png", std::ios::binary);
                a.contenu.assign(std::istreambuf_iterator<char>(lue), {});
                // Describes the annex anew, since its name, type, size and hash must now be those
                // of the PNG.
                a.piece = Piece("lettre" + std::to_string(i) + ".png", "image/png", a.contenu);
            }
        } else if (i % 3 == 1) {
            a.contenu = Scan(i);
            a.piece = Piece("attestation" + std::to_string(i) + ".png", "image/png", a.contenu);
        } else {
            a.contenu = "From: camille@exemple.fr\r\nTo: rh@exemple.fr\r\nSubject: Candidature n° " + std::to_string(i) +
                        "\r\n\r\nBonjour,\r\nVeuillez trouver ci-joint mon CV.\r\n";
            a.piece = Piece("envoi" + std::to_string(i) + ".eml", "message/rfc822", a.contenu);
        }
        d.annexes.push_back(std::move(a));
    }
    // The annexes hold their bytes in memory, so nothing in d needs these files any more.
    std::filesystem::remove_all(dossierRendu);
    return d;
}

void Dossier(benchmark::State& etat) {
    const bool pagesRendues = etat.range(0) == 1;
    double rendu = 0;
    // Built outside the timed loop: the measured time is that of DossierEnPDF alone.
    const DossierControle d = Dossier30(pagesRendues, &rendu);
    size_t taille = 0;
    for (auto _ : etat) taille = DossierEnPDF(d).size();
    etat.counters["octets"] = static_cast<double>(taille);
    etat.counters["rendu_s"] = rendu;  // the pages' rendering, once, before the dossier
    etat.SetLabel(pagesRendues ? "pages PDF rendues en images (150 dpi)" : "pages PDF placées telles quelles (qpdf)");
}
BENCHMARK(Dossier)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is constructed, so it has to be set first; no
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, because Scan draws text with Qt's fonts. It also takes
    // Qt's own options out of argv before the benchmark library parses the rest.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
