#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// Thrown when the caller asked the run to stop while a transfer was going on.
// Not an ErreurGenerale: no per-offer scope may swallow it.
struct ArretDemande {};

struct OptionsHTTP {
    std::chrono::milliseconds delaiConnexion{15000};
    // A response that sends nothing for this long fails; a slow but steady one goes on.
    std::chrono::milliseconds delaiReponse{30000};
    long redirectionsMax = 5;
    // When set and true, the transfer in progress stops with ArretDemande.
    const std::atomic<bool>* arret = nullptr;
};

struct ReponseHTTP {
    long statut = 0;
    std::string corps;  // of the last response, after redirects
};

// How a transfer ended: a response, or the French message of its failure.
struct IssueHTTP {
    bool reussi = false;
    ReponseHTTP reponse;
    std::string erreur;
};

// One HTTP client for one run: it keeps the cookies that responses set and
// reuses its connections. HTTPS is verified against the system's CA store;
// only http and https are allowed, redirects included. Transfers run on one
// curl multi handle, so several can share the connections (HTTP/2
// multiplexing where the server offers it). Not thread-safe: one thread drives it.
class ClientHTTP {
public:
    explicit ClientHTTP(OptionsHTTP options = {});
    ~ClientHTTP();
    ClientHTTP(const ClientHTTP&) = delete;
    ClientHTTP& operator=(const ClientHTTP&) = delete;

    // GET with the engine's three request headers; `accept` is the Accept value.
    // Transport failures throw ErreurGenerale with a French message.
    ReponseHTTP Obtenir(const std::string& url, std::string_view accept = AcceptHTML);

    // Starts a GET; `fin` is called from Attendre when it ends, and may start others.
    using Fin = std::function<void(IssueHTTP&&)>;
    void Lancer(const std::string& url, std::string_view accept, Fin fin);

    // Drives the transfers until `termine` holds (checked after each ending)
    // or none is left. Throws ArretDemande when the stop flag is set, after
    // abandoning every transfer in progress.
    void Attendre(const std::function<bool()>& termine);

    // Abandons every transfer in progress; their `fin` is not called.
    void Abandonner();

    static constexpr std::string_view AcceptHTML = "text/html,application/xhtml+xml";
    static constexpr std::string_view AcceptLanguage = "fr-FR,fr;q=0.9";
    static constexpr std::string_view UserAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/150.0 Safari/537.36";

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

}  // namespace velmora
