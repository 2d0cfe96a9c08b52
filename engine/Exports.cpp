#include "Exports.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "FaitsOffre.h"
#include "Texte.h"

namespace velmora {

namespace {

std::string CelluleCSV(std::string valeur, char separateur) {
    if (!valeur.empty() && (valeur[0] == '=' || valeur[0] == '+' || valeur[0] == '-' || valeur[0] == '@' ||
                            valeur[0] == '\t' || valeur[0] == '\r'))
        valeur.insert(0, 1, '\'');
    if (valeur.find_first_of(std::string("\"\r\n") + separateur) == std::string::npos) return valeur;
    std::string citee = "\"";
    for (char c : valeur) {
        if (c == '"') citee.push_back('"');
        citee.push_back(c);
    }
    return citee + "\"";
}

void LigneCSV(std::string& csv, const std::vector<std::string>& cellules, char separateur = ';') {
    bool premiere = true;
    for (const std::string& cellule : cellules) {
        if (!premiere) csv.push_back(separateur);
        csv += CelluleCSV(cellule, separateur);
        premiere = false;
    }
    csv += "\r\n";
}

// "2026-12-16T09:30:00+01:00", in the machine's local time.
std::string DateLocale(std::chrono::system_clock::time_point moment) {
    const std::string texte = FormaterDate(moment, "%Y-%m-%dT%H:%M:%S%z", true);
    // "+0100" becomes "+01:00".
    const std::string_view date = texte;
    if (date.size() < 5) return std::string(date);
    std::string resultat(date.substr(0, date.size() - 2));
    resultat += ':';
    resultat += date.substr(date.size() - 2);
    return resultat;
}

}  // namespace

namespace {

// What an offer's texts give as figures: its publication day, read on the
// day its texts were read, and its monthly pay.
struct Faits {
    std::optional<std::chrono::year_month_day> publiee;
    std::optional<SalaireMensuel> salaire;
};

Faits FaitsDe(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis, size_t i) {
    const Offre& o = resultat.offres[i];
    std::optional<std::chrono::year_month_day> lecture = suivis ? JourISO(suivis->at(i).lueLe) : std::nullopt;
    return {DatePublication(o, lecture.value_or(JourLocal(resultat.debut))), LireSalaire(o.salaire)};
}

std::string Euros(double valeur) { return std::to_string(std::llround(valeur)); }

std::string Tableau(std::string csv, char separateur, const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    std::vector<std::string> entete = {"Numéro", "Intitulé", "Entreprise", "Lieu", "Contrat", "Temps de travail",
                                       "Salaire", "Publiée", "Actualisée", "Lien", "Erreur"};
    if (suivis) entete.insert(entete.end(), {"Nouvelle", "Statut", "Vue le", "Disparue le", "Note"});
    entete.insert(entete.end(), {"Publiée le", "Salaire mensuel min", "Salaire mensuel max"});
    LigneCSV(csv, entete, separateur);
    for (size_t i = 0; i < resultat.offres.size(); ++i) {
        const Offre& o = resultat.offres[i];
        std::vector<std::string> ligne = {o.identifiant, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail,
                                          o.salaire, o.publiee, o.actualisee, o.adresse, o.erreur};
        if (suivis) {
            const SuiviOffre& s = suivis->at(i);
            ligne.insert(ligne.end(), {s.nouvelle ? "oui" : "non", std::string(NomDuStatut(s.statut)), s.vueLe,
                                       s.disparueLe, s.note});
        }
        const Faits faits = FaitsDe(resultat, suivis, i);
        ligne.insert(ligne.end(), {faits.publiee ? EnFrancais(*faits.publiee) : "", faits.salaire ? Euros(faits.salaire->min) : "",
                                   faits.salaire ? Euros(faits.salaire->max) : ""});
        LigneCSV(csv, ligne, separateur);
    }
    return csv;
}

}  // namespace

std::string ExporterCSV(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    return Tableau("\xef\xbb\xbf", ';', resultat, suivis);
}

std::string ExporterTableau(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    return Tableau({}, '\t', resultat, suivis);
}

std::string ExporterJournal(const std::vector<Candidature>& candidatures) {
    std::string csv = "\xef\xbb\xbf";
    LigneCSV(csv, {"Date de candidature", "Numéro", "Intitulé", "Entreprise", "Lieu", "Contrat", "Lien", "Note"});
    for (const Candidature& c : candidatures)
        LigneCSV(csv, {c.date, c.offre.identifiant, c.offre.intitule, c.offre.entreprise, c.offre.lieu, c.offre.contrat,
                       c.offre.adresse, c.note});
    return csv;
}

std::string ExporterJSON(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    using json = nlohmann::ordered_json;
    json document;
    if (resultat.criteres) {
        const CriteresRecherche& c = *resultat.criteres;
        const Filtres& f = c.Filtrage();
        document["criteres"] = {{"commune", c.Ville()},
                                {"metier", c.Metier()},
                                {"rayon", c.Distance()},
                                {"typesContrat", f.typesContrat},
                                {"publieesDepuis", f.publieesDepuis},
                                {"tri", f.tri == Tri::Date ? "date" : "pertinence"},
                                {"domaine", f.domaine},
                                {"offresFranceTravailUniquement", f.offresFranceTravailUniquement}};
        document["adresseRecherche"] = resultat.adresseRecherche;
    }
    document["date"] = DateLocale(resultat.debut);
    document["offresTrouvees"] = resultat.offresTrouvees;
    document["interrompue"] = resultat.interrompue;
    document["offres"] = json::array();
    auto texteOuNul = [](const std::string& texte) { return texte.empty() ? json(nullptr) : json(texte); };
    for (size_t i = 0; i < resultat.offres.size(); ++i) {
        const Offre& o = resultat.offres[i];
        json offre = {{"numero", o.identifiant},
                      {"intitule", o.intitule},
                      {"entreprise", o.entreprise},
                      {"lieu", o.lieu},
                      {"contrat", o.contrat},
                      {"tempsDeTravail", o.tempsDeTravail},
                      {"salaire", o.salaire},
                      {"publiee", o.publiee},
                      {"actualisee", o.actualisee},
                      {"experience", o.experience},
                      {"lien", o.adresse},
                      {"erreur", o.erreur},
                      {"texte", o.texte}};
        const Faits faits = FaitsDe(resultat, suivis, i);
        offre["publieeLe"] = faits.publiee ? EnISO(*faits.publiee) : "";
        offre["salaireMensuelMin"] = faits.salaire ? json(std::llround(faits.salaire->min)) : json(nullptr);
        offre["salaireMensuelMax"] = faits.salaire ? json(std::llround(faits.salaire->max)) : json(nullptr);
        if (suivis) {
            const SuiviOffre& s = suivis->at(i);
            offre["nouvelle"] = s.nouvelle;
            offre["statut"] = NomDuStatut(s.statut);
            offre["vueLe"] = s.vueLe;
            offre["disparueLe"] = texteOuNul(s.disparueLe);
            offre["note"] = s.note;
            offre["doublonDe"] = texteOuNul(s.doublonDe);
        }
        document["offres"].push_back(std::move(offre));
    }
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace velmora
