#include "ClientHTTP.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <mutex>
#include <vector>

#include "Adresses.h"
#include "CurlEnFrancais.h"
#include "Erreur.h"
#include "Texte.h"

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
    long octetsMin = 0;
    const std::atomic<bool>* arret;
    Horloge::time_point derniereActivite = Horloge::now();
    curl_off_t recus = 0;
    Horloge::time_point debutFenetre = derniereActivite;
    curl_off_t recusDebutFenetre = 0;
    bool silence = false;
    bool lent = false;
    bool arrete = false;
};

// A transfer fails when nothing arrives for `delai`, or when fewer than
// `octetsMin` bytes arrive in a span of `delai`: a trickle cannot keep it alive.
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
    if (maintenant - s.debutFenetre >= s.delai) {
        if (recus - s.recusDebutFenetre < s.octetsMin) {
            s.lent = true;
            return 1;
        }
        s.debutFenetre = maintenant;
        s.recusDebutFenetre = recus;
    }
    return 0;
}

// Where the write callback puts the body; it never lets an exception reach curl.
struct Reception {
    std::string corps;
    size_t tailleMax = 0;
    bool tropVolumineux = false;
    bool memoireInsuffisante = false;
};

size_t Ecrire(char* octets, size_t taille, size_t nombre, void* donnees) {
    auto& r = *static_cast<Reception*>(donnees);
    const size_t n = taille * nombre;
    if (n > r.tailleMax - std::min(r.tailleMax, r.corps.size())) {
        r.tropVolumineux = true;
        return CURL_WRITEFUNC_ERROR;
    }
    try {
        // Grows by doubling but never past the cap, so a body near the cap costs the cap, not twice it.
        if (r.corps.size() + n > r.corps.capacity())
            r.corps.reserve(std::min(std::max(2 * r.corps.capacity(), r.corps.size() + n), r.tailleMax));
        r.corps.append(octets, n);
    } catch (const std::bad_alloc&) {
        r.memoireInsuffisante = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// One request in progress, through its redirects and attempts, with
// everything curl points into.
struct Transfert {
    using Horloge = std::chrono::steady_clock;
    Easy easy;
    Liste entetes;
    std::string urlDemandee;
    std::string url;  // the address being asked now
    Reception reception;
    Surveillance surveillance;
    char erreur[CURL_ERROR_SIZE] = {};
    int essai = 1;
    long redirections = 0;
    Horloge::time_point reprise;  // when a waiting attempt starts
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
    std::vector<std::unique_ptr<Transfert>> enAttente;  // waiting before another attempt

    Easy NouvelEasy() const;
    // Points the transfer's handle at its current address with a fresh body
    // and watch, and hands it to curl; false when curl will not take it.
    bool Ajouter(Transfert& t);
    // Ajouter, or the transfer fails with `fin` when curl will not take it.
    void Demarrer(std::unique_ptr<Transfert> t);
    // Takes a transfer off the multi handle; its easy handle stays with it.
    std::unique_ptr<Transfert> Retirer(CURL* easy);
    void Recycler(std::unique_ptr<Transfert> t);
    // What to do with a transfer that curl has finished: conclude, follow a redirect, or try again later.
    void Traiter(std::unique_ptr<Transfert> t, CURLcode code);
    void Attendre(std::unique_ptr<Transfert> t, std::chrono::milliseconds attente);
    void Conclure(std::unique_ptr<Transfert> t, IssueHTTP issue);
    void Echouer(std::unique_ptr<Transfert> t, std::string message, GenreErreur genre = GenreErreur::Site,
                 bool delaiDepasse = false);
    // Every transfer in progress or waiting fails with `message`.
    void EchouerTout(const std::string& message);
    void Relancer(Transfert::Horloge::time_point maintenant);
    std::chrono::milliseconds AttenteAvantEssai(const Transfert& t) const;
};

Easy ClientHTTP::Etat::NouvelEasy() const {
    Easy easy(curl_easy_init());
    if (!easy) throw ErreurGenerale("Impossible de créer le client HTTP.", GenreErreur::Interne);
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_SHARE, partage.get());
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine in memory, shared by the run's handles
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is checked, then followed here
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef _WIN32
    // OpenSSL knows no certificate on Windows: it gets the authorities of Windows' own store.
    curl_easy_setopt(e, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);  // rather multiplex on a connection than open another
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.delaiConnexion.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.tailleMax));
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progression);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ecrire);
    return easy;
}

ClientHTTP::ClientHTTP(OptionsHTTP options) : etat_(std::make_unique<Etat>()) {
    InitialiserCurl();
    etat_->options = std::move(options);
    etat_->partage.reset(curl_share_init());
    etat_->multi.reset(curl_multi_init());
    if (!etat_->partage || !etat_->multi) throw ErreurGenerale("Impossible de créer le client HTTP.", GenreErreur::Interne);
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
    t->urlDemandee = url;
    t->url = url;
    t->fin = std::move(fin);
    if (!etat_->Ajouter(*t)) {
        etat_->Recycler(std::move(t));
        throw ErreurGenerale("Impossible de lancer la requête : " + url, GenreErreur::Interne);
    }
    CURL* easy = t->easy.get();
    etat_->enCours.emplace(easy, std::move(t));
}

bool ClientHTTP::Etat::Ajouter(Transfert& t) {
    t.reception = Reception{{}, options.tailleMax};
    t.surveillance = Surveillance{options.delaiReponse, options.octetsMinParDelai, options.arret};
    t.erreur[0] = '\0';
    CURL* e = t.easy.get();
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.entetes.get());
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t.reception);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t.surveillance);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.erreur);
    return curl_multi_add_handle(multi.get(), e) == CURLM_OK;
}

void ClientHTTP::Etat::Demarrer(std::unique_ptr<Transfert> t) {
    if (!Ajouter(*t)) {
        std::string message = "Impossible de lancer la requête : " + t->url;
        return Echouer(std::move(t), std::move(message), GenreErreur::Interne);
    }
    CURL* easy = t->easy.get();
    enCours.emplace(easy, std::move(t));
}

std::unique_ptr<Transfert> ClientHTTP::Etat::Retirer(CURL* easy) {
    curl_multi_remove_handle(multi.get(), easy);
    auto it = enCours.find(easy);
    std::unique_ptr<Transfert> transfert = std::move(it->second);
    enCours.erase(it);
    return transfert;
}

void ClientHTTP::Etat::Recycler(std::unique_ptr<Transfert> t) {
    curl_easy_setopt(t->easy.get(), CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(t->easy.get(), CURLOPT_ERRORBUFFER, nullptr);
    libres.push_back(std::move(t->easy));
}

void ClientHTTP::Etat::Conclure(std::unique_ptr<Transfert> t, IssueHTTP issue) {
    Fin fin = std::move(t->fin);
    Recycler(std::move(t));
    fin(std::move(issue));
}

void ClientHTTP::Etat::Echouer(std::unique_ptr<Transfert> t, std::string message, GenreErreur genre, bool delaiDepasse) {
    IssueHTTP issue;
    issue.erreur = std::move(message);
    issue.genre = genre;
    issue.delaiDepasse = delaiDepasse;
    Conclure(std::move(t), std::move(issue));
}

void ClientHTTP::Etat::EchouerTout(const std::string& message) {
    std::vector<std::unique_ptr<Transfert>> echoues = std::move(enAttente);
    enAttente.clear();
    while (!enCours.empty()) echoues.push_back(Retirer(enCours.begin()->first));
    for (auto& t : echoues) Echouer(std::move(t), message, GenreErreur::Interne);
}

std::chrono::milliseconds ClientHTTP::Etat::AttenteAvantEssai(const Transfert& t) const {
    if (options.attentes.empty()) return std::chrono::milliseconds(0);
    const size_t rang = std::min(static_cast<size_t>(t.essai - 1), options.attentes.size() - 1);
    return std::min(options.attentes[rang], options.attenteMax);
}

void ClientHTTP::Etat::Attendre(std::unique_ptr<Transfert> t, std::chrono::milliseconds attente) {
    ++t->essai;
    t->reprise = Transfert::Horloge::now() + attente;
    if (options.surAttente) options.surAttente(attente);
    enAttente.push_back(std::move(t));
}

void ClientHTTP::Etat::Traiter(std::unique_ptr<Transfert> t, CURLcode code) {
    const bool encoreUnEssai = t->essai < options.essaisMax;
    Surveillance& s = t->surveillance;
    if (t->reception.memoireInsuffisante) return Echouer(std::move(t), "Mémoire insuffisante", GenreErreur::Interne);
    if (t->reception.tropVolumineux || code == CURLE_FILESIZE_EXCEEDED)
        return Echouer(std::move(t), "Réponse trop volumineuse (plus de " + Taille(options.tailleMax) + ")", GenreErreur::PageIllisible);
    if (s.silence || s.lent || code != CURLE_OK) {
        if ((s.silence || s.lent || CoupureOuDelai(code)) && encoreUnEssai) {
            // Worked out before `t` is moved into the call (its arguments may be evaluated in any order).
            const std::chrono::milliseconds attente = AttenteAvantEssai(*t);
            return Attendre(std::move(t), attente);
        }
        const std::string delai = std::to_string(options.delaiReponse.count()) + " ms";
        if (s.silence)
            return Echouer(std::move(t), "Délai d'attente dépassé (aucune donnée reçue pendant " + delai + ")", GenreErreur::SiteMuet, true);
        if (s.lent)
            return Echouer(std::move(t), "Délai d'attente dépassé (moins de " + std::to_string(options.octetsMinParDelai) +
                                             " octets reçus en " + delai + ")", GenreErreur::SiteMuet, true);
        std::string message = MessageTransport(code) + " (" + (t->erreur[0] ? t->erreur : curl_easy_strerror(code)) + ")";
        return Echouer(std::move(t), std::move(message), GenreTransport(code), code == CURLE_OPERATION_TIMEDOUT);
    }

    long statut = 0;
    curl_easy_getinfo(t->easy.get(), CURLINFO_RESPONSE_CODE, &statut);
    char* cible = nullptr;
    curl_easy_getinfo(t->easy.get(), CURLINFO_REDIRECT_URL, &cible);
    if (statut >= 300 && statut < 400 && cible) {
        const std::string suivante = cible;
        if (t->redirections >= options.redirectionsMax)
            return Echouer(std::move(t), MessageTransport(CURLE_TOO_MANY_REDIRECTS) + " (Maximum (" +
                                             std::to_string(options.redirectionsMax) + ") redirects followed)");
        if (!ResoudreAdresse(t->url, suivante))
            return Echouer(std::move(t), "Redirection refusée vers une adresse non autorisée : " + suivante);
        if (!options.site.empty() && !SurLeSite(suivante, options.site))
            return Echouer(std::move(t), "Redirection refusée hors du site : " + suivante);
        if (SchemaDe(t->url) == "https" && SchemaDe(suivante) != "https")
            return Echouer(std::move(t), "Redirection refusée vers une adresse non sécurisée : " + suivante);
        ++t->redirections;
        t->url = suivante;
        return Demarrer(std::move(t));
    }
    if (StatutPassager(statut) && encoreUnEssai) {
        curl_off_t demande = -1;
        curl_easy_getinfo(t->easy.get(), CURLINFO_RETRY_AFTER, &demande);
        const auto plafond = std::chrono::duration_cast<std::chrono::seconds>(options.attenteMax).count();
        const auto attente = demande < 0        ? AttenteAvantEssai(*t)
                             : demande >= plafond ? options.attenteMax
                                                  : std::chrono::milliseconds(std::chrono::seconds(demande));
        return Attendre(std::move(t), attente);
    }

    IssueHTTP issue;
    issue.reussi = true;
    issue.reponse.statut = statut;
    issue.reponse.corps = std::move(t->reception.corps);
    issue.reponse.urlFinale = t->url;
    Conclure(std::move(t), std::move(issue));
}

// Starts again every waiting transfer whose time has come.
void ClientHTTP::Etat::Relancer(Transfert::Horloge::time_point maintenant) {
    for (size_t i = 0; i < enAttente.size();) {
        if (enAttente[i]->reprise > maintenant) {
            ++i;
            continue;
        }
        std::unique_ptr<Transfert> t = std::move(enAttente[i]);
        enAttente.erase(enAttente.begin() + static_cast<std::ptrdiff_t>(i));
        Demarrer(std::move(t));
    }
}

void ClientHTTP::Attendre(const std::function<bool()>& termine) {
    CURLM* multi = etat_->multi.get();
    while (!termine() && !(etat_->enCours.empty() && etat_->enAttente.empty())) {
        if (etat_->options.arret && etat_->options.arret->load()) {
            Abandonner();
            throw ArretDemande{};
        }
        const auto maintenant = Transfert::Horloge::now();
        etat_->Relancer(maintenant);
        int actifs = 0;
        if (CURLMcode code = curl_multi_perform(multi, &actifs); code != CURLM_OK) {
            // Nothing would move again, and the stall watch runs from curl's own callbacks.
            etat_->EchouerTout(MessageMulti(code));
            continue;
        }
        // Endings are collected first: a `fin` may start transfers, which
        // must not happen while curl's message queue is being read.
        std::vector<std::pair<CURL*, CURLcode>> finis;
        int restants = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &restants)) {
            if (message->msg != CURLMSG_DONE) continue;
            if (etat_->enCours.at(message->easy_handle)->surveillance.arrete) {
                Abandonner();
                throw ArretDemande{};
            }
            finis.emplace_back(message->easy_handle, message->data.result);
        }
        // Each ending is handled even when an earlier one raised: none is left in enCours without its message.
        std::exception_ptr premiere;
        for (auto [easy, code] : finis) {
            try {
                etat_->Traiter(etat_->Retirer(easy), code);
            } catch (...) {
                if (!premiere) premiere = std::current_exception();
            }
        }
        if (premiere) std::rethrow_exception(premiere);
        if (!finis.empty()) continue;
        // Sleep until something happens on a socket, a waiting attempt is due, or 100 ms pass.
        auto delai = std::chrono::milliseconds(100);
        for (const auto& t : etat_->enAttente)
            delai = std::min(delai, std::chrono::ceil<std::chrono::milliseconds>(
                                        std::max(t->reprise - maintenant, Transfert::Horloge::duration::zero())));
        if (CURLMcode code = curl_multi_poll(multi, nullptr, 0, static_cast<int>(delai.count()), nullptr);
            code != CURLM_OK)
            etat_->EchouerTout(MessageMulti(code));
    }
}

void ClientHTTP::Abandonner() {
    while (!etat_->enCours.empty()) etat_->Recycler(etat_->Retirer(etat_->enCours.begin()->first));
    for (auto& t : etat_->enAttente) etat_->Recycler(std::move(t));
    etat_->enAttente.clear();
}

ReponseHTTP ClientHTTP::Obtenir(const std::string& url, std::string_view accept) {
    if (etat_->options.arret && etat_->options.arret->load()) throw ArretDemande{};
    std::optional<IssueHTTP> resultat;
    Lancer(url, accept, [&resultat](IssueHTTP&& issue) { resultat = std::move(issue); });
    Attendre([&resultat] { return resultat.has_value(); });
    if (!resultat) throw ErreurGenerale("Requête abandonnée : " + url, GenreErreur::Interne);
    if (!resultat->reussi) throw ErreurGenerale(resultat->erreur, resultat->genre);
    return std::move(resultat->reponse);
}

}  // namespace velmora
