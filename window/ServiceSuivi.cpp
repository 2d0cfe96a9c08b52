/*
 * Keeps the open tracking file on one worker thread, posting each piece of work as a queued call
 * to an object that lives there, so tasks run one at a time in the order they were posted. Results
 * and errors come back as calls queued to the service's own thread. Two counters decide what still
 * counts: demandes_ grows with each open or close asked, while generation_ grows on the file's
 * thread each time Clore runs. A task captures the generation current when it is asked and
 * compares it before touching suivi_.
 */
#include "ServiceSuivi.h"

#include <future>
#include <new>

// The worker has no parent because Qt refuses to move an object that has one to another thread;
// the thread's finished signal deletes it instead.
ServiceSuivi::ServiceSuivi(QObject* parent) : QObject(parent), travailleur_(new QObject) {
    travailleur_->moveToThread(&fil_);
    connect(&fil_, &QThread::finished, travailleur_, &QObject::deleteLater);
    fil_.start();
}

ServiceSuivi::~ServiceSuivi() {
    // Queued behind the tasks already posted, which therefore still find the file open. The wait
    // comes before quit(), which could otherwise end the event loop with tasks left unrun.
    Poster([this] { Clore(); });
    Attendre();
    fil_.quit();
    fil_.wait();
}

void ServiceSuivi::Poster(std::function<void()> tache) {
    QMetaObject::invokeMethod(travailleur_, std::move(tache), Qt::QueuedConnection);
}

void ServiceSuivi::Attendre() {
    // Blocks until this empty task has run, and so those posted before it. Called from the file's
    // own thread it would deadlock.
    QMetaObject::invokeMethod(travailleur_, [] {}, Qt::BlockingQueuedConnection);
}

void ServiceSuivi::Ouvrir(const QString& chemin, bool creer, std::function<void(const QString& erreur)> fin) {
    const std::string utf8 = chemin.toStdString();
    const uint64_t demande = ++demandes_;
    Poster([this, utf8, creer, chemin, demande, fin = std::move(fin)] {
        SurSonFil();
        QString erreur;
        try {
            velmora::OptionsSuivi options;
            options.creer = creer;
            // Opened before the old file is closed: if the constructor throws, Clore is not
            // reached and suivi_ and generation_ keep their values.
            auto suivi = std::make_unique<velmora::Suivi>(utf8, options);
            Clore();
            suivi_ = std::move(suivi);
        } catch (...) {
            erreur = QString::fromUtf8(ErreurDuFil(std::current_exception()).what());
        }
        QMetaObject::invokeMethod(this, [this, chemin, erreur, demande, fin] {
            // A close or another open asked since is what the person wants now: this answer dies.
            if (demande != demandes_) return;
            if (erreur.isEmpty()) chemin_ = chemin;
            Repondre([&] { fin(erreur); });
        });
    });
}

void ServiceSuivi::Fermer() {
    ++demandes_;
    chemin_.clear();
    Poster([this] { Clore(); });
}

void ServiceSuivi::Repondre(const std::function<void()>& reponse) {
    try {
        reponse();
    } catch (...) {
        const velmora::ErreurGenerale e = ErreurDuFil(std::current_exception());
        emit Erreur(QString::fromUtf8(e.what()), e.Genre());
    }
}

void ServiceSuivi::DireNonEnregistre() {
    QMetaObject::invokeMethod(this, [this] {
        emit Erreur(QStringLiteral("Le suivi a été fermé ou remplacé avant que cette modification ne l'atteigne : elle n'a pas été "
                                   "enregistrée. Ouvrez le suivi et refaites-la."),
                    velmora::GenreErreur::Suivi);
    });
}

velmora::ErreurGenerale ServiceSuivi::ErreurDuFil(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const velmora::ErreurGenerale& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return velmora::ErreurGenerale("Mémoire insuffisante : rien n'a été changé dans le suivi.", velmora::GenreErreur::Interne);
    } catch (const std::exception& e) {
        return velmora::ErreurGenerale(std::string("Erreur inattendue de Velmora (") + e.what() +
                                           ") : rien n'a été changé dans le suivi.",
                                       velmora::GenreErreur::Interne);
    } catch (...) {
        return velmora::ErreurGenerale("Erreur inattendue de Velmora : rien n'a été changé dans le suivi.",
                                       velmora::GenreErreur::Interne);
    }
}

void ServiceSuivi::Clore() {
    SurSonFil();
    if (suivi_) suivi_->FinirVisite();
    suivi_.reset();
    ++generation_;  // on this thread: nothing asked of this file reaches the next one
}

velmora::AccesSuivi ServiceSuivi::Acces() {
    // Read now, so that the returned function stays tied to this file even if it is called after
    // another has been opened.
    const uint64_t generation = generation_;
    const std::string chemin = chemin_.toStdString();
    return [this, generation, chemin](const std::function<void(velmora::Suivi&)>& travail) {
        std::promise<void> promesse;
        std::future<void> fin = promesse.get_future();
        // Capturing locals by reference holds because fin.get() keeps this frame alive until the
        // promise is settled; it also rethrows the task's exception in the calling thread.
        Poster([this, generation, &chemin, &travail, &promesse] {
            SurSonFil();
            try {
                if (!suivi_ || generation != generation_)
                    throw velmora::ErreurGenerale("Le suivi « " + chemin + " » a été fermé pendant la recherche : elle n'y a pas été enregistrée.",
                                                  velmora::GenreErreur::Suivi);
                travail(*suivi_);
                promesse.set_value();
            } catch (...) {
                promesse.set_exception(std::current_exception());
            }
        });
        fin.get();
    };
}

void ServiceSuivi::Executer(std::function<void(velmora::Suivi&)> travail) {
    // The dummy result lets the template serve tasks that return nothing; the final true makes
    // each of them count as a write.
    Executer<bool>([travail = std::move(travail)](velmora::Suivi& suivi) {
        travail(suivi);
        return true;
    }, [](bool) {}, true);
}
