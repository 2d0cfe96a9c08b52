// One complete search: results pages, then every offer, then the report.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "Offres.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

constexpr std::string_view CheminDetail = "/offres/recherche/detail/";
constexpr std::string_view CheminDescriptif = "/api-descriptifoffre/offre/";
constexpr std::string_view MessageDecodage =
    "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet cible";

bool ArretDemandeSur(const OptionsRecherche& options) { return options.arret && options.arret->load(); }

Suite Signaler(const OptionsRecherche& options, const Progression& progression) {
    if (options.crochet && options.crochet(progression) == Suite::Arreter) return Suite::Arreter;
    return ArretDemandeSur(options) ? Suite::Arreter : Suite::Continuer;
}

// What a status other than 200 says: a site that cannot answer now, an
// offer gone (for an offer's pages), or an answer not expected.
GenreErreur GenreDuStatut(long statut, bool pageDOffre) {
    if (statut == 429 || statut >= 500) return GenreErreur::SiteMuet;
    if (pageDOffre && (statut == 404 || statut == 410)) return GenreErreur::OffreRetiree;
    return GenreErreur::Site;
}

[[noreturn]] void EchouerStatut(long statut, const std::string& url, bool pageDOffre) {
    throw ErreurGenerale("Erreur HTTP " + std::to_string(statut) + " pour l'URL : " + url, GenreDuStatut(statut, pageDOffre));
}

// The page's text: status 200 exactly, body in well-formed UTF-8.
std::string CorpsDeLaPage(const ReponseHTTP& reponse, const std::string& url, bool pageDOffre = false) {
    if (reponse.statut != 200) EchouerStatut(reponse.statut, url, pageDOffre);
    return LireFluxUTF8(&reponse.corps);
}

// The outcome of one offer: its text, or the message of the error that stopped it.
struct ResultatOffre {
    bool reussi = false;
    std::string texteOuMessage;
    std::string descriptif;     // the description JSON the text came from, if it did
    bool delaiDepasse = false;  // failed for want of an answer, every attempt spent
    GenreErreur genre = GenreErreur::Interne;  // of a failure
};

constexpr std::string_view MessageSiteMuet = "Le site ne répond plus.";
// Offers in a row that time out, every attempt spent, before the site is taken as not answering.
constexpr int DelaisAvantSiteMuet = 3;

// A description that could not be read: the offer is gone or the site
// silent when the request says so, else the page cannot be read.
GenreErreur GenreDeLaDescription(GenreErreur cause) {
    return cause == GenreErreur::OffreRetiree || cause == GenreErreur::SiteMuet ? cause : GenreErreur::PageIllisible;
}

// The offer phase: up to `offresSimultanees` offers in flight, reported in
// their order. Each offer is its detail page, then its description JSON when
// the page leaves the text to the browser; the offer fails when that JSON
// cannot be read, since the page alone holds only its furniture.
class LectureDesOffres {
public:
    // `identifiants` may grow while offers download (the search phase adds to it).
    LectureDesOffres(ClientHTTP& http, const std::string& siteBase, const std::vector<std::string>& identifiants,
                     size_t simultanees)
        : http_(http), siteBase_(siteBase), identifiants_(identifiants), simultanees_(std::max<size_t>(simultanees, 1)) {}

    // Starts offers not yet asked for, keeping at most `simultanees` in
    // flight. An offer counts as in flight once its request has started; one
    // whose request cannot start fails alone. Once the site has stopped
    // answering, every offer not yet asked for fails at once.
    void Avancer() {
        offres_.resize(identifiants_.size());
        while (prochaine_ < identifiants_.size() && (siteMuet_ || enVol_ < simultanees_)) {
            const size_t i = prochaine_++;
            if (siteMuet_) {
                Clore(i, ResultatOffre{false, std::string(MessageSiteMuet), {}, false, GenreErreur::SiteMuet});
                continue;
            }
            try {
                Lancer(i);
            } catch (const ErreurGenerale& e) {
                Clore(i, ResultatOffre{false, e.what(), {}, false, e.Genre()});
            } catch (const std::bad_alloc&) {
                Clore(i, ResultatOffre{false, "Mémoire insuffisante", {}});
            }
        }
    }

    // The result of offer `i`.
    ResultatOffre Obtenir(size_t i) {
        Avancer();
        http_.Attendre([this, i] { return offres_[i].resultat.has_value(); });
        return Prendre(i);
    }

    // True when offer `i` has its result already, without waiting.
    bool Prete(size_t i) const { return i < offres_.size() && offres_[i].resultat.has_value(); }

    // The result of offer `i`, which must be ready.
    ResultatOffre Prendre(size_t i) {
        ResultatOffre resultat = std::move(*offres_[i].resultat);
        offres_[i] = EnCours{};
        offres_[i].fini = true;  // a description still on its way is no longer wanted
        return resultat;
    }

    // Three offers in a row failed for want of an answer, every attempt spent.
    bool SiteMuet() const { return siteMuet_; }

private:
    // Where one offer stands: its page, and its description when asked for.
    struct EnCours {
        bool descriptifDemande = false;
        bool pageCoquille = false;                // the page turned out to leave its text to the JSON
        std::optional<IssueHTTP> descriptif;      // arrived before the page said it was needed
        std::optional<ResultatOffre> resultat;
        bool fini = false;
    };

    // Gives offer `i`, which is not in flight, its result.
    void Clore(size_t i, ResultatOffre resultat) {
        offres_[i].resultat = std::move(resultat);
        offres_[i].fini = true;
    }

    // Ends offer `i`, in flight, and starts the next ones.
    void Terminer(size_t i, ResultatOffre resultat) {
        if (offres_[i].fini) return;
        delaisDeSuite_ = resultat.delaiDepasse ? delaisDeSuite_ + 1 : 0;
        Clore(i, std::move(resultat));
        --enVol_;
        if (delaisDeSuite_ >= DelaisAvantSiteMuet && !siteMuet_) Abandonner();
        Avancer();
    }

    // The site is taken as no longer answering: the offers in flight fail
    // now rather than after their own attempts; their transfers' endings are ignored.
    void Abandonner() {
        siteMuet_ = true;
        for (size_t i = 0; i < prochaine_; ++i)
            if (!offres_[i].fini) Clore(i, ResultatOffre{false, std::string(MessageSiteMuet), {}, false, GenreErreur::SiteMuet});
        enVol_ = 0;
    }

    // Runs one step of offer `i`; an engine error or a lack of memory fails that offer only.
    template <typename Etape>
    void Proteger(size_t i, Etape etape) {
        try {
            etape();
        } catch (const ErreurGenerale& e) {
            Terminer(i, ResultatOffre{false, e.what(), {}, false, e.Genre()});
        } catch (const std::bad_alloc&) {
            Terminer(i, ResultatOffre{false, "Mémoire insuffisante", {}});
        }
    }

    // Once one page of the run has been a shell, the next offers' page and
    // description are asked for together: one round trip instead of two.
    void Lancer(size_t i) {
        const std::string url = siteBase_ + std::string(CheminDetail) + identifiants_[i];
        http_.Lancer(url, ClientHTTP::AcceptHTML, [this, i, url](IssueHTTP&& issue) {
            if (offres_[i].fini) return;
            if (!issue.reussi)
                return Terminer(i, ResultatOffre{false, std::move(issue.erreur), {}, issue.delaiDepasse, issue.genre});
            Proteger(i, [&] {
                std::string htmlDetail = CorpsDeLaPage(issue.reponse, url, true);
                // An expired offer is sent elsewhere, typically to the search page.
                if (CheminDe(issue.reponse.urlFinale) != CheminDe(url))
                    throw ErreurGenerale("L'offre n'est plus disponible sur le site.", GenreErreur::OffreRetiree);
                Conclure(i, htmlDetail);
            });
        });
        ++enVol_;
        if (coquillesDuSite_) Proteger(i, [&] { DemanderDescriptif(i); });
    }

    void Conclure(size_t i, const std::string& htmlDetail) {
        if (!ContientDescriptifOffre(htmlDetail)) {
            Terminer(i, ResultatOffre{true, ExtrairePartieUtileDetail(htmlDetail, identifiants_[i]), {}});
            return;
        }
        coquillesDuSite_ = true;
        offres_[i].pageCoquille = true;
        if (offres_[i].descriptif) return LireDescriptif(i, std::move(*offres_[i].descriptif));
        DemanderDescriptif(i);
    }

    void DemanderDescriptif(size_t i) {
        if (offres_[i].descriptifDemande) return;
        offres_[i].descriptifDemande = true;
        http_.Lancer(AdresseDescriptif(i), "application/json",
                     [this, i](IssueHTTP&& issue) {
                         if (offres_[i].fini) return;
                         if (offres_[i].pageCoquille) return LireDescriptif(i, std::move(issue));
                         offres_[i].descriptif = std::move(issue);  // the page will say whether it is needed
                     });
    }

    void LireDescriptif(size_t i, IssueHTTP issue) {
        if (!issue.reussi)
            return Terminer(i, ResultatOffre{false, "La description de l'offre n'a pas pu être lue (" + issue.erreur + ")",
                                             {}, issue.delaiDepasse, GenreDeLaDescription(issue.genre)});
        Proteger(i, [&] {
            try {
                if (issue.reponse.statut != 200) EchouerStatut(issue.reponse.statut, AdresseDescriptif(i), true);
                std::string texte = LireDescriptifOffre(issue.reponse.corps, identifiants_[i]);
                Terminer(i, ResultatOffre{true, std::move(texte), std::move(issue.reponse.corps)});
            } catch (const ErreurGenerale& e) {
                throw ErreurGenerale(std::string("La description de l'offre n'a pas pu être lue (") + e.what() + ")",
                                     GenreDeLaDescription(e.Genre()));
            }
        });
    }

    std::string AdresseDescriptif(size_t i) const { return siteBase_ + std::string(CheminDescriptif) + identifiants_[i]; }

    ClientHTTP& http_;
    const std::string& siteBase_;
    const std::vector<std::string>& identifiants_;
    const size_t simultanees_;
    std::vector<EnCours> offres_;
    size_t prochaine_ = 0;
    size_t enVol_ = 0;
    bool coquillesDuSite_ = false;
    int delaisDeSuite_ = 0;  // offers in a row that ended for want of an answer
    bool siteMuet_ = false;
};

// What the search phase collected, and why it stopped early if it did.
struct Pages {
    std::vector<std::string> identifiants;
    std::unordered_map<std::string, ResumeOffre> resumes;  // each offer's first results-list item
    size_t distincts = 0;                                 // identifiers without their repeats
    std::optional<size_t> annoncees;                      // what the first page announces
    int lues = 0;                                         // results pages read
    std::string limite;  // the report's line when the walk was cut short, else ""
    bool enEchec = false;  // cut short by a page that failed or a site that stopped answering
};

// The next results page: the link resolved against the current page as a
// browser would, kept only when it stays on the site; "" otherwise.
std::string AdresseSuivante(std::string_view html, const std::string& urlCourante, const std::string& siteBase) {
    std::optional<std::string> lien = LienPageSuivante(html);
    if (!lien) return {};
    const std::optional<std::string> adresse = AdresseDuLien(*lien, urlCourante);
    return adresse && SurLeSite(*adresse, siteBase) ? *adresse : std::string();
}

std::string ArretALaPage(size_t page, std::string_view cause) {
    return "Recherche arrêtée à la page " + std::to_string(page) + " de résultats : " + std::string(cause);
}

// Walks the results pages from `url`, starting each offer as soon as its
// identifier is known. A page already read ends the walk like a page without
// a next link; the page limit, a page that brings no offer not already
// collected, a page that still fails after its retries (but the first, which
// fails the run) and a site that stopped answering end it too, and the
// report then says so.
void PhaseDeRecherche(ClientHTTP& http, const std::string& url, const OptionsRecherche& options,
                      Progression& progression, Pages& pages, LectureDesOffres& lecture) {
    std::unordered_set<std::string> pagesLues;
    std::unordered_set<std::string> connus;
    for (std::string urlCourante = url; !urlCourante.empty() && pagesLues.insert(urlCourante).second;) {
        const size_t page = pagesLues.size();
        if (lecture.SiteMuet()) {
            pages.limite = ArretALaPage(page, MessageSiteMuet);
            pages.enEchec = true;
            break;
        }
        std::string htmlRecherche;
        try {
            htmlRecherche = TelechargerHTML(http, urlCourante);
        } catch (const ErreurGenerale& e) {
            if (page == 1) throw;
            pages.limite = ArretALaPage(page, e.what());
            pages.enEchec = true;
            break;
        }
        if (page == 1) pages.annoncees = OffresAnnoncees(htmlRecherche);
        std::vector<std::string> nouveaux = ExtraireIdentifiants(htmlRecherche);
        for (ResumeOffre& resume : ExtraireResumes(htmlRecherche)) pages.resumes.try_emplace(resume.identifiant, std::move(resume));
        size_t inedits = 0;
        for (const std::string& id : nouveaux) inedits += connus.insert(id).second ? 1 : 0;
        pages.distincts = connus.size();
        pages.identifiants.insert(pages.identifiants.end(), nouveaux.begin(), nouveaux.end());
        pages.lues = static_cast<int>(page);
        lecture.Avancer();
        urlCourante = AdresseSuivante(htmlRecherche, urlCourante, options.siteBase);
        progression.pagesLues = pages.lues;
        progression.identifiantsTrouves = static_cast<int>(pages.identifiants.size());
        if (Signaler(options, progression) == Suite::Arreter) throw ArretDemande{};
        if (urlCourante.empty()) break;
        if (inedits == 0) {
            pages.limite = ArretALaPage(page, "elle n'apportait aucune nouvelle offre.");
            break;
        }
        if (static_cast<int>(page) >= options.pagesMax) {
            pages.limite = "Recherche limitée aux " + std::to_string(options.pagesMax) +
                           " premières pages de résultats.";
            break;
        }
    }
}


// The record of an offer: the results list's summary, the JSON's fields over
// it, and the text or the error that the report shows.
Offre Enregistrer(const std::string& identifiant, const std::string& siteBase, const ResumeOffre* resume,
                  ResultatOffre&& resultat) {
    Offre offre;
    offre.identifiant = identifiant;
    offre.adresse = siteBase + std::string(CheminDetail) + identifiant;
    if (resume) AppliquerResume(*resume, offre);
    if (!resultat.reussi) {
        offre.erreur = resultat.texteOuMessage.empty() ? "Erreur inconnue" : std::move(resultat.texteOuMessage);
        offre.genreErreur = resultat.genre;
        return offre;
    }
    if (!resultat.descriptif.empty()) AppliquerDescriptif(resultat.descriptif, offre);
    offre.texte = RetirerCaracteresDeControle(resultat.texteOuMessage);
    return offre;
}

}  // namespace

std::string LireFluxUTF8(const std::string* Flux) {
    if (!Flux) return {};
    if (!EstUTF8Valide(*Flux)) throw ErreurGenerale(std::string(MessageDecodage), GenreErreur::PageIllisible);
    return *Flux;
}

std::string TelechargerHTML(ClientHTTP& HTTP, const std::string& URL) { return CorpsDeLaPage(HTTP.Obtenir(URL), URL); }

namespace {

// The client's settings for a run: its stop flag, its site, and waits told to the hook.
OptionsHTTP OptionsDuClient(const OptionsRecherche& options, const Progression& progression) {
    OptionsHTTP optionsHTTP = options.http;
    optionsHTTP.arret = options.arret;
    optionsHTTP.site = options.siteBase;
    optionsHTTP.surAttente = [&options, &progression](std::chrono::milliseconds attente) {
        if (!options.crochet) return;
        Progression enAttente = progression;
        enAttente.etape = Progression::Etape::Attente;
        enAttente.attente = attente;
        options.crochet(enAttente);
    };
    return optionsHTTP;
}

}  // namespace

ResultatRecherche LireOffre(std::string_view Identifiant, const OptionsRecherche& options) {
    const std::string identifiant = MajusculesASCII(Rogner(Identifiant));
    if (identifiant.empty()) throw ErreurGenerale("Le numéro d'offre est obligatoire.", GenreErreur::Saisie);
    if (!std::all_of(identifiant.begin(), identifiant.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
        throw ErreurGenerale("Le numéro d'offre ne contient que des lettres et des chiffres.", GenreErreur::Saisie);
    ResultatRecherche resultat;
    resultat.debut = std::chrono::system_clock::now();
    Progression progression;
    progression.etape = Progression::Etape::Offre;
    progression.totalOffres = 1;
    ClientHTTP http(OptionsDuClient(options, progression));
    const std::vector<std::string> identifiants{identifiant};
    LectureDesOffres lecture(http, options.siteBase, identifiants, 1);
    try {
        resultat.offres.push_back(Enregistrer(identifiant, options.siteBase, nullptr, lecture.Obtenir(0)));
    } catch (const ArretDemande&) {
        throw ErreurGenerale("Recherche annulée.", GenreErreur::Annulee);
    }
    resultat.offresTrouvees = 1;
    resultat.offresEchouees = resultat.offres.front().erreur.empty() ? 0 : 1;
    resultat.rapport = RedigerBlocOffre(1, 1, resultat.offres.front());
    return resultat;
}

ResultatRecherche LancerRecherche(const CriteresRecherche& criteres, const OptionsRecherche& options) {
    ResultatRecherche resultat;
    resultat.criteres = criteres;
    resultat.debut = std::chrono::system_clock::now();
    resultat.adresseRecherche = criteres.AdresseDeRecherche(options.siteBase);
    Progression progression;
    ClientHTTP http(OptionsDuClient(options, progression));

    // Offers start downloading as soon as their identifiers are known, while later pages load.
    Pages pages;
    LectureDesOffres lecture(http, options.siteBase, pages.identifiants, static_cast<size_t>(options.offresSimultanees));
    const std::vector<std::string>& identifiants = pages.identifiants;
    auto enregistrer = [&](size_t i, ResultatOffre&& lue) {
        auto resume = pages.resumes.find(identifiants[i]);
        resultat.offres.push_back(Enregistrer(identifiants[i], options.siteBase,
                                              resume == pages.resumes.end() ? nullptr : &resume->second, std::move(lue)));
        if (!resultat.offres.back().erreur.empty()) ++resultat.offresEchouees;
    };
    try {
        PhaseDeRecherche(http, resultat.adresseRecherche, options, progression, pages, lecture);
    } catch (const ArretDemande&) {
        if (pages.lues == 0) throw ErreurGenerale("Recherche annulée.", GenreErreur::Annulee);
        // What was found is kept: the offers already read, in their order.
        for (size_t i = 0; lecture.Prete(i); ++i) enregistrer(i, lecture.Prendre(i));
        http.Abandonner();
        resultat.interrompue = true;
    }
    resultat.offresTrouvees = identifiants.size();
    resultat.offresDistinctes = pages.distincts;
    resultat.offresAnnoncees = pages.annoncees;
    resultat.limite = pages.limite;
    resultat.pageEnEchec = pages.enEchec;
    if (identifiants.empty() && pages.annoncees.value_or(0) > 0)
        throw ErreurGenerale("La page de résultats annonce " + NombreDOffres(*pages.annoncees) +
                             " mais aucune n'a pu être lue : le site a peut-être changé.",
                             GenreErreur::PageIllisible);

    progression.etape = Progression::Etape::Offre;
    progression.totalOffres = static_cast<int>(identifiants.size());
    try {
        for (size_t i = resultat.offres.size(); !resultat.interrompue && i < identifiants.size(); ++i) {
            if (ArretDemandeSur(options)) throw ArretDemande{};
            enregistrer(i, lecture.Obtenir(i));
            progression.offre = static_cast<int>(i + 1);
            progression.offreLue = &resultat.offres.back();
            const Suite suite = Signaler(options, progression);
            progression.offreLue = nullptr;
            // After the last offer there is nothing left to stop.
            if (suite == Suite::Arreter && i + 1 < identifiants.size()) throw ArretDemande{};
        }
    } catch (const ArretDemande&) {
        http.Abandonner();
        resultat.interrompue = true;
    }
    if (!options.sansRapport) resultat.rapport = RedigerRapport(resultat);
    return resultat;
}

}  // namespace velmora
