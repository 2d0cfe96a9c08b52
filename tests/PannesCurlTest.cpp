// The engine when curl itself fails: a transfer it will not take, a multi
// handle that stops working. A real server cannot cause these, so this
// program links curl's multi calls through stand-ins (ld --wrap) that fail on demand.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>

#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

std::atomic<int> ajouts{0};            // curl_multi_add_handle calls so far
std::atomic<int> ajoutEnEchec{0};      // the call that fails (from 1), 0 for none
std::atomic<int> multiEnPanneDes{0};   // from this many calls of add_handle on, perform fails; 0 for never
std::atomic<bool> attenteEnPanne{false};

}  // namespace

extern "C" {
CURLMcode __real_curl_multi_add_handle(CURLM* multi, CURL* easy);
CURLMcode __real_curl_multi_perform(CURLM* multi, int* actifs);
CURLMcode __real_curl_multi_poll(CURLM* multi, struct curl_waitfd* fds, unsigned int n, int delai, int* nombre);

CURLMcode __wrap_curl_multi_add_handle(CURLM* multi, CURL* easy) {
    if (++ajouts == ajoutEnEchec) return CURLM_OUT_OF_MEMORY;
    return __real_curl_multi_add_handle(multi, easy);
}
CURLMcode __wrap_curl_multi_perform(CURLM* multi, int* actifs) {
    if (multiEnPanneDes > 0 && ajouts >= multiEnPanneDes) return CURLM_INTERNAL_ERROR;
    return __real_curl_multi_perform(multi, actifs);
}
CURLMcode __wrap_curl_multi_poll(CURLM* multi, struct curl_waitfd* fds, unsigned int n, int delai, int* nombre) {
    if (attenteEnPanne) return CURLM_INTERNAL_ERROR;
    return __real_curl_multi_poll(multi, fds, n, delai, nombre);
}
}

namespace {

class PannesCurl : public ::testing::Test {
protected:
    void SetUp() override {
        ajouts = 0;
        ajoutEnEchec = 0;
        multiEnPanneDes = 0;
        attenteEnPanne = false;
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"A1", "A2", "A3"})});
        site->ServirParDefaut([](const std::string& chemin) {
            return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste")};
        });
    }
    void TearDown() override {
        attenteEnPanne = false;
        multiEnPanneDes = 0;
        site.reset();
    }
    // One offer at a time, so that the order of curl's calls is known.
    ResultatRecherche Rechercher() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        options.offresSimultanees = 1;
        return LancerRecherche(CriteresRecherche("86194", "Cuisinier", 10), options);
    }
    std::vector<std::string> Erreurs(const ResultatRecherche& resultat) const {
        std::vector<std::string> erreurs;
        for (const Offre& o : resultat.offres) erreurs.push_back(RemplacerTout(o.erreur, site->Base(), "SITE"));
        return erreurs;
    }

    std::unique_ptr<SiteFactice> site;
};

// An offer whose request curl refuses fails alone, and the next ones start.
TEST_F(PannesCurl, UneRequeteQuiNeDemarrePasFaitEchouerSonOffreSeule) {
    ajoutEnEchec = 3;  // the results page, A1, then A2
    const ResultatRecherche resultat = Rechercher();
    EXPECT_EQ(Erreurs(resultat),
              (std::vector<std::string>{"", "Impossible de lancer la requête : SITE/offres/recherche/detail/A2", ""}));
}

// The same for a redirect that curl refuses to start: that transfer fails, not the search.
TEST_F(PannesCurl, UneRedirectionQuiNeDemarrePasFaitEchouerSonOffreSeule) {
    site->Servir("/offres/recherche/detail/A1", {.statut = 302, .entetes = {{"Location", "/offres/recherche/detail/A1?v=2"}}});
    ajoutEnEchec = 3;  // the results page, A1, then A1's redirect
    const ResultatRecherche resultat = Rechercher();
    EXPECT_EQ(Erreurs(resultat),
              (std::vector<std::string>{"Impossible de lancer la requête : SITE/offres/recherche/detail/A1?v=2", "", ""}));
}

// A multi handle that keeps failing ends the transfers with its message instead of spinning.
TEST_F(PannesCurl, UnMultiEnPanneTermineLesTransferts) {
    multiEnPanneDes = 2;  // once the first offer is asked for
    const ResultatRecherche resultat = Rechercher();
    EXPECT_EQ(Erreurs(resultat), std::vector<std::string>(3, "Erreur interne du client HTTP (Internal error)"));

    multiEnPanneDes = 0;
    attenteEnPanne = true;
    site->DefinirLatence(50ms);  // the page cannot arrive before the first wait
    try {
        Rechercher();
        ADD_FAILURE();
    } catch (const ErreurGenerale& e) {
        EXPECT_STREQ(e.what(), "Erreur interne du client HTTP (Internal error)");
    }
}

}  // namespace
