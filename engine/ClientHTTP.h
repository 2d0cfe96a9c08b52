#pragma once

#include <atomic>
#include <chrono>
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

// One HTTP client for one run: it keeps the cookies that responses set and
// reuses its connections. HTTPS is verified against the system's CA store;
// only http and https are allowed, redirects included. Not thread-safe.
class ClientHTTP {
public:
    explicit ClientHTTP(OptionsHTTP options = {});
    ~ClientHTTP();
    ClientHTTP(const ClientHTTP&) = delete;
    ClientHTTP& operator=(const ClientHTTP&) = delete;

    // GET with the engine's three request headers; `accept` is the Accept value.
    // Transport failures throw ErreurGenerale with a French message.
    ReponseHTTP Obtenir(const std::string& url, std::string_view accept = AcceptHTML);

    static constexpr std::string_view AcceptHTML = "text/html,application/xhtml+xml";
    static constexpr std::string_view AcceptLanguage = "fr-FR,fr;q=0.9";
    static constexpr std::string_view UserAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/150.0 Safari/537.36";

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

}  // namespace velmora
