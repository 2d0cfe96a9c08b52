// A misbehaving site: oversized and trickling answers, passing failures,
// endless or foreign next links, redirects away from the offer, control characters.
#include <gtest/gtest.h>

#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

const std::string R = std::string(70, '-');
// 65536 bytes. The expected error texts below spell this number out, so they must change with it.
constexpr size_t Plafond = 64 * 1024;

// Gives each test a fresh site and options that point at it. The table-driven tests replace the
// site for each case, which changes its port, so Options() has to be called after the replacement
// and not kept from one case to the next.
class SiteHostile : public ::testing::Test {
protected:
    void SetUp() override { site = std::make_unique<SiteFactice>(); }
    void TearDown() override { site.reset(); }

    OptionsRecherche Options() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        // Together with the next line this sets a minimum rate: 100 bytes in 300 ms. A page sent
        // at one byte every 20 ms brings about 15 bytes in that time and fails, although data
        // never stops coming.
        options.http.delaiReponse = 300ms;
        options.http.octetsMinParDelai = 100;
        options.http.tailleMax = Plafond;
        // Two waits between attempts make three attempts in all, which is where the request counts
        // of 3 in the tables come from. They are kept short so that the retries cost little time.
        options.http.attentes = {10ms, 20ms};
        options.pagesMax = 5;
        return options;
    }
    std::string Rapport(const OptionsRecherche& options) const { return Scrap("86194", "Cuisinier", 10, options); }
    std::string Rapport() const { return Rapport(Options()); }

    std::unique_ptr<SiteFactice> site;
};

// Pads with spaces after the closing html tag, so the size is exact and the offer's text is
// unchanged. taille must be at least the length of the bare page, or the subtraction wraps around.
std::string PageDeTaille(const std::string& id, size_t taille) {
    std::string page = PageDeDetail(id, "Poste");
    return page + std::string(taille - page.size(), ' ');
}

// K1 is the offer that misbehaves and K2 the witness. Whatever K1 does, the report must go on to
// K2, and the number of requests for K1 tells failures worth retrying from final ones.
TEST_F(SiteHostile, UneOffreQuiSeDerobeEchoueSeuleEtLesRepriseReussissent) {
    // Another loopback host, with the port of the site that SetUp made. It only has to lie outside
    // the site of the case being run, and the refusal's text quotes it whole.
    const std::string autre = "http://127.0.0.2:" + site->Base().substr(site->Base().rfind(':') + 1);
    struct Cas {
        const char* nom;
        std::vector<SiteFactice::Reponse> suite;  // the detail page's successive answers
        std::string erreur;                       // "" when the offer is reported with its text
        size_t requetes;                          // of the detail page
    } cas[] = {
        {"juste au plafond", {{.corps = PageDeTaille("K1", Plafond), .flux = true}}, "", 1},
        {"en flux, juste au-delà", {{.corps = PageDeTaille("K1", Plafond + 1), .flux = true}},
         "Réponse trop volumineuse (plus de 65536 octets)", 1},
        {"taille annoncée au-delà", {{.corps = PageDeTaille("K1", 4 * Plafond)}},
         "Réponse trop volumineuse (plus de 65536 octets)", 1},
        {"goutte à goutte", {{.corps = PageDeTaille("K1", 400), .intervalle = 20ms}},
         "Délai d'attente dépassé (moins de 100 octets reçus en 300 ms)", 3},
        {"429 puis la page", {{.statut = 429, .entetes = {{"Retry-After", "0"}}}, {.corps = PageDeDetail("K1", "Poste")}},
         "", 2},
        {"503, 503 puis la page", {{.statut = 503}, {.statut = 502}, {.corps = PageDeDetail("K1", "Poste")}}, "", 3},
        {"503 trois fois", {{.statut = 503}}, "Erreur HTTP 503 pour l'URL : SITE/offres/recherche/detail/K1", 3},
        {"renvoyée vers la recherche", {{.statut = 302, .entetes = {{"Location", "/offres/recherche?lieux=86194"}}}},
         "L'offre n'est plus disponible sur le site.", 1},
        {"renvoyée hors du site", {{.statut = 302, .entetes = {{"Location", autre + "/offres/recherche/detail/K1"}}}},
         "Redirection refusée hors du site : " + autre + "/offres/recherche/detail/K1", 1},
    };
    for (const auto& c : cas) {
        // A new site starts with an empty log and its suites at their first answer, so the counts
        // of one case do not leak into the next.
        site = std::make_unique<SiteFactice>();
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"K1", "K2"})});
        site->ServirSuite("/offres/recherche/detail/K1", c.suite);
        site->Servir("/offres/recherche/detail/K2", {.corps = PageDeDetail("K2", "Suivante")});
        // The port is known only once the case's site exists, so the table writes SITE and the
        // address is put in here.
        const std::string erreur = RemplacerTout(c.erreur, "SITE", site->Base());
        auto lignes = LireLignes(Rapport());
        ASSERT_GE(lignes.size(), 4u) << c.nom;
        if (c.erreur.empty()) {
            EXPECT_EQ(lignes[2], "OFFRE 1 SUR 2") << c.nom;
            EXPECT_EQ(lignes[4].rfind("Offre n° K1", 0), 0u) << c.nom;
        } else {
            EXPECT_EQ(lignes[2], "Offre n° K1") << c.nom;
            EXPECT_EQ(lignes[3], "Erreur pendant le téléchargement : " + erreur) << c.nom;
        }
        // An answer that is too large or redirected away is asked for once. A 429, a 5xx or a
        // timeout is asked for again, up to three times.
        EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/K1"), c.requetes) << c.nom;
        // The rank still counts K1 when it failed: K2 stays 2 of 2.
        EXPECT_NE(std::find(lignes.begin(), lignes.end(), "OFFRE 2 SUR 2"), lignes.end()) << c.nom;
    }
}

// Checks which next links are followed, from the results pages the site was asked for and in what
// order. Links to a script, to a bare fragment or to another host end the search without a notice
// in the report; a page that brings no new offer ends it with one.
TEST_F(SiteHostile, PagesDeResultats) {
    struct Cas {
        const char* nom;
        std::string lienPage1;
        std::string lignesAvantLeBlanc;  // after the count line
        std::vector<std::string> pagesDemandees;
    } cas[] = {
        {"lien relatif", "page2.html?n=2&amp;t=1", "", {"/offres/recherche", "/offres/page2.html"}},
        {"chemin absolu", "/offres/recherche/page2", "", {"/offres/recherche", "/offres/recherche/page2"}},
        {"javascript", "javascript:void(0)", "", {"/offres/recherche"}},
        {"dièse", "#", "", {"/offres/recherche"}},
        {"autre hôte", "http://127.0.0.2:1/offres/recherche/page2", "", {"/offres/recherche"}},
        {"sans nouvelle offre", "/offres/recherche/memes", "Recherche arrêtée à la page 2 de résultats : elle n'apportait aucune nouvelle offre.",
         {"/offres/recherche", "/offres/recherche/memes"}},
    };
    for (const auto& c : cas) {
        site = std::make_unique<SiteFactice>();
        // The link is written into the HTML as is, hence the escaped ampersand in the first case.
        // That relative link resolves against /offres/recherche, which gives /offres/page2.html.
        site->Servir("/offres/recherche", {.corps = PageDeResultats({"P1"}, c.lienPage1)});
        for (auto chemin : {"/offres/page2.html", "/offres/recherche/page2"})
            site->Servir(chemin, {.corps = PageDeResultats({"P2"})});
        // Repeats P1 and offers yet another link. The expected list stops at this page, so that
        // link must not be followed.
        site->Servir("/offres/recherche/memes", {.corps = PageDeResultats({"P1"}, "/offres/recherche/encore")});
        // Answers the detail pages, and also any results page asked for by mistake, which then
        // shows up in the log as an extra entry.
        site->ServirParDefaut([](const std::string&) { return SiteFactice::Reponse{.corps = PageDeDetail("P1", "x")}; });
        auto lignes = LireLignes(Rapport());
        std::vector<std::string> pages;
        for (const auto& r : site->Requetes())
            if (r.cible.find("/detail/") == std::string::npos) pages.push_back(r.cible.substr(0, r.cible.find('?')));
        EXPECT_EQ(pages, c.pagesDemandees) << c.nom;
        EXPECT_EQ(lignes[1], c.lignesAvantLeBlanc) << c.nom;
    }
}

// Every results page links to a further one, so pagesMax, set to 5 in Options(), is what has to
// stop the run.
TEST_F(SiteHostile, LiensSuivantsSansFinArretesALaLimite) {
    site->ServirParDefaut([](const std::string& chemin) {
        if (chemin.starts_with("/offres/recherche/detail/")) return SiteFactice::Reponse{.statut = 404};
        // The first page counts as 1 and /offres/recherche/p/4 as 4. Page n lists the single offer
        // Nn and links to n + 1; a new offer on each page keeps the stop for pages without new
        // offers from coming first.
        const int n = chemin == "/offres/recherche" ? 1 : std::stoi(chemin.substr(chemin.rfind('/') + 1));
        return SiteFactice::Reponse{.corps = PageDeResultats({"N" + std::to_string(n)},
                                                             "/offres/recherche/p/" + std::to_string(n + 1))};
    });
    auto lignes = LireLignes(Rapport());
    EXPECT_EQ(lignes[0], "5 offre(s) trouvée(s)");
    EXPECT_EQ(lignes[1], "Recherche limitée aux 5 premières pages de résultats.");
    EXPECT_EQ(lignes[2], "");
    // Page 5 did link to page 6, so this shows that the limit acts before the request and not
    // after it.
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/p/6"), 0u);
}

TEST_F(SiteHostile, PageDeResultatsRepriseApresUnRefusPassagerMemeRapport) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"A1"})});
    site->Servir("/offres/recherche/detail/A1", {.corps = PageDeDetail("A1", "Poste")});
    // The reference report, taken while the site answers normally. Both runs use the same site, so
    // any address in the reports would be the same too.
    const std::string sansPanne = Rapport();

    // Replacing the answers restarts the suite, so the second run meets the 503 first and the page
    // on its next attempt.
    site->ServirSuite("/offres/recherche", {{.statut = 503, .entetes = {{"Retry-After", "1"}}},
                                            {.corps = PageDeResultats({"A1"})}});
    OptionsRecherche options = Options();
    std::vector<std::chrono::milliseconds> attentes;
    options.crochet = [&](const Progression& p) {
        // The hook is called for other stages as well; only the waits are recorded here.
        if (p.etape == Progression::Etape::Attente) attentes.push_back(p.attente);
        return Suite::Continuer;
    };
    // Equality of the whole text means that a failure overcome by a retry leaves no trace in the
    // report.
    EXPECT_EQ(Rapport(options), sansPanne);
    EXPECT_EQ(attentes, std::vector<std::chrono::milliseconds>{1000ms});  // Retry-After, not the default wait
}

TEST_F(SiteHostile, UnArretCoupeLAttenteDUnNouvelEssai) {
    // A single answer repeats, so the site would refuse forever, and it asks for a wait of 60
    // seconds that the test must not sit through.
    site->Servir("/offres/recherche", {.statut = 503, .entetes = {{"Retry-After", "60"}}});
    std::atomic<bool> arret{false};
    OptionsRecherche options = Options();
    options.arret = &arret;
    options.crochet = [&](const Progression& p) {
        // The flag is raised as the wait is announced, and the hook still answers Continuer. What
        // ends the run is therefore the flag and not the hook's reply.
        if (p.etape == Progression::Etape::Attente) arret = true;
        return Suite::Continuer;
    };
    try {
        Rapport(options);
        // Reached when the run returns normally, which would mean that the stop was ignored.
        ADD_FAILURE();
    } catch (const ErreurGenerale& e) {
        EXPECT_STREQ(e.what(), "Recherche annulée.");
    }
    // A second request would mean that the wait ended in a new attempt instead of a cancellation.
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 1u);
}

TEST_F(SiteHostile, CaracteresDeControleRetiresDuTexte) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"C1"})});
    // The literal is cut before 31m because a hex escape takes in all the hex digits that follow
    // it. It also holds a zero byte, so its length comes from sizeof, less the terminator; a plain
    // C string would stop after "Po".
    static constexpr char brut[] = "Po\x00ste\x07 \x1b[2Jvide\x1b]0;titre\x07 fin\x7f\xc2\x9b" "31m \xc2\xa0\xc3\xa9t\xc3\xa9\ttab";
    site->Servir("/offres/recherche/detail/C1", {.corps = PageDeDetail("C1", std::string(brut, sizeof brut - 1))});
    const std::string rapport = Rapport();
    // The control characters go but the printable rest of each escape sequence stays, as in [2J.
    // The two-byte control c2 9b goes as a unit, the space and no-break space become one space,
    // and the tab is kept.
    EXPECT_NE(rapport.find("\r\nPoste [2Jvide]0;titre fin31m \xc3\xa9t\xc3\xa9\ttab\r\n"), std::string::npos) << rapport;
}

// Checks address resolution and site membership on their own, without a server. A relative link
// replaces the last path segment, a link starting with two slashes keeps the scheme, a bare #
// drops the fragment but keeps the query, and script or mail links give no address.
TEST(Adresses, ResolutionEtAppartenanceAuSite) {
    EXPECT_EQ(ResoudreAdresse("https://s.fr/offres/recherche?x=1", "page2.html?n=2"), "https://s.fr/offres/page2.html?n=2");
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b", "../c"), "https://s.fr/c");
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b", "//autre.fr/c"), "https://autre.fr/c");
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b?c=1#d", "#"), "https://s.fr/a/b?c=1");
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b?c=1", ""), "https://s.fr/a/b?c=1");
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b", "javascript:void(0)"), std::nullopt);
    EXPECT_EQ(ResoudreAdresse("https://s.fr/a/b", "mailto:x@s.fr"), std::nullopt);
    // Scheme, host and port all count: the host ignores case and 443 equals the default port of
    // https, while a host that merely begins with the site's name is foreign.
    struct Cas {
        std::string url;
        bool surLeSite;
    } cas[] = {
        {"https://s.fr/offres", true},     {"https://S.FR:443/offres", true}, {"http://s.fr/offres", false},
        {"https://s.fr:8443/offres", false}, {"https://autre.fr/offres", false}, {"ftp://s.fr/", false},
        {"https://s.fr.autre.fr/", false},
    };
    for (const auto& c : cas) EXPECT_EQ(SurLeSite(c.url, "https://s.fr"), c.surLeSite) << c.url;
    EXPECT_TRUE(SurLeSite("https://s.fr/x", "http://s.fr"));  // going up to https stays on the site
}

}  // namespace

namespace {

// A results page with the site's heading: "<h1 class="title">171 offres …".
std::string PageAnnoncant(const std::string& annonce, const std::vector<std::string>& ids, const std::string& suivant = "") {
    std::string page = PageDeResultats(ids, suivant);
    // The 6 is the length of the main tag, so the heading lands just inside it. PageDeResultats
    // writes that tag without attributes, which this search relies on.
    return page.insert(page.find("<main>") + 6, "<h1 class=\"title\">\n" + annonce + "\n<span class=\"subtitle\">\n - France\n</span></h1>");
}

// What a run says of itself when the site fails it, changes or stops answering.
TEST_F(SiteHostile, LeParcoursDitCeQuIlAVu) {
    // A case expects either a report, described by tete, or an error, described by erreur; the
    // other one stays empty.
    struct Cas {
        const char* nom;
        std::function<void(SiteFactice&)> site;
        std::vector<std::string> tete;  // the report's first lines, up to the first block's heading; SITE for the address
        std::string erreur;             // the run's error, when it fails
        bool pageEnEchec = false;
    } cas[] = {
        {"la page 2 échoue après ses essais",
         [](SiteFactice& s) {
             // Page 2 fails for good, yet the run keeps the two offers of page 1 and reports them.
             // A failure of the first page, in the next case, leaves nothing to report and is
             // thrown instead.
             s.Servir("/offres/recherche", {.corps = PageDeResultats({"R1", "R2"}, "/offres/recherche/p2")});
             s.Servir("/offres/recherche/p2", {.statut = 503});
         },
         {"2 offre(s) trouvée(s)",
          "Recherche arrêtée à la page 2 de résultats : Erreur HTTP 503 pour l'URL : SITE/offres/recherche/p2", "",
          "OFFRE 1 SUR 2"},
         "", true},
        {"la première page échoue", [](SiteFactice& s) { s.Servir("/offres/recherche", {.statut = 503}); }, {},
         "Erreur HTTP 503 pour l'URL : SITE/offres/recherche?lieux=86194&motsCles=Cuisinier&offresPartenaires=true&rayon=10&tri=0"},
        {"les liens ont changé sous un compte annoncé",
         [](SiteFactice& s) { s.Servir("/offres/recherche", {.corps = PageAnnoncant("171 offres", {})}); }, {},
         "La page de résultats annonce 171 offres mais aucune n'a pu être lue : le site a peut-être changé."},
        {"moins d'offres que l'annonce, espaces du site",
         [](SiteFactice& s) { s.Servir("/offres/recherche", {.corps = PageAnnoncant("1&nbsp;234 offres", {"R1", "R2"})}); },
         {"2 offre(s) trouvée(s)", "Le site annonce 1234 offres ; 2 ont été trouvées.", "", "OFFRE 1 SUR 2"}},
        {"autant que l'annonce",
         [](SiteFactice& s) {
             // Both pages announce 3, and the total compared with it is 2 + 1 over the two pages,
             // so no shortfall is reported.
             s.Servir("/offres/recherche", {.corps = PageAnnoncant("3 offres", {"R1", "R2"}, "/offres/recherche/p2")});
             s.Servir("/offres/recherche/p2", {.corps = PageAnnoncant("3 offres", {"R3"})});
         },
         {"3 offre(s) trouvée(s)", "", "OFFRE 1 SUR 3"}},
        {"aucune annonce, aucune offre", [](SiteFactice& s) { s.Servir("/offres/recherche", {.corps = PageAnnoncant("Aucune offre", {})}); },
         {"0 offre(s) trouvée(s)", "", "Aucun lien d'offre n'a été trouvé."}},
    };
    for (const auto& c : cas) {
        site = std::make_unique<SiteFactice>();
        c.site(*site);
        // Set after the case's own answers, which take precedence: this serves the detail pages,
        // with the offer's number taken from the end of the path.
        site->ServirParDefaut([](const std::string& chemin) {
            return SiteFactice::Reponse{.corps = PageDeDetail(chemin.substr(chemin.rfind('/') + 1), "Poste")};
        });
        try {
            const ResultatRecherche resultat = LancerRecherche(CriteresRecherche("86194", "Cuisinier", 10), Options());
            // A case that expects an error fails here if the run returns normally. In the other
            // direction, an unexpected error is compared below with an empty text and fails there.
            EXPECT_EQ(c.erreur, "") << c.nom;
            auto lignes = LireLignes(resultat.rapport);
            // Only the head of the report is compared. Taking the smaller size keeps resize from
            // adding empty lines to a report that is too short.
            lignes.resize(std::min(lignes.size(), c.tete.size()));
            std::vector<std::string> tete;
            for (const auto& ligne : c.tete) tete.push_back(RemplacerTout(ligne, "SITE", site->Base()));
            EXPECT_EQ(lignes, tete) << c.nom;
            EXPECT_EQ(resultat.pageEnEchec, c.pageEnEchec) << c.nom;
            EXPECT_EQ(resultat.offresEchouees, 0u) << c.nom;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.what(), RemplacerTout(c.erreur, "SITE", site->Base())) << c.nom;
        }
    }
}

// Every offer page trickles: after three offers in a row fail for want of an
// answer, the others fail at once instead of each spending its attempts.
TEST_F(SiteHostile, UnSiteQuiNeRepondPlusArreteLaLecture) {
    // Eight offers leave enough of them after the first four to show that the rest are given up
    // without a request.
    std::vector<std::string> ids;
    for (int i = 1; i <= 8; ++i) ids.push_back("M" + std::to_string(i));
    site->Servir("/offres/recherche", {.corps = PageDeResultats(ids)});
    site->ServirParDefaut([](const std::string& chemin) {
        // About 15 bytes arrive in 300 ms, under the 100 required, so each attempt at any of these
        // pages times out.
        return SiteFactice::Reponse{.corps = PageDeTaille(chemin.substr(chemin.rfind('/') + 1), 400), .intervalle = 20ms};
    });
    const ResultatRecherche resultat = LancerRecherche(CriteresRecherche("86194", "Cuisinier", 10), Options());
    size_t muettes = 0, requetes = 0;
    for (const Offre& o : resultat.offres) muettes += o.erreur == "Le site ne répond plus." ? 1 : 0;
    for (const auto& r : site->Requetes()) requetes += r.cible.find("/detail/") != std::string::npos ? 1 : 0;
    // Offers given up without being asked for count as failed, like those that timed out, so all
    // eight are here.
    EXPECT_EQ(resultat.offresEchouees, 8u);
    EXPECT_GE(muettes, 4u);  // the fourth in flight may have timed out on its own meanwhile
    EXPECT_LE(requetes, 4u * 3u);  // four in flight, three attempts each; the others never asked
    // The first offer keeps the error of its own timeout; the text about a silent site is for
    // those given up afterwards.
    EXPECT_EQ(resultat.offres[0].erreur, "Délai d'attente dépassé (moins de 100 octets reçus en 300 ms)");
}

}  // namespace
