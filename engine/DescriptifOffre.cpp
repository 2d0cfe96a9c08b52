// Offer text from the site's description JSON. Today's detail pages carry an
// empty <descriptif-offre> element that the browser fills from
// /api-descriptifoffre/offre/ID; the text is rebuilt here from that JSON, in
// the order and words of the rendered page.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <utility>

#include "Texte.h"
#include "UScrapingVelmora.h"

namespace velmora {

namespace {

using json = nlohmann::json;

// A text field, or "" when it is missing, not a text, blank or "Non disponible".
std::string Champ(const json& objet, const char* nom) {
    // The type tests come before get_ref, which would throw on a value that is not a string.
    // Returning "" for each unusable case lets callers treat absent and blank fields alike, and
    // Section drops the empty lines.
    if (!objet.is_object()) return {};
    auto it = objet.find(nom);
    if (it == objet.end() || !it->is_string()) return {};
    std::string valeur = Rogner(it->get_ref<const std::string&>());
    return valeur == "Non disponible" ? std::string() : valeur;
}

// Returns a reference into the given JSON, or to a shared empty object when the member is missing
// or of another type. Calls can thus be chained without null tests, but the parsed document must
// outlive the reference. The empty object is static so that its reference stays valid after the
// return.
const json& Objet(const json& objet, const char* nom) {
    static const json vide = json::object();
    if (!objet.is_object()) return vide;
    auto it = objet.find(nom);
    return it != objet.end() && it->is_object() ? *it : vide;
}

// Same contract as Objet, for arrays: a missing list comes back empty and loops over it do
// nothing.
const json& Tableau(const json& objet, const char* nom) {
    static const json vide = json::array();
    if (!objet.is_object()) return vide;
    auto it = objet.find(nom);
    return it != objet.end() && it->is_array() ? *it : vide;
}

// "(exigé)" or "(souhaité)" after a requirement, when the flag is given.
std::string AvecExigence(std::string libelle, const json& objet, const char* drapeau) {
    // An empty label stays empty; otherwise a requirement without a name would leave a lone
    // "(exigé)" line that Section could not drop.
    if (libelle.empty() || !objet.is_object()) return libelle;
    auto it = objet.find(drapeau);
    // A missing or non-boolean flag adds no suffix, as neither word would be known to be true.
    if (it == objet.end() || !it->is_boolean()) return libelle;
    return libelle + (it->get<bool>() ? " (exigé)" : " (souhaité)");
}

std::string PremierNonVide(std::initializer_list<std::string> valeurs) {
    for (const auto& v : valeurs)
        if (!v.empty()) return v;
    return {};
}

// Sections of text separated by blank lines; a section with no line is left out.
// A chapter title shows only when one of its sections does.
class Redaction {
public:
    // The title is only held until a section with content arrives. Calling this with "" discards a
    // title still waiting.
    void Chapitre(std::string titre) { chapitre_ = std::move(titre); }
    void Section(const std::string& titre, std::vector<std::string> lignes) {
        // Empty lines go before the title is added; in the other order a section holding nothing
        // but its title would be kept.
        std::erase_if(lignes, [](const std::string& l) { return l.empty(); });
        if (lignes.empty()) return;
        // The chapter title becomes a section of its own, followed by a blank line. The exchange
        // empties the held title, so it is written once, before the first section that has
        // content.
        if (!chapitre_.empty()) sections_.push_back({std::exchange(chapitre_, {})});
        if (!titre.empty()) lignes.insert(lignes.begin(), titre);
        sections_.push_back(std::move(lignes));
    }
    std::string Texte() const {
        size_t taille = 0;
        // Two extra characters per line are enough: one for its newline, one to cover the blank
        // line closing the section, which holds at least one line. A single line "CDI" reserves 5
        // and writes "CDI\n\n", exactly 5.
        for (const auto& section : sections_)
            for (const auto& ligne : section) taille += ligne.size() + 2;
        std::string texte;
        texte.reserve(taille);  // a description of a megabyte is copied once, not grown
        for (const auto& section : sections_) {
            for (const auto& ligne : section) {
                texte += ligne;
                texte += '\n';
            }
            texte += '\n';
        }
        return texte;
    }

private:
    std::string chapitre_;
    std::vector<std::vector<std::string>> sections_;
};

// Empty text gets no dash, so that Section still recognises the line as empty and removes it.
std::string Puce(const std::string& texte) { return texte.empty() ? texte : "- " + texte; }

// Elements that are not strings are skipped, but blank strings come out as "" and are left for the
// caller to remove.
std::vector<std::string> Textes(const json& tableau) {
    std::vector<std::string> lignes;
    for (const auto& element : tableau)
        if (element.is_string()) lignes.push_back(Rogner(element.get_ref<const std::string&>()));
    return lignes;
}

std::vector<std::string> Puces(std::vector<std::string> lignes) {
    for (auto& ligne : lignes) ligne = Puce(ligne);
    return lignes;
}

// An element that is not an object, or has no label, yields an empty line that Section later
// drops.
std::vector<std::string> ListeExigences(const json& tableau, const char* libelle, const char* drapeau) {
    std::vector<std::string> lignes;
    for (const auto& element : tableau) lignes.push_back(Puce(AvecExigence(Champ(element, libelle), element, drapeau)));
    return lignes;
}

// The label is added only to a value that exists, so "Effectif : " never appears alone.
std::string Etiquette(const char* etiquette, const std::string& valeur) {
    return valeur.empty() ? valeur : etiquette + valeur;
}

// The order of the calls is the order of the text. Fields are passed on without testing for
// absence, since Section removes empty lines and then empty sections. The references taken here
// point into offre and must not outlive it.
std::string Rediger(const json& offre) {
    const json& lieu = Objet(offre, "lieuTravail");
    const json& conditions = Objet(offre, "conditionTravailPoste");
    const json& experience = Objet(offre, "experienceProfil");
    const json& etablissement = Objet(offre, "etablissement");
    Redaction r;

    r.Section("", {Champ(offre, "numeroOffre"), Champ(offre, "intituleOffre"),
                   PremierNonVide({Champ(lieu, "syntheseLieuTravail"), Champ(offre, "libelleLieuTravail"),
                                   Champ(lieu, "libelleLieuTravail")}),
                   Etiquette("Actualisé le ", Champ(offre, "dateDerniereModification"))});
    r.Section("", {Champ(offre, "descriptif")});

    // Working hours are gathered from several fields into one list: the summary first, then the
    // two lists of labels, then the general condition and its comment.
    std::vector<std::string> horaires = {Champ(offre, "syntheseHoraire")};
    std::ranges::copy(Textes(Tableau(conditions, "listeLibelleTypeHoraire")), std::back_inserter(horaires));
    std::ranges::copy(Textes(Tableau(conditions, "listeLibelleConditionExerciceHoraire")), std::back_inserter(horaires));
    horaires.push_back(Champ(conditions, "libelleConditionTravail"));
    horaires.push_back(Champ(conditions, "commentaireConditionTravail"));
    r.Section("Type de contrat", {Champ(offre, "syntheseContrat")});
    r.Section("Durée du travail", horaires);

    std::vector<std::string> salaire = {Champ(offre, "salaire")};
    std::ranges::copy(Puces(Textes(Tableau(offre, "listeAvantages"))), std::back_inserter(salaire));
    r.Section("Salaire", salaire);
    r.Section("", {Etiquette("Déplacements : ", Champ(offre, "deplacement"))});
    // Only an explicit true prints the line; false, a missing flag or another type prints nothing.
    if (auto it = conditions.find("flagAccesTravailleursHandicapes");
        it != conditions.end() && it->is_boolean() && it->get<bool>())
        r.Section("", {"Emploi accessible aux travailleurs handicapés"});

    r.Chapitre("Profil souhaité");
    r.Section("Expérience", {AvecExigence(Champ(experience, "experience"), experience, "estUneExperienceIndispensable")});
    r.Section("Formation", ListeExigences(Tableau(offre, "listeFormation"), "libelleFormation",
                                          "estUneFormationIndispensable"));
    r.Section("Savoirs et savoir-faire", ListeExigences(Tableau(offre, "listeCompetence"), "libelleCompetence",
                                                        "estUneCompetenceIndispensable"));
    r.Section("Savoir-être professionnels", Puces(Textes(Tableau(offre, "listeSavoirEtre"))));
    r.Section("Permis", ListeExigences(Tableau(offre, "listePermis"), "libellePermis", "estUnPermisIndispensable"));
    // Clears the chapter title if none of the five sections above had content; otherwise it would
    // appear above the additional information.
    r.Chapitre("");

    std::string metier = Champ(offre, "appellationRome");
    std::string codeRome = Champ(offre, "codeRome");
    // A name and a code give "name (code)", either one alone is shown alone, and with neither the
    // line disappears.
    if (!codeRome.empty()) metier = metier.empty() ? codeRome : metier + " (" + codeRome + ")";
    r.Section("Informations complémentaires",
              {Etiquette("Qualification : ", Champ(offre, "qualification")), Etiquette("Métier : ", metier),
               Etiquette("Secteur d'activité : ", PremierNonVide({Champ(offre, "syntheseSecteurActivite"),
                                                                  Champ(etablissement, "syntheseSecteurActivite")}))});
    r.Section("Entreprise", {Champ(etablissement, "libelleEnseigne"), Champ(offre, "descriptionEntreprise"),
                             Champ(etablissement, "descriptionEtablissement"),
                             Etiquette("Effectif : ", Champ(etablissement, "effectif")),
                             Etiquette("Site : ", Champ(etablissement, "urlEntreprise"))});
    return r.Texte();
}

// The report's text of an offer read from its JSON.
std::string TexteDe(const json& offre) {
    // Trimming comes last because the draft ends with the blank line that closes its final
    // section.
    std::string texte = ReduireLignesVides(PreserverRetoursChariot(Rediger(offre)));
    RognerEnPlace(texte);
    return texte;
}

}  // namespace

// Finds the opening tag in any letter case and checks the character after the name, so a longer
// name such as "<descriptif-offres" does not count and the search goes on.
bool ContientDescriptifOffre(std::string_view HTML) {
    static constexpr std::string_view balise = "<descriptif-offre";
    for (size_t pos = RechercherSansCasse(HTML, balise, 0); pos != std::string_view::npos;
         pos = RechercherSansCasse(HTML, balise, pos + 1)) {
        size_t apres = pos + balise.size();
        // The page stops right after the name, so nothing shows that the name is complete, and no
        // later match is possible.
        if (apres == HTML.size()) return false;
        char c = HTML[apres];
        if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return true;
    }
    return false;
}

// Identifiant must already be in upper case: only the number read from the JSON is converted
// before the comparison. Each failure raises PageIllisible with its own message.
std::string LireDescriptifOffre(std::string_view JSON, std::string_view Identifiant) {
    if (!EstUTF8Valide(JSON)) throw ErreurGenerale("réponse qui n'est pas de l'UTF-8 valide", GenreErreur::PageIllisible);
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // turns into the program's own error.
    json offre = json::parse(JSON, nullptr, false);
    if (offre.is_discarded()) throw ErreurGenerale("JSON invalide", GenreErreur::PageIllisible);
    // Valid JSON that is not an object also ends here, because Champ returns "" for it.
    const std::string numero = Rogner(Champ(offre, "numeroOffre"));
    if (numero.empty()) throw ErreurGenerale("pas de \"numeroOffre\"", GenreErreur::PageIllisible);
    // "Offre n° 215PYPJ": the identifier is the last word.
    const size_t blanc = numero.find_last_of(" \t");
    // With no blank in the number, the search gives npos and the whole text is compared; otherwise
    // only what follows the last blank, here "215PYPJ".
    if (MajusculesASCII(numero.substr(blanc == std::string::npos ? 0 : blanc + 1)) != Identifiant)
        throw ErreurGenerale("la description reçue est celle d'une autre offre : " + numero, GenreErreur::PageIllisible);
    return TexteDe(offre);
}

// The tolerant counterpart of LireDescriptifOffre: it reports unusable JSON with nullopt instead
// of raising, and does not check which offer the text belongs to.
std::optional<std::string> TexteDescriptifOffre(std::string_view JSON) {
    if (!EstUTF8Valide(JSON)) return std::nullopt;
    json offre = json::parse(JSON, nullptr, false);
    if (offre.is_discarded() || Champ(offre, "numeroOffre").empty()) return std::nullopt;
    return TexteDe(offre);
}

// Fills in an offer that may already hold values: a field is replaced only when the JSON has
// something to put there, so absent data never erases what is known.
void AppliquerDescriptif(std::string_view JSON, Offre& offre) {
    json d = json::parse(JSON, nullptr, false);
    // This also covers a failed parse, since a discarded value is not an object. The offer is then
    // left untouched.
    if (!d.is_object()) return;
    auto remplacer = [](std::string& champ, std::string valeur) {
        if (!valeur.empty()) champ = std::move(valeur);
    };
    remplacer(offre.intitule, Champ(d, "intituleOffre"));
    remplacer(offre.entreprise, Champ(Objet(d, "etablissement"), "libelleEnseigne"));
    const std::string lieu = Champ(Objet(d, "lieuTravail"), "syntheseLieuTravail");
    // The summary of the place is preferred, with the plain label as fallback; if both are empty
    // the existing place stays.
    remplacer(offre.lieu, lieu.empty() ? Champ(d, "libelleLieuTravail") : lieu);
    remplacer(offre.contrat, Champ(d, "syntheseContrat"));
    std::vector<std::string> horaires = Textes(Tableau(Objet(d, "conditionTravailPoste"), "listeLibelleTypeHoraire"));
    // Textes may return empty strings, and joining them would leave stray commas in the field.
    std::erase(horaires, std::string());
    remplacer(offre.tempsDeTravail, Joindre(horaires, ", "));
    remplacer(offre.salaire, Champ(d, "salaire"));
    remplacer(offre.actualisee, Champ(d, "dateDerniereModification"));
    remplacer(offre.experience, Champ(Objet(d, "experienceProfil"), "experience"));
}

}  // namespace velmora
