/*
 * Runs the command-line actions on a tracking file: listing or running its saved searches, listing
 * its offers, changing its exclusions and repairing a damaged one. CommandeSuivi opens the file
 * and hands it to one of three helpers; a run goes from the chosen searches through LancerTournee
 * to a report in text, CSV or JSON. Results go to standard output while progress and errors go to
 * standard error, so redirecting the output yields only the report. What the commands return are
 * the CodeDeSortie values, with input mistakes turned into Usage and other errors left to the
 * caller.
 */
#include "CommandesSuivi.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "Exports.h"
#include "ReparationSuivi.h"
#include "Texte.h"
#include "Tournee.h"

#ifdef _WIN32
#include <io.h>
// Windows spells these two with a leading underscore; the aliases let the same terminal test
// compile on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace velmora;

namespace {

// "Dernière recherche : 2026-12-16 09:30, complète ; 42 offre(s), 3 nouvelle(s), 1 disparue(s)"
std::string LigneDerniereExecution(const ExecutionSuivie& e) {
    std::string ligne = "Dernière recherche : " + e.debut + ", " + std::string(NomDeLAboutissement(e.aboutissement));
    // A failed run shows its message in place of the counts; every other outcome, an interrupted
    // one included, shows the counts.
    if (e.aboutissement == Aboutissement::Echouee) return ligne + " (" + e.message + ")";
    return ligne + " ; " + std::to_string(e.offresTrouvees) + " offre(s), " + std::to_string(e.nouvelles) +
           " nouvelle(s), " + std::to_string(e.disparues) + " disparue(s)";
}

int ListerRecherches(Suivi& suivi) {
    const std::vector<RechercheSuivie> recherches = suivi.Recherches();
    std::string texte;
    if (recherches.empty()) texte = "Aucune recherche enregistrée dans ce suivi.\n";
    for (const RechercheSuivie& r : recherches) {
        texte += r.nom + "\n  " + r.criteres.Resume() + "\n  ";
        texte += r.derniere ? LigneDerniereExecution(*r.derniere) : std::string("Jamais lancée");
        texte += "\n";
    }
    return EcrireSortieStandard(texte) ? Complet : Echec;
}

// The searches named on the command line, in their order, or all of them.
std::vector<RechercheSuivie> RecherchesALancer(Suivi& suivi, const std::vector<std::string>& noms) {
    // The result follows the order of the names given, not that of the file, and a name given
    // twice is returned twice. One unknown name throws, so a run never starts with only part of
    // what was asked.
    std::vector<RechercheSuivie> toutes = suivi.Recherches();
    if (noms.empty()) return toutes;
    std::vector<RechercheSuivie> choisies;
    for (const std::string& nom : noms) {
        auto it = std::find_if(toutes.begin(), toutes.end(), [&](const RechercheSuivie& r) { return r.nom == Rogner(nom); });
        if (it == toutes.end())
            throw ErreurGenerale("Le suivi « " + suivi.Chemin() + " » n'a pas de recherche nommée « " + Rogner(nom) + " ».", GenreErreur::Saisie);
        choisies.push_back(*it);
    }
    return choisies;
}

// The report's line for one search of the round.
std::string LigneDeLaRecherche(const BilanTournee::Recherche& r) {
    const std::string prefixe = "Recherche « " + r.nom + " »";
    const std::string aboutissement(NomDeLAboutissement(r.aboutissement));
    // A search whose result was not recorded has no counts to show, so its message takes their
    // place. Otherwise the outcome appears in brackets only when it is not complete.
    if (!r.enregistree) return prefixe + " : " + aboutissement + " : " + r.message;
    return prefixe + (r.aboutissement == Aboutissement::Complete ? "" : " (" + aboutissement + ")") + " : " +
           LigneDuSuivi(r.nouvelles, r.disparues);
}

// The order of the tests matters: an interrupted search gives Interrompu even if it was not
// recorded, and only a recorded one can come down to OffresEnEchec or Complet.
CodeDeSortie CodeDeLaRecherche(const BilanTournee::Recherche& r) {
    if (r.aboutissement == Aboutissement::Interrompue) return Interrompu;
    if (!r.enregistree) return Echec;
    return r.offresEchouees > 0 || r.pageEnEchec ? OffresEnEchec : Complet;
}

// What a round of the saved searches found, offer by offer: the offers new for the person.
void EcrireTournee(const SortieTexte& sortie, const BilanTournee& tournee, std::chrono::system_clock::time_point debut,
                   const std::string& format) {
    const std::vector<Offre>& offres = tournee.nouvelles;
    if (format == "texte") {
        std::string texte = std::to_string(offres.size()) + " nouvelle(s) offre(s) dans " +
                            std::to_string(tournee.recherches.size()) + " recherche(s).\r\n";
        for (const BilanTournee::Recherche& r : tournee.recherches) texte += LigneDeLaRecherche(r) + "\r\n";
        if (tournee.nouvellesMasquees > 0) texte += LigneDesMasquees(tournee.nouvellesMasquees) + "\r\n";
        sortie(texte + "\r\n");
        for (size_t i = 0; i < offres.size(); ++i) sortie(RedigerBlocOffre(i + 1, offres.size(), offres[i]));
        return;
    }
    if (format == "csv") {
        // The CSV exporter takes a whole search result, so one is built holding just the new
        // offers. Their tracking data travels beside it, matched by position.
        ResultatRecherche resultat;
        resultat.debut = debut;
        resultat.offres = offres;
        resultat.offresTrouvees = offres.size();
        return Exporter(FormatExport::CSV, resultat, &tournee.suivisDesNouvelles, sortie);
    }
    // The ordered variant of the JSON type keeps the keys in the order written here, where the
    // plain one would sort them by name.
    nlohmann::ordered_json recherches = nlohmann::ordered_json::array();
    for (const BilanTournee::Recherche& r : tournee.recherches)
        recherches.push_back({{"nom", r.nom},
                              {"aboutissement", NomDeLAboutissement(r.aboutissement)},
                              {"offresTrouvees", r.offresTrouvees},
                              {"nouvelles", r.nouvelles},
                              {"disparues", r.disparues},
                              {"message", r.message}});
    const nlohmann::ordered_json entete = {{"date", DateLocale(debut)},
                                           {"recherches", recherches},
                                           {"offresNouvelles", offres.size()},
                                           {"offresMasquees", tournee.nouvellesMasquees}};
    // The header is complete before the stream opens; offers are then added one by one.
    // suivisDesNouvelles runs parallel to the offers, and at() throws rather than reads past its
    // end if the two ever differ in length.
    ExportEnFlux flux(sortie, entete, debut);
    for (size_t i = 0; i < offres.size(); ++i) flux.Ajouter(offres[i], &tournee.suivisDesNouvelles.at(i));
    flux.Terminer();
}

// Settles which searches to run before anything else, so a wrong name or an empty file ends with
// Usage before Ctrl-C is hooked or the round begins. Then it runs the round, works out the exit
// code, writes the report and, last, may close the visit.
int LancerRecherches(Suivi& suivi, const ParametresSuivi& parametres) {
    std::vector<RechercheSuivie> recherches;
    try {
        recherches = RecherchesALancer(suivi, parametres.noms);
    } catch (const ErreurGenerale& e) {
        std::cerr << e.what() << '\n';
        return Usage;
    }
    // Reached only when no name was given: with names, the list holds one search for each or an
    // exception was thrown.
    if (recherches.empty()) {
        std::cerr << "Aucune recherche enregistrée dans ce suivi : enregistrez-en une avec "
                     "« velmora-cli rechercher … --suivi " << parametres.fichier << " --nom NOM ».\n";
        return Usage;
    }
    // It is standard error that is tested, since progress is drawn there; it still shows when the
    // report itself is redirected to a file.
    const bool terminal = isatty(fileno(stderr));
    EcouterCtrlC();
    OptionsRecherche options;
    options.siteBase = parametres.site;
    // The flag the Ctrl-C handler sets, shared by address so that the round can see it change
    // while it runs.
    options.arret = &interruption;
    if (terminal) options.crochet = AfficherProgression;
    const auto debut = std::chrono::system_clock::now();
    // The callback receives a position counted from zero, hence k + 1: the first of three searches
    // shows "(1 sur 3)".
    const BilanTournee tournee = LancerTournee(recherches, options, AccesDirect(suivi), parametres.toutes, [&](size_t k) {
        if (terminal)
            std::fprintf(stderr, "\rRecherche « %s » (%zu sur %zu)\033[K\n", recherches[k].nom.c_str(), k + 1, recherches.size());
    });
    if (terminal) std::cerr << '\n';
    CodeDeSortie code = Complet;
    for (const BilanTournee::Recherche& r : tournee.recherches) {
        // Keeps the gravest code met so far: OffresEnEchec followed by Complet stays
        // OffresEnEchec, and Interrompu outranks Echec.
        code = LePire(code, CodeDeLaRecherche(r));
        // Also where a scheduled task keeps it: standard error, whatever the format (a CSV has no room for it).
        if (!r.enregistree) std::cerr << LigneDeLaRecherche(r) << '\n';
    }
    SortieParBlocs sortie;
    // Passed by reference because the object holds the buffer and the success flag; with a copy,
    // Vider below would flush an empty buffer and miss a failed write.
    EcrireTournee(std::ref(sortie), tournee, debut, parametres.format);
    // Must come before the visit is closed: if the report could not be written, nobody saw the
    // offers and they have to stay new.
    if (!sortie.Vider()) return Echec;
    if (FinitLaVisite(parametres.visite, false)) suivi.FinirVisite();  // what a person saw is no longer new next time
    return code;
}

// One offer as `suivi --offres` lists it in text.
std::string TexteDeLOffre(const OffreSuivie& o) {
    // The identifier always opens the title and empty fields are skipped, so no separator is left
    // dangling.
    std::vector<std::string> titre = {o.offre.identifiant};
    for (const std::string* champ : {&o.offre.intitule, &o.offre.entreprise, &o.offre.lieu})
        if (!champ->empty()) titre.push_back(*champ);
    std::vector<std::string> etat = {std::string(LibelleDuStatut(o.suivi.statut)), "vue le " + o.suivi.vueLe};
    if (o.suivi.nouvelle) etat.push_back("nouvelle");
    if (!o.suivi.disparueLe.empty()) etat.push_back("disparue le " + o.suivi.disparueLe);
    if (!o.suivi.doublonDe.empty()) etat.push_back("doublon probable de " + o.suivi.doublonDe);
    std::string texte = Joindre(titre, " — ") + "\r\n  " + Joindre(etat, " \u00b7 ") + "\r\n  " + o.offre.adresse + "\r\n";
    if (!o.suivi.note.empty()) texte += "  Note : " + o.suivi.note + "\r\n";
    return texte + "\r\n";
}

// The offers written as they are read, one at a time: memory stays flat
// whatever their number. Text and JSON say the number first, counted before.
int ListerOffres(Suivi& suivi, const ParametresSuivi& parametres) {
    FiltreSuivi filtre;
    filtre.statut = parametres.statut;
    filtre.nouvelles = parametres.nouvelles;
    filtre.texte = parametres.texte;
    // The full text is requested for JSON only; the other formats do without it.
    filtre.avecTexte = parametres.format == "json";
    filtre.masquees = parametres.toutes ? VueMasquees::Toutes : VueMasquees::Sans;
    // CSV has no place for a total, so the counting query is skipped and zero is passed on.
    const size_t nombre = parametres.format != "csv" ? suivi.CompterOffres(filtre) : 0;
    SortieParBlocs sortie;
    if (parametres.format == "texte") {
        // With --nouvelles the count says what it counts: the offers new for the person.
        sortie(std::to_string(nombre) + (parametres.nouvelles ? " nouvelle(s) offre(s) dans le suivi.\r\n\r\n"
                                                              : " offre(s) dans le suivi.\r\n\r\n"));
        suivi.ParcourirOffres(filtre, [&](OffreSuivie& o) { sortie(TexteDeLOffre(o)); });
    } else {
        // One streaming writer serves both remaining formats: the first argument is true for JSON
        // and false for CSV.
        ExportEnFlux flux(parametres.format == "json", std::ref(sortie), std::chrono::system_clock::now(), nombre);
        suivi.ParcourirOffres(filtre, [&](OffreSuivie& o) { flux.Ajouter(o.offre, &o.suivi); });
        flux.Terminer();
    }
    return sortie.Vider() ? Complet : Echec;
}

}  // namespace

int CommandeSuivi(const ParametresSuivi& parametres) {
    // Opened without permission to create, so a mistyped path does not leave a new, empty suivi
    // behind. When both options are set, a run takes precedence over the list of offers.
    Suivi suivi(parametres.fichier, SansCreer());
    if (parametres.lancer) return LancerRecherches(suivi, parametres);
    if (parametres.offres) {
        try {
            return ListerOffres(suivi, parametres);
        } catch (const ErreurGenerale& e) {
            // Only an input error becomes Usage here; the others go on up to the caller with their
            // kind intact.
            if (e.Genre() != GenreErreur::Saisie) throw;
            std::cerr << e.what() << '\n';  // words that search nothing
            return Usage;
        }
    }
    return ListerRecherches(suivi);
}

int CommandeExclusions(const std::string& fichier, const std::vector<std::string>& employeurs,
                       const std::vector<std::string>& mots, const std::vector<std::string>& retirees) {
    const bool change = !employeurs.empty() || !mots.empty() || !retirees.empty();
    // Write access is asked for only when something is to be added or removed; a plain listing
    // opens the file as the other commands do. Neither way creates it.
    Suivi suivi(fichier, change ? PourEcrire() : SansCreer());
    try {
        std::vector<Exclusion> ajoutees;
        for (const std::string& e : employeurs) ajoutees.push_back({GenreExclusion::Employeur, e});
        for (const std::string& m : mots) ajoutees.push_back({GenreExclusion::Mot, m});
        suivi.ChangerExclusions(ajoutees, retirees);  // one transaction: all of them, or none
    } catch (const ErreurGenerale& e) {
        if (e.Genre() != GenreErreur::Saisie) throw;
        std::cerr << e.what() << '\n';
        return Usage;
    }
    std::string texte;
    // Read back from the file after the change, so the list shows what is now stored rather than
    // what was typed.
    for (const Exclusion& e : suivi.Exclusions()) texte += std::string(NomDuGenre(e.genre)) + " : " + e.valeur + "\n";
    return EcrireSortieStandard(texte.empty() ? "Aucune exclusion dans ce suivi.\n" : texte) ? Complet : Echec;
}

int CommandeReparer(const std::string& fichier, const std::string& sortie) {
    // A large file on a terminal: how long it may take, said first, then where it stands, table by table.
    std::error_code erreur;
    const uintmax_t taille = std::filesystem::file_size(CheminUTF8(fichier), erreur);
    // The size means something only if the call succeeded, so the error is tested first. Progress
    // needs a file of at least 64 MiB (67,108,864 bytes) and a terminal on standard error;
    // otherwise the callback stays empty.
    const bool suivre = !erreur && taille >= (uintmax_t{64} << 20) && isatty(fileno(stderr));
    ProgressionReparation progression;
    if (suivre) {
        // Adding 59 seconds before the whole division rounds up to the next minute. A reading
        // limit of 30 s gives 330 s, then 389 s, shown as 6 minutes.
        const auto minutes = (DureeMaximaleDeLecture(taille) * 11 + std::chrono::seconds(59)) / std::chrono::minutes(1);
        std::cerr << "Le suivi fait " << TailleAffichee(static_cast<int64_t>(taille)) << " : sa réparation prend quelques minutes ("
                  << minutes << " min au plus, même très endommagé).\n";
        progression = [](const std::string& table, long lues, std::optional<long> attendues) {
            // The carriage return and the erase code redraw a single line, so a shorter text
            // leaves no remains of a longer one. The total is added only when it is known.
            std::fprintf(stderr, "\rRéparation : %s, %ld%s ligne(s) lue(s)\033[K", table.c_str(), lues,
                         attendues ? (" sur " + std::to_string(*attendues)).c_str() : "");
            std::fflush(stderr);
        };
    }
    const RapportReparation rapport = ReparerSuivi(fichier, sortie, progression);
    // Wipes the last progress line so that the report starts on a clean one.
    if (suivre) std::cerr << "\r\033[K";
    std::string texte = "Suivi réparé : " + sortie + (rapport.RienPerdu() ? " (rien n'a été perdu)" : "") + "\n";
    for (const std::string& ligne : rapport.Lignes()) texte += "  " + ligne + "\n";
    return EcrireSortieStandard(texte) ? Complet : Echec;
}
