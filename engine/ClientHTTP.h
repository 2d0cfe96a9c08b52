#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Adresses.h"
#include "Erreur.h"

namespace velmora {

// Thrown when the caller asked the run to stop while a transfer was going on.
// Not an ErreurGenerale: no per-offer scope may swallow it.
struct ArretDemande {};

struct OptionsHTTP {
    std::chrono::milliseconds delaiConnexion{15000};
    // A response that sends nothing for this long fails, and so does one that
    // receives fewer than `octetsMinParDelai` bytes in any such span.
    std::chrono::milliseconds delaiReponse{30000};
    long octetsMinParDelai = 1000;
    long redirectionsMax = 5;
    // A body past this size fails the transfer.
    size_t tailleMax = 16 * 1024 * 1024;
    // Attempts in all for an answer 429, 502, 503 or 504, a cut connection or
    // a time-out; before attempt k+2 the client waits `attentes[k]`, or what
    // Retry-After asks, never more than `attenteMax`.
    int essaisMax = 3;
    std::vector<std::chrono::milliseconds> attentes{std::chrono::seconds(1), std::chrono::seconds(3)};
    std::chrono::milliseconds attenteMax{60000};
    // When set, redirects may only lead to this site's host (scheme and port
    // included), never from https down to http.
    std::string site;
    // When set and true, the transfer in progress stops with ArretDemande.
    const std::atomic<bool>* arret = nullptr;
    // Called on the driving thread when a request waits before another attempt.
    std::function<void(std::chrono::milliseconds attente)> surAttente;
};

struct ReponseHTTP {
    long statut = 0;
    std::string corps;     // of the last response, after redirects
    std::string urlFinale;  // the address that gave it
};

// How a transfer ended: a response, or the French message of its failure.
struct IssueHTTP {
    bool reussi = false;
    ReponseHTTP reponse;
    std::string erreur;
    GenreErreur genre = GenreErreur::Interne;  // of a failure
    bool delaiDepasse = false;  // failed because the site did not answer in time, every attempt
};

// One HTTP client for one run: it keeps the cookies that responses set and
// reuses its connections. HTTPS is verified against the system's CA store;
// only http and https are allowed, redirects included; redirects are
// followed by the client itself, so that each one is checked; passing
// failures are tried again (see OptionsHTTP). Transfers run on one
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
    // Raises ErreurGenerale when curl will not take the transfer (`fin` is then never called).
    using Fin = std::function<void(IssueHTTP&&)>;
    void Lancer(const std::string& url, std::string_view accept, Fin fin);

    // Drives the transfers until `termine` holds (checked after each ending)
    // or none is left. Throws ArretDemande when the stop flag is set, after
    // abandoning every transfer in progress. When curl's multi interface
    // fails, every transfer fails with its message. An exception from a `fin`
    // is raised once every transfer that ended in the same round has been handled.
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
