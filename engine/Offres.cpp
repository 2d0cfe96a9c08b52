/*
 * Reads the offers listed on a results page by plain substring searches, and holds the names of
 * the tracking statuses. ExtraireResumes cuts the page into items, LireItem locates each part with
 * Contenu, and TexteSurUneLigne flattens it to plain text; a part that is not found ends up empty.
 * The slices are views into the page, which must outlive the parsing, while the summaries own
 * their strings. The status functions share one table whose order must follow the enum.
 */
#include "Offres.h"

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

// The text of a small HTML fragment on one line: tags removed, references
// decoded, &nbsp; and runs of white space one space.
std::string TexteSurUneLigne(std::string_view fragment) {
    std::string texte = RemplacerTout(NettoyerHTML(fragment), "&nbsp;", " ");
    std::string ligne;
    // A blank is only remembered here and written when the next visible character arrives, so
    // leading and trailing blanks vanish: " A \t B " becomes "A B".
    bool blanc = false;
    for (char c : texte) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blanc = !ligne.empty();
            continue;
        }
        if (blanc) ligne.push_back(' ');
        blanc = false;
        ligne.push_back(c);
    }
    return ligne;
}

// The content of the first element whose opening tag ends with `ouvreur`
// (a class attribute and the tag's '>'), up to `fermeture`; "" when absent.
std::string_view Contenu(std::string_view item, std::string_view ouvreur, std::string_view fermeture) {
    size_t debut = item.find(ouvreur);
    if (debut == std::string_view::npos) return {};
    debut += ouvreur.size();
    size_t fin = item.find(fermeture, debut);
    // Without a closing tag the content runs to the end of `item`, which is why callers pass a
    // slice limited to one offer.
    return item.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
}

ResumeOffre LireItem(std::string_view item) {
    ResumeOffre resume;
    // `item` starts just after the opening quote of the identifier attribute, so the first quote
    // found closes it.
    size_t finId = item.find('"');
    // Upper case, as in ExtraireIdentifiants, so identifiers from both readings compare equal.
    resume.identifiant = MajusculesASCII(item.substr(0, finId));
    resume.intitule = TexteSurUneLigne(Contenu(item, "class=\"media-heading-title\">", "</span>"));
    // "SOCIETE …&nbsp;-&nbsp;<span>73 - AUSSOIS</span>"
    std::string_view sousTitre = Contenu(item, "class=\"subtext\">", "</p>");
    size_t span = sousTitre.find("<span>");
    resume.entreprise = TexteSurUneLigne(sousTitre.substr(0, span));
    // The separator before the place survives as a final " -" once trailing blanks are gone:
    // "SOCIETE -" becomes "SOCIETE".
    if (resume.entreprise.ends_with(" -")) resume.entreprise = Rogner(resume.entreprise.substr(0, resume.entreprise.size() - 2));
    if (span != std::string_view::npos) resume.lieu = TexteSurUneLigne(Contenu(sousTitre, "<span>", "</span>"));
    // "Saisonnier<span class="type-contrat">Temps plein</span>"
    std::string_view contrat = Contenu(item, "<p class=\"contrat\">", "</p>");
    size_t type = contrat.find("<span");
    resume.contrat = TexteSurUneLigne(contrat.substr(0, type));
    // This slice still includes the span's own opening tag, which the cleaning removes with the
    // others.
    if (type != std::string_view::npos) resume.tempsDeTravail = TexteSurUneLigne(contrat.substr(type));
    // "Publié aujourd'hui<span … class="… label-handi">Employeur handi-engagé</span>": a badge follows the date.
    std::string_view date = Contenu(item, "<p class=\"date\">", "</p>");
    // When there is no badge, find gives npos and substr keeps the whole date.
    resume.publiee = TexteSurUneLigne(date.substr(0, date.find("<span")));
    return resume;
}

}  // namespace

std::vector<ResumeOffre> ExtraireResumes(std::string_view HTML) {
    static constexpr std::string_view marqueur = "<li data-id-offre=\"";
    std::vector<ResumeOffre> resumes;
    size_t debut = HTML.find(marqueur);
    while (debut != std::string_view::npos) {
        debut += marqueur.size();
        // An item ends where the next one starts: every search below stays inside it.
        size_t suivant = HTML.find(marqueur, debut);
        std::string_view item = HTML.substr(debut, suivant == std::string_view::npos ? std::string_view::npos : suivant - debut);
        // Cutting at the closing tag keeps markup that follows the list out of the last item,
        // which has no next marker to bound it.
        size_t finItem = item.find("</li>");
        ResumeOffre resume = LireItem(item.substr(0, finItem == std::string_view::npos ? item.size() : finItem));
        // An item with an empty identifier is dropped; repeated identifiers are all kept.
        if (!resume.identifiant.empty()) resumes.push_back(std::move(resume));
        // Either the next marker, already located, or npos, which ends the loop.
        debut = suivant;
    }
    return resumes;
}

namespace {

struct NomsDuStatut {
    Statut statut;
    std::string_view nom;
    std::string_view libelle;
};

// Indexed by the enum's value in Noms, so rows must stay in the order of the enumerators; a new
// status needs a row here and an entry in TousLesStatuts.
constexpr NomsDuStatut Statuts[] = {
    {Statut::ALire, "a-lire", "À lire"},
    {Statut::Lue, "lue", "Lue"},
    {Statut::Interessante, "interessante", "Intéressante"},
    {Statut::Candidature, "candidature", "Candidature"},
    {Statut::Ecartee, "ecartee", "Écartée"},
};

const NomsDuStatut& Noms(Statut statut) { return Statuts[static_cast<size_t>(statut)]; }

}  // namespace

// The array is static, so the returned span stays valid after the call.
std::span<const Statut> TousLesStatuts() {
    static constexpr Statut tous[] = {Statut::ALire, Statut::Lue, Statut::Interessante, Statut::Candidature, Statut::Ecartee};
    return tous;
}

std::string_view NomDuStatut(Statut statut) { return Noms(statut).nom; }

std::string_view LibelleDuStatut(Statut statut) { return Noms(statut).libelle; }

// The comparison is exact: "lue" is found, but the label "Lue" is not.
std::optional<Statut> StatutNomme(std::string_view nom) {
    for (const NomsDuStatut& s : Statuts)
        if (s.nom == nom) return s.statut;
    return std::nullopt;
}

std::string ListeDesStatuts() {
    std::vector<std::string> noms;
    for (const NomsDuStatut& s : Statuts) noms.emplace_back(s.nom);
    return Joindre(noms, ", ");
}

// Overwrites even with empty fields, so values already in these six are lost; the identifier and
// the other fields of the offer are left alone.
void AppliquerResume(const ResumeOffre& resume, Offre& offre) {
    offre.intitule = resume.intitule;
    offre.entreprise = resume.entreprise;
    offre.lieu = resume.lieu;
    offre.contrat = resume.contrat;
    offre.tempsDeTravail = resume.tempsDeTravail;
    offre.publiee = resume.publiee;
}

}  // namespace velmora
