#include "ReparationSuivi.h"

#include <filesystem>
#include <random>

#include "BaseSQLite.h"
#include "Erreur.h"
#include "SchemaSuivi.h"
#include "Suivi.h"
#include "Texte.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// The tables of a suivi, in an order where each one's references come first; with their names for people.
constexpr std::pair<const char*, const char*> Tables[] = {
    {"recherche", "recherches"}, {"execution", "lancements"}, {"offre", "offres"},
    {"liste", "offres des recherches"}, {"offre_texte", "textes des offres"}, {"meta", "réglages"},
    {"exclusion", "exclusions"}, {"candidature", "candidatures"}, {"activite", "activités"},
};

std::vector<std::string> Colonnes(BaseSQLite& base, const std::string& table) {
    std::vector<std::string> colonnes;
    try {
        Instruction info(base, "SELECT name FROM pragma_table_info(?1)");
        info.Lier(1, table);
        while (info.Suivante()) colonnes.push_back(info.Texte(0));
    } catch (const ErreurGenerale&) {
        // A table whose description cannot be read gives nothing.
    }
    return colonnes;
}

// The rows of `table` that read, into the same columns of the new file.
TableReparee CopierTable(BaseSQLite& ancien, BaseSQLite& nouveau, const std::string& table) {
    TableReparee bilan;
    std::vector<std::string> communes;
    const std::vector<std::string> lues = Colonnes(ancien, table);
    for (const std::string& c : Colonnes(nouveau, table))
        if (std::find(lues.begin(), lues.end(), c) != lues.end()) communes.push_back(c);
    if (communes.empty()) return bilan;
    std::vector<std::string> marques;
    for (size_t i = 1; i <= communes.size(); ++i) marques.push_back(std::to_string(i).insert(0, 1, '?'));
    const std::string liste = Joindre(communes, ", ");
    // The new file's own facts (its compatible version) stay its own.
    const std::string filtre = table == "meta" ? " WHERE cle <> 'version_compatible'" : "";
    long attendues = -1;
    try {
        Instruction compte(ancien, "SELECT count(*) FROM " + table + filtre);
        if (compte.Suivante()) attendues = static_cast<long>(compte.Entier(0));
    } catch (const ErreurGenerale&) {
    }
    Instruction ecrire(nouveau, "INSERT INTO " + table + " (" + liste + ") VALUES (" + Joindre(marques, ", ") + ")");
    try {
        Instruction lire(ancien, "SELECT " + liste + " FROM " + table + filtre);
        for (;;) {
            try {
                if (!lire.Suivante()) break;
            } catch (const ErreurGenerale&) {
                bilan.illisible = true;
                break;
            }
            for (size_t i = 0; i < communes.size(); ++i) ecrire.LierValeur(static_cast<int>(i + 1), lire, static_cast<int>(i));
            try {
                ecrire.Executer();
                ++bilan.gardees;
            } catch (const ErreurGenerale&) {
                ++bilan.perdues;  // a row that no longer fits (a reference to a row lost before it)
            }
        }
    } catch (const ErreurGenerale&) {
        bilan.illisible = true;
    }
    if (attendues > bilan.gardees + bilan.perdues) bilan.perdues = attendues - bilan.gardees;
    return bilan;
}

}  // namespace

std::vector<std::string> RapportReparation::Lignes() const {
    std::vector<std::string> lignes;
    for (const TableReparee& t : tables) {
        std::string ligne = t.table + " : " + std::to_string(t.gardees) + " gardée(s), " + std::to_string(t.perdues) + " perdue(s)";
        if (t.illisible) ligne += " (lecture arrêtée par le dommage)";
        lignes.push_back(ligne + ".");
    }
    return lignes;
}

bool RapportReparation::RienPerdu() const {
    return std::all_of(tables.begin(), tables.end(), [](const TableReparee& t) { return t.perdues == 0 && !t.illisible; });
}

RapportReparation ReparerSuivi(const std::string& source, const std::string& cible) {
    std::error_code erreur;
    if (fs::exists(CheminUTF8(cible), erreur))
        throw ErreurGenerale("« " + cible + " » existe déjà : la copie réparée va dans un fichier nouveau.",
                             GenreErreur::DestinationRefusee);
    if (!CommenceCommeSQLite(source))
        throw ErreurGenerale("Le fichier « " + source + " » n'est pas un suivi Velmora : rien ne peut en être repris.",
                             GenreErreur::SuiviRefuse);
    // The damaged file as it lies, read from a copy: no journal beside it is applied, and it stays untouched.
    const std::string lecture = cible + ".velmora-lecture-" + std::to_string(std::random_device{}());
    struct Effacer {
        std::string chemin;
        ~Effacer() {
            std::error_code ignoree;
            fs::remove(CheminUTF8(chemin), ignoree);
        }
    } effacer{lecture};
    fs::copy_file(CheminUTF8(source), CheminUTF8(lecture), erreur);
    if (erreur) throw ErreurGenerale("Impossible de lire le suivi « " + source + " ».", GenreErreur::Suivi);

    RapportReparation rapport;
    try {
        { Suivi neuf(cible); }  // today's format, empty
        BaseSQLite ancien(lecture, false, source, true);
        BaseSQLite nouveau(cible, false, cible);
        // Rows are taken as they read; what refers to a row lost is mended or let go afterwards.
        nouveau.Executer("PRAGMA foreign_keys = OFF");
        Transaction transaction(nouveau);
        for (const auto& [table, nom] : Tables) {
            TableReparee bilan = CopierTable(ancien, nouveau, table);
            bilan.table = nom;
            rapport.tables.push_back(bilan);
        }
        auto laisser = [&](size_t rang, const char* sql) {
            const long retirees = static_cast<long>(Instruction(nouveau, sql).Executer());
            rapport.tables[rang].gardees -= retirees;
            rapport.tables[rang].perdues += retirees;
        };
        laisser(1, "DELETE FROM execution WHERE recherche NOT IN (SELECT id FROM recherche)");
        laisser(3, "DELETE FROM liste WHERE recherche NOT IN (SELECT id FROM recherche) OR offre NOT IN (SELECT id FROM offre)");
        laisser(4, "DELETE FROM offre_texte WHERE offre NOT IN (SELECT id FROM offre)");
        laisser(7, "DELETE FROM candidature WHERE offre IS NOT NULL AND offre NOT IN (SELECT id FROM offre)");
        // An older file's applications were statuses only.
        nouveau.Executer(std::string(schema::CandidaturesDesStatuts));
        // An offer keeps its statuses and notes when the run that first saw it is lost.
        nouveau.Executer("UPDATE offre SET premiereExecution = NULL WHERE premiereExecution NOT IN (SELECT id FROM execution)");
        // The full-text index, built anew from the rows kept.
        nouveau.Executer("INSERT INTO offre_mots (offre_mots) VALUES ('rebuild')");
        transaction.Valider();
    } catch (const ErreurGenerale&) {
        EffacerSuiviCree(cible);
        throw;
    }
    return rapport;
}

}  // namespace velmora
