#include "ClientHTTP.h"

#include <curl/curl.h>

#include <mutex>

#include "Erreur.h"

namespace velmora {

namespace {

struct LibererEasy {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct LibererListe {
    void operator()(curl_slist* liste) const { curl_slist_free_all(liste); }
};
using Liste = std::unique_ptr<curl_slist, LibererListe>;

void InitialiserCurl() {
    static std::once_flag fait;
    std::call_once(fait, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Liste Entetes(std::string_view accept) {
    Liste liste;
    for (const std::string& ligne : {"Accept: " + std::string(accept),
                                     "Accept-Language: " + std::string(ClientHTTP::AcceptLanguage),
                                     "User-Agent: " + std::string(ClientHTTP::UserAgent)}) {
        curl_slist* suite = curl_slist_append(liste.get(), ligne.c_str());
        if (!suite) throw std::bad_alloc();
        liste.release();
        liste.reset(suite);
    }
    return liste;
}

// What the progress callback saw, to tell a stall or a stop from other aborts.
struct Surveillance {
    using Horloge = std::chrono::steady_clock;
    std::chrono::milliseconds delai;
    const std::atomic<bool>* arret;
    Horloge::time_point derniereActivite = Horloge::now();
    curl_off_t recus = 0;
    bool silence = false;
    bool arrete = false;
};

int Progression(void* donnees, curl_off_t, curl_off_t recus, curl_off_t, curl_off_t) {
    auto& s = *static_cast<Surveillance*>(donnees);
    auto maintenant = Surveillance::Horloge::now();
    if (s.arret && s.arret->load()) {
        s.arrete = true;
        return 1;
    }
    if (recus != s.recus) {
        s.recus = recus;
        s.derniereActivite = maintenant;
    } else if (maintenant - s.derniereActivite >= s.delai) {
        s.silence = true;
        return 1;
    }
    return 0;
}

size_t Ecrire(char* octets, size_t taille, size_t nombre, void* corps) {
    static_cast<std::string*>(corps)->append(octets, taille * nombre);
    return taille * nombre;
}

std::string MessageTransport(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Impossible de résoudre le nom d'hôte";
        case CURLE_COULDNT_CONNECT:
            return "Impossible de se connecter au serveur";
        case CURLE_OPERATION_TIMEDOUT:
            return "Délai d'attente dépassé";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Trop de redirections";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return "Erreur de connexion sécurisée (TLS) ou de certificat";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "Connexion interrompue";
        case CURLE_GOT_NOTHING:
            return "Réponse vide du serveur";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Protocole non autorisé";
        case CURLE_URL_MALFORMAT:
            return "Adresse invalide";
        default:
            return "Échec du téléchargement";
    }
}

}  // namespace

struct ClientHTTP::Etat {
    OptionsHTTP options;
    std::unique_ptr<CURL, LibererEasy> easy;
    char erreur[CURL_ERROR_SIZE] = {};
};

ClientHTTP::ClientHTTP(OptionsHTTP options) : etat_(std::make_unique<Etat>()) {
    InitialiserCurl();
    etat_->options = options;
    etat_->easy.reset(curl_easy_init());
    if (!etat_->easy) throw ErreurGenerale("Impossible de créer le client HTTP.");
    CURL* e = etat_->easy.get();
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, etat_->erreur);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.redirectionsMax);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine in memory, for this client only
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.delaiConnexion.count()));
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progression);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ecrire);
}

ClientHTTP::~ClientHTTP() = default;

ReponseHTTP ClientHTTP::Obtenir(const std::string& url, std::string_view accept) {
    if (etat_->options.arret && etat_->options.arret->load()) throw ArretDemande{};
    CURL* e = etat_->easy.get();
    ReponseHTTP reponse;
    Liste entetes = Entetes(accept);
    Surveillance surveillance{etat_->options.delaiReponse, etat_->options.arret};
    etat_->erreur[0] = '\0';
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, entetes.get());
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &reponse.corps);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &surveillance);
    CURLcode code = curl_easy_perform(e);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);

    if (surveillance.arrete) throw ArretDemande{};
    if (surveillance.silence) {
        throw ErreurGenerale("Délai d'attente dépassé (aucune donnée reçue pendant " +
                             std::to_string(etat_->options.delaiReponse.count()) + " ms)");
    }
    if (code != CURLE_OK) {
        std::string detail = etat_->erreur[0] ? etat_->erreur : curl_easy_strerror(code);
        throw ErreurGenerale(MessageTransport(code) + " (" + detail + ")");
    }
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reponse.statut);
    return reponse;
}

}  // namespace velmora
