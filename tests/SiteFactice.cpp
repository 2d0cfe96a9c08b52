/*
 * Runs an HTTP server on its own thread so that tests can script what a job site answers and then
 * read back what was asked of it. One catch-all GET handler logs the request, picks the answer for
 * its path, then plays that answer's behaviour: a hold, a delay, a cookie refusal, chunks or a
 * slow drip. Tests change the answers and read the log while the handler runs on the server's
 * threads, so that shared state is reached under mutex_. The page builders at the end make HTML
 * bodies and share nothing with the server.
 */
#include "SiteFactice.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

// The handler is in place before the port opens, and the port is known before the thread starts.
// The final loop waits until the server runs, so a test's first request finds it listening.
SiteFactice::SiteFactice() : serveur_(std::make_unique<httplib::Server>()) {
    serveur_->set_keep_alive_timeout(5);
    serveur_->set_tcp_nodelay(true);  // headers and body leave in separate writes
    serveur_->Get(".*", [this](const httplib::Request& requete, httplib::Response& reponse) {
        Reponse modele;
        std::chrono::milliseconds latence;
        {
            // Held while the answer is chosen and copied, then released before the delay and the
            // sending, so a slow answer does not hold up other requests.
            std::unique_lock verrou(mutex_);
            // Logged before an answer is looked up, so requests that end in 404, in 400 or in a
            // hold are counted too.
            requetes_.push_back({requete.target, {requete.headers.begin(), requete.headers.end()}});
            requete_.notify_all();
            auto it = reponses_.find(requete.path);
            if (it != reponses_.end()) {
                // The count keeps rising while the index stops at the last answer: with two
                // answers, requests 1, 2 and 3 get indexes 0, 1 and 1. A suite must hold at least
                // one answer.
                size_t rang = std::min(servies_[requete.path]++, it->second.size() - 1);
                modele = it->second[rang];
            } else if (parDefaut_) {
                // The generator runs with mutex_ held, so it must not call a method of this site
                // that locks it.
                modele = parDefaut_(requete.path);
            } else {
                reponse.status = 404;
                reponse.set_content("introuvable", "text/plain");
                return;
            }
            latence = latence_;
            // Waiting releases mutex_, so other requests are still served meanwhile. The
            // destructor's flag ends the hold.
            if (modele.bloquer) arret_.wait(verrou, [this] { return arrete_; });
        }
        if (latence.count() > 0) std::this_thread::sleep_for(latence);
        // A request refused here has already used up its turn in the suite.
        if (!modele.cookieExige.empty() &&
            requete.get_header_value("Cookie").find(modele.cookieExige) == std::string::npos) {
            reponse.status = 400;
            reponse.set_content("cookie de session absent", "text/plain");
            return;
        }
        reponse.status = modele.statut;
        for (const auto& [nom, valeur] : modele.entetes) reponse.set_header(nom, valeur);
        if (modele.flux) {
            // The provider runs after this handler has returned, when modele is gone, so it shares
            // ownership of a copy of the body.
            auto corps = std::make_shared<std::string>(modele.corps);
            reponse.set_chunked_content_provider(modele.typeContenu, [corps](size_t position, httplib::DataSink& puits) {
                if (position >= corps->size()) {
                    puits.done();
                    return true;
                }
                // A body of 65537 bytes leaves as 65536 bytes and then 1; the next call finds the
                // end and closes the stream.
                return puits.write(corps->data() + position, std::min<size_t>(65536, corps->size() - position));
            });
            return;
        }
        if (modele.intervalle.count() == 0) {
            reponse.set_content(modele.corps, modele.typeContenu.c_str());
            return;
        }
        auto corps = std::make_shared<std::string>(modele.corps);
        auto intervalle = modele.intervalle;
        // The full length is announced while the bytes trickle: 400 bytes at 20 ms each take about
        // 8 seconds.
        reponse.set_content_provider(corps->size(), modele.typeContenu,
                                     [corps, intervalle](size_t position, size_t, httplib::DataSink& puits) {
                                         std::this_thread::sleep_for(intervalle);
                                         return puits.write(corps->data() + position, 1);
                                     });
    });
    port_ = serveur_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread exists, so there is nothing to join.
    if (port_ <= 0) throw std::runtime_error("le site factice n'a pas pu ouvrir de port");
    fil_ = std::thread([this] { serveur_->listen_after_bind(); });
    while (!serveur_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SiteFactice::~SiteFactice() {
    {
        std::lock_guard verrou(mutex_);
        // Set before stop(): a handler held by bloquer would otherwise keep waiting, and join()
        // with it.
        arrete_ = true;
    }
    arret_.notify_all();
    serveur_->stop();
    fil_.join();
}

void SiteFactice::Servir(const std::string& chemin, Reponse reponse) { ServirSuite(chemin, {std::move(reponse)}); }

void SiteFactice::ServirSuite(const std::string& chemin, std::vector<Reponse> suite) {
    std::lock_guard verrou(mutex_);
    reponses_[chemin] = std::move(suite);
    // A new suite starts at its first answer even if the path was already asked for; the log keeps
    // the earlier requests.
    servies_[chemin] = 0;
}

void SiteFactice::ServirParDefaut(std::function<Reponse(const std::string& chemin)> generateur) {
    std::lock_guard verrou(mutex_);
    parDefaut_ = std::move(generateur);
}

void SiteFactice::DefinirLatence(std::chrono::milliseconds latence) {
    std::lock_guard verrou(mutex_);
    latence_ = latence;
}

std::string SiteFactice::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<SiteFactice::Requete> SiteFactice::Requetes() const {
    std::lock_guard verrou(mutex_);
    return requetes_;
}

size_t SiteFactice::NombreRequetes(const std::string& chemin) const {
    std::lock_guard verrou(mutex_);
    size_t nombre = 0;
    // Without a '?', find gives npos and substr keeps the whole target.
    for (const auto& r : requetes_)
        if (r.cible.substr(0, r.cible.find('?')) == chemin) ++nombre;
    return nombre;
}

bool SiteFactice::AttendreRequete(const std::string& chemin, std::chrono::milliseconds delai, size_t nombre) const {
    std::unique_lock verrou(mutex_);
    // The whole log is counted at each wake-up, so requests that came before the call count too
    // and can end the wait at once.
    return requete_.wait_for(verrou, delai, [&] {
        return static_cast<size_t>(std::count_if(requetes_.begin(), requetes_.end(), [&](const Requete& r) {
                   return r.cible.substr(0, r.cible.find('?')) == chemin;
               })) >= nombre;
    });
}

std::string PageDeResultats(const std::vector<std::string>& identifiants, const std::string& lienSuivant) {
    std::string page = "<!DOCTYPE html><html lang=\"fr\"><body><main><ul class=\"result-list\">\n";
    for (const auto& id : identifiants)
        page += "<li data-id-offre=\"" + id + "\" class=\"result\"><a href=\"/offres/recherche/detail/" + id +
                "\"><h2 class=\"t4 media-heading\"><span class=\"media-heading-title\">Poste " + id +
                "</span></h2><p translate=\"no\" class=\"subtext\">\nENTREPRISE " + id +
                "\n&nbsp;-&nbsp;<span>86 - POITIERS</span></p><p class=\"date\">\nPublié aujourd'hui\n</p>"
                "<div class=\"media-right\"><p class=\"contrat\">CDI<span class=\"type-contrat\">Temps plein</span></p>"
                "</div></a></li>\n";
    page += "</ul>\n";
    if (!lienSuivant.empty())
        page += "<p class=\"results-more\"><a data-async-trigger=\"true\" role=\"button\" class=\"btn btn-primary\" "
                "href=\"" + lienSuivant + "\"><span aria-hidden=\"true\" class=\"icon-chevron-down\"></span>\n"
                "Afficher les 20 offres suivantes\n</a></p>\n";
    return page + "</main></body></html>\n";
}

// The description is inserted unescaped, among parts foreign to the offer: a script, a navigation
// line and a link to offer ZZZ999.
std::string PageDeDetail(const std::string& identifiant, const std::string& description) {
    return "<!DOCTYPE html><html lang=\"fr\"><head><title>Offre " + identifiant +
           "</title><script>var x = 1;</script></head><body><main class=\"main\">\n"
           "<nav>Accueil &gt; Emploi</nav>\n"
           "<h1>Offre n\u00b0 " + identifiant + "</h1>\n"
           "<div class=\"description\"><p>" + description + "</p></div>\n"
           "<h2>D'autres offres peuvent vous int\u00e9resser :</h2>\n"
           "<a href=\"/offres/recherche/detail/ZZZ999\">Autre</a>\n"
           "</main></body></html>\n";
}
