#pragma once

// curl's results said in French, and what each means for a request; for the
// HTTP client only.
#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "Erreur.h"

namespace velmora {

// "2 Mo", "1500 octets".
std::string Taille(size_t octets);
// A transfer's failure in words: "Impossible de se connecter au serveur".
std::string MessageTransport(CURLcode code);
std::string MessageMulti(CURLMcode code);
// No answer to be had (SiteMuet), or one refused on the way (Site).
GenreErreur GenreTransport(CURLcode code);
// 429 and the gateways' 502 to 504: the site may answer a later attempt.
bool StatutPassager(long statut);
// A connection cut or timed out: the request may be tried again.
bool CoupureOuDelai(CURLcode code);

}  // namespace velmora
