#pragma once

// Runs a search (or one offer) on a thread of its own, as Qt's Mandelbrot
// example runs its renderer: the window keeps repainting and its other
// commands keep working; progress and the end come back as signals, on the
// window's thread.
#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Tournee.h"
#include "UScrapingVelmora.h"

class ExecuteurRecherche : public QObject {
    Q_OBJECT

public:
    // What a run gave: its result or its error, and what the suivi made of it.
    using Issue = velmora::IssueTournee;
    // The work of a run, given the engine's options with the stop flag and the hook set.
    using Travail = std::function<Issue(const velmora::OptionsRecherche& options)>;

    explicit ExecuteurRecherche(QObject* parent = nullptr);
    ~ExecuteurRecherche() override;

    // A run is in progress while its thread is joinable.
    bool EnCours() const { return fil_.joinable(); }
    // Starts `travail`; a hook already in `options` still hears the run, and its answer stands.
    void Demarrer(Travail travail, velmora::OptionsRecherche options);
    // Asks the run to stop; it ends soon after, with what it read.
    void Arreter() { arret_ = true; }
    bool ArretDemande() const { return arret_; }
    // Stops the run, if any, and waits until its thread has wholly ended.
    void Attendre();

signals:
    // On the window's thread; `progression.offreLue` is null, the offer read comes by value.
    void Avancee(const velmora::Progression& progression, const std::optional<velmora::Offre>& offreLue);
    void Terminee(const ExecuteurRecherche::Issue& issue);

private:
    void Finir(uint64_t tour, Issue issue);

    std::atomic<bool> arret_{false};
    // The run's own thread, joined rather than left to a pool: its
    // thread-local clean-up is over when it is joined, and OpenSSL's exit
    // handler frees the same state.
    std::thread fil_;
    uint64_t tour_ = 0;  // tells a late result, from a run given up at closing, from the current one
};
