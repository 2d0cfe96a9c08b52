/*
 * Turns offers into CSV, tab-separated or JSON text, handed to a sink piece by piece. A writer
 * sends its header as it is built, then one piece for each added offer; the closing call ends the
 * JSON document and adds nothing to the other formats, so the order is construct, add, finish. The
 * functions that return a string collect these same pieces, which keeps both ways identical. Table
 * rows and JSON objects draw their day and pay figures from one shared helper. JSON is written by
 * hand-made routines that reproduce the library's indented dump.
 */
#include "Exports.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "ExportsInterne.h"
#include "FaitsOffre.h"
#include "Texte.h"

namespace velmora {

namespace {

// Takes its cell by value because it may put an apostrophe in front. The apostrophe goes in before
// quoting, so it ends up inside the quotes: with ';' as separator, =1;2 becomes "'=1;2". An empty
// cell comes back empty and unquoted.
std::string CelluleCSV(std::string valeur, char separateur) {
    if (!valeur.empty() && (valeur[0] == '=' || valeur[0] == '+' || valeur[0] == '-' || valeur[0] == '@' ||
                            valeur[0] == '\t' || valeur[0] == '\r'))
        valeur.insert(0, 1, '\'');
    // The separator in use is part of the set, so a ';' forces quotes in CSV but not in the
    // clipboard table, and a TAB the reverse.
    if (valeur.find_first_of(std::string("\"\r\n") + separateur) == std::string::npos) return valeur;
    std::string citee = "\"";
    for (char c : valeur) {
        // A quote inside a quoted cell is doubled: a"b becomes "a""b".
        if (c == '"') citee.push_back('"');
        citee.push_back(c);
    }
    return citee + "\"";
}

}  // namespace

// Appends to what `csv` already holds, so a byte-order mark or earlier rows stay in front.
void LigneCSV(std::string& csv, const std::vector<std::string>& cellules, char separateur) {
    // A flag rather than a test for an empty `csv`, which may already hold a byte-order mark; an
    // empty first cell must also still be followed by its separator.
    bool premiere = true;
    for (const std::string& cellule : cellules) {
        if (!premiere) csv.push_back(separateur);
        csv += CelluleCSV(cellule, separateur);
        premiere = false;
    }
    csv += "\r\n";
}

std::string DateLocale(std::chrono::system_clock::time_point moment) {
    // The offset worked out from the local and universal times of the same
    // moment: strftime's "%z" gives the zone's name on Windows ("Heure d'Europe
    // centrale"), never "+0100".
    using namespace std::chrono;
    const std::tm local = DecomposerDate(moment, true), utc = DecomposerDate(moment, false);
    // Reads the broken-down fields as if they were UTC and counts seconds since 1970. The day is
    // included, so the difference stays right when local time and UTC fall on different dates:
    // 00:30 on the 17th against 23:30 on the 16th gives 3600 seconds, thus 60 minutes.
    auto secondes = [](const std::tm& d) {
        const sys_days jour{year{d.tm_year + 1900} / (d.tm_mon + 1) / d.tm_mday};
        return duration_cast<seconds>(jour.time_since_epoch()).count() + d.tm_hour * 3600 + d.tm_min * 60 + d.tm_sec;
    };
    const long long ecart = (secondes(local) - secondes(utc)) / 60;  // minutes east of UTC
    // The sign is printed apart from the figures. For -210 minutes, 210 / 60 and 210 % 60 give
    // "-03:30"; dividing the signed value would put a minus sign in both parts.
    const long long absolu = ecart < 0 ? -ecart : ecart;
    char texte[96];
    std::snprintf(texte, sizeof texte, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ecart < 0 ? '-' : '+', absolu / 60, absolu % 60);
    return texte;
}

namespace {

// What an offer's texts give as figures: its publication day, read on the
// day its texts were read (or the run's), and its monthly pay.
struct Faits {
    std::optional<std::chrono::year_month_day> publiee;
    std::optional<SalaireMensuel> salaire;
};

// The reference day passed to DatePublication is the day in `lueLe`; without a suivi, or when that
// day cannot be read, it is the local day of `debut`. Either figure may be missing without
// affecting the other.
Faits FaitsDe(const Offre& o, const SuiviOffre* suivi, std::chrono::system_clock::time_point debut) {
    std::optional<std::chrono::year_month_day> lecture = suivi ? JourISO(suivi->lueLe) : std::nullopt;
    return {DatePublication(o, lecture.value_or(JourLocal(debut))), LireSalaire(o.salaire)};
}

// Rounds to the nearest whole euro, halves away from zero (1822.5 gives 1823), as the JSON fields
// do.
std::string Euros(double valeur) { return std::to_string(std::llround(valeur)); }

// The order here must match LigneTableau cell for cell: 14 columns without a suivi, 19 with one.
// The suivi's five go before the three computed columns, not at the end.
std::vector<std::string> EnteteTableau(bool avecSuivi) {
    std::vector<std::string> entete = {"Numéro", "Intitulé", "Entreprise", "Lieu", "Contrat", "Temps de travail",
                                       "Salaire", "Publiée", "Actualisée", "Lien", "Erreur"};
    if (avecSuivi) entete.insert(entete.end(), {"Nouvelle", "Statut", "Vue le", "Disparue le", "Note"});
    entete.insert(entete.end(), {"Publiée le", "Salaire mensuel min", "Salaire mensuel max"});
    return entete;
}

// `s` must be given exactly when the header was made with the suivi's columns; otherwise the last
// three cells land under the wrong titles.
std::vector<std::string> LigneTableau(const Offre& o, const SuiviOffre* s, std::chrono::system_clock::time_point debut) {
    std::vector<std::string> ligne = {o.identifiant, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail,
                                      o.salaire, o.publiee, o.actualisee, o.adresse, o.erreur};
    if (s) ligne.insert(ligne.end(), {s->nouvelle ? "oui" : "non", std::string(NomDuStatut(s->statut)), s->vueLe, s->disparueLe, s->note});
    const Faits faits = FaitsDe(o, s, debut);
    ligne.insert(ligne.end(), {faits.publiee ? EnFrancais(*faits.publiee) : "", faits.salaire ? Euros(faits.salaire->min) : "",
                               faits.salaire ? Euros(faits.salaire->max) : ""});
    return ligne;
}

using json = nlohmann::ordered_json;


// Fields come out in the order they are set here, since the JSON type keeps insertion order. The
// fields from `nouvelle` on are absent, not null, when there is no suivi.
json OffreEnJSON(const Offre& o, const SuiviOffre* s, std::chrono::system_clock::time_point debut) {
    auto texteOuNul = [](const std::string& texte) { return texte.empty() ? json(nullptr) : json(texte); };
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
    const Faits faits = FaitsDe(o, s, debut);
    // A missing day is an empty string, while a missing pay is null: a reader has to test the two
    // differently.
    offre["publieeLe"] = faits.publiee ? EnISO(*faits.publiee) : "";
    offre["salaireMensuelMin"] = faits.salaire ? json(std::llround(faits.salaire->min)) : json(nullptr);
    offre["salaireMensuelMax"] = faits.salaire ? json(std::llround(faits.salaire->max)) : json(nullptr);
    if (s) {
        offre["nouvelle"] = s->nouvelle;
        offre["statut"] = NomDuStatut(s->statut);
        offre["vueLe"] = s->vueLe;
        offre["disparueLe"] = texteOuNul(s->disparueLe);
        offre["note"] = s->note;
        offre["doublonDe"] = texteOuNul(s->doublonDe);
        offre["candidature"] = s->candidature ? CandidatureEnJSON(*s->candidature) : json(nullptr);
    }
    return offre;
}

// The bytes among eight that a JSON string does not copy as they are: not
// ASCII, control characters, quotes, backslashes. One bit per byte, set in
// its top bit; bytes above a flagged one may be flagged wrongly, never the
// lowest one.
uint64_t OctetsParticuliers(const char* p) {
    uint64_t v;
    // Copied rather than read through a cast pointer, as the text may start at any alignment.
    // Eight bytes must be readable from `p`.
    std::memcpy(&v, p, sizeof v);
    constexpr uint64_t un = 0x0101010101010101u, haut = 0x8080808080808080u;
    auto contientZero = [&](uint64_t x) { return (x - un) & ~x & haut; };
    // A byte below 0x20 borrows when 0x20 is subtracted, which sets its top bit: 0x0A gives 0xEA.
    // The borrow can also flag the byte above it, such as a space (0x20 - 0x20 - 1 = 0xFF). The
    // XORs turn a quote or a backslash into a zero byte, which contientZero then finds.
    return (v & haut) | ((v - 0x20 * un) & ~v & haut) | contientZero(v ^ ('"' * un)) | contientZero(v ^ ('\\' * un));
}

// The first byte from `i` on that a JSON string does not copy as it is, eight at a time.
size_t ProchainOctetParticulier(std::string_view texte, size_t i) {
    // `i` must not exceed the text's size, or this unsigned subtraction would wrap round.
    while (texte.size() - i >= 8) {
        const uint64_t particuliers = OctetsParticuliers(texte.data() + i);
        if (particuliers == 0) {
            i += 8;
        } else if constexpr (std::endian::native == std::endian::little) {
            // The lowest flag is the exact one, and on little-endian it belongs to the earliest
            // byte. A flag on byte 3 is bit 31, and 31 / 8 = 3.
            return i + static_cast<size_t>(std::countr_zero(particuliers)) / 8;
        } else {
            // Here the earliest byte is the highest one, whose flag may be a false one, so the
            // caller is sent to look at the block byte by byte.
            return i;
        }
    }
    // Fewer than eight bytes are left: `i` is returned unexamined, so the caller must accept an
    // ordinary byte, or the end of the text.
    return i;
}

// A string as nlohmann's dump writes it (ensure_ascii off, bad UTF-8
// replaced), checked and escaped in one pass of bulk copies: offers' texts
// are most of a listing's bytes.
void EcrireChaineJSON(std::string& sortie, std::string_view texte) {
    // Remembers where this string begins in `sortie`, so that it can be withdrawn whole if bad
    // UTF-8 turns up later.
    const size_t depart = sortie.size();
    sortie += '"';
    // Start of the stretch that needs no escape and is not copied yet. For a"b, the quote at 1
    // causes "a" to be copied and moves this to 2; the last append then copies "b".
    size_t debut = 0;
    for (size_t i = 0; (i = ProchainOctetParticulier(texte, i)) < texte.size();) {
        const auto c = static_cast<unsigned char>(texte[i]);
        // Two-byte characters are checked here without a call. The range starts at 0xC2 because
        // 0xC0 and 0xC1 are not valid in UTF-8.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < texte.size() && (static_cast<unsigned char>(texte[i + 1]) & 0xC0) == 0x80) {
            i += 2;  // "é" and its like, most of French's non-ASCII
            continue;
        }
        if (c >= 0x80) {
            const size_t longueur = LongueurCaractereUTF8(texte, i);
            if (longueur == 0) {  // the library's replacement characters, rare enough to leave to it
                // Drops everything written for this string, opening quote included, because the
                // library's dump writes the complete string with its own quotes.
                sortie.resize(depart);
                sortie += json(std::string(texte)).dump(-1, ' ', false, json::error_handler_t::replace);
                return;
            }
            i += longueur;
            continue;
        }
        // An ordinary byte, met in the last few bytes or after an inexact flag: it stays in the
        // pending stretch.
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        sortie.append(texte, debut, i - debut);
        // Moves past the escaped byte as well, so that the next bulk copy does not write it a
        // second time.
        debut = ++i;
        switch (c) {
            case '"': sortie += "\\\""; break;
            case '\\': sortie += "\\\\"; break;
            case '\b': sortie += "\\b"; break;
            case '\f': sortie += "\\f"; break;
            case '\n': sortie += "\\n"; break;
            case '\r': sortie += "\\r"; break;
            case '\t': sortie += "\\t"; break;
            default: {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                sortie += code;
            }
        }
    }
    sortie.append(texte, debut, std::string_view::npos);
    sortie += '"';
}

// `valeur` as dump(2) writes it, nested `retrait` spaces in.
void EcrireJSON(std::string& sortie, const json& valeur, size_t retrait) {
    // `retrait` is the indent of the line that holds the opening bracket; the children go two
    // further in and the closing bracket returns to it. Empty objects and arrays skip this branch
    // and come out as {} or [] on the same line, as the library does.
    const bool objet = valeur.is_object();
    if ((objet || valeur.is_array()) && !valeur.empty()) {
        sortie += objet ? "{\n" : "[\n";
        bool premier = true;
        for (auto element = valeur.begin(); element != valeur.end(); ++element) {
            if (!premier) sortie += ",\n";
            premier = false;
            sortie.append(retrait + 2, ' ');
            // Asking for a key is valid for an object's elements only; the library throws on an
            // array's.
            if (objet) {
                EcrireChaineJSON(sortie, element.key());
                sortie += ": ";
            }
            EcrireJSON(sortie, *element, retrait + 2);
        }
        sortie += '\n';
        sortie.append(retrait, ' ');
        sortie += objet ? '}' : ']';
    } else if (valeur.is_string()) {
        EcrireChaineJSON(sortie, valeur.get_ref<const std::string&>());
    } else {
        sortie += valeur.dump();
    }
}

// What a JSON document says before its offers.
json EnteteDuResultat(const ResultatRecherche& resultat) {
    json document;
    // Without criteria, both they and the search address are left out, and the document starts at
    // its date.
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
    return document;
}

// What a suivi's listing says of itself: its date and its count.
ResultatRecherche Listage(std::chrono::system_clock::time_point debut, size_t nombre) {
    ResultatRecherche listage;
    listage.debut = debut;
    listage.offresTrouvees = nombre;
    return listage;
}

// Every offer of a run into one text.
std::string Exporter(FormatExport format, const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    std::string texte;
    Exporter(format, resultat, suivis, [&](std::string_view morceau) { texte += morceau; });
    return texte;
}

}  // namespace

void Exporter(FormatExport format, const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis, const SortieTexte& sortie,
              const std::vector<bool>& retenues) {
    // The header reaches the sink here, before any offer is looked at. With JSON, its count is the
    // run's `offresTrouvees`, whatever `retenues` leaves out.
    ExportEnFlux flux(format, sortie, resultat, suivis != nullptr);
    // `i` is the place in the whole run, for `suivis` and `retenues` alike. Offers past the end of
    // a shorter non-empty `retenues` are left out, while a `suivis` that is too short makes at()
    // throw, with earlier pieces already sent.
    for (size_t i = 0; i < resultat.offres.size(); ++i)
        if (retenues.empty() || (i < retenues.size() && retenues[i])) flux.Ajouter(resultat.offres[i], suivis ? &suivis->at(i) : nullptr);
    flux.Terminer();
}

std::string ExporterCSV(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    return Exporter(FormatExport::CSV, resultat, suivis);
}

std::string ExporterTableau(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    return Exporter(FormatExport::Tableau, resultat, suivis);
}

std::string ExporterJSON(const ResultatRecherche& resultat, const std::vector<SuiviOffre>* suivis) {
    return Exporter(FormatExport::JSON, resultat, suivis);
}

// Calls the sink during construction, so it must be ready by then. `resultat` is read here only;
// the start time is copied for the later rows.
ExportEnFlux::ExportEnFlux(FormatExport format, Sortie sortie, const ResultatRecherche& resultat, bool avecSuivi)
    : format_(format), sortie_(std::move(sortie)), debut_(resultat.debut) {
    if (format_ == FormatExport::JSON) {
        EcrireEntete(EnteteDuResultat(resultat));
        return;
    }
    std::string entete = format_ == FormatExport::CSV ? "\xef\xbb\xbf" : "";
    LigneCSV(entete, EnteteTableau(avecSuivi), Separateur());
    sortie_(entete);
}

// The suivi's columns are in the header whatever happens next, so each offer added to a CSV made
// this way must come with its suivi.
ExportEnFlux::ExportEnFlux(bool json, Sortie sortie, std::chrono::system_clock::time_point debut, size_t nombre)
    : ExportEnFlux(json ? FormatExport::JSON : FormatExport::CSV, std::move(sortie), Listage(debut, nombre), true) {}

ExportEnFlux::ExportEnFlux(Sortie sortie, const nlohmann::ordered_json& entete, std::chrono::system_clock::time_point debut)
    : format_(FormatExport::JSON), sortie_(std::move(sortie)), debut_(debut) {
    EcrireEntete(entete);
}

char ExportEnFlux::Separateur() const { return format_ == FormatExport::Tableau ? '\t' : ';'; }

void ExportEnFlux::EcrireEntete(const nlohmann::ordered_json& entete) {
    // The document's fields as dump(2) writes them, the offers last.
    std::string texte = "{";
    // Each field ends with a comma, the last included, because "offres" follows it. The array is
    // left open for the offers.
    for (auto element = entete.begin(); element != entete.end(); ++element) {
        texte += "\n  ";
        EcrireChaineJSON(texte, element.key());
        texte += ": ";
        EcrireJSON(texte, *element, 2);
        texte += ',';
    }
    sortie_(texte + "\n  \"offres\": [");
}

void ExportEnFlux::Ajouter(const Offre& offre, const SuiviOffre* suivi) {
    std::string texte;
    if (format_ != FormatExport::JSON) {
        LigneCSV(texte, LigneTableau(offre, suivi, debut_), Separateur());
    } else {
        // The offer as the whole document indents it: two levels in.
        texte = ajoutees_ == 0 ? "\n    " : ",\n    ";
        EcrireJSON(texte, OffreEnJSON(offre, suivi, debut_), 4);
    }
    ++ajoutees_;
    sortie_(texte);
}

void ExportEnFlux::Terminer() {
    // With no offer, the bracket closes on the same line, giving "offres": [] as the library
    // writes an empty array. To be called once, after the last offer; until then the JSON is
    // incomplete.
    if (format_ == FormatExport::JSON) sortie_(ajoutees_ == 0 ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace velmora
