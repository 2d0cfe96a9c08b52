// A round of saved searches, as the command line's report, "Tout lancer" and
// the watch all read it: each offer counted once in the round, new-for-the-
// person and first-seen-in-this-round kept apart, hidden offers apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tournee.h"

using namespace velmora;

namespace {

struct OffreDuRun {
    std::string numero;
    bool nouvelle;  // new for the person
    bool premiere;  // first seen by this run
    bool masquee;
};

IssueTournee RunEnregistre(const std::vector<OffreDuRun>& offres, size_t disparues = 0) {
    IssueTournee issue;
    issue.resultat.emplace();
    issue.enregistree = true;
    BilanExecution bilan;
    for (const OffreDuRun& o : offres) {
        Offre offre;
        offre.identifiant = o.numero;
        offre.intitule = "Poste " + o.numero;
        issue.resultat->offres.push_back(offre);
        SuiviOffre suivi;
        suivi.nouvelle = o.nouvelle;
        bilan.suivis.push_back(suivi);
        bilan.premieres.push_back(o.premiere);
        bilan.masquees.push_back(o.masquee);
        bilan.nouvelles += o.premiere;
    }
    bilan.disparues = disparues;
    issue.resultat->offresTrouvees = offres.size();
    issue.bilan = bilan;
    return issue;
}

std::vector<std::string> Numeros(const std::vector<Offre>& offres) {
    std::vector<std::string> numeros;
    for (const Offre& o : offres) numeros.push_back(o.identifiant);
    return numeros;
}

TEST(BilanTournee, ChaqueOffreUneFoisLesDeuxSensDuNouveauSepares) {
    // A: new since the visit, first seen now. B: new since the visit, seen by
    // an earlier round. C: listed by both searches, first seen now. H: hidden.
    const IssueTournee dev = RunEnregistre({{"A", true, true, false}, {"B", true, false, false}, {"C", true, true, false},
                                            {"H", true, true, true}}, 1);
    const IssueTournee web = RunEnregistre({{"C", true, false, false}, {"D", false, false, false}});
    IssueTournee echec;
    echec.message = "Le site ne répond pas.";
    echec.aboutissement = Aboutissement::Echouee;

    for (bool avecMasquees : {false, true}) {
        BilanTournee bilan(avecMasquees);
        bilan.Ajouter("Dev", dev);
        bilan.Ajouter("Web", web);
        bilan.Ajouter("Hors ligne", echec);
        const std::vector<std::string> nouvelles =
            avecMasquees ? std::vector<std::string>{"A", "B", "C", "H"} : std::vector<std::string>{"A", "B", "C"};
        const std::vector<std::string> premieres =
            avecMasquees ? std::vector<std::string>{"A", "C", "H"} : std::vector<std::string>{"A", "C"};
        EXPECT_EQ(Numeros(bilan.nouvelles), nouvelles);
        EXPECT_EQ(bilan.suivisDesNouvelles.size(), bilan.nouvelles.size());
        EXPECT_EQ(bilan.nouvellesMasquees, avecMasquees ? 0u : 1u);
        EXPECT_EQ(Numeros(bilan.premieres), premieres);

        ASSERT_EQ(bilan.recherches.size(), 3u);
        EXPECT_EQ(bilan.recherches[0].premieres, premieres.size());
        EXPECT_EQ(bilan.recherches[0].nouvelles, 3u);  // the run's own count, as the suivi recorded it
        EXPECT_EQ(bilan.recherches[0].disparues, 1u);
        EXPECT_EQ(bilan.recherches[1].premieres, 0u);  // C was first seen by "Dev" in this round
        EXPECT_TRUE(bilan.recherches[1].enregistree);
        EXPECT_FALSE(bilan.recherches[2].enregistree);
        EXPECT_EQ(bilan.recherches[2].message, "Le site ne répond pas.");
    }
}

// A run read but not recorded (the suivi refused it) is no find of the round, and says why.
TEST(BilanTournee, UnRunNonEnregistreNeCompteRien) {
    IssueTournee issue = RunEnregistre({{"A", true, true, false}});
    issue.bilan.reset();
    issue.enregistree = false;
    issue.erreurSuivi = ErreurGenerale("Le disque est plein.", GenreErreur::DisquePlein);
    BilanTournee bilan;
    bilan.Ajouter("Dev", issue);
    EXPECT_TRUE(bilan.nouvelles.empty());
    EXPECT_TRUE(bilan.premieres.empty());
    ASSERT_EQ(bilan.recherches.size(), 1u);
    EXPECT_FALSE(bilan.recherches[0].enregistree);
    EXPECT_EQ(bilan.recherches[0].message, "Le disque est plein.");
    EXPECT_EQ(bilan.recherches[0].offresTrouvees, 1u);
}

}  // namespace
