/*
 * Runs one job at a time on its own thread and brings its progress and result back through queued
 * calls, so signals are emitted on this object's thread. The run number lets calls queued by an
 * abandoned run be ignored.
 */
#include "ExecuteurRecherche.h"

#include <memory>

ExecuteurRecherche::ExecuteurRecherche(QObject* parent) : QObject(parent) {}

ExecuteurRecherche::~ExecuteurRecherche() { Attendre(); }

// The previous run must be joined first: assigning to a joinable std::thread ends the program.
void ExecuteurRecherche::Demarrer(Travail travail, velmora::OptionsRecherche options) {
    arret_ = false;
    const uint64_t tour = ++tour_;
    options.arret = &arret_;
    options.crochet = [this, tour, crochet = std::move(options.crochet)](const velmora::Progression& progression) {
        // The offer just read travels by value: the run's record of it changes meanwhile.
        std::optional<velmora::Offre> offre;
        if (progression.offreLue) offre = *progression.offreLue;
        velmora::Progression copie = progression;
        // The pointer belongs to the running job and may be stale when the queued call runs.
        copie.offreLue = nullptr;
        QMetaObject::invokeMethod(
            this,
            [this, tour, copie, offre] {
                if (tour == tour_ && EnCours()) emit Avancee(copie, offre);
            },
            Qt::QueuedConnection);
        return crochet ? crochet(progression) : velmora::Suite::Continuer;
    };
    fil_ = std::thread([this, tour, travail = std::move(travail), options = std::move(options)] {
        auto issue = std::make_shared<Issue>();
        try {
            *issue = travail(options);
        } catch (const velmora::ErreurGenerale& e) {
            issue->message = e.what();
            issue->genre = e.Genre();
        } catch (const std::exception& e) {
            issue->message = std::string("Erreur inattendue : ") + e.what();
        } catch (...) {
            issue->message = "Erreur inattendue de Velmora.";  // told, never the end of the program
        }
        QMetaObject::invokeMethod(this, [this, tour, issue] { Finir(tour, std::move(*issue)); }, Qt::QueuedConnection);
    });
}

// A result from a run the window has already given up (closed meanwhile) is dropped.
void ExecuteurRecherche::Finir(uint64_t tour, Issue issue) {
    if (tour != tour_ || !EnCours()) return;
    // Joined before the signal, so a slot may start another run at once.
    fil_.join();
    emit Terminee(issue);
}

void ExecuteurRecherche::Attendre() {
    if (!fil_.joinable()) return;
    // The flag is set before joining, or the wait would last the whole run.
    arret_ = true;
    fil_.join();
}
