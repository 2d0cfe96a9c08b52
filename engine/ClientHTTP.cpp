#include "ClientHTTP.h"

#include <curl/curl.h>

#include <map>
#include <optional>
#include <mutex>
#include <vector>

#include "Erreur.h"

namespace velmora {

namespace {

struct LibererEasy {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct LibererMulti {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct LibererPartage {
    void operator()(CURLSH* partage) const { curl_share_cleanup(partage); }
};
struct LibererListe {
    void operator()(curl_slist* liste) const { curl_slist_free_all(liste); }
};
using Easy = std::unique_ptr<CURL, LibererEasy>;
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

// One transfer in progress, with everything curl points into.
struct Transfert {
    Easy easy;
    Liste entetes;
    std::string url;
    ReponseHTTP reponse;
    Surveillance surveillance;
    char erreur[CURL_ERROR_SIZE] = {};
    ClientHTTP::Fin fin;
};

}  // namespace

// Members are destroyed bottom-up: transfers and idle handles before the
// multi handle, and all of them before the share handle they use.
struct ClientHTTP::Etat {
    OptionsHTTP options;
    std::unique_ptr<CURLSH, LibererPartage> partage;
    std::unique_ptr<CURLM, LibererMulti> multi;
    std::vector<Easy> libres;
    std::map<CURL*, std::unique_ptr<Transfert>> enCours;

    Easy NouvelEasy() const;
    IssueHTTP Conclure(Transfert& t, CURLcode code) const;
    // Takes a finished or abandoned transfer off the multi handle, keeping its easy handle for later.
    std::unique_ptr<Transfert> Retirer(CURL* easy);
};

Easy ClientHTTP::Etat::NouvelEasy() const {
    Easy easy(curl_easy_init());
    if (!easy) throw ErreurGenerale("Impossible de créer le client HTTP.");
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_SHARE, partage.get());
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine in memory, shared by the run's handles
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.redirectionsMax);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);  // rather multiplex on a connection than open another
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.delaiConnexion.count()));
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progression);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ecrire);
    return easy;
}

ClientHTTP::ClientHTTP(OptionsHTTP options) : etat_(std::make_unique<Etat>()) {
    InitialiserCurl();
    etat_->options = options;
    etat_->partage.reset(curl_share_init());
    etat_->multi.reset(curl_multi_init());
    if (!etat_->partage || !etat_->multi) throw ErreurGenerale("Impossible de créer le client HTTP.");
    curl_share_setopt(etat_->partage.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(etat_->partage.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(etat_->partage.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_multi_setopt(etat_->multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
}

ClientHTTP::~ClientHTTP() { Abandonner(); }

void ClientHTTP::Lancer(const std::string& url, std::string_view accept, Fin fin) {
    auto t = std::make_unique<Transfert>();
    if (!etat_->libres.empty()) {
        t->easy = std::move(etat_->libres.back());
        etat_->libres.pop_back();
    } else {
        t->easy = etat_->NouvelEasy();
    }
    t->entetes = Entetes(accept);
    t->url = url;
    t->surveillance = Surveillance{etat_->options.delaiReponse, etat_->options.arret};
    t->fin = std::move(fin);
    CURL* e = t->easy.get();
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->entetes.get());
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->reponse.corps);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t->surveillance);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->erreur);
    if (curl_multi_add_handle(etat_->multi.get(), e) != CURLM_OK) {
        etat_->libres.push_back(std::move(t->easy));
        throw ErreurGenerale("Impossible de lancer la requête : " + url);
    }
    etat_->enCours.emplace(e, std::move(t));
}

std::unique_ptr<Transfert> ClientHTTP::Etat::Retirer(CURL* easy) {
    curl_multi_remove_handle(multi.get(), easy);
    auto it = enCours.find(easy);
    std::unique_ptr<Transfert> transfert = std::move(it->second);
    enCours.erase(it);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    libres.push_back(std::move(transfert->easy));
    return transfert;
}

IssueHTTP ClientHTTP::Etat::Conclure(Transfert& t, CURLcode code) const {
    IssueHTTP issue;
    if (t.surveillance.silence) {
        issue.erreur = "Délai d'attente dépassé (aucune donnée reçue pendant " +
                       std::to_string(options.delaiReponse.count()) + " ms)";
    } else if (code != CURLE_OK) {
        issue.erreur = MessageTransport(code) + " (" + (t.erreur[0] ? t.erreur : curl_easy_strerror(code)) + ")";
    } else {
        issue.reussi = true;
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &t.reponse.statut);
        issue.reponse = std::move(t.reponse);
    }
    return issue;
}

void ClientHTTP::Attendre(const std::function<bool()>& termine) {
    CURLM* multi = etat_->multi.get();
    while (!termine() && !etat_->enCours.empty()) {
        if (etat_->options.arret && etat_->options.arret->load()) {
            Abandonner();
            throw ArretDemande{};
        }
        int actifs = 0;
        curl_multi_perform(multi, &actifs);
        // Endings are collected first: a `fin` may start transfers, which
        // must not happen while curl's message queue is being read.
        std::vector<std::pair<CURL*, CURLcode>> finis;
        int restants = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &restants)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            if (etat_->enCours.at(easy)->surveillance.arrete) {
                Abandonner();
                throw ArretDemande{};
            }
            finis.emplace_back(easy, code);
        }
        for (auto [easy, code] : finis) {
            // Conclure reads the response code from the handle, before Retirer recycles it.
            IssueHTTP issue = etat_->Conclure(*etat_->enCours.at(easy), code);
            std::unique_ptr<Transfert> transfert = etat_->Retirer(easy);
            transfert->fin(std::move(issue));
        }
        if (finis.empty() && actifs > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

void ClientHTTP::Abandonner() {
    while (!etat_->enCours.empty()) etat_->Retirer(etat_->enCours.begin()->first);
}

ReponseHTTP ClientHTTP::Obtenir(const std::string& url, std::string_view accept) {
    if (etat_->options.arret && etat_->options.arret->load()) throw ArretDemande{};
    std::optional<IssueHTTP> resultat;
    Lancer(url, accept, [&resultat](IssueHTTP&& issue) { resultat = std::move(issue); });
    Attendre([&resultat] { return resultat.has_value(); });
    if (!resultat) throw ErreurGenerale("Requête abandonnée : " + url);
    if (!resultat->reussi) throw ErreurGenerale(resultat->erreur);
    return std::move(resultat->reponse);
}

}  // namespace velmora
