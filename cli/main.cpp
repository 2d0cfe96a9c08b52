// velmora-cli: the engine from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "CommandesCandidatures.h"
#include "CommandesSuivi.h"
#include "Commun.h"
#include "Communes.h"
#include "Exports.h"
#include "FichierDeSortie.h"
#include "Suivi.h"
#include "Texte.h"
#include "Tournee.h"
#include "UScrapingVelmora.h"
#include "velmora-version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX  // MinGW's headers may define it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// Lets Rechercher use the POSIX names on both platforms. Defined after the includes, so the macros
// cannot rewrite declarations inside the headers.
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
        if (std::cin.bad()) throw ErreurGenerale("Impossible de lire l'entrée standard.", GenreErreur::Fichier);
    } else {
        // Binary mode keeps the page's bytes as saved: text mode on Windows would fold CR LF into
        // LF and stop at a 0x1A byte.
        std::ifstream fichier(CheminUTF8(chemin), std::ios::binary);
        if (!fichier) throw ErreurGenerale("Impossible de lire le fichier : " + chemin, GenreErreur::Fichier);
        contenu.assign(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
        if (fichier.bad()) throw ErreurGenerale("Impossible de lire le fichier : " + chemin, GenreErreur::Fichier);
    }
    if (!EstUTF8Valide(contenu))
        throw ErreurGenerale("Le contenu n'est pas de l'UTF-8 valide : " + chemin, GenreErreur::Fichier);
    return contenu;
}

// What the options of rechercher fill in. rayon, tri and format stay as typed, so that a bad value
// gets this program's French message instead of a conversion error from CLI11. An empty sortie
// means standard output, an empty suivi no tracking, an empty nom an unnamed search.
struct ParametresRecherche {
    std::string commune;
    std::string metier;
    std::string rayon;
    std::string site{SiteBase};
    std::string sortie;
    Filtres filtres;
    std::string tri = "pertinence";
    std::string format = "texte";
    std::string suivi;
    std::string nom;
    bool nouvelles = false;
    bool toutes = false;  // with the offers the person's exclusions hide
    Visite visite = Visite::SelonLaSortie;
};

// "CDI (CDI), MIS (Intérim), …": the values an option takes, for its help.
std::string ValeursPermises(std::span<const ValeurFiltre> valeurs) {
    std::vector<std::string> textes;
    for (const ValeurFiltre& v : valeurs)
        textes.push_back(std::string(v.code) + (v.code == v.libelle ? "" : " (" + std::string(v.libelle) + ")"));
    return Joindre(textes, ", ");
}

// The radius: decimal digits only, a sign allowed so that the engine can say what range it takes.
int32_t RayonDemande(const std::string& texte) {
    // debut skips one leading minus: "-5" passes and becomes -5, for the engine to judge, while
    // "", "-", "+5" and "5 km" are refused.
    const size_t debut = !texte.empty() && texte[0] == '-' ? 1 : 0;
    // Nine digits at most, so the largest value, 999999999, fits an int32_t and std::stol cannot
    // overflow.
    const bool chiffres = texte.size() > debut && texte.size() - debut <= 9 &&
                          std::all_of(texte.begin() + static_cast<std::ptrdiff_t>(debut), texte.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    if (!chiffres)
        throw CLI::ValidationError("Valeur invalide pour --rayon : « " + texte +
                                   " » (un nombre entier de kilomètres est attendu).");
    return static_cast<int32_t>(std::stol(texte));
}

void VerifierFormat(const std::string& format) {
    if (format != "texte" && format != "csv" && format != "json")
        throw CLI::ValidationError("Format inconnu : « " + format + " ». Valeurs possibles : texte, csv, json.");
}

Statut StatutDemande(const std::string& nom) {
    std::optional<Statut> statut = StatutNomme(nom);
    if (!statut) throw CLI::ValidationError("Statut inconnu : « " + nom + " ». Valeurs possibles : " + ListeDesStatuts() + ".");
    return *statut;
}

// The filters as the engine takes them; a value the site does not offer is a usage error.
Filtres FiltresDemandes(const ParametresRecherche& parametres) {
    // Called for its exception alone: the value is dropped and Rechercher converts the same text
    // again, by then known to be valid.
    RayonDemande(parametres.rayon);
    Filtres filtres = parametres.filtres;
    VerifierFormat(parametres.format);
    if (parametres.tri == "date")
        filtres.tri = Tri::Date;
    else if (parametres.tri != "pertinence")
        throw CLI::ValidationError("Tri inconnu : « " + parametres.tri + " ». Valeurs possibles : pertinence, date.");
    try {
        // The engine's refusal is turned into a CLI11 error so that main treats it like any other
        // wrong option: message, help, exit status 2.
        ValiderFiltres(filtres);
    } catch (const ErreurGenerale& e) {
        throw CLI::ValidationError(e.what());
    }
    return filtres;
}

// Thrown when --commune names several communes; the caller lists them.
struct CommuneAmbigue {
    // The struct derives from no exception class, so a handler for ErreurGenerale does not see it:
    // CodeCommune has to be called under a catch of this very type, as in Rechercher.
    std::vector<const Commune*> candidates;
};

std::string CodeCommune(const std::string& saisie) {
    ResolutionCommune resolution = ResoudreCommune(saisie);
    if (!resolution.candidates.empty()) throw CommuneAmbigue{resolution.candidates};
    return resolution.code;
}

// True when both names lead to the same file, existing or not (links followed).
bool MemeFichier(const std::string& a, const std::string& b) {
    std::error_code erreur;
    const auto cheminA = std::filesystem::weakly_canonical(CheminUTF8(a), erreur);
    const auto cheminB = std::filesystem::weakly_canonical(CheminUTF8(b), erreur);
    return !erreur && cheminA == cheminB;
}

// The search, recorded in the tracking file when one is named.
int Rechercher(const ParametresRecherche& parametres, const Filtres& filtres) {
    // stderr is tested, not stdout: the progress line goes there, so it still shows when the
    // report is piped elsewhere, and stays out of a log when stderr is redirected.
    const bool terminal = isatty(fileno(stderr));
    OptionsRecherche options;
    options.siteBase = parametres.site;
    options.arret = &interruption;
    options.sansRapport = true;  // written offer by offer as it goes out
    if (terminal) options.crochet = AfficherProgression;
    // Optional because they are built inside the try, where a refusal can be caught, yet used
    // after it.
    std::optional<CriteresRecherche> criteres;
    std::optional<Suivi> suivi;
    std::unique_ptr<FichierDeSortie> fichier;
    const std::optional<std::string> nom = parametres.nom.empty() ? std::nullopt : std::optional(parametres.nom);
    try {
        criteres.emplace(CodeCommune(parametres.commune), parametres.metier, RayonDemande(parametres.rayon), filtres);
        // Everything that can be refused is, before the first request; the
        // report's file first, so that it can never be the suivi about to be made.
        if (!parametres.sortie.empty()) {
            // A suivi that does not exist yet has no content to recognise it by, so the two paths
            // are compared before either file is opened.
            if (!parametres.suivi.empty() && MemeFichier(parametres.sortie, parametres.suivi))
                throw ErreurGenerale("« " + parametres.sortie + " » est un suivi Velmora : l'export ne le remplace pas.",
                                     GenreErreur::DestinationRefusee);
            if (!parametres.suivi.empty()) RefuserFichierDeTravail(parametres.sortie, parametres.suivi);
            fichier = std::make_unique<FichierDeSortie>(parametres.sortie, parametres.suivi);
        }
        if (!parametres.suivi.empty()) {
            // Opening may create the suivi, so it comes after the checks on --sortie: a refused
            // export leaves no new suivi behind.
            suivi.emplace(parametres.suivi);
            suivi->VerifierEcriture();
        }
    } catch (const CommuneAmbigue& ambigue) {
        std::cerr << "Plusieurs communes correspondent à « " << Rogner(parametres.commune)
                  << " » ; précisez le code INSEE ou le code postal :\n";
        for (const Commune* c : ambigue.candidates) std::cerr << "  " << PropositionCommune(*c) << '\n';
        // Status 2, as for a wrong option: the same command with a more precise --commune can
        // succeed.
        return Usage;
    } catch (const ErreurGenerale& e) {
        std::cerr << BlocErreur(e.what());
        return CodeDeLErreur(e);
    }
    // Installed only now: before this point a Ctrl-C simply ends the program. From here the first
    // one sets interruption, which the run reads through options.arret.
    EcouterCtrlC();
    // The file first: what the report says of new and gone offers is what the file now holds.
    IssueTournee issue = Tourner(*criteres, nom, options, suivi ? AccesDirect(*suivi) : AccesSuivi{});
    // The progress line rewrites itself without a line end; this closes it so that the next
    // message starts on its own line.
    if (terminal) std::cerr << '\n';
    // With a result in hand, a suivi error does not stop the command: it is told here, the report
    // still goes out, and the final status becomes Echec.
    if (issue.erreurSuivi && issue.resultat) std::cerr << issue.erreurSuivi->what() << '\n';
    // No result means no report: the reason is printed, then the suivi's own error if there is
    // one. The file named by --sortie stays as it was, since Valider is not reached.
    if (!issue.resultat) {
        std::cerr << BlocErreur(issue.message);
        if (issue.erreurSuivi) std::cerr << issue.erreurSuivi->what() << '\n';
        return issue.aboutissement == Aboutissement::Interrompue ? Interrompu : Echec;
    }
    const ResultatRecherche& resultat = *issue.resultat;
    const bool suiviEnEchec = issue.erreurSuivi.has_value();
    const BilanExecution* pourLeRapport = issue.bilan ? &*issue.bilan : nullptr;
    auto ecrire = [&](const SortieTexte& sortie, bool versUnFichier) {
        EcrireContenu(sortie, resultat, parametres.format, versUnFichier, pourLeRapport, parametres.nouvelles, parametres.toutes);
    };
    auto versLaSortieStandard = [&] {
        SortieParBlocs sortie;
        // std::ref matters: sortie buffers its text, and Vider must flush the very object that was
        // written to, not a copy.
        ecrire(std::ref(sortie), false);
        return sortie.Vider();
    };
    if (resultat.interrompue) {
        // An earlier complete report in the target is worth more than a partial one.
        if (!versLaSortieStandard()) return Echec;
        // The argument is false even if --sortie names a file: the partial report went to standard
        // output, and that decides whether the person has seen it. Done after the writing, so
        // offers that could not be shown stay new.
        if (issue.bilan && FinitLaVisite(parametres.visite, false)) suivi->FinirVisite();
        return Interrompu;
    }
    if (fichier) {
        try {
            // The pieces go to a file apart from the target, and Valider puts it in place once the
            // last one is written; an exception before that ends in exit status 1 with the target
            // unchanged.
            ecrire([&](std::string_view morceau) { fichier->Ecrire(morceau); }, true);
            fichier->Valider();
        } catch (const ErreurGenerale& e) {
            std::cerr << e.what() << '\n';
            return Echec;
        }
        std::cerr << "Export terminé : " << parametres.sortie << '\n';
    } else if (!versLaSortieStandard()) {
        std::cerr << "Impossible d'écrire le rapport sur la sortie standard.\n";
        return Echec;
    }
    // Reached only once the report is fully written: the failures above return first, so the
    // offers it would have shown stay new for the next run.
    if (issue.bilan && FinitLaVisite(parametres.visite, fichier != nullptr)) suivi->FinirVisite();
    // A suivi error outranks the result: the status is 1 even when the report is out and no offer
    // failed.
    return suiviEnEchec ? Echec : CodeDuResultat(resultat);
}

// --vues and --non-vues: whether the offers a run reports stop being new.
void AjouterVisite(CLI::App& commande, Visite& visite, CLI::Option* besoin) {
    // The callbacks run during the parse and write through a reference, so visite must outlive it.
    // With neither flag it keeps its initial value.
    auto* vues = commande.add_flag_callback("--vues", [&visite] { visite = Visite::Oui; },
                                            "Les offres rapportées ne sont plus nouvelles ensuite (par défaut : seulement "
                                            "quand le rapport s'affiche dans un terminal)");
    auto* nonVues = commande.add_flag_callback("--non-vues", [&visite] { visite = Visite::Non; },
                                               "Les offres rapportées restent nouvelles (par défaut quand le rapport va "
                                               "dans un fichier, un tube ou nulle part)");
    // excludes works both ways in CLI11, so one call forbids the pair. besoin is the option the
    // two flags depend on: --suivi for rechercher, --lancer for suivi.
    vues->needs(besoin)->excludes(nonVues);
    nonVues->needs(besoin);
}

void FrancaiserAide(CLI::App& app) {
    // The formatter is a shared object that subcommands added later inherit, so these labels reach
    // their help as well.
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

// Levenshtein distance, for suggesting the command the user meant.
size_t Distance(std::string_view a, std::string_view b) {
    // One row of the table is enough: entry j holds the distance between the part of a read so far
    // and the first j bytes of b. For "ab" and "b" the row goes [0,1], [1,1], [2,1], so the result
    // is 1.
    std::vector<size_t> ligne(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) ligne[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonale = ligne[0];
        ligne[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // ligne[j] still holds the row above; it is saved before being overwritten because the
            // next column needs it as its diagonal.
            size_t dessus = ligne[j];
            // In order: a byte removed from a, one added, one replaced (free when equal). Bytes
            // are compared, so an accented letter in UTF-8 can count for more than one.
            ligne[j] = std::min({ligne[j] + 1, ligne[j - 1] + 1, diagonale + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonale = dessus;
        }
    }
    return ligne[b.size()];
}

// Without an argument, get_subcommands gives the commands met on the command line; null means the
// parse stopped before any was recognised.
const CLI::App* CommandeChoisie(const CLI::App& app) {
    for (const CLI::App* sous : app.get_subcommands())
        if (sous->parsed()) return sous;
    return nullptr;
}

// The first word of a CLI11 message that names an option ("--rayon"), or "".
std::string OptionNommee(const std::string& message) {
    // Runs from the first hyphen to the next space, colon or equals sign: "Could not convert:
    // --depuis = x" gives "--depuis". With no such character it runs to the end.
    const size_t debut = message.find("-");
    if (debut == std::string::npos) return {};
    const size_t fin = message.find_first_of(" :=", debut);
    return message.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
}

// CLI11's parser errors, said in French.
std::string MessageDUsage(const CLI::App& app, const CLI::ParseError& erreur) {
    const std::string message = erreur.what();
    const CLI::App* commande = CommandeChoisie(app);
    // No command was recognised: either nothing is left over and one is asked for, or the first
    // leftover word is taken for a mistyped command.
    if (!commande) {
        std::vector<std::string> noms;
        const CLI::App* proche = nullptr;
        const std::vector<std::string> restes = app.remaining();
        // The {} is an empty filter, which selects all the declared commands rather than those
        // parsed. On equal distances the first declared is kept.
        for (const CLI::App* sous : app.get_subcommands({})) {
            noms.push_back(sous->get_name());
            if (!restes.empty() && (!proche || Distance(restes[0], sous->get_name()) < Distance(restes[0], proche->get_name())))
                proche = sous;
        }
        const std::string commandes = Joindre(noms, ", ");
        if (restes.empty()) return "Une commande est nécessaire : " + commandes + ".";
        std::string texte = "Commande inconnue : « " + restes[0] + " ».";
        // Up to three edits count as a typing slip: "chercher" is 2 away from "rechercher", close
        // enough. A word further from every command gets the list alone.
        if (proche && Distance(restes[0], proche->get_name()) <= 3)
            texte += " Vouliez-vous dire « " + proche->get_name() + " » ?";
        return texte + "\nCommandes : " + commandes + ".";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&erreur)) {
        std::vector<std::string> manquantes;
        // CLI11 reports one missing option at a time, so they are gathered here: the required ones
        // that received no value.
        for (const CLI::Option* option : commande->get_options())
            if (option->get_required() && option->count() == 0) manquantes.push_back(option->get_name());
        if (manquantes.size() == 1) return "Option obligatoire manquante : " + manquantes[0] + ".";
        if (!manquantes.empty()) return "Options obligatoires manquantes : " + Joindre(manquantes, ", ") + ".";
        return "Argument obligatoire manquant.";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&erreur)) {
        // The refused value is what follows " = ": "Could not convert: --depuis = abc" gives
        // "abc", and a message without that separator gives empty quotes.
        const size_t egal = message.find(" = ");
        const std::string valeur = egal == std::string::npos ? std::string() : message.substr(egal + 3);
        return "Valeur invalide pour " + OptionNommee(message) + " : « " + valeur + " ».";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&erreur))
        return "L'option " + OptionNommee(message) + " attend une valeur.";
    if (dynamic_cast<const CLI::ExtrasError*>(&erreur))
        return "Argument inattendu : " + Joindre(commande->remaining(), " ") + ".";
    if (dynamic_cast<const CLI::ValidationError*>(&erreur)) return message;
    return "Utilisation incorrecte (" + message + ").";
}

// The help of the deepest command the user reached, for usage errors.
std::string AideDe(const CLI::App& app) {
    // Looks among the commands directly under app; with none parsed, the general help is the
    // answer. Serves both --help and usage errors.
    for (const CLI::App* sous : app.get_subcommands())
        if (sous->parsed()) return sous->help();
    return app.help();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The report's bytes leave unchanged (its own CR LF, no text-mode CR added);
    // a console shows them as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    CLI::App app{"Velmora : offres d'emploi du site candidat de France Travail, en texte.", "velmora-cli"};
    FrancaiserAide(app);
    app.set_help_flag("-h,--help", "Affiche cette aide");
    app.set_version_flag("--version", "velmora-cli " VELMORA_VERSION, "Affiche la version");
    // Exactly one command per run, or the parse fails. The if chain that picks the command further
    // down relies on it.
    app.require_subcommand(1);
    app.allow_windows_style_options(false);  // "/home/…" is a path, not an option

    // Bound to the positional argument of four commands, which works because a run has only one of
    // them. The options hold references to this variable and those below, so they must live until
    // the parse is over.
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

    std::string numeroOffre;
    std::string siteOffre(SiteBase);
    auto* offre = app.add_subcommand("offre", "Une offre par son numéro, telle que la recherche la rapporte");
    offre->add_option("NUMERO", numeroOffre, "Numéro de l'offre")->required();
    offre->add_option("--site", siteOffre, "Adresse de base du site");

    ParametresRecherche recherche;
    auto* rechercher = app.add_subcommand("rechercher", "Recherche complète sur le site : le rapport des offres");
    rechercher->add_option("--commune", recherche.commune, "Code INSEE, code postal ou nom de la commune")->required();
    rechercher->add_option("--metier", recherche.metier, "Métier ou mot-clé")->required();
    rechercher->add_option("--rayon", recherche.rayon, "Rayon de recherche en km (0 à 100)")->required()->type_name("ENTIER");
    rechercher->add_option("--site", recherche.site, "Adresse de base du site");
    rechercher->add_option("--sortie", recherche.sortie, "Écrit le rapport dans ce fichier (UTF-8 avec BOM)");
    rechercher->add_option("--contrat", recherche.filtres.typesContrat,
                           "Types de contrat, séparés par des virgules : " + ValeursPermises(TypesDeContrat()))
        ->delimiter(',')
        ->type_name("TYPES");
    rechercher->add_option("--depuis", recherche.filtres.publieesDepuis,
                           "Offres publiées depuis au plus N jours : " + ListeDesAges())
        ->type_name("JOURS");
    rechercher->add_option("--tri", recherche.tri, "Ordre des offres : pertinence (par défaut) ou date")
        ->type_name("ORDRE");
    rechercher->add_option("--domaine", recherche.filtres.domaine,
                           "Domaine professionnel : " + ValeursPermises(Domaines()))
        ->type_name("CODE");
    rechercher->add_option("--format", recherche.format,
                           "Forme du résultat : texte (le rapport, par défaut), csv (tableur) ou json")
        ->type_name("FORMAT");
    rechercher->add_flag("--offres-france-travail", recherche.filtres.offresFranceTravailUniquement,
                         "Seulement les offres de France Travail, sans celles des partenaires");
    // The pointer is kept because the options that depend on a suivi name it in needs: --nom
    // without --suivi is a usage error.
    auto* optionSuivi = rechercher->add_option(
        "--suivi", recherche.suivi, "Enregistre la recherche dans ce suivi (.velmora, créé s'il n'existe pas)")
        ->type_name("FICHIER");
    rechercher->add_option("--nom", recherche.nom, "Enregistre ou met à jour la recherche sous ce nom dans le suivi")
        ->needs(optionSuivi);
    rechercher->add_flag("--toutes", recherche.toutes, "Avec les offres que vos exclusions masquent")->needs(optionSuivi);
    rechercher->add_flag("--nouvelles", recherche.nouvelles, "Seulement les offres nouvelles depuis la dernière recherche")
        ->needs(optionSuivi);
    AjouterVisite(*rechercher, recherche.visite, optionSuivi);

    ParametresSuivi suivi;
    std::string statutDemande;
    auto* commandeSuivi = app.add_subcommand(
        "suivi", "Les recherches enregistrées d'un suivi ; --lancer les lance, --offres liste ses offres");
    commandeSuivi->add_option("FICHIER", suivi.fichier, "Le suivi (.velmora)")->required();
    // Kept for needs and excludes: --nom and the visit flags require --lancer, while --offres
    // forbids it.
    auto* lancer = commandeSuivi->add_flag("--lancer", suivi.lancer, "Lance les recherches enregistrées, l'une après l'autre");
    commandeSuivi->add_option("--nom", suivi.noms, "Seulement cette recherche (plusieurs possibles)")->needs(lancer);
    commandeSuivi->add_option("--site", suivi.site, "Adresse de base du site");
    auto* offres = commandeSuivi->add_flag("--offres", suivi.offres, "Les offres du suivi, des plus récentes aux plus anciennes")
                       ->excludes(lancer);
    commandeSuivi->add_option("--statut", statutDemande, "Seulement les offres de ce statut : " + ListeDesStatuts())
        ->needs(offres)
        ->type_name("STATUT");
    commandeSuivi->add_flag("--nouvelles", suivi.nouvelles, "Seulement les offres nouvelles")->needs(offres);
    commandeSuivi->add_flag("--toutes", suivi.toutes, "Avec les offres que vos exclusions masquent");
    commandeSuivi->add_option("--texte", suivi.texte, "Mots cherchés dans l'intitulé, l'entreprise, le lieu et le texte")
        ->needs(offres)
        ->type_name("MOTS");
    commandeSuivi->add_option("--format", suivi.format, "Forme du résultat : texte (par défaut), csv ou json")
        ->type_name("FORMAT");
    AjouterVisite(*commandeSuivi, suivi.visite, lancer);

    std::string fichierMarquer, numeroMarquer, statutMarquer;
    std::optional<std::string> noteMarquer;
    auto* marquer = app.add_subcommand("marquer", "Donne un statut à une offre du suivi : " + ListeDesStatuts());
    marquer->add_option("FICHIER", fichierMarquer, "Le suivi (.velmora)")->required();
    marquer->add_option("NUMERO", numeroMarquer, "Numéro de l'offre")->required();
    marquer->add_option("STATUT", statutMarquer, ListeDesStatuts())->required();
    marquer->add_option("--note", noteMarquer, "Note sur l'offre, pour vous seul (remplace la précédente ; jamais imprimée)")->type_name("TEXTE");
    SaisieCandidature saisieCandidature;
    AjouterOptionsCandidature(*marquer, saisieCandidature);
    ChangementCandidature changementCandidature;

    // Built before the parse, and before the loop below so that any command it adds to app gets
    // the same help flag and group. Verifier, then Executer, are called on it later.
    CommandesCandidatures candidatures(app);

    std::string fichierExclusions;
    std::vector<std::string> employeursExclus, motsExclus, exclusionsRetirees;
    auto* exclusions = app.add_subcommand("exclusions", "Les employeurs et les mots dont vous ne voulez plus voir les offres");
    exclusions->add_option("FICHIER", fichierExclusions, "Le suivi (.velmora)")->required();
    exclusions->add_option("--employeur", employeursExclus, "Masque les offres de cet employeur (plusieurs possibles)")->type_name("TEXTE");
    exclusions->add_option("--mot", motsExclus, "Masque les offres contenant ce mot ou ces mots (plusieurs possibles)")->type_name("TEXTE");
    exclusions->add_option("--retirer", exclusionsRetirees, "Retire cette exclusion (plusieurs possibles)")->type_name("TEXTE");

    std::string fichierReparer, sortieReparer;
    auto* reparer = app.add_subcommand("reparer", "Écrit un nouveau suivi avec ce qu'un suivi endommagé laisse encore lire");
    reparer->add_option("FICHIER", fichierReparer, "Le suivi endommagé (.velmora), qui n'est pas modifié")->required();
    reparer->add_option("--sortie", sortieReparer, "Le nouveau suivi (un fichier qui n'existe pas encore)")->required();

    // A command added after this loop would not be listed under this heading.
    for (CLI::App* sous : app.get_subcommands({})) {
        sous->set_help_flag("-h,--help", "Affiche cette aide");
        sous->group("Commandes");
    }

    Filtres filtres;
    try {
        app.parse(argc, argv);
        // The checks run in the same try as the parse: their ValidationError is a ParseError, so a
        // refused value gets the message, the help and status 2 before any search starts or suivi
        // is opened.
        if (rechercher->parsed()) filtres = FiltresDemandes(recherche);
        if (commandeSuivi->parsed()) {
            VerifierFormat(suivi.format);
            if (!statutDemande.empty()) suivi.statut = StatutDemande(statutDemande);
        }
        if (marquer->parsed()) {
            // The returned value is dropped; what counts is that an unknown name stops here, which
            // is what makes *StatutNomme(statutMarquer) valid below.
            StatutDemande(statutMarquer);
            if (noteMarquer && !EstUTF8Valide(*noteMarquer))
                throw CLI::ValidationError("La note n'est pas du texte UTF-8 valide : rien n'a été changé.");
            changementCandidature = ChangementDemande(saisieCandidature);
        }
        candidatures.Verifier();
    } catch (const CLI::CallForHelp&) {
        // CLI11 throws help and version requests as kinds of ParseError, so their handlers must
        // stand before the general one, or asking for help would exit with 2.
        std::cout << AideDe(app);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "velmora-cli " VELMORA_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << MessageDUsage(app, e) << "\n\n" << AideDe(app);
        return 2;
    }

    try {
        if (identifiants->parsed()) {
            for (const auto& id : ExtraireIdentifiants(LireFichierUTF8(fichier))) Ecrire(id + "\n");
        } else if (suivante->parsed()) {
            std::string adresse = TrouverUrlPageSuivante(LireFichierUTF8(fichier), site);
            // Having no next page is not an error: nothing is printed and the status is 0, so a
            // script has to test for empty output.
            if (!adresse.empty()) Ecrire(adresse + "\n");
        } else if (texte->parsed()) {
            Ecrire(ExtrairePartieUtileDetail(LireFichierUTF8(fichier), identifiant));
            Ecrire(CRLF);
        } else if (texteJson->parsed()) {
            auto texteOffre = TexteDescriptifOffre(LireFichierUTF8(fichier));
            if (!texteOffre) throw ErreurGenerale("Description JSON invalide ou sans \"numeroOffre\" : " + fichier, GenreErreur::Fichier);
            Ecrire(*texteOffre);
            Ecrire(CRLF);
        } else if (communes->parsed()) {
            auto trouvees = RepertoireCommunes::Integre().Chercher(texteCommune, 50);
            if (trouvees.empty()) throw ErreurGenerale("Aucune commune ne correspond à « " + Rogner(texteCommune) + " ».", GenreErreur::Saisie, ChampErreur::Commune);
            for (const Commune* c : trouvees) Ecrire(PropositionCommune(*c) + "\n");
        } else if (offre->parsed()) {
            // Neither arret nor a progress callback is set: for one offer, a Ctrl-C just ends the
            // program.
            OptionsRecherche options;
            options.siteBase = siteOffre;
            ResultatRecherche resultat = LireOffre(numeroOffre, options);
            if (!EcrireSortieStandard(resultat.rapport)) return Echec;
            // The report goes out even when the offer failed; the status is then 1, not the 3 of a
            // partial search, as the one offer asked for is what failed.
            return resultat.offresEchouees > 0 ? Echec : Complet;
        } else if (rechercher->parsed()) {
            int statut = Rechercher(recherche, filtres);
            std::cout.flush();
            return statut;
        } else if (commandeSuivi->parsed()) {
            return CommandeSuivi(suivi);
        } else if (marquer->parsed()) {
            return CommandeMarquer(fichierMarquer, numeroMarquer, *StatutNomme(statutMarquer), noteMarquer, changementCandidature);
        } else if (const std::optional<int> code = candidatures.Executer()) {
            // Executer runs for a command not matched above and gives a code when it handled it;
            // no value lets the chain go on to reparer and exclusions.
            return *code;
        } else if (reparer->parsed()) {
            return CommandeReparer(fichierReparer, sortieReparer);
        } else if (exclusions->parsed()) {
            return CommandeExclusions(fichierExclusions, employeursExclus, motsExclus, exclusionsRetirees);
        }
    } catch (const ErreurGenerale& e) {
        // Flushed first, so that what was already printed comes before the message when both
        // streams go to the same place.
        std::cout.flush();
        std::cerr << e.what() << '\n';
        // What the person typed is refused (exit 2, as for a bad option); anything else failed.
        return CodeDeLErreur(e);
    }
    // The flush has to come before the test: it is what makes a full disk or a closed pipe show in
    // the state of std::cout, and so turns the status into 1. The branches that return their own
    // status do not get here.
    std::cout.flush();
    return std::cout ? 0 : 1;
}
