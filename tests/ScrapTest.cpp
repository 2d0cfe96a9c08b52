/*
 * Runs whole searches against a local fake site and compares the report text they return. A
 * typical test registers pages on the site, calls Scrap with the fixture's short delays, then
 * checks the report and the requests the site recorded. Tests that stop a search in mid-transfer
 * start a second thread, which waits for a given request to arrive before raising the stop flag
 * that Scrap watches; they join it before leaving, because it uses their locals. Four tests do
 * without the fake site: two call text functions directly, and two open raw sockets to reach a
 * closed port or to capture a request byte for byte.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "SiteFactice.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// The rule under an offer's heading and at the end of each block. An offer that failed to download
// has the closing one only.
const std::string R = std::string(70, '-');
// Expected whenever received bytes are not valid UTF-8, for a results page, an offer or a direct
// call to LireFluxUTF8.
const std::string MessageDecodage =
    "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet cible";

// Passes the page that ServirDetail would serve through the engine's own extraction. The report
// tests therefore check how blocks are assembled, not what the extraction keeps: a change there
// moves both sides of the comparison.
std::string TexteAttendu(const std::string& id, const std::string& description) {
    return ExtrairePartieUtileDetail(PageDeDetail(id, description), id);
}

// Each test gets its own site, so request counts start at zero and no page carries over from
// another test. Within a test, pages stay registered from one Scrap call to the next.
class ScrapSurSiteFactice : public ::testing::Test {
protected:
    void SetUp() override { site = std::make_unique<SiteFactice>(); }
    void TearDown() override { site.reset(); }

    // Short delays, so that a blocked reply fails after half a second. The 500 ms also appears in
    // the timeout message expected by EchecsDUneOffreRestentDansSonBloc, so the two must change
    // together. Tests that need a transfer to hang until it is stopped raise the delay to 60 s.
    OptionsRecherche Options() const {
        OptionsRecherche options;
        options.siteBase = site->Base();
        options.http.delaiReponse = 500ms;
        options.http.octetsMinParDelai = 2;
        options.http.attentes = {10ms, 20ms};
        return options;
    }
    std::string Detail(const std::string& id) const { return site->Base() + "/offres/recherche/detail/" + id; }
    // A single results page with no link to a next one. A second call in the same test replaces
    // the first page, as FiltresDansLAdresseEtSousLeCompte relies on.
    void ServirResultats(const std::vector<std::string>& ids) {
        site->Servir("/offres/recherche", {.corps = PageDeResultats(ids)});
    }
    // Give TexteAttendu the same id and description to get the text expected in the report.
    void ServirDetail(const std::string& id, const std::string& description) {
        site->Servir("/offres/recherche/detail/" + id, {.corps = PageDeDetail(id, description)});
    }

    std::unique_ptr<SiteFactice> site;
};

// The three pages list A1 and B2, then C3 and A1 again, then D4: five offers, since the repeated
// A1 is counted twice.
TEST_F(ScrapSurSiteFactice, RapportSurTroisPagesAvecCookieRedirectionEtEchecs) {
    // The next-page link is written as it would be in HTML, with &amp; between its parameters; the
    // request checked at the end must carry a plain &.
    site->Servir("/offres/recherche",
                 {.corps = PageDeResultats({"A1", "B2"}, "/offres/recherche/page2?lieux=86194&amp;rayon=20"),
                  .entetes = {{"Set-Cookie", "session=s3cr3t; Path=/"}}});
    // This page demands the cookie set by the first one, so the search can go on only if the
    // client keeps cookies between requests.
    site->Servir("/offres/recherche/page2",
                 {.corps = PageDeResultats({"C3", "A1"}, "/suivante/3"), .cookieExige = "session=s3cr3t"});
    site->Servir("/suivante/3", {.statut = 302, .entetes = {{"Location", "/offres/recherche/page3"}}});
    site->Servir("/offres/recherche/page3", {.corps = PageDeResultats({"D4"})});
    ServirDetail("A1", "Premier poste");
    site->Servir("/offres/recherche/detail/B2", {.statut = 404, .corps = "absente"});
    site->Servir("/offres/recherche/detail/C3", {.statut = 500, .corps = "panne"});
    // The page arrives, but its main element holds nothing except a script. That is not a download
    // error: the offer keeps its heading and link, and a sentence stands in for the text.
    site->Servir("/offres/recherche/detail/D4", {.corps = "<main><script>rien</script></main>"});

    std::string rapport = Scrap("86194", "Développeur", 20, Options());

    const std::string a1 = TexteAttendu("A1", "Premier poste");
    // B2 and C3 lose the "OFFRE n SUR 5" heading but still use up numbers 2 and 3, so the second
    // A1 is offer 4.
    EXPECT_EQ(rapport, JoindreLignes({
                           "5 offre(s) trouvée(s)", "",
                           "OFFRE 1 SUR 5", R, a1, "", "Lien : " + Detail("A1"), "", R, "",
                           "Offre n° B2", "Erreur pendant le téléchargement : Erreur HTTP 404 pour l'URL : " + Detail("B2"),
                           "", R, "",
                           "Offre n° C3", "Erreur pendant le téléchargement : Erreur HTTP 500 pour l'URL : " + Detail("C3"),
                           "", R, "",
                           "OFFRE 4 SUR 5", R, a1, "", "Lien : " + Detail("A1"), "", R, "",
                           "OFFRE 5 SUR 5", R, "Le détail de cette offre n'a pas pu être extrait.", "",
                           "Lien : " + Detail("D4"), "", R, "",
                       }));
    // The repeated offer is downloaded again rather than reused.
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/A1"), 2u);
    // Offers download while later pages load: find the second page's request by its path.
    std::string page2;
    for (const auto& requete : site->Requetes())
        if (requete.cible.starts_with("/offres/recherche/page2")) page2 = requete.cible;
    EXPECT_EQ(page2, "/offres/recherche/page2?lieux=86194&rayon=20");
}

// Spells out each line ending instead of using JoindreLignes, so the exact bytes are checked
// without that helper. X2 is never registered, and the site is expected to answer 404 for it.
TEST_F(ScrapSurSiteFactice, DispositionDeDeuxOffresDontUneEn404) {
    ServirResultats({"X1", "X2"});
    ServirDetail("X1", "Texte de l'offre");
    std::string rapport = Scrap("86194", "Développeur", 20, Options());
    EXPECT_EQ(rapport, "2 offre(s) trouvée(s)\r\n"
                       "\r\n"
                       "OFFRE 1 SUR 2\r\n" + R + "\r\n" +
                       TexteAttendu("X1", "Texte de l'offre") + "\r\n"
                       "\r\n"
                       "Lien : " + Detail("X1") + "\r\n"
                       "\r\n" + R + "\r\n"
                       "\r\n"
                       "Offre n° X2\r\n"
                       "Erreur pendant le téléchargement : Erreur HTTP 404 pour l'URL : " + Detail("X2") + "\r\n"
                       "\r\n" + R + "\r\n"
                       "\r\n");
}

// Also covers the lower bound of the distance: 0 is accepted and sent as rayon=0. The parameters
// of the address stand in alphabetical order.
TEST_F(ScrapSurSiteFactice, AucuneOffreDonneQuatreLignes) {
    ServirResultats({});
    std::string rapport = Scrap("86194", "Astronaute", 0, Options());
    EXPECT_EQ(rapport, "0 offre(s) trouvée(s)\r\n"
                       "\r\n"
                       "Aucun lien d'offre n'a été trouvé.\r\n"
                       "URL interrogée : " + site->Base() +
                           "/offres/recherche?lieux=86194&motsCles=Astronaute&offresPartenaires=true&rayon=0&tri=0\r\n");
}

// A filter shows up twice, as a parameter of the address and as words in the report. Here
// publieesDepuis = 7 becomes emission=7, Tri::Date becomes tri=1, and the contract types are
// joined by a comma that is left unencoded.
TEST_F(ScrapSurSiteFactice, FiltresDansLAdresseEtSousLeCompte) {
    ServirResultats({"F1"});
    ServirDetail("F1", "Poste");
    std::string avec = Scrap(CriteresRecherche("86194", "Cuisinier", 10, {.typesContrat = {"CDI", "CDD"}, .publieesDepuis = 7,
                                                                          .tri = Tri::Date}),
                             Options());
    EXPECT_EQ(site->Requetes()[0].cible,
              "/offres/recherche?emission=7&lieux=86194&motsCles=Cuisinier&offresPartenaires=true&rayon=10&tri=1"
              "&typeContrat=CDI,CDD");
    std::string sans = Scrap("86194", "Cuisinier", 10, Options());
    const std::string compte = "1 offre(s) trouvée(s)\r\n";
    // Cuts the count line off the unfiltered report and puts it back with the filter line after
    // it. The two reports may differ by that line alone, and a search without filters has no such
    // line.
    EXPECT_EQ(avec, compte + "Filtres : CDI, CDD ; publiées depuis 7 jours ; tri par date\r\n" + sans.substr(compte.size()));

    ServirResultats({});
    // The address carries the code M18 while the report shows its label. The default sort is sent
    // as tri=0 but is not listed among the filters.
    EXPECT_EQ(Scrap(CriteresRecherche("86194", "Cuisinier", 10, {.domaine = "M18"}), Options()),
              "0 offre(s) trouvée(s)\r\n"
              "Filtres : domaine Informatique / Télécommunication\r\n"
              "\r\n"
              "Aucun lien d'offre n'a été trouvé.\r\n"
              "URL interrogée : " + site->Base() +
                  "/offres/recherche?domaine=M18&lieux=86194&motsCles=Cuisinier&offresPartenaires=true&rayon=10&tri=0\r\n");
}

// Spaces, tabs and line ends around the inputs are dropped, while the spaces inside the job title
// become +. The two plus signs of C++ must then be sent as %2B, or they would read as spaces. The
// distance of 100 is the upper bound and is accepted.
TEST_F(ScrapSurSiteFactice, AdresseEncodeeEtEntreesRognees) {
    ServirResultats({});
    Scrap(" \t86194 ", "  Développeur C++ junior\r\n", 100, Options());
    // With no offer on the page, nothing else is requested.
    ASSERT_EQ(site->Requetes().size(), 1u);
    EXPECT_EQ(site->Requetes()[0].cible,
              "/offres/recherche?lieux=86194&motsCles=D%C3%A9veloppeur+C%2B%2B+junior"
              "&offresPartenaires=true&rayon=100&tri=0");
}

// Encoding works on UTF-8 bytes, not characters: é is two bytes and gives %C3%A9, the emoji is
// four and gives four escapes. The third case lists punctuation that passes unchanged; the tilde
// is not in it and becomes %7E.
TEST(EncoderURL, Cas) {
    struct Cas {
        std::string entree, attendu;
    } cas[] = {
        {"Agent administratif", "Agent+administratif"},
        {"Développeur", "D%C3%A9veloppeur"},
        {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
        {"a&b=c/d?e#f%~+", "a%26b%3Dc%2Fd%3Fe%23f%25%7E%2B"},
        {"\U0001F600", "%F0%9F%98%80"},
    };
    for (const auto& c : cas) EXPECT_EQ(EncoderURL(c.entree), c.attendu);
}

// The first case is wrong in all three inputs and must report the city, which shows that it is
// checked first. Text made only of blanks counts as empty.
TEST_F(ScrapSurSiteFactice, ValidationDansLOrdreEtSansRequete) {
    struct Cas {
        std::string ville, metier;
        int32_t distance;
        std::string message;
    } cas[] = {
        {" \t", "", -5, "Le code INSEE de la ville est obligatoire."},
        {"86194", " \r\n", 20, "Le métier est obligatoire."},
        {"86194", "Développeur", -1, "La distance doit être comprise entre 0 et 100 km."},
        {"86194", "Développeur", 101, "La distance doit être comprise entre 0 et 100 km."},
        {"86194", "Développeur", 10000, "La distance doit être comprise entre 0 et 100 km."},
    };
    for (const auto& c : cas) {
        try {
            Scrap(c.ville, c.metier, c.distance, Options());
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "aucune erreur pour " << c.message;
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Invalid input must be rejected before anything is sent.
    EXPECT_TRUE(site->Requetes().empty());
}

// Without a results page there is nothing to report, so Scrap throws, whereas a failed offer only
// fills its own block. The 203 case shows that a success status other than 200 is refused too. In
// the ISO-8859-1 case, the byte E9 followed by a plain letter is not valid UTF-8.
TEST_F(ScrapSurSiteFactice, EchecDUnePageDeResultatsArreteLaRecherche) {
    struct Cas {
        const char* nom;
        SiteFactice::Reponse reponse;
        std::string debutMessage;
    } cas[] = {
        {"503", {.statut = 503, .corps = "indisponible"}, "Erreur HTTP 503 pour l'URL : " + site->Base() + "/offres/recherche?"},
        {"ISO-8859-1", {.corps = "<p>D\xe9veloppeur</p>"}, MessageDecodage},
        {"silence", {.bloquer = true}, "Délai d'attente dépassé"},
        {"200 mais pas 200 exactement", {.statut = 203, .corps = "x"}, "Erreur HTTP 203 pour l'URL : "},
    };
    for (auto& c : cas) {
        site->Servir("/offres/recherche", c.reponse);
        try {
            Scrap("86194", "Développeur", 20, Options());
            ADD_FAILURE() << c.nom;
        } catch (const ErreurGenerale& e) {
            // rfind with position 0 can match only at the start, which makes it a prefix test. The
            // rest of the message, such as the query string, is left unchecked.
            EXPECT_EQ(std::string(e.what()).rfind(c.debutMessage, 0), 0u) << c.nom << " : " << e.what();
        }
    }
}

TEST(Transport, ConnexionRefuseeEtProtocoleInterdit) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname tells which. Closing the
    // socket then leaves a port number with no listener behind it.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    socklen_t longueur = sizeof adresse;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur);
    ::close(s);  // the port is now closed
    ClientHTTP client;
    // sin_port is in network byte order and must be converted before it is printed.
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(adresse.sin_port)) + "/";
    try {
        client.Obtenir(url);
        ADD_FAILURE();
    } catch (const ErreurGenerale& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Impossible de se connecter au serveur (", 0), 0u) << e.what();
    }
    // curl can read local files through file: addresses, so the client has to refuse that scheme
    // itself.
    EXPECT_THROW(client.Obtenir("file:///etc/passwd"), ErreurGenerale);
}

// K1 takes a different reply in each case while K2 stays good, to show that trouble with one offer
// changes neither the next offer nor its number. An empty body is not a failure: the offer keeps
// its normal heading. The two chains frame the redirect limit: K1, /r/1 to /r/4 and back to K1
// makes five hops and passes; K1, /r/1 to /r/5 and /r/fin makes six and fails.
TEST_F(ScrapSurSiteFactice, EchecsDUneOffreRestentDansSonBloc) {
    struct Cas {
        const char* nom;
        // The first entry must be K1's own page: the loop looks at its status to decide whether
        // the case is a redirect chain.
        std::vector<std::pair<std::string, SiteFactice::Reponse>> chemins;
        std::string ligneAttendue;  // "" means the offer succeeds
    } cas[] = {
        {"ISO-8859-1", {{"/offres/recherche/detail/K1", {.corps = "<main>Offre n° K1 \xe9t\xe9</main>"}}},
         "Erreur pendant le téléchargement : " + MessageDecodage},
        {"silence", {{"/offres/recherche/detail/K1", {.bloquer = true}}},
         "Erreur pendant le téléchargement : Délai d'attente dépassé (aucune donnée reçue pendant 500 ms)"},
        {"corps vide", {{"/offres/recherche/detail/K1", {.corps = ""}}}, ""},
        {"lent mais régulier",
         {{"/offres/recherche/detail/K1", {.corps = PageDeDetail("K1", "x").substr(0, 12), .intervalle = 100ms}}}, ""},
        {"cinq redirections, de retour à l'offre",
         {{"/offres/recherche/detail/K1", {.statut = 302, .entetes = {{"Location", "/r/1"}}}},
          {"/r/1", {.statut = 302, .entetes = {{"Location", "/r/2"}}}},
          {"/r/2", {.statut = 301, .entetes = {{"Location", "/r/3"}}}},
          {"/r/3", {.statut = 307, .entetes = {{"Location", "/r/4"}}}},
          {"/r/4", {.statut = 302, .entetes = {{"Location", "/offres/recherche/detail/K1?retour=1"}}}}},
         ""},
        {"six redirections",
         {{"/offres/recherche/detail/K1", {.statut = 302, .entetes = {{"Location", "/r/1"}}}},
          {"/r/1", {.statut = 302, .entetes = {{"Location", "/r/2"}}}},
          {"/r/2", {.statut = 302, .entetes = {{"Location", "/r/3"}}}},
          {"/r/3", {.statut = 302, .entetes = {{"Location", "/r/4"}}}},
          {"/r/4", {.statut = 302, .entetes = {{"Location", "/r/5"}}}},
          {"/r/5", {.statut = 302, .entetes = {{"Location", "/r/fin"}}}},
          {"/r/fin", {.corps = PageDeDetail("K1", "Arrivée")}}},
         "Erreur pendant le téléchargement : Trop de redirections ("},
    };
    ServirResultats({"K1", "K2"});
    ServirDetail("K2", "Suivante");
    for (auto& c : cas) {
        // The site is shared by all the cases, so paths from earlier ones stay registered; each
        // case sets K1 again before searching.
        for (auto& [chemin, reponse] : c.chemins) site->Servir(chemin, reponse);
        if (c.chemins.front().second.statut == 302)  // the chain's second visit to the offer gets its page
            site->ServirSuite("/offres/recherche/detail/K1", {c.chemins.front().second, {.corps = PageDeDetail("K1", "Arrivée")}});
        std::string rapport = Scrap("86194", "Développeur", 20, Options());
        auto lignes = LireLignes(rapport);
        ASSERT_GE(lignes.size(), 4u) << c.nom;
        if (c.ligneAttendue.empty()) {
            EXPECT_EQ(lignes[2], "OFFRE 1 SUR 2") << c.nom << "\n" << rapport;
        } else {
            EXPECT_EQ(lignes[2], "Offre n° K1") << c.nom;
            EXPECT_EQ(lignes[3].rfind(c.ligneAttendue, 0), 0u) << c.nom << " : " << lignes[3];
        }
        // The next offer keeps its number.
        EXPECT_NE(rapport.find("OFFRE 2 SUR 2\r\n"), std::string::npos) << c.nom;
    }
}

// The second page names itself as the next one. The search must notice that it has read that
// address, or it would never end; P2 is also counted once only.
TEST_F(ScrapSurSiteFactice, BoucleDePaginationArreteeALaPageDejaLue) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"P1"}, "/offres/recherche/page2")});
    site->Servir("/offres/recherche/page2", {.corps = PageDeResultats({"P2"}, "/offres/recherche/page2")});
    ServirDetail("P1", "un");
    ServirDetail("P2", "deux");
    std::string rapport = Scrap("86194", "Développeur", 20, Options());
    EXPECT_EQ(rapport.rfind("2 offre(s) trouvée(s)\r\n", 0), 0u);
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/page2"), 1u);
}

// Pages are announced first, then offers in the order of the list. The number of ids is a running
// total: 2 after the first page, 3 after the second.
TEST_F(ScrapSurSiteFactice, CrochetAppeleApresChaquePageEtChaqueOffre) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"H1", "H2"}, "/offres/recherche/page2")});
    site->Servir("/offres/recherche/page2", {.corps = PageDeResultats({"H3"})});
    for (auto id : {"H1", "H2", "H3"}) ServirDetail(id, "texte");

    std::vector<std::string> appels;
    OptionsRecherche options = Options();
    options.crochet = [&](const Progression& p) {
        appels.push_back(p.etape == Progression::Etape::PageDeResultats
                             ? "page " + std::to_string(p.pagesLues) + " " + std::to_string(p.identifiantsTrouves)
                             : "offre " + std::to_string(p.offre) + "/" + std::to_string(p.totalOffres));
        return Suite::Continuer;
    };
    std::string avecCrochet = Scrap("86194", "Développeur", 20, options);
    EXPECT_EQ(appels, (std::vector<std::string>{"page 1 2", "page 2 3", "offre 1/3", "offre 2/3", "offre 3/3"}));
    // A hook that always answers Continuer must leave the report unchanged.
    EXPECT_EQ(avecCrochet, Scrap("86194", "Développeur", 20, Options()));
}

// Tries three moments to stop: before any page, after the first page and after the first offer.
// The first throws because there is no result yet; the other two return a partial report ending
// with an interruption line.
TEST_F(ScrapSurSiteFactice, ArretPendantLaRechercheOuPendantLesOffres) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"H1", "H2"}, "/offres/recherche/page2")});
    site->Servir("/offres/recherche/page2", {.corps = PageDeResultats({"H3"})});
    for (auto id : {"H1", "H2", "H3"}) ServirDetail(id, "texte");

    // Stopped before any results page was read: nothing to keep.
    std::atomic<bool> arret{true};
    // The options hold a pointer to the flag, so the flag must outlive the search.
    OptionsRecherche options = Options();
    options.arret = &arret;
    try {
        Scrap("86194", "Développeur", 20, options);
        ADD_FAILURE();
    } catch (const ErreurGenerale& e) {
        EXPECT_STREQ(e.what(), "Recherche annulée.");
    }
    EXPECT_EQ(site->NombreRequetes("/offres/recherche"), 0u);

    // Stopped after the first page: its offers are kept, none read yet.
    options.arret = nullptr;
    // Stopping here means the second page is never asked for, which is why the report counts 2
    // offers and not 3.
    options.crochet = [](const Progression& p) {
        return p.etape == Progression::Etape::PageDeResultats ? Suite::Arreter : Suite::Continuer;
    };
    EXPECT_EQ(Scrap("86194", "Développeur", 20, options),
              JoindreLignes({"2 offre(s) trouvée(s)", "", "Recherche interrompue : 0 offre(s) sur 2 traitée(s)."}));
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/page2"), 0u);

    // Both pages have been read by now, so the total is 3. The offer whose hook call asks for the
    // stop is still included in the report.
    options.crochet = [](const Progression& p) {
        return p.etape == Progression::Etape::Offre && p.offre == 1 ? Suite::Arreter : Suite::Continuer;
    };
    std::string rapport = Scrap("86194", "Développeur", 20, options);
    EXPECT_EQ(rapport, JoindreLignes({"3 offre(s) trouvée(s)", "", "OFFRE 1 SUR 3", R, TexteAttendu("H1", "texte"), "",
                                      "Lien : " + Detail("H1"), "", R, "",
                                      "Recherche interrompue : 1 offre(s) sur 3 traitée(s)."}));
}

// H1 is complete and H2 hangs when the flag is raised. The transfer cut short is left out of the
// report altogether instead of appearing as a failed offer.
TEST_F(ScrapSurSiteFactice, ArretDepuisUnAutreFilCoupeLeTransfertEnCours) {
    ServirResultats({"H1", "H2", "H3"});
    ServirDetail("H1", "texte");
    site->Servir("/offres/recherche/detail/H2", {.bloquer = true});
    std::atomic<bool> arret{false};
    OptionsRecherche options = Options();
    // Far longer than the test should take, so that the flag and not the timeout ends H2's
    // transfer.
    options.http.delaiReponse = 60s;
    options.arret = &arret;
    // With one offer at a time, H1 is finished before H2 is requested, which makes the final count
    // exactly 1.
    options.offresSimultanees = 1;
    // Waiting for H2's request to reach the site guarantees that the stop falls during that
    // transfer.
    std::thread annuleur([&] {
        site->AttendreRequete("/offres/recherche/detail/H2");
        arret = true;
    });
    std::string rapport = Scrap("86194", "Développeur", 20, options);
    annuleur.join();
    EXPECT_NE(rapport.find("OFFRE 1 SUR 3"), std::string::npos);
    EXPECT_EQ(rapport.find("H2"), std::string::npos);
    EXPECT_TRUE(rapport.ends_with("Recherche interrompue : 1 offre(s) sur 3 traitée(s).\r\n"));
}

// Mixes good offers with HTTP errors, bad bytes, a timeout, pages with an empty description
// element and a redirect. These take different times to finish, yet neither the report nor the
// order of hook calls may depend on how many run at once.
TEST_F(ScrapSurSiteFactice, OffresEnParalleleMemeRapportQuEnSequence) {
    const std::vector<std::string> ids = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11"};
    // P0 to P5 go on the first page and P6 to P11 on the second.
    site->Servir("/offres/recherche", {.corps = PageDeResultats({ids.begin(), ids.begin() + 6}, "/offres/recherche/p2")});
    site->Servir("/offres/recherche/p2", {.corps = PageDeResultats({ids.begin() + 6, ids.end()})});
    for (const auto& id : ids) ServirDetail(id, "Texte de " + id);
    site->Servir("/offres/recherche/detail/P1", {.statut = 404});
    site->Servir("/offres/recherche/detail/P3", {.statut = 500});
    site->Servir("/offres/recherche/detail/P4", {.corps = "<main>\xe9t\xe9</main>"});
    site->Servir("/offres/recherche/detail/P5", {.bloquer = true});  // times out
    site->Servir("/offres/recherche/detail/P6", {.corps = "<main><descriptif-offre></descriptif-offre></main>"});
    // P6's page has an empty description element, so its text has to come from this JSON. P7 has
    // the same element but no JSON registered.
    site->Servir("/api-descriptifoffre/offre/P6", {.corps = R"({"numeroOffre":"Offre n° P6","descriptif":"Du JSON"})"});
    site->Servir("/offres/recherche/detail/P7", {.corps = "<main>Offre n° P7 <descriptif-offre></descriptif-offre></main>"});
    site->Servir("/offres/recherche/detail/P8", {.statut = 302, .entetes = {{"Location", "/offres/recherche/detail/P9"}}});

    // Runs the search with the given number of simultaneous offers and returns its report. On the
    // way it checks that the hook saw offers 1 to 12 once each, in order.
    auto executer = [&](int simultanees) {
        std::vector<int> offres;
        OptionsRecherche options = Options();
        options.offresSimultanees = simultanees;
        options.crochet = [&](const Progression& p) {
            if (p.etape == Progression::Etape::Offre) offres.push_back(p.offre);
            return Suite::Continuer;
        };
        std::string rapport = Scrap("86194", "Développeur", 20, options);
        EXPECT_EQ(offres.size(), ids.size());
        for (size_t i = 0; i < offres.size(); ++i) EXPECT_EQ(offres[i], static_cast<int>(i + 1));
        return rapport;
    };
    const std::string sequentiel = executer(1);
    EXPECT_EQ(executer(4), sequentiel);
    // Two equal reports could both be wrong, so these checks confirm that the timeout and the JSON
    // text really are in them.
    EXPECT_NE(sequentiel.find("Offre n° P5\r\nErreur pendant le téléchargement : Délai d'attente dépassé"),
              std::string::npos);
    EXPECT_NE(sequentiel.find("Du JSON"), std::string::npos);
}

// The second page never arrives, so any offer request seen by the site was sent without waiting
// for the end of the list.
TEST_F(ScrapSurSiteFactice, LesOffresPartentPendantQueLesPagesSuivantesSeChargent) {
    site->Servir("/offres/recherche", {.corps = PageDeResultats({"V1", "V2"}, "/offres/recherche/p2")});
    site->Servir("/offres/recherche/p2", {.bloquer = true});
    ServirDetail("V1", "un");
    ServirDetail("V2", "deux");
    std::atomic<bool> arret{false};
    OptionsRecherche options = Options();
    options.http.delaiReponse = 60s;
    options.arret = &arret;
    std::vector<std::string> appels;
    options.crochet = [&](const Progression& p) {
        appels.push_back(p.etape == Progression::Etape::PageDeResultats ? "page" : "offre");
        return Suite::Continuer;
    };
    // Both offers start together, in no set order: the stop waits for both requests.
    std::thread observateur([&] {
        for (auto id : {"V1", "V2"}) site->AttendreRequete(std::string("/offres/recherche/detail/") + id);
        arret = true;
    });
    // Stopped during the pages: the offers already read, if any, are kept in their order.
    const std::string rapport = Scrap("86194", "Développeur", 20, options);
    observateur.join();
    // Both offers were asked for while the second page was still loading; no offer was reported yet.
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/V1"), 1u);
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/V2"), 1u);
    // Offers are announced only after the pages are done, even when their downloads have already
    // finished.
    EXPECT_EQ(appels, std::vector<std::string>{"page"});
    // How many offers arrived before the stop varies from run to run. The count is read from the
    // headings: 2 if the second is there, otherwise the comparison gives 1 or 0. The closing line
    // must agree with it.
    const size_t lues = rapport.find("OFFRE 2 SUR 2") != std::string::npos ? 2 : rapport.find("OFFRE 1 SUR 2") != std::string::npos;
    EXPECT_TRUE(rapport.starts_with("2 offre(s) trouvée(s)\r\n\r\n")) << rapport;
    EXPECT_TRUE(rapport.ends_with("Recherche interrompue : " + std::to_string(lues) + " offre(s) sur 2 traitée(s).\r\n"))
        << rapport;
}

// S1's page has an empty description element, so its text is fetched as JSON. After that, S2's
// JSON is expected to be requested along with its page. Since S2's page is blocked, a client that
// waited for it first would never send the JSON request.
TEST_F(ScrapSurSiteFactice, ApresUnePageCoquilleLaPageEtSonJSONPartentEnsemble) {
    ServirResultats({"S1", "S2"});
    for (auto id : {"S1", "S2"})
        site->Servir(std::string("/api-descriptifoffre/offre/") + id,
                     {.corps = std::string(R"({"numeroOffre":"Offre n° )") + id + R"(","descriptif":"JSON"})"});
    site->Servir("/offres/recherche/detail/S1", {.corps = "<main><descriptif-offre></descriptif-offre></main>"});
    site->Servir("/offres/recherche/detail/S2", {.bloquer = true});
    std::atomic<bool> arret{false};
    OptionsRecherche options = Options();
    options.http.delaiReponse = 60s;
    // The limit counts offers, not requests: S2's page and JSON are in flight together even with a
    // limit of one.
    options.offresSimultanees = 1;
    options.arret = &arret;
    std::thread observateur([&] {
        site->AttendreRequete("/api-descriptifoffre/offre/S2");
        arret = true;
    });
    std::string rapport = Scrap("86194", "Développeur", 20, options);
    observateur.join();
    // S2's JSON was asked for while its page was still on its way.
    EXPECT_EQ(site->NombreRequetes("/api-descriptifoffre/offre/S2"), 1u);
    EXPECT_TRUE(rapport.ends_with("Recherche interrompue : 1 offre(s) sur 2 traitée(s).\r\n")) << rapport;
}

// Leaves offresSimultanees at its default, which must be four. No blocked page ever finishes, so
// no place becomes free and Q5 must not be requested.
TEST_F(ScrapSurSiteFactice, QuatreOffresDemandeesALaFois) {
    ServirResultats({"Q1", "Q2", "Q3", "Q4", "Q5"});
    for (auto id : {"Q1", "Q2", "Q3", "Q4", "Q5"})
        site->Servir(std::string("/offres/recherche/detail/") + id, {.bloquer = true});
    std::atomic<bool> arret{false};
    OptionsRecherche options = Options();
    options.http.delaiReponse = 60s;
    options.arret = &arret;
    // The four start together, in no set order: the stop waits for all four requests.
    std::thread observateur([&] {
        for (auto id : {"Q1", "Q2", "Q3", "Q4"}) site->AttendreRequete(std::string("/offres/recherche/detail/") + id);
        arret = true;
    });
    std::string rapport = Scrap("86194", "Développeur", 20, options);
    observateur.join();
    for (auto id : {"Q1", "Q2", "Q3", "Q4"}) EXPECT_EQ(site->NombreRequetes(std::string("/offres/recherche/detail/") + id), 1u);
    EXPECT_EQ(site->NombreRequetes("/offres/recherche/detail/Q5"), 0u);
    EXPECT_TRUE(rapport.ends_with("Recherche interrompue : 0 offre(s) sur 5 traitée(s).\r\n"));
}

// A null pointer and an empty string both give "", and a byte order mark is kept. The rejected
// inputs are an overlong form of "/", a surrogate (U+D800), a value just above U+10FFFF, and a
// three-byte sequence missing its last byte.
TEST(LireFluxUTF8, FluxAbsentMarqueDOrdreEtDecodageStrict) {
    EXPECT_EQ(LireFluxUTF8(nullptr), "");
    std::string vide;
    EXPECT_EQ(LireFluxUTF8(&vide), "");
    std::string avecBOM = "\xef\xbb\xbfOffre";
    EXPECT_EQ(LireFluxUTF8(&avecBOM), "\xef\xbb\xbfOffre");
    for (std::string invalide : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\xe2\x82"}) {
        try {
            LireFluxUTF8(&invalide);
            ADD_FAILURE();
        } catch (const ErreurGenerale& e) {
            EXPECT_EQ(e.what(), MessageDecodage);
        }
    }
}

// A one-shot raw server: records the request exactly as it arrived.
TEST(EnTetes, LesTroisEnTetesDansLeurOrdreSansEncodage) {
    int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    // Listening starts before the client exists, so its connection is queued even if the thread
    // has not reached accept yet.
    ASSERT_EQ(::listen(ecoute, 1), 0);
    socklen_t longueur = sizeof adresse;
    ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &longueur);
    // Written by the server thread and read by the test after the join, so it needs no lock.
    std::string requete;
    std::thread serveur([&] {
        int client = ::accept(ecoute, nullptr, nullptr);
        char tampon[4096];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers; a GET has no body after it. A closed or failed connection also ends
        // the loop.
        while (requete.find("\r\n\r\n") == std::string::npos) {
            ssize_t lus = ::recv(client, tampon, sizeof tampon, 0);
            if (lus <= 0) break;
            requete.append(tampon, static_cast<size_t>(lus));
        }
        std::string reponse = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(client, reponse.data(), reponse.size(), 0);
        ::close(client);
    });
    ClientHTTP client;
    std::string corps = TelechargerHTML(client, "http://127.0.0.1:" + std::to_string(ntohs(adresse.sin_port)) + "/p");
    serveur.join();
    ::close(ecoute);
    EXPECT_EQ(corps, "ok");
    // Compares the whole request, so an extra header such as Accept-Encoding, or a change of
    // order, makes the test fail.
    EXPECT_EQ(requete, "GET /p HTTP/1.1\r\n"
                       "Host: 127.0.0.1:" + std::to_string(ntohs(adresse.sin_port)) + "\r\n"
                       "Accept: text/html,application/xhtml+xml\r\n"
                       "Accept-Language: fr-FR,fr;q=0.9\r\n"
                       "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/150.0 "
                       "Safari/537.36\r\n"
                       "\r\n");
}

}  // namespace
