#include "Suivi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <sqlite3.h>

#include "BaseSQLite.h"
#include "Erreur.h"
#include "SchemaSuivi.h"
#include "SuiviInterne.h"
#include "Texte.h"

namespace velmora {

// Dates are UTC in the file ("2026-12-16T08:30:00Z"), local on screen.
namespace interne {

std::string Guillemets(const std::string& chemin) { return "« " + chemin + " »"; }

std::string Horodatage(std::chrono::system_clock::time_point moment) {
    return FormaterDate(moment, "%Y-%m-%dT%H:%M:%SZ", false);
}

std::string Maintenant() { return Horodatage(std::chrono::system_clock::now()); }

std::string DateLocale(const std::string& horodatage, bool avecHeure) {
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0;
    if (std::sscanf(horodatage.c_str(), "%d-%d-%dT%d:%d:%dZ", &annee, &mois, &jour, &heure, &minute, &seconde) != 6)
        return {};
    using namespace std::chrono;
    const sys_days jours{year{annee} / month{static_cast<unsigned>(mois)} / day{static_cast<unsigned>(jour)}};
    return FormaterDate(jours + hours{heure} + minutes{minute} + seconds{seconde}, avecHeure ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", true);
}

std::string NumeroNormalise(std::string_view numero) { return MajusculesASCII(Rogner(numero)); }

ErreurGenerale OffreAbsente(const std::string& chemin, std::string_view numero) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " ne contient pas l'offre n° " + NumeroNormalise(numero) + ".",
                          GenreErreur::Saisie);
}

std::string NoteAEnregistrer(std::string_view note) {
    if (!EstUTF8Valide(note))
        throw ErreurGenerale("La note n'est pas du texte UTF-8 valide : rien n'a été changé.", GenreErreur::Saisie);
    return RetirerCaracteresDeControle(note);
}

bool EcrireNote(BaseSQLite& base, std::string_view numero, const std::string& note) {
    Instruction ligne(base, "SELECT id, note FROM offre WHERE numero = ?1");
    if (!ligne.Lier(1, NumeroNormalise(numero)).Suivante()) {
        // An application without an offer of the suivi has its note too.
        return Instruction(base, "UPDATE candidature SET note = ?2 WHERE numero = ?1 AND offre IS NULL")
                   .Lier(1, NumeroNormalise(numero))
                   .Lier(2, note)
                   .Executer() > 0;
    }
    const int64_t id = ligne.Entier(0);
    const bool pareille = ligne.Texte(1) == note;
    ligne.Terminer();
    if (pareille) return true;
    // The index forgets the words it holds before the row changes, then learns the new ones.
    Instruction(base,
                "INSERT INTO offre_mots (offre_mots, rowid, intitule, entreprise, lieu, texte, note) "
                "SELECT 'delete', id, intitule, entreprise, lieu, texte, note FROM offre_indexee WHERE id = ?1")
        .Lier(1, id)
        .Executer();
    Instruction(base, "UPDATE offre SET note = ?2 WHERE id = ?1").Lier(1, id).Lier(2, note).Executer();
    Instruction(base,
                "INSERT INTO offre_mots (rowid, intitule, entreprise, lieu, texte, note) "
                "SELECT id, intitule, entreprise, lieu, texte, note FROM offre_indexee WHERE id = ?1")
        .Lier(1, id)
        .Executer();
    return true;
}

std::string AdresseRangee(const Offre& offre) {
    return offre.adresse == std::string(SiteBase) + "/offres/recherche/detail/" + offre.identifiant ? std::string()
                                                                                                   : offre.adresse;
}

std::string AdresseLue(const std::string& numero, std::string rangee) {
    return rangee.empty() ? std::string(SiteBase) + "/offres/recherche/detail/" + numero : std::move(rangee);
}

bool EcrireStatut(BaseSQLite& base, std::string_view numero, Statut statut) {
    Instruction ecrire(base,
                       "UPDATE offre SET statutLe = CASE WHEN statut <> ?2 THEN ?3 ELSE statutLe END, statut = ?2, "
                       "candidatureLe = CASE WHEN ?2 = 'candidature' THEN coalesce(candidatureLe, ?3) ELSE candidatureLe END "
                       "WHERE numero = ?1 RETURNING id");
    if (!ecrire.Lier(1, NumeroNormalise(numero)).Lier(2, NomDuStatut(statut)).Lier(3, Maintenant()).Suivante()) return false;
    const int64_t id = ecrire.Entier(0);
    ecrire.Terminer();
    if (statut == Statut::Candidature) AssurerCandidature(base, id);
    return true;
}

}  // namespace interne

using namespace interne;

namespace {

// --- Criteria as the file keeps them ------------------------------------------

std::string CriteresEnJSON(const CriteresRecherche& criteres) {
    const Filtres& f = criteres.Filtrage();
    std::vector<std::string> contrats;
    for (const std::string& c : f.typesContrat) contrats.push_back(MajusculesASCII(c));
    std::sort(contrats.begin(), contrats.end());
    contrats.erase(std::unique(contrats.begin(), contrats.end()), contrats.end());
    nlohmann::ordered_json json = {{"commune", criteres.Ville()},
                                   {"metier", criteres.Metier()},
                                   {"rayon", criteres.Distance()},
                                   {"typesContrat", contrats},
                                   {"publieesDepuis", f.publieesDepuis},
                                   {"tri", f.tri == Tri::Date ? "date" : "pertinence"},
                                   {"domaine", MajusculesASCII(f.domaine)},
                                   {"offresFranceTravailUniquement", f.offresFranceTravailUniquement}};
    return json.dump();
}

CriteresRecherche CriteresDuJSON(const std::string& texte, const std::string& fichier) {
    try {
        const nlohmann::json json = nlohmann::json::parse(texte);
        Filtres filtres;
        filtres.typesContrat = json.at("typesContrat").get<std::vector<std::string>>();
        filtres.publieesDepuis = json.at("publieesDepuis").get<int>();
        filtres.tri = json.at("tri").get<std::string>() == "date" ? Tri::Date : Tri::Pertinence;
        filtres.domaine = json.at("domaine").get<std::string>();
        filtres.offresFranceTravailUniquement = json.at("offresFranceTravailUniquement").get<bool>();
        return CriteresRecherche(json.at("commune").get<std::string>(), json.at("metier").get<std::string>(),
                                 json.at("rayon").get<int32_t>(), std::move(filtres));
    } catch (const nlohmann::json::exception&) {
        throw ErreurGenerale("Le suivi " + Guillemets(fichier) + " est endommagé : une recherche enregistrée est illisible.",
                             GenreErreur::SuiviEndommage);
    }
}

// --- The file's first 100 bytes, read before SQLite touches it -----------------

enum class EtatFichier { Absent, Vide, Suivi };

uint32_t EntierGrandBoutiste(const unsigned char* octets) {
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | static_cast<uint32_t>(octets[3]);
}

// Raises for a file that is not a suivi (a newer suivi is judged once open:
// its meta table says which versions can use it).
EtatFichier ExaminerFichier(const std::string& chemin) {
    std::error_code erreur;
    const std::filesystem::path fichier = CheminUTF8(chemin);
    const auto etat = std::filesystem::status(fichier, erreur);
    if (!std::filesystem::exists(etat)) return EtatFichier::Absent;
    if (!std::filesystem::is_regular_file(etat))
        throw ErreurGenerale("« " + chemin + " » n'est pas un fichier : ce ne peut pas être un suivi Velmora.",
                             GenreErreur::SuiviRefuse);
    std::ifstream flux(fichier, std::ios::binary);
    if (!flux) throw ErreurGenerale("Impossible de lire le fichier " + Guillemets(chemin) + ".", GenreErreur::Suivi);
    unsigned char entete[100] = {};
    flux.read(reinterpret_cast<char*>(entete), sizeof entete);
    const std::streamsize lus = flux.gcount();
    if (lus == 0) return EtatFichier::Vide;
    static constexpr char magique[] = "SQLite format 3";
    if (lus < static_cast<std::streamsize>(sizeof entete) || std::memcmp(entete, magique, sizeof magique) != 0 ||
        EntierGrandBoutiste(entete + 68) != Suivi::IdentifiantApplication)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " n'est pas un suivi Velmora : il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    return EtatFichier::Suivi;
}

// True for the characters that end a word for the index's tokenizer:
// ASCII other than letters and digits, Latin-1 signs, general punctuation
// and symbols, CJK and full-width punctuation.
bool SeparateDeMots(char32_t c) {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c < 0x2C00) || (c >= 0x3000 && c < 0x3040) ||
           (c >= 0xFE10 && c < 0xFE70) || (c >= 0xFF00 && c < 0xFF10) || (c >= 0xFF1A && c < 0xFF21) || c >= 0xFFF0;
}

// The words of `texte` as the index cuts them.
std::vector<std::string> MotsIndexes(std::string_view texte) {
    std::vector<std::string> mots(1);
    for (size_t i = 0; i < texte.size();) {
        const auto [code, longueur] = LireCaractereUTF8(texte, i);
        if (SeparateDeMots(code)) {
            if (!mots.back().empty()) mots.emplace_back();
        } else {
            mots.back().append(texte.substr(i, longueur));
        }
        i += longueur;
    }
    if (mots.back().empty()) mots.pop_back();
    return mots;
}

// Words typed in a search box: an FTS5 query of the words as the index cuts
// them, each quoted (nothing in it is query syntax) and taken as a word
// start, all required; and the terms the words alone cannot say ("C++",
// "C#"), compared on the offers' own text, without case, accents or spaces.
struct RechercheMots {
    std::optional<std::string> requete;
    std::vector<std::string> exacts;
};

RechercheMots AnalyserRecherche(std::string_view texte) {
    RechercheMots recherche;
    std::vector<std::string> elements;
    for (size_t debut = 0; debut < texte.size();) {
        const size_t fin = std::min(texte.find_first_of(" \t\r\n", debut), texte.size());
        const std::string_view terme = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (terme.empty()) continue;
        const bool exact = terme.find_first_of("+#") != std::string_view::npos;
        if (exact) recherche.exacts.push_back(CleSansCasseNiAccentsNiEspaces(terme));
        // A word holds no quote: it is a separator. Beside a symbol it is a whole word ("C" of "C++").
        for (const std::string& mot : MotsIndexes(terme)) elements.push_back('"' + mot + (exact ? "\"" : "\"*"));
    }
    if (!elements.empty())
        recherche.requete = Joindre(elements, " ");
    else if (!Rogner(texte).empty())
        throw ErreurGenerale("Rien à chercher dans « " + Rogner(texte) + " ».", GenreErreur::Saisie);
    return recherche;
}

// True when the offer's title, company, place, text and note hold every exact term.
bool ContientLesTermes(const OffreSuivie& o, const std::string& texte, const std::vector<std::string>& exacts) {
    const std::string tout = CleSansCasseNiAccentsNiEspaces(o.offre.intitule + "\n" + o.offre.entreprise + "\n" + o.offre.lieu +
                                                            "\n" + texte + "\n" + o.suivi.note);
    return std::all_of(exacts.begin(), exacts.end(), [&](const std::string& terme) { return tout.find(terme) != std::string::npos; });
}

// Title, company and place without case, accents or spaces, hashed (64-bit
// FNV-1a, the same on every system); none for an offer without a title.
std::optional<int64_t> CleDoublon(const Offre& offre) {
    if (offre.intitule.empty()) return std::nullopt;
    uint64_t empreinte = 14695981039346656037u;
    for (const std::string* champ : {&offre.intitule, &offre.entreprise, &offre.lieu}) {
        for (char c : CleSansCasseNiAccentsNiEspaces(*champ) + '|') {
            empreinte ^= static_cast<unsigned char>(c);
            empreinte *= 1099511628211u;
        }
    }
    return static_cast<int64_t>(empreinte);
}



ErreurGenerale RechercheAbsente(const std::string& chemin, std::string_view nom) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " n'a pas de recherche nommée « " + Rogner(nom) + " ».",
                          GenreErreur::Saisie);
}



// Whether an offer is new for the person: seen first after the end of their
// previous visit, and neither opened nor marked as seen since. Offers' ids grow
// in the order the file first saw them: a visit ends after the largest id then
// held (?99), with no clock to compare.
constexpr std::string_view Nouvelle = "(o.connueLe IS NULL AND o.id > ?99)";
// The same, in a file of version 2 that could not be brought up to date (it
// is read, not written): new in the last run of its search that looked at its
// offers. (?99 is compared with itself only to be a parameter of the statement.)
constexpr std::string_view NouvelleV2 =
    "(?99 = ?99 AND o.premiereExecution IN (SELECT MAX(id) FROM execution "
    "WHERE aboutissement = 'complète' OR (aboutissement <> 'échouée' AND offresLues > 0) GROUP BY recherche))";

std::string ColonnesOffre(std::string_view nouvelle, int64_t version) {
    return "o.numero, o.adresse, o.intitule, o.entreprise, o.lieu, o.contrat, o.tempsDeTravail, o.salaire, o.publiee, "
           "o.actualisee, o.experience, o.vueLe, o.disparueLe, o.statut, o.statutLe, o.note, o.doublonDe, " +
           std::string(nouvelle) + " AS nouvelle, o.vueDerniereLe, " + std::string(ColonneCandidature(version));
}


constexpr std::string_view ColonneTexte = ", coalesce((SELECT texte FROM offre_texte t WHERE t.offre = o.id), '')";

// Pages a connection keeps (KB, as PRAGMA cache_size counts them): enough
// for reads, which take each page once; a run's transaction gets more.
constexpr int CacheOrdinaire = -8192;

// A run of a thousand offers fits in the page cache while it is recorded: no
// spill to the file mid-transaction. The pages go once it is done, rather
// than stay in the window's memory.
class GrandCache {
public:
    explicit GrandCache(BaseSQLite& base) : base_(base) { base_.Executer("PRAGMA cache_size = -65536"); }
    ~GrandCache() { sqlite3_exec(base_.Poignee(), ("PRAGMA cache_size = " + std::to_string(CacheOrdinaire)).c_str(), nullptr, nullptr, nullptr); }
    GrandCache(const GrandCache&) = delete;
    GrandCache& operator=(const GrandCache&) = delete;

private:
    BaseSQLite& base_;
};

// The WHERE clause of a listing, less its slice: ?1 to ?6 and ?99 as LierLeFiltre binds them.
std::string ConditionsDuFiltre(std::string_view nouvelle, int64_t version, bool avecMots) {
    return "(?1 IS NULL OR o.statut = ?1) AND (?2 = 0 OR " + std::string(nouvelle) + ") AND (?3 = 0 OR o.statut <> 'ecartee') " +
           "AND (?4 = 0 OR o.id IN (SELECT c.offre FROM " + SourceCandidatures(version) + " c WHERE c.offre IS NOT NULL)) " +
           (avecMots ? "AND o.id IN (SELECT id FROM temp.offres_trouvees) " : "") +
           "AND (?5 = 0 OR o.disparueLe IS NOT NULL) "
           "AND (?6 IS NULL OR o.id IN (SELECT c.offre FROM " + SourceCandidatures(version) + " c "
           "WHERE c.relance <= ?6 AND c.resultat IN ('en-attente', 'relancee')))";
}

Instruction& LierLeFiltre(Instruction& instruction, const FiltreSuivi& filtre, int64_t finVisite) {
    return instruction.Lier(1, filtre.statut ? std::optional<std::string>(NomDuStatut(*filtre.statut)) : std::nullopt)
        .Lier(2, int64_t{filtre.nouvelles})
        .Lier(3, int64_t{filtre.sansEcartees})
        .Lier(4, int64_t{filtre.candidatures})
        .Lier(5, int64_t{filtre.disparues})
        .Lier(6, filtre.relancesAu.empty() ? std::nullopt : std::optional(filtre.relancesAu))
        .Lier(99, finVisite);
}

// An offer from a row of ColonnesOffre (column `texte` after them when asked for).
OffreSuivie LireOffreSuivie(const Instruction& ligne, bool avecTexte) {
    OffreSuivie o;
    o.offre.identifiant = ligne.Texte(0);
    o.offre.adresse = AdresseLue(o.offre.identifiant, ligne.Texte(1));
    o.offre.intitule = ligne.Texte(2);
    o.offre.entreprise = ligne.Texte(3);
    o.offre.lieu = ligne.Texte(4);
    o.offre.contrat = ligne.Texte(5);
    o.offre.tempsDeTravail = ligne.Texte(6);
    o.offre.salaire = ligne.Texte(7);
    o.offre.publiee = ligne.Texte(8);
    o.offre.actualisee = ligne.Texte(9);
    o.offre.experience = ligne.Texte(10);
    o.suivi.vueLe = DateLocale(ligne.Texte(11));
    o.suivi.disparueLe = DateLocale(ligne.Texte(12));
    o.suivi.statut = StatutNomme(ligne.Texte(13)).value_or(Statut::ALire);
    o.suivi.statutLe = DateLocale(ligne.Texte(14));
    o.suivi.note = TexteLisible(ligne.Texte(15));  // whatever an older program may have stored
    o.suivi.doublonDe = ligne.Texte(16);
    o.suivi.nouvelle = ligne.Entier(17) != 0;
    o.suivi.lueLe = DateLocale(ligne.Texte(18));
    o.suivi.candidature = CandidatureDeColonne(ligne.Texte(19), o.offre, o.suivi);
    if (avecTexte) o.offre.texte = ligne.Texte(20);
    return o;
}

}  // namespace

void EffacerSuiviCree(const std::string& chemin) {
    std::error_code ignoree;
    std::filesystem::remove(CheminUTF8(chemin), ignoree);
    std::filesystem::remove(CheminUTF8(chemin + "-journal"), ignoree);
}

bool CommenceCommeSQLite(const std::string& chemin) {
    std::ifstream flux(CheminUTF8(chemin), std::ios::binary);
    char entete[16] = {};
    return flux.read(entete, sizeof entete) && std::memcmp(entete, "SQLite format 3", sizeof entete) == 0;
}

void RefuserExportSurUnSuivi(const std::string& chemin) {
    if (CommenceCommeSQLite(chemin))
        throw ErreurGenerale("« " + chemin + " » est un suivi Velmora : l'export ne le remplace pas.", GenreErreur::DestinationRefusee);
}

void RefuserFichierDeTravail(const std::string& chemin, const std::string& suivi) {
    for (std::string_view suffixe : SuffixesDeTravail) {
        if (!chemin.ends_with(suffixe)) continue;
        const std::string prefixe = chemin.substr(0, chemin.size() - suffixe.size());
        std::error_code erreur;
        const bool deCeSuivi = !suivi.empty() && std::filesystem::weakly_canonical(CheminUTF8(prefixe), erreur) ==
                                                     std::filesystem::weakly_canonical(CheminUTF8(suivi), erreur);
        if (deCeSuivi || CommenceCommeSQLite(prefixe))
            throw ErreurGenerale("« " + chemin + " » est le nom d'un fichier de travail du suivi « " + prefixe +
                                     " » : l'export ne le prend pas (choisissez un autre nom).",
                                 GenreErreur::DestinationRefusee);
    }
}

std::string_view NomDeLAboutissement(Aboutissement aboutissement) {
    switch (aboutissement) {
        case Aboutissement::Complete: return "complète";
        case Aboutissement::Limitee: return "limitée";
        case Aboutissement::Interrompue: return "interrompue";
        case Aboutissement::Echouee: break;
    }
    return "échouée";
}

std::string VersionSQLite() { return sqlite3_libversion(); }

std::string LigneDuSuivi(size_t nouvelles, size_t disparues) {
    return std::to_string(nouvelles) + " nouvelle(s) offre(s) depuis la dernière recherche, " + std::to_string(disparues) +
           " disparue(s).";
}

Aboutissement AboutissementDe(const ResultatRecherche& resultat) {
    if (resultat.interrompue) return Aboutissement::Interrompue;
    return resultat.ListeComplete() ? Aboutissement::Complete : Aboutissement::Limitee;
}

// The meta key of the end of the person's last visit: the largest offer id the file held then.
constexpr std::string_view CleFinVisite = "fin_visite";

int64_t FinVisiteLue(BaseSQLite& base) {
    const std::optional<std::string> valeur = schema::LireReglage(base, std::string(CleFinVisite));
    try {
        return valeur ? std::stoll(*valeur) : 0;
    } catch (const std::exception&) {
        return 0;  // unreadable: every offer not seen yet counts as new, and none is lost
    }
}


std::string MessagePlusRecent(const std::string& chemin) {
    return "Le suivi " + Guillemets(chemin) +
           " a été enregistré par une version plus récente de Velmora : mettez Velmora à jour pour l'ouvrir. "
           "Il n'a pas été modifié.";
}

Suivi::Suivi(const std::string& chemin, OptionsSuivi options) : chemin_(chemin) {
    const EtatFichier etat = ExaminerFichier(chemin);
    // Only what records a run, or makes a new suivi, turns a missing or empty file into one.
    if (etat == EtatFichier::Absent && !options.creer)
        throw ErreurGenerale("Le suivi " + Guillemets(chemin) + " n'existe pas.", GenreErreur::SuiviAbsent);
    if (etat == EtatFichier::Vide && !options.creer)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " est vide : ce n'est pas un suivi Velmora. Il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    std::error_code erreur;
    const bool journal = std::filesystem::exists(CheminUTF8(chemin + "-journal"), erreur);
    try {
        Ouvrir(options, etat == EtatFichier::Absent);
    } catch (const ErreurGenerale&) {
        // A suivi this command set out to create and could not is not left behind, empty or half made.
        if (etat == EtatFichier::Absent) {
            etat_.reset();
            EffacerSuiviCree(chemin);
        }
        throw;
    }
    // A journal beside the file that SQLite applied (and removed) on opening
    // was left by a write cut short: if it was not this file's, the file now
    // says so. One still there belongs to another program's write under way.
    if (journal && !std::filesystem::exists(CheminUTF8(chemin + "-journal"), erreur)) etat_->base.VerifierIntegrite("integrity_check");
}

void Suivi::Ouvrir(const OptionsSuivi& options, bool creer) {
    etat_ = std::make_unique<Etat>(chemin_, creer);
    etat_->nouvelle = Nouvelle;
    BaseSQLite& base = etat_->base;
    const std::string& chemin = chemin_;
    base.DelaiOccupe(options.attente);
    base.LimiterLaVerificationEntiere(options.verificationEntiere);
    base.Executer("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL; PRAGMA cache_size = " + std::to_string(CacheOrdinaire));
    if (options.pagesMax > 0) base.Executer("PRAGMA max_page_count = " + std::to_string(options.pagesMax));
    // Read again through SQLite, which may first have rolled back a run cut short.
    const int64_t application = base.PragmaEntier("application_id");
    const int64_t version = base.PragmaEntier("user_version");
    const bool vierge = application == 0 && version == 0 && base.PragmaEntier("page_count") <= 1 &&
                        base.PragmaEntier("schema_version") == 0;
    if (!vierge && application != IdentifiantApplication)
        throw ErreurGenerale("Le fichier " + Guillemets(chemin) + " n'est pas un suivi Velmora : il n'a pas été modifié.",
                             GenreErreur::SuiviRefuse);
    // Fields of the file, checked before anything uses them: every suivi has
    // a version from 1 on (the same step writes it and the identifier).
    if (!vierge && version < 1)
        throw ErreurGenerale("Le suivi " + Guillemets(chemin) + " est endommagé : son numéro de version (" + std::to_string(version) +
                                 ") n'a pas de sens. Il n'a pas été modifié ; « velmora-cli reparer » ou « Réparer une copie… » "
                                 "en font un nouveau suivi avec ce qui se lit encore.",
                             GenreErreur::SuiviEndommage);
    // A version this program knows may still say that a newer one changed the format.
    if (schema::VersionCompatibleDuFichier(base, version) > Version)
        throw ErreurGenerale(MessagePlusRecent(chemin), GenreErreur::SuiviRefuse);
    // A rollback journal, never WAL: the file may sit on a USB stick or a network share.
    // Pages of 16 KB hold several offer texts each, where 4 KB pages would hold one and waste the rest.
    if (vierge) base.Executer("PRAGMA page_size = 16384; PRAGMA journal_mode = DELETE");
    etat_->version = version;
    if (version < Version) {
        try {
            schema::Migrer(base, version);
            etat_->version = Version;
        } catch (const ErreurGenerale& e) {
            // A file that cannot be written (read-only, or on a full disk) is
            // still read, in the version it has, and nothing is written to it.
            if (vierge || (e.Genre() != GenreErreur::SuiviLectureSeule && e.Genre() != GenreErreur::DisquePlein)) throw;
            if (e.Genre() == GenreErreur::DisquePlein)
                base.InterdireLEcriture(ErreurGenerale("Le suivi " + Guillemets(chemin) +
                                                           " vient d'une version précédente de Velmora et doit être mis à jour "
                                                           "avant d'être modifié, mais le disque est plein : il peut être lu, "
                                                           "rien n'y a été enregistré. Faites de la place, puis recommencez.",
                                                       GenreErreur::DisquePlein));
        }
    }
    if (etat_->version >= 3) {
        etat_->finVisite = FinVisiteLue(base);
    } else {
        etat_->nouvelle = NouvelleV2;
    }
}

Suivi::~Suivi() = default;
Suivi::Suivi(Suivi&&) noexcept = default;
Suivi& Suivi::operator=(Suivi&&) noexcept = default;

void Suivi::VerifierEcriture() {
    if (etat_->base.LectureSeule())
        throw ErreurGenerale("Le suivi " + Guillemets(chemin_) + " est en lecture seule : rien n'y a été enregistré.",
                             GenreErreur::SuiviLectureSeule);
    // A write rolled back: the write lock taken, the file sound, and a
    // journal made beside it (its folder must allow that), then nothing kept.
    Transaction transaction(etat_->base);
    etat_->base.Executer("INSERT INTO meta (cle, valeur) VALUES ('essai', '') ON CONFLICT (cle) DO UPDATE SET valeur = ''");
}

namespace {

// The search a run belongs to: the one named `nom` (its criteria updated),
// else a search of the same criteria; created when there is none.
int64_t RechercheDuRun(BaseSQLite& base, const CriteresRecherche& criteres, const std::optional<std::string>& nom) {
    const std::string json = CriteresEnJSON(criteres);
    if (nom) {
        const std::string nomRogne = Rogner(*nom);
        if (nomRogne.empty()) throw ErreurGenerale("Le nom de la recherche est vide.", GenreErreur::Saisie);
        Instruction nommee(base, "SELECT id, criteres FROM recherche WHERE nom = ?1");
        if (nommee.Lier(1, nomRogne).Suivante()) {
            const int64_t id = nommee.Entier(0);
            if (nommee.Texte(1) != json) {
                // Other criteria list other offers: what the old ones listed can no longer be gone from it.
                Instruction(base, "UPDATE recherche SET criteres = ?1 WHERE id = ?2").Lier(1, json).Lier(2, id).Executer();
                Instruction(base, "DELETE FROM liste WHERE recherche = ?1").Lier(1, id).Executer();
            }
            return id;
        }
        Instruction sansNom(base, "SELECT id FROM recherche WHERE nom IS NULL AND criteres = ?1");
        if (sansNom.Lier(1, json).Suivante()) {
            const int64_t id = sansNom.Entier(0);
            Instruction(base, "UPDATE recherche SET nom = ?1 WHERE id = ?2").Lier(1, nomRogne).Lier(2, id).Executer();
            return id;
        }
        Instruction(base, "INSERT INTO recherche (nom, criteres, creeeLe) VALUES (?1, ?2, ?3)")
            .Lier(1, nomRogne).Lier(2, json).Lier(3, Maintenant()).Executer();
        return base.DerniereLigne();
    }
    Instruction memes(base, "SELECT id FROM recherche WHERE criteres = ?1 ORDER BY nom IS NULL, id LIMIT 1");
    if (memes.Lier(1, json).Suivante()) return memes.Entier(0);
    Instruction(base, "INSERT INTO recherche (criteres, creeeLe) VALUES (?1, ?2)").Lier(1, json).Lier(2, Maintenant()).Executer();
    return base.DerniereLigne();
}

int64_t NouvelleExecution(BaseSQLite& base, int64_t recherche, std::chrono::system_clock::time_point debut,
                          Aboutissement aboutissement, const std::string& message, size_t trouvees, size_t lues,
                          size_t echouees) {
    Instruction(base,
                "INSERT INTO execution (recherche, debut, fin, aboutissement, message, offresTrouvees, offresLues, "
                "offresEchouees) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?8, ?7)")
        .Lier(1, recherche)
        .Lier(2, Horodatage(debut))
        .Lier(3, Maintenant())
        .Lier(4, NomDeLAboutissement(aboutissement))
        .Lier(5, message)
        .Lier(6, static_cast<int64_t>(trouvees))
        .Lier(7, static_cast<int64_t>(echouees))
        .Lier(8, static_cast<int64_t>(lues))
        .Executer();
    return base.DerniereLigne();
}

// Recording one run's offers, with its statements prepared once.
class Enregistreur {
public:
    Enregistreur(BaseSQLite& base, int64_t recherche, int64_t execution, std::string maintenant, int64_t finVisite)
        : base_(base), recherche_(recherche), execution_(execution), maintenant_(std::move(maintenant)),
          finVisite_(finVisite),
          chercher_(base,
                    "SELECT o.id, o.vueLe, o.statut, o.statutLe, o.note, o.doublonDe, o.intitule, o.entreprise, o.lieu, "
                    "coalesce(t.texte, ''), " + std::string(Nouvelle) + ", " + std::string(ColonneCandidature(schema::Version)) +
                        " FROM offre o LEFT JOIN offre_texte t ON t.offre = o.id WHERE o.numero = ?1"),
          doublon_(base, "SELECT coalesce(doublonDe, numero) FROM offre WHERE cle = ?1 AND cle IS NOT NULL ORDER BY id LIMIT 1"),
          inserer_(base,
                   "INSERT INTO offre (numero, adresse, intitule, entreprise, lieu, contrat, tempsDeTravail, salaire, "
                   "publiee, actualisee, experience, vueLe, vueDerniereLe, premiereExecution, cle, doublonDe) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?13, ?13, ?14, ?15, ?16)"),
          revue_(base, "UPDATE offre SET vueDerniereLe = ?2, disparueLe = NULL WHERE id = ?1"),
          // Only what changed is written: an unchanged offer leaves its full-text index alone.
          relue_(base,
                 "UPDATE offre SET adresse = ?2, intitule = ?3, entreprise = ?4, lieu = ?5, contrat = ?6, "
                 "tempsDeTravail = ?7, salaire = ?8, publiee = ?9, actualisee = ?10, experience = ?11, cle = ?13 "
                 "WHERE id = ?1 AND (adresse, intitule, entreprise, lieu, contrat, tempsDeTravail, salaire, "
                 "publiee, actualisee, experience) IS NOT (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
          texte_(base,
                 "INSERT INTO offre_texte (offre, texte) VALUES (?1, ?2) "
                 "ON CONFLICT (offre) DO UPDATE SET texte = excluded.texte WHERE texte IS NOT excluded.texte"),
          lister_(base,
                  "INSERT INTO liste (recherche, offre) VALUES (?1, ?2) "
                  "ON CONFLICT (recherche, offre) DO UPDATE SET disparueLe = NULL"),
          indexer_(base, "INSERT INTO offre_mots (rowid, intitule, entreprise, lieu, texte, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          desindexer_(base,
                      "INSERT INTO offre_mots (offre_mots, rowid, intitule, entreprise, lieu, texte, note) "
                      "VALUES ('delete', ?1, ?2, ?3, ?4, ?5, ?6)") {}

    // True when the last offer recorded was one the file had never seen.
    bool Inseree() const { return inseree_; }

    // The offer recorded, and what the file knows of it.
    SuiviOffre Enregistrer(const Offre& offre) {
        SuiviOffre suivi;
        inseree_ = false;
        int64_t id = 0;
        if (chercher_.Lier(1, offre.identifiant).Lier(99, finVisite_).Suivante()) {
            id = chercher_.Entier(0);
            suivi.vueLe = DateLocale(chercher_.Texte(1));
            suivi.statut = StatutNomme(chercher_.Texte(2)).value_or(Statut::ALire);
            suivi.statutLe = DateLocale(chercher_.Texte(3));
            suivi.note = chercher_.Texte(4);
            suivi.doublonDe = chercher_.Texte(5);
            suivi.nouvelle = chercher_.Entier(10) != 0;
            const std::string candidature = chercher_.Texte(11);
            suivi.lueLe = DateLocale(maintenant_);
            const Indexe ancien{chercher_.Texte(6), chercher_.Texte(7), chercher_.Texte(8), chercher_.Texte(9), suivi.note};
            chercher_.Terminer();
            suivi.candidature = CandidatureDeColonne(candidature, offre, suivi);
            revue_.Lier(1, id).Lier(2, maintenant_).Executer();
            // A failed read leaves the last successful one in place.
            if (offre.erreur.empty()) {
                LierChamps(relue_.Lier(1, id), offre).Lier(13, CleDoublon(offre)).Executer();
                const Indexe nouveau{offre.intitule, offre.entreprise, offre.lieu, offre.texte, suivi.note};
                if (nouveau != ancien) {
                    LierIndexe(desindexer_.Lier(1, id), ancien).Executer();
                    texte_.Lier(1, id).Lier(2, offre.texte).Executer();
                    LierIndexe(indexer_.Lier(1, id), nouveau).Executer();
                }
            }
        } else {
            chercher_.Terminer();
            const std::optional<int64_t> cle = CleDoublon(offre);
            if (cle && doublon_.Lier(1, *cle).Suivante()) suivi.doublonDe = doublon_.Texte(0);
            doublon_.Terminer();
            LierChamps(inserer_.Lier(1, offre.identifiant), offre)
                .Lier(13, maintenant_)
                .Lier(14, execution_)
                .Lier(15, cle)
                .Lier(16, suivi.doublonDe.empty() ? std::nullopt : std::optional(suivi.doublonDe))
                .Executer();
            id = base_.DerniereLigne();
            texte_.Lier(1, id).Lier(2, offre.texte).Executer();
            LierIndexe(indexer_.Lier(1, id), Indexe{offre.intitule, offre.entreprise, offre.lieu, offre.texte, {}}).Executer();
            suivi.vueLe = DateLocale(maintenant_);
            suivi.lueLe = suivi.vueLe;
            suivi.nouvelle = true;
            inseree_ = true;
        }
        lister_.Lier(1, recherche_).Lier(2, id).Executer();
        vues_.insert(id);
        return suivi;
    }

    // Offers the search listed that this run does not list any more.
    size_t MarquerDisparues() {
        Instruction listees(base_, "SELECT offre FROM liste WHERE recherche = ?1 AND disparueLe IS NULL");
        std::vector<int64_t> disparues;
        listees.Lier(1, recherche_);
        while (listees.Suivante())
            if (!vues_.contains(listees.Entier(0))) disparues.push_back(listees.Entier(0));
        listees.Terminer();
        Instruction deLaListe(base_, "UPDATE liste SET disparueLe = ?3 WHERE recherche = ?1 AND offre = ?2");
        Instruction offre(base_, "UPDATE offre SET disparueLe = coalesce(disparueLe, ?2) WHERE id = ?1");
        for (int64_t id : disparues) {
            deLaListe.Lier(1, recherche_).Lier(2, id).Lier(3, maintenant_).Executer();
            offre.Lier(1, id).Lier(2, maintenant_).Executer();
        }
        return disparues.size();
    }

private:
    // What the full-text index holds of an offer.
    struct Indexe {
        std::string intitule, entreprise, lieu, texte, note;
        bool operator==(const Indexe&) const = default;
    };

    static Instruction& LierIndexe(Instruction& instruction, const Indexe& i) {
        return instruction.Lier(2, i.intitule).Lier(3, i.entreprise).Lier(4, i.lieu).Lier(5, i.texte).Lier(6, i.note);
    }

    // The record's fields from parameter 2 to 11, as both statements number them.
    static Instruction& LierChamps(Instruction& instruction, const Offre& o) {
        return instruction.Lier(2, AdresseRangee(o))
            .Lier(3, o.intitule)
            .Lier(4, o.entreprise)
            .Lier(5, o.lieu)
            .Lier(6, o.contrat)
            .Lier(7, o.tempsDeTravail)
            .Lier(8, o.salaire)
            .Lier(9, o.publiee)
            .Lier(10, o.actualisee)
            .Lier(11, o.experience);
    }

    BaseSQLite& base_;
    int64_t recherche_;
    int64_t execution_;
    std::string maintenant_;
    int64_t finVisite_;
    Instruction chercher_, doublon_, inserer_, revue_, relue_, texte_, lister_, indexer_, desindexer_;
    std::unordered_set<int64_t> vues_;
    bool inseree_ = false;
};

}  // namespace

size_t BilanExecution::NombreDeMasquees() const { return static_cast<size_t>(std::count(masquees.begin(), masquees.end(), true)); }

BilanExecution Suivi::EnregistrerExecution(const ResultatRecherche& resultat, const std::optional<std::string>& nom) {
    if (!resultat.criteres) throw ErreurGenerale("Seule une recherche peut être enregistrée dans le suivi.");
    BaseSQLite& base = etat_->base;
    const GrandCache cache(base);
    Transaction transaction(base);
    const int64_t recherche = RechercheDuRun(base, *resultat.criteres, nom);
    const Aboutissement aboutissement = AboutissementDe(resultat);
    const int64_t execution = NouvelleExecution(base, recherche, resultat.debut, aboutissement, {}, resultat.offresTrouvees,
                                                resultat.offres.size(), resultat.offresEchouees);
    Enregistreur enregistreur(base, recherche, execution, Maintenant(), etat_->finVisite);
    BilanExecution bilan;
    std::unordered_map<std::string, size_t> dejaVues;  // an offer listed twice is recorded once
    for (const Offre& offre : resultat.offres) {
        auto [it, premiere] = dejaVues.try_emplace(offre.identifiant, bilan.suivis.size());
        bilan.suivis.push_back(premiere ? enregistreur.Enregistrer(offre) : bilan.suivis[it->second]);
        bilan.premieres.push_back(premiere && enregistreur.Inseree());
        if (bilan.premieres.back()) ++bilan.nouvelles;
    }
    // Only a run that listed every offer of the search can tell which are gone.
    if (aboutissement == Aboutissement::Complete) bilan.disparues = enregistreur.MarquerDisparues();
    const Masque masque(Exclusions());
    for (const Offre& offre : resultat.offres) bilan.masquees.push_back(masque.Cache(offre));
    Instruction(base, "UPDATE execution SET nouvelles = ?2, disparues = ?3 WHERE id = ?1")
        .Lier(1, execution)
        .Lier(2, static_cast<int64_t>(bilan.nouvelles))
        .Lier(3, static_cast<int64_t>(bilan.disparues))
        .Executer();
    transaction.Valider();
    return bilan;
}

void Suivi::EnregistrerEchec(const CriteresRecherche& criteres, const std::optional<std::string>& nom,
                             std::chrono::system_clock::time_point debut, const std::string& message,
                             Aboutissement aboutissement) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    NouvelleExecution(base, RechercheDuRun(base, criteres, nom), debut, aboutissement, message, 0, 0, 0);
    transaction.Valider();
}

bool Suivi::ExecutionEnregistree(const ResultatRecherche& resultat) {
    if (!resultat.criteres) return false;
    Instruction execution(etat_->base,
                          "SELECT 1 FROM execution e JOIN recherche r ON r.id = e.recherche WHERE r.criteres = ?1 AND e.debut = ?2");
    return execution.Lier(1, CriteresEnJSON(*resultat.criteres)).Lier(2, Horodatage(resultat.debut)).Suivante();
}

std::vector<RechercheSuivie> Suivi::Recherches() {
    Instruction lignes(etat_->base,
                       "SELECT r.nom, r.criteres, "
                       "(SELECT count(*) FROM liste l WHERE l.recherche = r.id AND l.disparueLe IS NULL), "
                       "e.debut, e.aboutissement, e.message, e.offresTrouvees, e.nouvelles, e.disparues, "
                       "(SELECT count(*) FROM liste l JOIN offre o ON o.id = l.offre WHERE l.recherche = r.id AND " +
                           std::string(etat_->nouvelle) + ") "
                       "FROM recherche r LEFT JOIN execution e "
                       "ON e.id = (SELECT max(id) FROM execution WHERE recherche = r.id) "
                       "WHERE r.nom IS NOT NULL ORDER BY r.nom");
    lignes.Lier(99, etat_->finVisite);
    std::vector<RechercheSuivie> recherches;
    while (lignes.Suivante()) {
        RechercheSuivie r{lignes.Texte(0), CriteresDuJSON(lignes.Texte(1), chemin_),
                          static_cast<size_t>(lignes.Entier(2)), 0, std::nullopt};
        r.nouvelles = static_cast<size_t>(lignes.Entier(9));
        if (!lignes.EstNul(3)) {
            ExecutionSuivie e;
            e.debut = DateLocale(lignes.Texte(3), true);
            const std::string nomAboutissement = lignes.Texte(4);
            for (Aboutissement a : {Aboutissement::Complete, Aboutissement::Limitee, Aboutissement::Interrompue,
                                    Aboutissement::Echouee})
                if (NomDeLAboutissement(a) == nomAboutissement) e.aboutissement = a;
            e.message = lignes.Texte(5);
            e.offresTrouvees = static_cast<size_t>(lignes.Entier(6));
            e.nouvelles = static_cast<size_t>(lignes.Entier(7));
            e.disparues = static_cast<size_t>(lignes.Entier(8));
            r.derniere = e;
        }
        recherches.push_back(std::move(r));
    }
    return recherches;
}

std::optional<RechercheSuivie> Suivi::Recherche(std::string_view nom) {
    const std::string nomRogne = Rogner(nom);
    for (RechercheSuivie& r : Recherches())
        if (r.nom == nomRogne) return std::move(r);
    return std::nullopt;
}

void Suivi::EnregistrerRecherche(std::string_view nom, const CriteresRecherche& criteres) {
    Transaction transaction(etat_->base);
    RechercheDuRun(etat_->base, criteres, std::string(nom));
    transaction.Valider();
}

void Suivi::SupprimerRecherche(std::string_view nom) {
    Transaction transaction(etat_->base);
    if (Instruction(etat_->base, "DELETE FROM recherche WHERE nom = ?1").Lier(1, Rogner(nom)).Executer() == 0)
        throw RechercheAbsente(chemin_, nom);
    transaction.Valider();
}

void Suivi::ParcourirOffres(const FiltreSuivi& filtre, const std::function<void(OffreSuivie&)>& chaque, size_t* masquees) {
    const RechercheMots mots = AnalyserRecherche(filtre.texte);
    const Masque masque(filtre.masquees == VueMasquees::Toutes ? std::vector<Exclusion>{} : Exclusions());
    const bool avecTexte = filtre.avecTexte || !mots.exacts.empty() || masque.LitLesTextes();
    if (masquees) *masquees = 0;
    const std::string sql = "SELECT " + ColonnesOffre(etat_->nouvelle, etat_->version) +
                            (avecTexte ? std::string(ColonneTexte) : ", ''") + ", o.id FROM offre o WHERE " +
                            ConditionsDuFiltre(etat_->nouvelle, etat_->version, mots.requete.has_value()) + " AND o.id < ?7 "
                            "ORDER BY o.id DESC";  // ids grow with the date an offer was first seen
    if (mots.requete) TrouverLesMots(*mots.requete);
    Instruction lignes(etat_->base, sql);
    // Read in slices of a tenth of a second, each statement ended before the
    // next: another program's write (a `marquer`) waits for one slice, not
    // for the whole listing of a large suivi.
    int64_t avant = std::numeric_limits<int64_t>::max();
    for (bool suite = true; suite;) {
        LierLeFiltre(lignes, filtre, etat_->finVisite).Lier(7, avant);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        suite = false;
        while (lignes.Suivante()) {
            avant = lignes.Entier(21);
            OffreSuivie o = LireOffreSuivie(lignes, avecTexte);
            const bool garder = mots.exacts.empty() || ContientLesTermes(o, o.offre.texte, mots.exacts);
            const bool cachee = garder && masque.Cache(o.offre);
            if (cachee && masquees) ++*masquees;
            if (garder && (cachee == (filtre.masquees == VueMasquees::Seules) || filtre.masquees == VueMasquees::Toutes)) {
                if (!filtre.avecTexte) o.offre.texte.clear();
                chaque(o);
            }
            if (std::chrono::steady_clock::now() >= fin) {
                suite = true;
                break;
            }
        }
        lignes.Terminer();
    }
}

size_t Suivi::CompterOffres(const FiltreSuivi& filtre) {
    const RechercheMots mots = AnalyserRecherche(filtre.texte);
    const bool parSQLite = mots.exacts.empty() && filtre.relancesAu.empty() && !filtre.candidatures &&
                           (filtre.masquees == VueMasquees::Toutes || Exclusions().empty());
    size_t nombre = 0;
    if (!parSQLite) {
        FiltreSuivi sansTexte = filtre;
        sansTexte.avecTexte = false;
        ParcourirOffres(sansTexte, [&](OffreSuivie&) { ++nombre; });
        return nombre;
    }
    // Without exclusions nor exact terms, every offer the conditions keep is listed.
    if (mots.requete) TrouverLesMots(*mots.requete);
    Instruction compte(etat_->base, "SELECT count(*) FROM offre o WHERE " + ConditionsDuFiltre(etat_->nouvelle, etat_->version, mots.requete.has_value()));
    LierLeFiltre(compte, filtre, etat_->finVisite).Suivante();
    return static_cast<size_t>(compte.Entier(0));
}

// The offers the full-text query `requete` finds, into temp.offres_trouvees:
// found once, where a query inside the listing would be run again by every
// slice (a tenth of a second each for a word start found in every offer).
void Suivi::TrouverLesMots(const std::string& requete) {
    etat_->base.Executer("CREATE TEMP TABLE IF NOT EXISTS offres_trouvees(id INTEGER PRIMARY KEY); "
                         "DELETE FROM temp.offres_trouvees");
    Instruction(etat_->base, "INSERT INTO temp.offres_trouvees SELECT rowid FROM offre_mots WHERE offre_mots MATCH ?1")
        .Lier(1, requete)
        .Executer();
}

std::vector<OffreSuivie> Suivi::Offres(const FiltreSuivi& filtre, size_t* masquees) {
    std::vector<OffreSuivie> offres;
    ParcourirOffres(filtre, [&](OffreSuivie& o) { offres.push_back(std::move(o)); }, masquees);
    if (!filtre.relancesAu.empty() || filtre.candidatures) AjouterCandidaturesLibres(offres, filtre);
    return offres;
}

// The applications that have no offer of the suivi (those due, or all of
// them), as rows beside the offers' own; then the follow-ups the oldest due
// first, or the applications the latest sent first.
void Suivi::AjouterCandidaturesLibres(std::vector<OffreSuivie>& offres, const FiltreSuivi& filtre) {
    // Words are looked for in them as they are written: they are not in the full-text index.
    std::vector<std::string> termes;
    for (const std::string& mot : MotsIndexes(filtre.texte)) termes.push_back(CleSansCasseNiAccentsNiEspaces(mot));
    const bool relances = !filtre.relancesAu.empty();
    // Such an application is never new nor gone, and no exclusion hides it.
    const bool possibles = (!filtre.statut || *filtre.statut == Statut::Candidature) && !filtre.nouvelles && !filtre.disparues &&
                           filtre.masquees != VueMasquees::Seules;
    const std::vector<FicheCandidature> fiches = !possibles ? std::vector<FicheCandidature>{}
                                                 : relances ? Relances(filtre.relancesAu)
                                                            : Candidatures();
    for (const FicheCandidature& c : fiches) {
        if (!c.libre) continue;
        OffreSuivie o;
        o.offre.identifiant = c.numero;
        o.offre.intitule = c.intitule;
        o.offre.entreprise = c.employeur;
        o.offre.lieu = c.lieu;
        o.offre.adresse = c.lien;
        o.suivi.statut = Statut::Candidature;
        o.suivi.vueLe = c.date;
        o.suivi.note = c.note;
        o.suivi.candidature = std::make_shared<const FicheCandidature>(c);
        if (!ContientLesTermes(o, "", termes)) continue;
        offres.push_back(std::move(o));
    }
    auto champ = [relances](const OffreSuivie& o) -> std::string {
        if (!o.suivi.candidature) return {};
        return relances ? o.suivi.candidature->relance : o.suivi.candidature->date;
    };
    std::stable_sort(offres.begin(), offres.end(), [&](const OffreSuivie& a, const OffreSuivie& b) {
        return relances ? champ(a) < champ(b) : champ(a) > champ(b);
    });
}

std::optional<OffreSuivie> Suivi::OffreNumero(std::string_view numero) {
    Instruction ligne(etat_->base,
                      "SELECT " + ColonnesOffre(etat_->nouvelle, etat_->version) + std::string(ColonneTexte) + " FROM offre o WHERE o.numero = ?1");
    if (!ligne.Lier(1, NumeroNormalise(numero)).Lier(99, etat_->finVisite).Suivante()) return std::nullopt;
    return LireOffreSuivie(ligne, true);
}

void Suivi::Marquer(std::string_view numero, Statut statut, const std::optional<std::string>& note) {
    Transaction transaction(etat_->base);
    if (!EcrireStatut(etat_->base, numero, statut)) throw OffreAbsente(chemin_, numero);
    if (note) EcrireNote(etat_->base, numero, NoteAEnregistrer(*note));
    transaction.Valider();
}

void Suivi::Noter(std::string_view numero, std::string_view note) {
    const std::string aEcrire = NoteAEnregistrer(note);
    Transaction transaction(etat_->base);
    if (!EcrireNote(etat_->base, numero, aEcrire)) throw OffreAbsente(chemin_, numero);
    transaction.Valider();
}

void Suivi::MarquerLue(std::string_view numero) {
    Transaction transaction(etat_->base);
    Instruction(etat_->base, "UPDATE offre SET statut = 'lue', statutLe = ?2 WHERE numero = ?1 AND statut = 'a-lire'")
        .Lier(1, NumeroNormalise(numero))
        .Lier(2, Maintenant())
        .Executer();
    Instruction(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE numero = ?1 AND connueLe IS NULL")
        .Lier(1, NumeroNormalise(numero))
        .Lier(2, Maintenant())
        .Executer();
    transaction.Valider();
}

namespace {

// Runs `ecrire(i)` for i in [0, n) in transactions of a tenth of a second at
// most: another program's write waits for one of them, not for all (every
// offer of a large suivi marked seen). Each item stands alone: a failure
// leaves those written before it written.
template <typename Ecrire>
void EcrireParTranches(BaseSQLite& base, size_t n, Ecrire ecrire) {
    for (size_t i = 0; i < n;) {
        Transaction transaction(base);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        do ecrire(i++);
        while (i < n && std::chrono::steady_clock::now() < fin);
        transaction.Valider();
    }
}

// Raises as a write would for a file that cannot be written (read-only, or
// of an older version it could not bring up to date), before it is read for one.
void ExigerLEcriture(BaseSQLite& base) { const Transaction essai(base); }

}  // namespace

void Suivi::MarquerVues(const std::vector<std::string>& numeros) {
    ExigerLEcriture(etat_->base);
    const std::string maintenant = Maintenant();
    Instruction marquer(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE numero = ?1 AND connueLe IS NULL");
    EcrireParTranches(etat_->base, numeros.size(),
                      [&](size_t i) { marquer.Lier(1, NumeroNormalise(numeros[i])).Lier(2, maintenant).Executer(); });
}

void Suivi::MarquerVuesDeLaRecherche(std::string_view nom) {
    ExigerLEcriture(etat_->base);
    Instruction recherche(etat_->base, "SELECT id FROM recherche WHERE nom = ?1");
    if (!recherche.Lier(1, Rogner(nom)).Suivante()) throw RechercheAbsente(chemin_, nom);
    Instruction nouvelles(etat_->base, "SELECT o.id FROM liste l JOIN offre o ON o.id = l.offre WHERE l.recherche = ?1 AND o.connueLe IS NULL");
    nouvelles.Lier(1, recherche.Entier(0));
    recherche.Terminer();
    std::vector<int64_t> ids;
    while (nouvelles.Suivante()) ids.push_back(nouvelles.Entier(0));
    nouvelles.Terminer();
    const std::string maintenant = Maintenant();
    Instruction marquer(etat_->base, "UPDATE offre SET connueLe = ?2 WHERE id = ?1 AND connueLe IS NULL");
    EcrireParTranches(etat_->base, ids.size(), [&](size_t i) { marquer.Lier(1, ids[i]).Lier(2, maintenant).Executer(); });
}

std::vector<Exclusion> Suivi::Exclusions() {
    std::vector<Exclusion> exclusions;
    if (etat_->version < 4) return exclusions;  // a file read in an older version has none
    Instruction lignes(etat_->base, "SELECT genre, valeur FROM exclusion ORDER BY id");
    while (lignes.Suivante())
        exclusions.push_back({GenreNomme(lignes.Texte(0)).value_or(GenreExclusion::Mot), lignes.Texte(1)});
    return exclusions;
}

void Suivi::Exclure(const Exclusion& exclusion) { ChangerExclusions({exclusion}, {}); }

void Suivi::ChangerExclusions(const std::vector<Exclusion>& ajoutees, const std::vector<std::string>& retirees) {
    struct Ajout {
        std::string_view genre;
        std::string valeur, cle;
    };
    std::vector<Ajout> ajouts;
    for (const Exclusion& exclusion : ajoutees) {
        if (!EstUTF8Valide(exclusion.valeur))
            throw ErreurGenerale("L'exclusion n'est pas du texte UTF-8 valide : rien n'a été changé.", GenreErreur::Saisie);
        std::string valeur = RetirerCaracteresDeControle(Rogner(exclusion.valeur));
        std::string cle = CleSansCasseNiAccentsNiEspaces(valeur);
        if (cle.empty())
            throw ErreurGenerale("L'exclusion est vide : dites quel employeur ou quels mots masquer. Rien n'a été changé.",
                                 GenreErreur::Saisie);
        ajouts.push_back({NomDuGenre(exclusion.genre), std::move(valeur), std::move(cle)});
    }
    // All of them, or none.
    Transaction transaction(etat_->base);
    Instruction ajouter(etat_->base, "INSERT INTO exclusion (genre, valeur, cle, creeeLe) VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING");
    for (const Ajout& a : ajouts) ajouter.Lier(1, a.genre).Lier(2, a.valeur).Lier(3, a.cle).Lier(4, Maintenant()).Executer();
    Instruction retirer(etat_->base, "DELETE FROM exclusion WHERE cle = ?1");
    for (const std::string& valeur : retirees)
        if (retirer.Lier(1, CleSansCasseNiAccentsNiEspaces(Rogner(valeur))).Executer() == 0)
            throw ErreurGenerale("Le suivi " + Guillemets(chemin_) + " n'a pas d'exclusion « " + Rogner(valeur) + " » : rien n'a été changé.",
                                 GenreErreur::Saisie);
    transaction.Valider();
}

void Suivi::RetirerExclusion(std::string_view valeur) {
    ChangerExclusions({}, {std::string(valeur)});
}

ReglagesVeille Suivi::Veille() {
    ReglagesVeille r;
    if (etat_->version < 2) return r;
    BaseSQLite& base = etat_->base;
    auto entier = [&](const char* cle, int defaut) {
        const std::optional<std::string> valeur = schema::LireReglage(base, cle);
        try {
            return valeur ? std::stoi(*valeur) : defaut;
        } catch (const std::exception&) {
            return defaut;  // written by hand or by another program: the default, and nothing lost
        }
    };
    r.active = entier("veille_active", 0) == 1;
    const int heures = entier("veille_intervalle_heures", 4);
    r.intervalle = std::chrono::hours(heures == 2 || heures == 8 || heures == 24 ? heures : 4);
    r.heureDebut = std::clamp(entier("veille_heure_debut", 8), 0, 24);
    r.heureFin = std::clamp(entier("veille_heure_fin", 20), 0, 24);
    r.relancesDites = schema::LireReglage(base, "veille_relances_dites").value_or("");
    if (const std::optional<std::string> dernier = schema::LireReglage(base, "veille_dernier_tour")) {
        std::tm t{};
        if (std::sscanf(dernier->c_str(), "%d-%d-%dT%d:%d:%dZ", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) == 6) {
            using namespace std::chrono;
            const sys_days jour{year{t.tm_year} / month{static_cast<unsigned>(t.tm_mon)} / day{static_cast<unsigned>(t.tm_mday)}};
            r.dernierTour = system_clock::time_point(jour + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec});
        }
    }
    return r;
}

void Suivi::DefinirVeille(const ReglagesVeille& r) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    schema::EcrireReglage(base, "veille_active", r.active ? "1" : "0");
    schema::EcrireReglage(base, "veille_intervalle_heures", std::to_string(r.intervalle.count()));
    schema::EcrireReglage(base, "veille_heure_debut", std::to_string(r.heureDebut));
    schema::EcrireReglage(base, "veille_heure_fin", std::to_string(r.heureFin));
    transaction.Valider();
}

void Suivi::NoterTourDeVeille(std::chrono::system_clock::time_point debut) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    schema::EcrireReglage(base, "veille_dernier_tour", Horodatage(debut));
    transaction.Valider();
}

void Suivi::NoterRelancesDites(std::string_view jour) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    schema::EcrireReglage(base, "veille_relances_dites", std::string(jour));
    transaction.Valider();
}

void Suivi::RecommencerVisite() {
    FinirVisite();
    etat_->finVisite = FinVisiteLue(etat_->base);
}

void Suivi::FinirVisite() {
    if (etat_->version < 3) return;  // a file read in an older version is not written
    try {
        EcrireFinDeVisite();
    } catch (const ErreurGenerale&) {
        // A file that refuses it now keeps its offers new for the next visit: nothing is lost.
    }
}

void Suivi::EcrireFinDeVisite() {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    // Two visits that overlap (the window and a command) end at the later end.
    Instruction plusGrand(base, "SELECT coalesce(max(id), 0) FROM offre");
    plusGrand.Suivante();
    const int64_t fin = std::max(plusGrand.Entier(0), FinVisiteLue(base));
    plusGrand.Terminer();
    schema::EcrireReglage(base, std::string(CleFinVisite), std::to_string(fin));
    transaction.Valider();
}


}  // namespace velmora

namespace velmora {

std::optional<std::string> Suivi::NoterSi(std::string_view numero, std::string_view attendue, std::string_view saisie) {
    const std::string note = NoteAEnregistrer(saisie);
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    Instruction actuelle(base, "SELECT note FROM offre WHERE numero = ?1 UNION ALL "
                               "SELECT note FROM candidature WHERE numero = ?1 AND offre IS NULL");
    if (!actuelle.Lier(1, NumeroNormalise(numero)).Suivante())
        throw OffreAbsente(chemin_, numero);
    const std::string enregistree = TexteLisible(actuelle.Texte(0));
    actuelle.Terminer();
    if (enregistree == note) return std::nullopt;
    if (enregistree != attendue) return enregistree;
    EcrireNote(base, numero, note);
    transaction.Valider();
    return std::nullopt;
}

std::vector<std::pair<std::string, SuiviOffre>> Suivi::SuivisDesOffres(const std::vector<std::string>& numeros) {
    nlohmann::json liste = nlohmann::json::array();
    for (const std::string& numero : numeros) liste.push_back(NumeroNormalise(numero));
    Instruction lignes(etat_->base, "SELECT " + ColonnesOffre(etat_->nouvelle, etat_->version) +
                                        " FROM offre o WHERE o.numero IN (SELECT value FROM json_each(?1))");
    lignes.Lier(1, liste.dump()).Lier(99, etat_->finVisite);
    std::vector<std::pair<std::string, SuiviOffre>> suivis;
    while (lignes.Suivante()) {
        OffreSuivie o = LireOffreSuivie(lignes, false);
        suivis.emplace_back(std::move(o.offre.identifiant), std::move(o.suivi));
    }
    return suivis;
}

int64_t Suivi::VersionDesDonnees() { return etat_->base.PragmaEntier("data_version"); }

bool Suivi::Present() const {
    std::error_code erreur;
    return std::filesystem::is_regular_file(CheminUTF8(chemin_), erreur);
}

void Suivi::EnregistrerSous(const std::string& chemin) {
    etat_->base.Copier(chemin);
}

}  // namespace velmora
