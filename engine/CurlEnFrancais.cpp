// curl's results said in French, and what each means for a request.
#include "CurlEnFrancais.h"

namespace velmora {

// Only exact multiples are said in Mo, so no size is rounded: 2097152 gives "2 Mo", 1500 gives
// "1500 octets", and 0 gives "0 Mo".
std::string Taille(size_t octets) {
    constexpr size_t mo = 1024 * 1024;
    return octets % mo == 0 ? std::to_string(octets / mo) + " Mo" : std::to_string(octets) + " octets";
}

// Call it only after a failure: CURLE_OK has no case and would be reported as a failed download by
// the default.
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

// The prefix is French, but the detail in brackets is libcurl's own text.
std::string MessageMulti(CURLMcode code) {
    return std::string("Erreur interne du client HTTP (") + curl_multi_strerror(code) + ")";
}

// No answer to be had (SiteMuet), or one refused on the way (Site).
GenreErreur GenreTransport(CURLcode code) {
    // Codes not listed, such as TLS failures, too many redirects or a malformed address, count as
    // Site. A code added to MessageTransport therefore needs a decision here too.
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            return GenreErreur::SiteMuet;
        default:
            return GenreErreur::Site;
    }
}

// 500 is deliberately not matched: only these four statuses count as passing.
bool StatutPassager(long statut) { return statut == 429 || statut == 502 || statut == 503 || statut == 504; }

// Narrower than SiteMuet in GenreTransport: failures to resolve a name or to connect are
// silent-site errors there but give false here, since no established connection was cut.
bool CoupureOuDelai(CURLcode code) {
    return code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
           code == CURLE_PARTIAL_FILE || code == CURLE_GOT_NOTHING;
}

}  // namespace velmora
