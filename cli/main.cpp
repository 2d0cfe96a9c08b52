// velmora-cli: the engine from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

#include "Communes.h"
#include "Texte.h"
#include "UScrapingVelmora.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

using namespace velmora;

// Reads a saved page, "-" meaning standard input; the text must be UTF-8.
std::string LireFichierUTF8(const std::string& chemin) {
    std::string contenu;
    if (chemin == "-") {
        contenu.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) throw ErreurGenerale("Impossible de lire l'entrée standard.");
    } else {
        std::ifstream fichier(chemin, std::ios::binary);
        if (!fichier) throw ErreurGenerale("Impossible de lire le fichier : " + chemin);
        contenu.assign(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
        if (fichier.bad()) throw ErreurGenerale("Impossible de lire le fichier : " + chemin);
    }
    if (!EstUTF8Valide(contenu))
        throw ErreurGenerale("Le contenu n'est pas de l'UTF-8 valide : " + chemin);
    return contenu;
}

void Ecrire(std::string_view texte) { std::cout.write(texte.data(), static_cast<std::streamsize>(texte.size())); }

std::atomic<bool> interruption{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

// The first Ctrl-C stops the run gracefully; a second one ends the program.
extern "C" void SurInterruption(int) {
    interruption = true;
    std::signal(SIGINT, SIG_DFL);
}

// Writes the report as the window's export does: UTF-8 byte-order mark, then
// the text. The file is written beside its target and renamed into place, so
// a failed write never leaves a truncated file.
void Exporter(const std::string& chemin, std::string_view rapport) {
    namespace fs = std::filesystem;
    fs::path cible(chemin);
    fs::path temporaire = cible;
    temporaire += ".velmora-tmp";
    {
        std::ofstream fichier(temporaire, std::ios::binary | std::ios::trunc);
        fichier << "\xef\xbb\xbf" << rapport;
        fichier.close();
        if (!fichier) {
            std::error_code ignore;
            fs::remove(temporaire, ignore);
            throw ErreurGenerale("Impossible d'écrire le fichier : " + chemin);
        }
    }
    std::error_code erreur;
    fs::rename(temporaire, cible, erreur);
    if (erreur) {
        fs::remove(temporaire, erreur);
        throw ErreurGenerale("Impossible d'écrire le fichier : " + chemin);
    }
}

// Progress on standard error, on one line that rewrites itself.
Suite AfficherProgression(const Progression& p) {
    if (p.etape == Progression::Etape::PageDeResultats)
        std::fprintf(stderr, "\rPage de résultats %d — %d offres trouvées\033[K", p.pagesLues, p.identifiantsTrouves);
    else
        std::fprintf(stderr, "\rOffre %d sur %d\033[K", p.offre, p.totalOffres);
    std::fflush(stderr);
    return Suite::Continuer;
}

struct ParametresRecherche {
    std::string commune;
    std::string metier;
    int32_t rayon = 0;
    std::string site{SiteBase};
    std::string sortie;
    Filtres filtres;
    std::string tri = "pertinence";
};

// "CDI (CDI), MIS (Intérim), …": the values an option takes, for its help.
std::string ValeursPermises(std::span<const ValeurFiltre> valeurs) {
    std::string texte;
    for (const ValeurFiltre& v : valeurs)
        texte += (texte.empty() ? "" : ", ") + std::string(v.code) +
                 (v.code == v.libelle ? "" : " (" + std::string(v.libelle) + ")");
    return texte;
}

// The filters as the engine takes them; a value the site does not offer is a usage error.
Filtres FiltresDemandes(const ParametresRecherche& parametres) {
    Filtres filtres = parametres.filtres;
    if (parametres.tri == "date")
        filtres.tri = Tri::Date;
    else if (parametres.tri != "pertinence")
        throw CLI::ValidationError("Tri inconnu : « " + parametres.tri + " ». Valeurs possibles : pertinence, date.");
    try {
        ValiderFiltres(filtres);
    } catch (const ErreurGenerale& e) {
        throw CLI::ValidationError(e.what());
    }
    return filtres;
}

// Thrown when --commune names several communes; the caller lists them.
struct CommuneAmbigue {
    std::vector<const Commune*> candidates;
};

bool RessembleAUnCode(std::string_view texte) {
    return texte.size() == 5 && std::all_of(texte.begin(), texte.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == 'A' || c == 'B' || c == 'a' || c == 'b';
           });
}

// The INSEE code to send for what the user typed: a known code as it is;
// a postcode or a name when it designates one commune; anything shaped like
// a code as typed, since the site may know codes the list does not.
std::string ResoudreCommune(const std::string& saisie) {
    const RepertoireCommunes& repertoire = RepertoireCommunes::Integre();
    const std::string texte = Rogner(saisie);
    if (repertoire.ParCode(texte)) return MajusculesASCII(texte);
    std::vector<const Commune*> candidates;
    if (std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        candidates = repertoire.ParCodePostal(texte);
    } else {
        candidates = repertoire.Homonymes(texte);
        if (candidates.empty()) {
            candidates = repertoire.Chercher(texte, 20);
        }
    }
    if (candidates.size() == 1) return candidates.front()->code;
    if (candidates.empty()) {
        if (texte.empty() || RessembleAUnCode(texte)) return texte;
        throw ErreurGenerale("Aucune commune ne correspond à « " + texte + " ».");
    }
    throw CommuneAmbigue{candidates};
}

int Rechercher(const ParametresRecherche& parametres, const Filtres& filtres) {
    const bool terminal = isatty(fileno(stderr));
    OptionsRecherche options;
    options.siteBase = parametres.site;
    options.arret = &interruption;
    if (terminal) options.crochet = AfficherProgression;
    std::signal(SIGINT, SurInterruption);
    std::string rapport;
    try {
        rapport = Scrap(CriteresRecherche(ResoudreCommune(parametres.commune), parametres.metier, parametres.rayon, filtres),
                        options);
    } catch (const CommuneAmbigue& ambigue) {
        std::cerr << "Plusieurs communes correspondent à « " << Rogner(parametres.commune)
                  << " » ; précisez le code INSEE ou le code postal :\n";
        for (const Commune* c : ambigue.candidates) std::cerr << "  " << PropositionCommune(*c) << '\n';
        return 2;
    } catch (const ErreurGenerale& e) {
        if (terminal) std::cerr << '\n';
        std::cerr << "ERREUR\n" << Regle() << '\n' << e.what() << '\n';
        return 1;
    }
    if (terminal) std::cerr << '\n';
    if (parametres.sortie.empty()) {
        Ecrire(rapport);
    } else {
        Exporter(parametres.sortie, rapport);
        std::cerr << "Export terminé : " << parametres.sortie << '\n';
    }
    return 0;
}

void FrancaiserAide(CLI::App& app) {
    auto formateur = app.get_formatter();
    formateur->label("Usage", "Utilisation");
    formateur->label("OPTIONS", "OPTIONS");
    formateur->label("SUBCOMMAND", "COMMANDE");
    formateur->label("SUBCOMMANDS", "COMMANDES");
    formateur->label("POSITIONALS", "ARGUMENTS");
    formateur->label("Positionals", "Arguments");
    formateur->label("Subcommands", "Commandes");
    formateur->label("REQUIRED", "OBLIGATOIRE");
    formateur->label("TEXT", "TEXTE");
    formateur->label("INT", "ENTIER");
}

// The help of the deepest command the user reached, for usage errors.
std::string AideDe(const CLI::App& app) {
    for (const CLI::App* sous : app.get_subcommands())
        if (sous->parsed()) return sous->help();
    return app.help();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    CLI::App app{"Velmora : offres d'emploi du site candidat de France Travail, en texte.", "velmora-cli"};
    FrancaiserAide(app);
    app.set_help_flag("-h,--help", "Affiche cette aide");
    app.require_subcommand(1);

    std::string fichier;
    std::string site(SiteBase);
    std::string identifiant;

    auto* identifiants = app.add_subcommand("identifiants", "Identifiants des offres d'une page de résultats");
    identifiants->add_option("FICHIER", fichier, "Page enregistrée (- pour l'entrée standard)")->required();

    auto* suivante = app.add_subcommand("suivante", "Adresse de la page de résultats suivante");
    suivante->add_option("--site", site, "Adresse de base du site");
    suivante->add_option("FICHIER", fichier, "Page enregistrée (- pour l'entrée standard)")->required();

    auto* texte = app.add_subcommand("texte", "Texte d'une offre à partir de sa page de détail");
    texte->add_option("--identifiant", identifiant, "Identifiant de l'offre")->required();
    texte->add_option("FICHIER", fichier, "Page enregistrée (- pour l'entrée standard)")->required();

    auto* texteJson = app.add_subcommand("texte-json", "Texte d'une offre à partir de sa description JSON");
    texteJson->add_option("FICHIER", fichier, "Description enregistrée (- pour l'entrée standard)")->required();

    std::string texteCommune;
    auto* communes = app.add_subcommand("communes", "Communes correspondant à un nom, un code postal ou un code INSEE");
    communes->add_option("TEXTE", texteCommune, "Nom, code postal ou code INSEE")->required();

    ParametresRecherche recherche;
    auto* rechercher = app.add_subcommand("rechercher", "Recherche complète sur le site : le rapport des offres");
    rechercher->add_option("--commune", recherche.commune, "Code INSEE, code postal ou nom de la commune")->required();
    rechercher->add_option("--metier", recherche.metier, "Métier ou mot-clé")->required();
    rechercher->add_option("--rayon", recherche.rayon, "Rayon de recherche en km (0 à 100)")->required();
    rechercher->add_option("--site", recherche.site, "Adresse de base du site");
    rechercher->add_option("--sortie", recherche.sortie, "Écrit le rapport dans ce fichier (UTF-8 avec BOM)");
    rechercher->add_option("--contrat", recherche.filtres.typesContrat,
                           "Types de contrat, séparés par des virgules : " + ValeursPermises(TypesDeContrat()))
        ->delimiter(',')
        ->type_name("TYPES");
    std::string ages;
    for (int jours : AgesDePublication()) ages += (ages.empty() ? "" : ", ") + std::to_string(jours);
    rechercher->add_option("--depuis", recherche.filtres.publieesDepuis,
                           "Offres publiées depuis au plus N jours : " + ages)
        ->type_name("JOURS");
    rechercher->add_option("--tri", recherche.tri, "Ordre des offres : pertinence (par défaut) ou date")
        ->type_name("ORDRE");
    rechercher->add_option("--domaine", recherche.filtres.domaine,
                           "Domaine professionnel : " + ValeursPermises(Domaines()))
        ->type_name("CODE");
    rechercher->add_flag("--offres-france-travail", recherche.filtres.offresFranceTravailUniquement,
                         "Seulement les offres de France Travail, sans celles des partenaires");

    for (CLI::App* sous : app.get_subcommands({})) sous->set_help_flag("-h,--help", "Affiche cette aide");

    Filtres filtres;
    try {
        app.parse(argc, argv);
        if (rechercher->parsed()) filtres = FiltresDemandes(recherche);
    } catch (const CLI::CallForHelp&) {
        std::cout << AideDe(app);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "Utilisation incorrecte : " << e.what() << "\n\n" << AideDe(app);
        return 2;
    }

    try {
        if (identifiants->parsed()) {
            for (const auto& id : ExtraireIdentifiants(LireFichierUTF8(fichier))) Ecrire(id + "\n");
        } else if (suivante->parsed()) {
            std::string adresse = TrouverUrlPageSuivante(LireFichierUTF8(fichier), site);
            if (!adresse.empty()) Ecrire(adresse + "\n");
        } else if (texte->parsed()) {
            Ecrire(ExtrairePartieUtileDetail(LireFichierUTF8(fichier), identifiant));
            Ecrire(CRLF);
        } else if (texteJson->parsed()) {
            auto texteOffre = TexteDescriptifOffre(LireFichierUTF8(fichier));
            if (!texteOffre) throw ErreurGenerale("Description JSON invalide ou sans \"numeroOffre\" : " + fichier);
            Ecrire(*texteOffre);
            Ecrire(CRLF);
        } else if (communes->parsed()) {
            auto trouvees = RepertoireCommunes::Integre().Chercher(texteCommune, 50);
            if (trouvees.empty()) throw ErreurGenerale("Aucune commune ne correspond à « " + Rogner(texteCommune) + " ».");
            for (const Commune* c : trouvees) Ecrire(PropositionCommune(*c) + "\n");
        } else if (rechercher->parsed()) {
            int statut = Rechercher(recherche, filtres);
            std::cout.flush();
            return statut;
        }
    } catch (const ErreurGenerale& e) {
        std::cout.flush();
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
