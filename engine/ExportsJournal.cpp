// The applications' exports: the journal as CSV, the follow-ups in every
// format, an interview as a calendar event.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "Exports.h"
#include "ExportsInterne.h"
#include "Texte.h"

namespace velmora {

using json = nlohmann::ordered_json;

// A channel, follow-up day, interview or follow-up date that is missing becomes null; contact,
// note and comment stay strings, empty if need be. The result is an ordered object, so callers may
// add fields after these.
json CandidatureEnJSON(const FicheCandidature& c) {

    auto texteOuNul = [](const std::string& texte) { return texte.empty() ? json(nullptr) : json(texte); };
    // The interview's separator at position 10 is replaced by a T: "2026-12-10 14:30" becomes
    // "2026-12-10T14:30". A non-empty value must have at least 11 characters, or substr(11) may
    // throw.
    return {{"numero", c.numero},
            {"date", c.date},
            {"canal", c.canal ? json(NomDe(*c.canal)) : json(nullptr)},
            {"contact", c.contact},
            {"relance", texteOuNul(c.relance)},
            {"resultat", NomDe(c.resultat)},
            {"entretien", c.entretien.empty() ? json(nullptr) : json(c.entretien.substr(0, 10) + "T" + c.entretien.substr(11))},
            {"relanceeLe", texteOuNul(c.relanceeLe)},
            {"note", c.note},
            {"commentaire", c.commentaire},
            {"pieces", c.pieces}};
}

namespace {

// No channel gives an empty text, hence an empty cell that keeps the row's columns in place.
std::string LibelleDuCanal(const FicheCandidature& c) { return c.canal ? std::string(LibelleDe(*c.canal)) : ""; }

std::string LibelleDuResultat(const FicheCandidature& c) { return std::string(LibelleDe(c.resultat)); }

// An iCalendar text value: backslash, ';', ',' and line ends escaped.
std::string TexteICS(std::string_view texte) {
    std::string sortie;
    for (char c : texte) {
        // The backslash goes in front and the character itself is added below: "Paris, Lyon"
        // becomes "Paris\, Lyon".
        if (c == '\\' || c == ';' || c == ',') sortie += '\\';
        if (c == '\n') {
            sortie += "\\n";
            continue;
        }
        // Dropping CR turns a CR LF pair into a single \n. The cast matters: where char is signed,
        // the bytes of accented letters are negative and would be dropped as control characters.
        if (c == '\r' || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) continue;
        sortie += c;
    }
    return sortie;
}

// A content line folded at 75 octets, never inside a UTF-8 character (RFC 5545, 3.1).
std::string LigneICS(std::string_view ligne) {
    std::string sortie;
    size_t largeur = 0;
    for (size_t i = 0; i < ligne.size();) {
        // Extends over the continuation bytes (10xxxxxx), so that a character is measured and
        // copied whole.
        size_t longueur = 1;
        while (i + longueur < ligne.size() && (static_cast<unsigned char>(ligne[i + longueur]) & 0xC0) == 0x80) ++longueur;
        // The limit counts octets, not characters: after 74 octets, "é" takes two and would reach
        // 76, so it starts the next line. Exactly 75 still fits.
        if (largeur + longueur > 75) {
            sortie += "\r\n ";
            // The space that opens a continuation line counts towards its 75 octets, leaving 74
            // for the text.
            largeur = 1;
        }
        sortie.append(ligne.substr(i, longueur));
        largeur += longueur;
        i += longueur;
    }
    return sortie + "\r\n";
}

}  // namespace

// The same buffer serves each row and is cleared between them, so the sink must use or copy its
// view before it returns.
void ExporterJournalCSV(const Journal& journal, const SortieTexte& sortie) {
    std::string csv = "\xef\xbb\xbf";
    // Sixteen columns, which both kinds of row below must fill in this order, with empty cells
    // where a column does not apply.
    LigneCSV(csv, {"Date", "Nature", "Employeur", "Poste", "Lieu", "Canal", "Contact", "Résultat", "Entretien",
                   "À relancer le", "Relancée le", "Durée", "Numéro", "Lien", "Commentaire", "Pièces"});
    sortie(csv);
    for (const FicheCandidature& c : journal.candidatures) {
        csv.clear();
        LigneCSV(csv, {DateAffichee(c.date), "Candidature", c.employeur, c.intitule, c.lieu, LibelleDuCanal(c), c.contact,
                       LibelleDuResultat(c), MomentAffiche(c.entretien), DateAffichee(c.relance), DateAffichee(c.relanceeLe), "",
                       c.numero, c.lien, c.commentaire, std::to_string(c.pieces)});
        sortie(csv);
    }
    for (const Activite& a : journal.activites) {
        char duree[16];
        // Hours and two-digit minutes: 95 gives "1:35", 60 gives "1:00".
        std::snprintf(duree, sizeof duree, "%d:%02d", a.minutes / 60, a.minutes % 60);
        csv.clear();
        // An activity's label goes under "Poste" and its note under "Commentaire"; the seven empty
        // cells between label and duration keep the duration in the twelfth column.
        LigneCSV(csv, {DateAffichee(a.date), std::string(LibelleDe(a.type)), "", a.libelle, "", "", "", "", "", "", "", duree, a.numero,
                       "", a.note, ""});
        sortie(csv);
    }
}

std::string ExporterJournalCSV(const Journal& journal) {
    std::string csv;
    ExporterJournalCSV(journal, [&](std::string_view morceau) { csv += morceau; });
    return csv;
}

// Any format other than "json" or "csv" gives the plain text; an unknown name is not an error.
std::string ExporterRelances(const std::vector<FicheCandidature>& relances, std::string_view format) {
    if (format == "json") {
        json liste = json::array();
        for (const FicheCandidature& c : relances) {
            json objet = CandidatureEnJSON(c);
            // The shared application object does not name the post or the employer, so they are
            // added after its own fields.
            objet["employeur"] = c.employeur;
            objet["intitule"] = c.intitule;
            objet["lieu"] = c.lieu;
            objet["lien"] = c.lien;
            liste.push_back(std::move(objet));
        }
        // Invalid UTF-8 is replaced in the output; the library's default would throw instead and
        // lose the whole list.
        return json{{"relances", std::move(liste)}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    }
    if (format == "csv") {
        std::string csv = "\xef\xbb\xbf";
        LigneCSV(csv, {"À relancer le", "Date de candidature", "Employeur", "Poste", "Lieu", "Canal", "Contact", "Résultat",
                       "Numéro", "Lien", "Note", "Pièces"});
        for (const FicheCandidature& c : relances)
            LigneCSV(csv, {DateAffichee(c.relance), DateAffichee(c.date), c.employeur, c.intitule, c.lieu, LibelleDuCanal(c),
                           c.contact, LibelleDuResultat(c), c.numero, c.lien, c.note, std::to_string(c.pieces)});
        return csv;
    }
    std::string texte = relances.empty() ? "Aucune candidature à relancer.\n"
                                         : std::to_string(relances.size()) + " candidature(s) à relancer.\n\n";
    for (const FicheCandidature& c : relances) {
        // The number comes first, then the parts that are not empty, so that a missing employer
        // leaves no separator with nothing beside it.
        std::vector<std::string> titre = {c.numero};
        for (const std::string* champ : {&c.intitule, &c.employeur, &c.lieu})
            if (!champ->empty()) titre.push_back(*champ);
        std::vector<std::string> etat = {"à relancer le " + DateAffichee(c.relance), "candidature du " + DateAffichee(c.date)};
        if (c.canal) etat.push_back(LibelleDuCanal(c));
        etat.push_back(LibelleDuResultat(c));
        // Attachments are mentioned from one upwards; zero adds nothing to the line.
        if (c.pieces > 0) etat.push_back(c.pieces == 1 ? std::string("1 pièce jointe") : std::to_string(c.pieces) + " pièces jointes");
        texte += Joindre(titre, " — ") + "\n  " + Joindre(etat, " \u00b7 ") + "\n";
        if (!c.contact.empty()) texte += "  Contact : " + c.contact + "\n";
        if (!c.lien.empty()) texte += "  " + c.lien + "\n";
        texte += "\n";
    }
    return texte;
}

std::string EvenementEntretien(const FicheCandidature& c, std::string_view maintenant) {
    std::string debut;  // "20261210T143000"
    // Keeping the digits alone removes the separators: "2026-12-10 14:30" gives "202612101430".
    for (char ch : c.entretien)
        if (ch >= '0' && ch <= '9') debut += ch;
    // Twelve digits are year, month, day, hour and minute. An empty value, or a day without its
    // time (8 digits), is refused here, before any calendar text is built.
    if (debut.size() != 12)
        throw ErreurGenerale("Cette candidature n'a pas d'entretien daté : rien à mettre dans un agenda.", GenreErreur::Saisie);
    debut = debut.substr(0, 8) + "T" + debut.substr(8) + "00";
    // Lines are joined with real line ends here; TexteICS later turns each into the two characters
    // \n, which keeps the description in one property.
    std::string description = "Employeur : " + c.employeur + "\nPoste : " + c.intitule;
    if (!c.lieu.empty()) description += "\nLieu : " + c.lieu;
    if (!c.contact.empty()) description += "\nContact : " + c.contact;
    if (!c.lien.empty()) description += "\nOffre : " + c.lien;
    std::string ics;
    // The time zone block defines the Europe/Paris that DTSTART refers to, with changes on the
    // last Sundays of March and October. The UID is made of the application's number and the
    // start, so exporting the same interview again gives the same UID, and a new time gives
    // another one.
    for (std::string ligne : {std::string("BEGIN:VCALENDAR"), std::string("VERSION:2.0"), std::string("PRODID:-//Velmora//Velmora//FR"),
                              std::string("CALSCALE:GREGORIAN"), std::string("METHOD:PUBLISH"), std::string("BEGIN:VTIMEZONE"),
                              std::string("TZID:Europe/Paris"), std::string("BEGIN:DAYLIGHT"), std::string("TZOFFSETFROM:+0100"),
                              std::string("TZOFFSETTO:+0200"), std::string("TZNAME:CEST"), std::string("DTSTART:19700329T020000"),
                              std::string("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"), std::string("END:DAYLIGHT"),
                              std::string("BEGIN:STANDARD"), std::string("TZOFFSETFROM:+0200"), std::string("TZOFFSETTO:+0100"),
                              std::string("TZNAME:CET"), std::string("DTSTART:19701025T030000"),
                              std::string("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU"), std::string("END:STANDARD"),
                              std::string("END:VTIMEZONE"), std::string("BEGIN:VEVENT"),
                              "UID:entretien-" + c.numero + "-" + debut + "@velmora", "DTSTAMP:" + std::string(maintenant),
                              "DTSTART;TZID=Europe/Paris:" + debut, std::string("DURATION:PT1H"),
                              "SUMMARY:" + TexteICS("Entretien : " + c.intitule + " — " + c.employeur),
                              "LOCATION:" + TexteICS(c.lieu), "DESCRIPTION:" + TexteICS(description)})
        ics += LigneICS(ligne);
    // A URL property is not a text value, so it does not go through TexteICS. A link holding a
    // line end would split the property, and is therefore left out of it.
    if (!c.lien.empty() && c.lien.find_first_of("\r\n") == std::string::npos) ics += LigneICS("URL:" + c.lien);
    // The alarm must sit inside the event, so it is written before END:VEVENT. Its trigger is two
    // hours before the start: 12:30 for an interview at 14:30.
    ics += LigneICS("BEGIN:VALARM") + LigneICS("ACTION:DISPLAY") + LigneICS("DESCRIPTION:" + TexteICS("Entretien : " + c.employeur)) +
           LigneICS("TRIGGER:-PT2H") + LigneICS("END:VALARM");
    ics += LigneICS("END:VEVENT") + LigneICS("END:VCALENDAR");
    return ics;
}

}  // namespace velmora
