// One complete search: results pages, then every offer, then the report.
#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

constexpr std::string_view CheminDetail = "/offres/recherche/detail/";
constexpr std::string_view CheminDescriptif = "/api-descriptifoffre/offre/";
constexpr std::string_view MessageDecodage =
    "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet cible";

std::string Formater(const char* format, long a, const std::string& b) {
    int taille = std::snprintf(nullptr, 0, format, a, b.c_str());
    std::string texte(static_cast<size_t>(taille) + 1, '\0');
    std::snprintf(texte.data(), texte.size(), format, a, b.c_str());
    texte.pop_back();
    return texte;
}

bool ArretDemandeSur(const OptionsRecherche& options) { return options.arret && options.arret->load(); }

Suite Signaler(const OptionsRecherche& options, const Progression& progression) {
    if (options.crochet && options.crochet(progression) == Suite::Arreter) return Suite::Arreter;
    return ArretDemandeSur(options) ? Suite::Arreter : Suite::Continuer;
}

// Walks the results pages from `url`; a page already read ends the walk like
// a page without a next link, so a loop of next links cannot run forever.
std::vector<std::string> PhaseDeRecherche(ClientHTTP& http, const std::string& url, const OptionsRecherche& options,
                                          Progression& progression) {
    std::vector<std::string> identifiants;
    std::unordered_set<std::string> pagesLues;
    for (std::string urlCourante = url; !urlCourante.empty() && pagesLues.insert(urlCourante).second;) {
        std::string htmlRecherche = TelechargerHTML(http, urlCourante);
        std::vector<std::string> nouveaux = ExtraireIdentifiants(htmlRecherche);
        identifiants.insert(identifiants.end(), nouveaux.begin(), nouveaux.end());
        urlCourante = TrouverUrlPageSuivante(htmlRecherche, options.siteBase);
        progression.pagesLues = static_cast<int>(pagesLues.size());
        progression.identifiantsTrouves = static_cast<int>(identifiants.size());
        if (Signaler(options, progression) == Suite::Arreter) throw ArretDemande{};
    }
    return identifiants;
}

// The page's text: status 200 exactly, body in well-formed UTF-8.
std::string CorpsDeLaPage(const ReponseHTTP& reponse, const std::string& url) {
    if (reponse.statut != 200) throw ErreurGenerale(Formater("Erreur HTTP %ld pour l'URL : %s", reponse.statut, url));
    return LireFluxUTF8(&reponse.corps);
}

// The outcome of one offer: its text, or the message of the error that stopped it.
struct ResultatOffre {
    bool reussi = false;
    std::string texteOuMessage;
};

// The offer phase: up to `offresSimultanees` offers in flight, reported in
// their order. Each offer is its detail page, then its description JSON when
// the page leaves the text to the browser; a failure of that JSON request is
// not the offer's, whose text then comes from the page.
class LectureDesOffres {
public:
    LectureDesOffres(ClientHTTP& http, const std::string& siteBase, const std::vector<std::string>& identifiants)
        : http_(http), siteBase_(siteBase), identifiants_(identifiants), resultats_(identifiants.size()) {}

    // The result of offer `i`, downloading as far ahead as allowed.
    ResultatOffre Obtenir(size_t i, size_t simultanees) {
        while (prochaine_ < identifiants_.size() && prochaine_ < i + simultanees)
            Lancer(prochaine_++);
        http_.Attendre([this, i] { return resultats_[i].has_value(); });
        ResultatOffre resultat = std::move(*resultats_[i]);
        resultats_[i].reset();
        return resultat;
    }

private:
    void Lancer(size_t i) {
        const std::string url = siteBase_ + std::string(CheminDetail) + identifiants_[i];
        http_.Lancer(url, ClientHTTP::AcceptHTML, [this, i, url](IssueHTTP&& issue) {
            std::string htmlDetail;
            try {
                if (!issue.reussi) throw ErreurGenerale(issue.erreur);
                htmlDetail = CorpsDeLaPage(issue.reponse, url);
            } catch (const ErreurGenerale& e) {
                resultats_[i] = ResultatOffre{false, e.what()};
                return;
            }
            Conclure(i, std::move(htmlDetail));
        });
    }

    void Conclure(size_t i, std::string htmlDetail) {
        if (!ContientDescriptifOffre(htmlDetail)) return Extraire(i, htmlDetail);
        http_.Lancer(siteBase_ + std::string(CheminDescriptif) + identifiants_[i], "application/json",
                     [this, i, html = std::move(htmlDetail)](IssueHTTP&& issue) {
                         std::optional<std::string> texte;
                         if (issue.reussi && issue.reponse.statut == 200)
                             texte = TexteDescriptifOffre(issue.reponse.corps);
                         if (texte)
                             resultats_[i] = ResultatOffre{true, std::move(*texte)};
                         else
                             Extraire(i, html);
                     });
    }

    void Extraire(size_t i, const std::string& html) {
        try {
            resultats_[i] = ResultatOffre{true, ExtrairePartieUtileDetail(html, identifiants_[i])};
        } catch (const ErreurGenerale& e) {
            resultats_[i] = ResultatOffre{false, e.what()};
        }
    }

    ClientHTTP& http_;
    const std::string& siteBase_;
    const std::vector<std::string>& identifiants_;
    std::vector<std::optional<ResultatOffre>> resultats_;
    size_t prochaine_ = 0;
};

void AjouterBlocOffre(std::vector<std::string>& liste, size_t numero, size_t total, const std::string& identifiant,
                      const ResultatOffre& resultat, const std::string& siteBase) {
    if (resultat.reussi) {
        liste.push_back("OFFRE " + std::to_string(numero) + " SUR " + std::to_string(total));
        liste.push_back(Regle());
        liste.push_back(!resultat.texteOuMessage.empty() ? resultat.texteOuMessage
                                                         : "Le détail de cette offre n'a pas pu être extrait.");
        liste.emplace_back();
        liste.push_back("Lien : " + siteBase + std::string(CheminDetail) + identifiant);
    } else {
        liste.push_back("Offre n\u00b0 " + identifiant);
        liste.push_back("Erreur pendant le téléchargement : " + resultat.texteOuMessage);
    }
    liste.emplace_back();
    liste.push_back(Regle());
    liste.emplace_back();
}

}  // namespace

std::string EncoderURL(std::string_view texte) {
    static constexpr std::string_view inchanges = "!$'()*-.@_";
    static constexpr char hexa[] = "0123456789ABCDEF";
    std::string sortie;
    sortie.reserve(texte.size() * 3);
    for (char c : texte) {
        auto octet = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            inchanges.find(c) != std::string_view::npos) {
            sortie.push_back(c);
        } else if (c == ' ') {
            sortie.push_back('+');
        } else {
            sortie.push_back('%');
            sortie.push_back(hexa[octet >> 4]);
            sortie.push_back(hexa[octet & 0x0F]);
        }
    }
    return sortie;
}

std::string LireFluxUTF8(const std::string* Flux) {
    if (!Flux) return {};
    if (!EstUTF8Valide(*Flux)) throw ErreurGenerale(std::string(MessageDecodage));
    return *Flux;
}

std::string TelechargerHTML(ClientHTTP& HTTP, const std::string& URL) { return CorpsDeLaPage(HTTP.Obtenir(URL), URL); }

std::string Scrap(std::string_view Ville, std::string_view Metier, int32_t Distance, const OptionsRecherche& options) {
    return Scrap(CriteresRecherche(Ville, Metier, Distance), options);
}

std::string Scrap(const CriteresRecherche& criteres, const OptionsRecherche& options) {
    const std::string url = criteres.AdresseDeRecherche(options.siteBase);
    OptionsHTTP optionsHTTP = options.http;
    optionsHTTP.arret = options.arret;
    ClientHTTP http(optionsHTTP);

    std::vector<std::string> identifiants;
    Progression progression;
    try {
        identifiants = PhaseDeRecherche(http, url, options, progression);
    } catch (const ArretDemande&) {
        throw ErreurGenerale("Recherche annulée.");
    }

    const size_t total = identifiants.size();
    std::vector<std::string> liste;
    liste.push_back(std::to_string(total) + " offre(s) trouvée(s)");
    if (std::string filtres = criteres.LigneDesFiltres(); !filtres.empty()) liste.push_back(std::move(filtres));
    liste.emplace_back();

    progression.etape = Progression::Etape::Offre;
    progression.totalOffres = static_cast<int>(total);
    size_t traitees = 0;
    LectureDesOffres lecture(http, options.siteBase, identifiants);
    try {
        for (const std::string& identifiant : identifiants) {
            if (ArretDemandeSur(options)) throw ArretDemande{};
            ResultatOffre resultat = lecture.Obtenir(traitees, static_cast<size_t>(std::max(options.offresSimultanees, 1)));
            AjouterBlocOffre(liste, traitees + 1, total, identifiant, resultat, options.siteBase);
            progression.offre = static_cast<int>(++traitees);
            // After the last offer there is nothing left to stop.
            if (Signaler(options, progression) == Suite::Arreter && traitees < total) throw ArretDemande{};
        }
    } catch (const ArretDemande&) {
        http.Abandonner();
        liste.push_back("Recherche interrompue : " + std::to_string(traitees) + " offre(s) sur " +
                        std::to_string(total) + " traitée(s).");
        return JoindreLignes(liste);
    }

    if (identifiants.empty()) {
        liste.push_back("Aucun lien d'offre n'a été trouvé.");
        liste.push_back("URL interrogée : " + url);
    }
    return JoindreLignes(liste);
}

}  // namespace velmora
