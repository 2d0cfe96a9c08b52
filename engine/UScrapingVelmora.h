#pragma once

// Public face of the scraping engine: page readers, offer text, the run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClientHTTP.h"
#include "Criteres.h"
#include "Erreur.h"

namespace velmora {

// The site's base address: scheme and host, no trailing slash.
inline constexpr std::string_view SiteBase = "https://candidat.francetravail.fr";

// --- Results pages ---------------------------------------------------------

// Distinct offer identifiers linked from the page, upper case, in page order.
std::vector<std::string> ExtraireIdentifiants(std::string_view HTML);

// Absolute address of the next results page, or "" when the page has none.
std::string TrouverUrlPageSuivante(std::string_view HTML, std::string_view siteBase = SiteBase);

// --- Offer text --------------------------------------------------------------

// The offer's plain text, from its heading to the end of its description.
std::string ExtrairePartieUtileDetail(std::string_view HTML, std::string_view Identifiant);

// HTML to tidy plain text with CR LF line breaks.
std::string NettoyerHTML(std::string_view HTML);

// Encoded and escaped line breaks become CR LF; character references are decoded.
std::string PreserverRetoursChariot(std::string_view Valeur);

// Every line trimmed, runs of blank lines reduced to one, trailing blank lines dropped.
std::string ReduireLignesVides(std::string_view Valeur);

// --- Offer text from the description JSON ------------------------------------

// True when the page holds a <descriptif-offre> element (tag name caseless),
// which today's site fills from /api-descriptifoffre/offre/ID.
bool ContientDescriptifOffre(std::string_view HTML);

// The offer's text built from that JSON, tidied like page text; nullopt when
// the JSON is not UTF-8, not valid, or has no "numeroOffre" text.
std::optional<std::string> TexteDescriptifOffre(std::string_view JSON);

// --- The run ----------------------------------------------------------------

// Where a run stands, handed to the caller's hook.
struct Progression {
    enum class Etape {
        PageDeResultats,  // a results page has just been read
        Offre,            // an offer has just been processed (reported or failed)
    };
    Etape etape = Etape::PageDeResultats;
    int pagesLues = 0;            // results pages read so far
    int identifiantsTrouves = 0;  // identifiers collected so far
    int offre = 0;                // number of the offer just processed, from 1
    int totalOffres = 0;          // N
};

enum class Suite { Continuer, Arreter };

// Called after each results page and after each offer, on the run's thread.
using CrochetProgression = std::function<Suite(const Progression&)>;

struct OptionsRecherche {
    std::string siteBase{SiteBase};
    OptionsHTTP http;
    // Optional. Arreter during the search phase raises "Recherche annulée.";
    // during the offer phase the report so far is returned, closed by a
    // "Recherche interrompue" line.
    CrochetProgression crochet;
    // Optional. Setting it stops the run like the hook does, and also cuts
    // the transfer in progress; it may be set from any thread or a signal handler.
    const std::atomic<bool>* arret = nullptr;
    // Offers downloaded at once; the report and the hook's order do not depend on it.
    int offresSimultanees = 4;
};

// One complete search; returns the report (every line followed by CR LF).
// Raises ErreurGenerale for invalid input or a failed results page.
std::string Scrap(std::string_view Ville, std::string_view Metier, int32_t Distance,
                  const OptionsRecherche& options = {});

// The same search with the site's filters; a set filter adds a "Filtres : …"
// line after the count line.
std::string Scrap(const CriteresRecherche& criteres, const OptionsRecherche& options = {});

// The body of the page at `URL`, decoded as UTF-8; any status but 200 fails.
std::string TelechargerHTML(ClientHTTP& HTTP, const std::string& URL);

// The whole stream decoded as strict UTF-8; no stream gives "".
std::string LireFluxUTF8(const std::string* Flux);

// Query-value encoding: A-Z a-z 0-9 and !$'()*-.@_ stay, space becomes "+",
// every other byte becomes %XX.
std::string EncoderURL(std::string_view texte);

}  // namespace velmora
