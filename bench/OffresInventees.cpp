/*
 * Builds a suivi full of invented job offers so that benchmarks can run on realistic volumes. A
 * Redacteur first makes its vocabulary, Execution draws on it to fill one finished run, and
 * FaireSuivi records such runs one after another in a new file. The random generator has a fixed
 * seed and is shared by the whole chain, so the texts depend on the order of the calls.
 */
#include "OffresInventees.h"

#include <filesystem>

#include "Suivi.h"

using namespace velmora;

Redacteur::Redacteur() {
    static const char* syllabes[] = {"ma", "ge", "ti", "on", "re", "pla", "ver", "ssi", "eur", "té", "ment", "con",
                                     "dé", "ra", "lo", "ca", "pro", "duc", "in", "for", "mé", "ti", "er", "vil"};
    for (int i = 0; i < 4000; ++i) {
        std::string mot;
        // i % 3 gives words of 2, 3 or 4 syllables: i = 5 gives 4.
        for (int s = 0; s < 2 + i % 3; ++s) mot += syllabes[alea_() % std::size(syllabes)];
        mots_.push_back(mot);
    }
}

std::string Redacteur::Texte(size_t taille) {
    std::string texte = "Offre n° ";
    // Low ranks come up most: the mean is about 249 among 4,000 words, and the rare draw past the
    // end is clamped to the last word.
    std::geometric_distribution<size_t> rang(0.004);
    while (texte.size() < taille) {
        texte += mots_[std::min(rang(alea_), mots_.size() - 1)];
        texte += alea_() % 12 == 0 ? ".\r\n" : " ";
    }
    return texte;
}

ResultatRecherche Execution(Redacteur& redacteur, size_t premiere, size_t nombre, size_t taille) {
    ResultatRecherche resultat{.criteres = CriteresRecherche("86194", "Développeur", 20)};
    resultat.debut = std::chrono::system_clock::now();
    for (size_t i = premiere; i < premiere + nombre; ++i) {
        Offre o;
        o.identifiant = "S" + std::to_string(100000 + i);
        o.adresse = "https://candidat.francetravail.fr/offres/recherche/detail/" + o.identifiant;
        // Mot wraps at 4,000 words, so offers i and i + 4000 share title and employer; their
        // number and text still differ.
        o.intitule = redacteur.Mot(i) + " " + redacteur.Mot(i * 7) + " (H/F)";
        o.entreprise = "ENTREPRISE " + redacteur.Mot(i * 13);
        o.lieu = "86 - POITIERS";
        o.contrat = "CDI";
        o.tempsDeTravail = "Temps plein";
        o.salaire = "Mensuel de 2000,00 Euros à 2400,00 Euros sur 12 mois";
        o.publiee = "Publié aujourd'hui";
        o.actualisee = "16 décembre 2026";
        o.experience = "Débutant accepté";
        o.texte = redacteur.Texte(taille);
        resultat.offres.push_back(std::move(o));
    }
    resultat.offresTrouvees = resultat.offres.size();
    return resultat;
}

void FaireSuivi(const std::string& chemin, size_t nombre, size_t taille) {
    std::filesystem::remove(chemin);
    Redacteur redacteur;
    Suivi suivi(chemin);
    // 2,500 offers make runs of 1,000, 1,000 and 500.
    for (size_t premiere = 0; premiere < nombre; premiere += 1000)
        suivi.EnregistrerExecution(Execution(redacteur, premiere, std::min<size_t>(1000, nombre - premiere), taille), "Dev");
}
