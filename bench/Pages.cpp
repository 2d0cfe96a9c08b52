/*
 * Generates the HTML that the benchmarks parse: two pages shaped like a job site's, and a set of
 * malformed ones that repeat an unclosed or nested construct. Each function builds its page in
 * memory from its argument alone, so equal arguments give equal pages. Sizes are in bytes and
 * approximate, because patterns are added whole.
 */
#include "Pages.h"

// Blocks are added while the page stays under taille, then the closing part goes on top. A taille
// smaller than the opening part gives a page with no block at all.
std::string PageDeDetailRealiste(size_t taille) {
    std::string page =
        "<!DOCTYPE html><html lang=\"fr\"><head><title>Offre 7412KQP</title>"
        "<style>.a{color:red}</style><script>var d=[1,2,3];</script></head><body>"
        "<main class=\"main\"><h1>Offre n\u00b0 7412KQP</h1><div class=\"description\">";
    const std::string bloc =
        "<p>Au sein d&#39;une &eacute;quipe de 8&nbsp;personnes, vous d\u00e9veloppez nos outils&#13;&#10;"
        "et participez &agrave; la conception.</p>\n<ul><li class=\"x\">Concevoir &amp; coder</li>"
        "<li>Tester<br/>et relire</li></ul>\n<script type=\"text/javascript\">if (a < b) { f(); }</script>"
        "<style>.b { margin: 0 }</style><STRONG>Salaire :</STRONG> 2&nbsp;800 &euro;   par   mois\n";
    while (page.size() + bloc.size() < taille) page += bloc;
    return page + "</div><h2>D'autres offres peuvent vous int\u00e9resser :</h2></main></body></html>";
}

// The argument counts offers here, not bytes. The link to the following results is the same
// whatever the count.
std::string PageDeResultatsRealiste(size_t offres) {
    std::string page = "<!DOCTYPE html><html><body><main><ul class=\"result-list\">";
    for (size_t i = 0; i < offres; ++i) {
        const std::string id = std::string("74") + std::to_string(10000 + i) + "K";
        page += "<li data-id-offre=\"" + id + "\"><a class=\"media\" href=\"/offres/recherche/detail/" + id +
                "\"><h2>D\u00e9veloppeur C++ (H/F)</h2><p class=\"subtext\">ENTREPRISE&nbsp;-&nbsp;<span>86 - "
                "POITIERS</span></p><p class=\"description\">Au sein d'une \u00e9quipe de huit personnes, vous "
                "concevez et d\u00e9veloppez des outils de calcul…</p></a><a class=\"btn-fav\" "
                "href=\"/offres/recherche.rechercheoffre.elementoffredelaliste:demandeauthentajouteralaselection"
                "depuisliste/" + id + "?lieux=86194&amp;motsCles=d%C3%A9veloppeur\"></a></li>\n";
    }
    return page + "</ul><p><a role=\"button\" href=\"/offres/recherche.rechercheoffre:afficherplusderesultats/"
                  "20-39/1?lieux=86194&amp;rayon=20\"><span></span>\nAfficher les 20 offres suivantes\n</a></p>"
                  "</main></body></html>";
}

namespace {
// Adds whole copies until taille is reached, so the result may pass it by less than one motif:
// "<main>" for 10 bytes gives 12. A taille of 0 gives an empty string.
std::string Repeter(const std::string& motif, size_t taille) {
    std::string page;
    page.reserve(taille + motif.size());
    while (page.size() < taille) page += motif;
    return page;
}
}  // namespace

std::string PageMainsSansFermeture(size_t taille) { return Repeter("<main>", taille); }
std::string PageScriptsSansFermeture(size_t taille) { return Repeter("<script>", taille); }
std::string PageChevronsOuvrants(size_t taille) { return Repeter("<", taille); }
// Each decoding pass removes one layer: "&amp;amp;lt;" becomes "&amp;lt;", then "&lt;", then "<".
std::string PageReferencesImbriquees(size_t taille) {
    return std::string("&") + Repeter("amp;", taille) + "lt;";
}
std::string PageReferencesImbriqueesCourtes(size_t taille) {
    // 200 bytes of "amp;" make the 50 layers of one chain.
    return Repeter(std::string("&") + Repeter("amp;", 200) + "lt; ", taille);
}
std::string PageBlancsSansFinDeLigne(size_t taille) { return std::string("a") + Repeter(" \t", taille) + "b"; }
// The pattern holds near misses, "href" without its equals sign and "hreff=", before the marker at
// the very end.
std::string PageMarqueurSansOuvreur(size_t taille) {
    return Repeter("href <a hreff=x> ", taille) + "Afficher les 20 offres suivantes";
}

std::string PageItemsSansFermeture(size_t taille) {
    std::string page;
    const std::string item = "<li data-id-offre=\"A1\" class=\"result\"><span class=\"media-heading-title\"><p class=\"subtext\"><span>";
    while (page.size() < taille) page += item;
    return page;
}

// Unlike the page above, a single item is opened, and its title is followed by paragraphs with
// doubly encoded references and stray "<".
std::string PageItemGeantSansFermeture(size_t taille) {
    std::string page = "<li data-id-offre=\"A1\" class=\"result\"><span class=\"media-heading-title\">";
    while (page.size() < taille) page += "<p class=\"subtext\">&amp;amp;<span>< ";
    return page;
}
