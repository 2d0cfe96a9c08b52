#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

// A fake job site for the tests: an in-process HTTP server on 127.0.0.1 with
// a free port, serving canned responses by path (the query is ignored).
class SiteFactice {
public:
    struct Reponse {
        int statut = 200;
        std::string corps;
        std::string typeContenu = "text/html; charset=utf-8";
        std::vector<std::pair<std::string, std::string>> entetes;  // Location, Set-Cookie...
        std::string cookieExige;  // when set, a request without it in its Cookie header gets 400
        bool bloquer = false;     // holds the response back until the site stops
        std::chrono::milliseconds intervalle{0};  // when set, sends the body one byte at a time
        bool flux = false;        // sends the body in chunks, without Content-Length
    };

    struct Requete {
        std::string cible;  // path and query, as sent
        std::multimap<std::string, std::string> entetes;
    };

    SiteFactice();
    ~SiteFactice();
    SiteFactice(const SiteFactice&) = delete;
    SiteFactice& operator=(const SiteFactice&) = delete;

    void Servir(const std::string& chemin, Reponse reponse);
    // The n-th request of `chemin` gets the n-th answer; the last one repeats.
    void ServirSuite(const std::string& chemin, std::vector<Reponse> suite);
    // Answers every path that no other answer names.
    void ServirParDefaut(std::function<Reponse(const std::string& chemin)> generateur);
    void DefinirLatence(std::chrono::milliseconds latence);

    std::string Base() const;  // "http://127.0.0.1:PORT"
    std::vector<Requete> Requetes() const;
    size_t NombreRequetes(const std::string& chemin) const;
    // Waits until `chemin` has been asked for `nombre` times in all, or `delai` has passed; says whether it was.
    bool AttendreRequete(const std::string& chemin, std::chrono::milliseconds delai = std::chrono::seconds(10),
                         size_t nombre = 1) const;

private:
    std::unique_ptr<httplib::Server> serveur_;
    std::thread fil_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable arret_;
    mutable std::condition_variable requete_;  // a request has been logged
    bool arrete_ = false;
    std::chrono::milliseconds latence_{0};
    std::map<std::string, std::vector<Reponse>> reponses_;
    std::map<std::string, size_t> servies_;
    std::function<Reponse(const std::string&)> parDefaut_;
    std::vector<Requete> requetes_;
};

// Pages shaped like the site's.
std::string PageDeResultats(const std::vector<std::string>& identifiants, const std::string& lienSuivant = "");
std::string PageDeDetail(const std::string& identifiant, const std::string& description);
