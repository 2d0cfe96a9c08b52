#pragma once

// Public face of the scraping engine: page readers, offer text, the run.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Adresses.h"
#include "ClientHTTP.h"
#include "Criteres.h"
#include "Offres.h"
#include "Erreur.h"
#include "Texte.h"

namespace velmora {

// The site's base address: scheme and host, no trailing slash.
inline constexpr std::string_view SiteBase = "https://candidat.francetravail.fr";

// --- Results pages ---------------------------------------------------------

// Distinct offer identifiers linked from the page, upper case, in page order.
std::vector<std::string> ExtraireIdentifiants(std::string_view HTML);

// The next page link's href as the page writes it ("&amp;" decoded), or
// nullopt when the page has none.
std::optional<std::string> LienPageSuivante(std::string_view HTML);

// The number of offers the page announces in its heading ("171 offres",
// "1 234 offres"); nullopt when it announces none that can be read.
std::optional<size_t> OffresAnnoncees(std::string_view HTML);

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

// The same into `sortie`, whose memory is reused.
void ReduireLignesVides(std::string_view Valeur, std::string& sortie);

// --- Offer text from the description JSON ------------------------------------

// True when the page holds a <descriptif-offre> element (tag name caseless),
// which today's site fills from /api-descriptifoffre/offre/ID.
bool ContientDescriptifOffre(std::string_view HTML);

// The offer's text built from that JSON, tidied like page text; nullopt when
// the JSON is not UTF-8, not valid, or has no "numeroOffre" text.
std::optional<std::string> TexteDescriptifOffre(std::string_view JSON);

// The same text for offer `Identifiant` (upper case); raises ErreurGenerale
// with the cause, in French, when the JSON cannot be read or names another offer.
std::string LireDescriptifOffre(std::string_view JSON, std::string_view Identifiant);

// --- The run ----------------------------------------------------------------

// Where a run stands, handed to the caller's hook.
struct Progression {
    enum class Etape {
        PageDeResultats,  // a results page has just been read
        Offre,            // an offer has just been processed (reported or failed)
        Attente,          // the site asked to wait, or failed for a moment: another attempt follows
    };
    Etape etape = Etape::PageDeResultats;
    int pagesLues = 0;            // results pages read so far
    int identifiantsTrouves = 0;  // identifiers collected so far
    int offre = 0;                // number of the offer just processed, from 1
    int totalOffres = 0;          // N
    std::chrono::milliseconds attente{0};  // before the next attempt (Attente)
    const Offre* offreLue = nullptr;        // the offer just processed (Offre), valid during the call
};

enum class Suite { Continuer, Arreter };

// "Le site demande d'attendre : nouvel essai dans 3 s", for a progress line (seconds rounded up).
std::string MessageAttente(std::chrono::milliseconds attente);

// Where a run stands, in one sentence: "Page de résultats 2 — 40 offres
// trouvées", "Offre 3 sur 12", or the wait's sentence.
std::string PhraseDeProgression(const Progression& progression);

// How a failed run is shown: "ERREUR", the rule, the message, each followed by LF.
std::string BlocErreur(std::string_view message);

// Called after each results page, after each offer and before each new
// attempt, on the run's thread; its answer is not read for Attente (the stop
// flag cuts a wait).
using CrochetProgression = std::function<Suite(const Progression&)>;

struct OptionsRecherche {
    std::string siteBase{SiteBase};
    OptionsHTTP http;
    // Optional. Arreter before the first results page has been read raises
    // "Recherche annulée."; later, the offers read so far are returned, the
    // report closed by a "Recherche interrompue" line.
    CrochetProgression crochet;
    // Optional. Setting it stops the run like the hook does, and also cuts
    // the transfer in progress; it may be set from any thread or a signal handler.
    const std::atomic<bool>* arret = nullptr;
    // Offers downloaded at once; the report and the hook's order do not depend on it.
    int offresSimultanees = 4;
    // Results pages read at the most; a site whose next links never end stops there.
    int pagesMax = 250;
    // The caller writes the report itself from the offers (RedigerRapport to a
    // SortieTexte, as the command line does): `rapport` stays empty, and a run
    // of many offers holds their texts once rather than twice.
    bool sansRapport = false;
};

// A finished run: its offers, its facts and its report.
struct ResultatRecherche {
    std::optional<CriteresRecherche> criteres;  // none for one offer read by its number
    std::chrono::system_clock::time_point debut;
    std::string adresseRecherche;  // the first results page
    std::string limite;            // the report's line when the results pages were cut short
    bool pageEnEchec = false;      // cut short by a results page that failed or a site that stopped answering
    std::optional<size_t> offresAnnoncees;  // what the first results page announces
    size_t offresDistinctes = 0;   // identifiers found, each counted once
    size_t offresTrouvees = 0;     // N
    std::vector<Offre> offres;     // those processed, in report order (all N unless interrupted)
    size_t offresEchouees = 0;     // offers reported with an error
    bool interrompue = false;      // stopped by the caller; the report is partial
    std::string rapport;

    // "Le site annonce 171 offres ; 20 ont été trouvées.", or "" when the
    // walk found as many offers as announced or no count was announced.
    std::string LigneAnnonce() const;
    // Every offer of the search was listed: not interrupted, not cut short, none missing.
    bool ListeComplete() const;
};

// What a report adds to a run's own lines, or leaves out of them.
struct OptionsRapport {
    std::vector<std::string> lignes;  // after the count line and the lines that qualify it
    std::vector<bool> retenues;       // the offers written, by position in the run; empty for all
};

// The report of a run, every line followed by CR LF. Offers keep their
// numbers in the run when some are left out.
std::string RedigerRapport(const ResultatRecherche& resultat, const OptionsRapport& options = {});
// The same, written offer by offer.
void RedigerRapport(const ResultatRecherche& resultat, const OptionsRapport& options, const SortieTexte& sortie);

// One offer's block as a report writes it ("OFFRE 3 SUR 12", its text, its
// link; or its error), every line followed by CR LF.
std::string RedigerBlocOffre(size_t numero, size_t total, const Offre& offre);

// One offer by its number: its block as a search reports it (detail page,
// and its JSON when the page is a shell). Raises ErreurGenerale for a number
// that is empty or not letters and digits, or when stopped.
ResultatRecherche LireOffre(std::string_view Identifiant, const OptionsRecherche& options = {});

// One complete search (see Scrap), with the facts of the run.
ResultatRecherche LancerRecherche(const CriteresRecherche& criteres, const OptionsRecherche& options = {});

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

}  // namespace velmora
