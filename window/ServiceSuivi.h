#pragma once

// The open tracking file, read and written on a thread of its own through
// one connection, in the order asked: the window never waits for the disk,
// and a run records itself through the same connection. Results come back
// on the window's thread. The file open here is the person's visit: closing
// it (or opening another) ends that visit.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "Erreur.h"
#include "Suivi.h"
#include "Tournee.h"

class ServiceSuivi : public QObject {
    Q_OBJECT

public:
    explicit ServiceSuivi(QObject* parent = nullptr);
    // Finishes what was asked (a note being saved, say), then ends its thread.
    ~ServiceSuivi() override;

    bool Ouvert() const { return !chemin_.isEmpty(); }
    const QString& Chemin() const { return chemin_; }

    // Opens `chemin`, creating it when `creer`; `fin` gets "" or the engine's
    // message. A file refused leaves the suivi open before, if any, open.
    // Opens and closes are answered in the order asked, and only the last
    // one asked is answered: an open overtaken by a close (or another open)
    // never makes the window believe its file open.
    void Ouvrir(const QString& chemin, bool creer, std::function<void(const QString& erreur)> fin);
    void Fermer();

    // Runs `travail` on the file's thread; `fin` gets its result on the
    // window's thread, unless the file was closed meanwhile. A failure is
    // told by Erreur, and so is a write (`ecriture`) that found the file it
    // was asked for closed or replaced: never dropped without a word. A fault
    // raised by `fin` itself is told too, never the end of the program.
    // With `demandeur`, its answer dies with it: `fin` is not run once that object is gone.
    template <typename R>
    void Executer(std::function<R(velmora::Suivi&)> travail, std::function<void(R)> fin, bool ecriture = false,
                  QObject* demandeur = nullptr);
    void Executer(std::function<void(velmora::Suivi&)> travail);

    // The file as open now, for a run on another thread: each call runs on the
    // file's thread and waits for it, and raises once this file is closed.
    velmora::AccesSuivi Acces();

    // Waits until everything asked so far is done.
    void Attendre();

signals:
    void Erreur(const QString& message, velmora::GenreErreur genre);

private:
    void Poster(std::function<void()> tache);
    // On the window's thread: runs a caller's answer, telling what it raises.
    void Repondre(const std::function<void()>& reponse);
    // On the file's thread: what a request found when the file it was made for is gone.
    void DireNonEnregistre();
    // On the file's thread: the person's visit of the open file ends, and the file is closed.
    void Clore();
    // Debug builds stop where the suivi would be touched off its thread.
    void SurSonFil() const { Q_ASSERT(QThread::currentThread() == &fil_); }
    // What the file's thread raised, as an error of the engine: one of ours
    // for anything else (memory, a bug), said in French.
    static velmora::ErreurGenerale ErreurDuFil(std::exception_ptr exception);

    QThread fil_;
    QObject* travailleur_;                   // lives on fil_
    std::unique_ptr<velmora::Suivi> suivi_;  // touched on fil_ only
    QString chemin_;
    // Set on the file's thread whenever the file open there changes: what
    // was asked of a file closed or replaced since is not run, and its
    // answer dropped.
    std::atomic<uint64_t> generation_ = 0;
    uint64_t demandes_ = 0;  // opens and closes asked, on the window's thread: only the last one's answer counts
};

template <typename R>
void ServiceSuivi::Executer(std::function<R(velmora::Suivi&)> travail, std::function<void(R)> fin, bool ecriture, QObject* demandeur) {
    const uint64_t generation = generation_;
    const bool ouvert = Ouvert();
    if (demandeur) {
        // Checked on the window's thread, where the issuer lives and dies.
        fin = [garde = QPointer<QObject>(demandeur), fin = std::move(fin)](R resultat) {
            if (garde) fin(std::move(resultat));
        };
    }
    Poster([this, travail = std::move(travail), fin = std::move(fin), generation, ecriture, ouvert] {
        SurSonFil();
        if (!suivi_ || generation != generation_) {
            if (ecriture && ouvert) DireNonEnregistre();
            return;
        }
        try {
            auto resultat = std::make_shared<R>(travail(*suivi_));
            QMetaObject::invokeMethod(this, [this, fin, resultat, generation] {
                if (generation == generation_) Repondre([&] { fin(std::move(*resultat)); });
            });
        } catch (...) {
            // Whatever is raised ends here, told as an error: never the end of the program.
            const velmora::ErreurGenerale e = ErreurDuFil(std::current_exception());
            const QString message = QString::fromUtf8(e.what());
            const velmora::GenreErreur genre = e.Genre();
            QMetaObject::invokeMethod(this, [this, message, genre] { emit Erreur(message, genre); });
        }
    });
}
