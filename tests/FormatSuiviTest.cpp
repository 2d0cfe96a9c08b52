// Files of every earlier version of the format (tests/fixtures/suivi_vN.sql,
// each made by the steps as they were, frozen), opened by this program:
// everything the person had is kept, and a file brought up to date has the
// schema of a new one. A file that cannot be brought up to date (a full
// disk: versions 1 and 3 need more pages for it) reads the same, and is left
// byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Erreur.h"
#include "LignesDuSuivi.h"
#include "SQLiteDeTest.h"
#include "Suivi.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string Lire(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(flux), {}};
}

// The schema as SQLite keeps it, without where each table's pages start.
std::string Schema(const fs::path& chemin) {
    return ValeurSQL(chemin.string(),
                     "SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, ''), char(10)) "
                     "FROM (SELECT * FROM sqlite_schema ORDER BY name)");
}

struct Cas {
    int version;
    bool disquePlein;
};

class FormatDesVersions : public ::testing::TestWithParam<Cas> {
protected:
    void SetUp() override {
        dossier = fs::temp_directory_path() / ("velmora-format-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(GetParam().version) + (GetParam().disquePlein ? "-plein" : ""));
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        fichier = dossier / "ancien.velmora";
        const std::string sql = Lire(fs::path(VELMORA_FIXTURES) / ("suivi_v" + std::to_string(GetParam().version) + ".sql"));
        ASSERT_EQ(ExecuterSQL(fichier.string(), sql), "");
        ASSERT_EQ(ValeurSQL(fichier.string(), "PRAGMA user_version"), std::to_string(GetParam().version));
    }
    void TearDown() override { fs::remove_all(dossier); }

    fs::path dossier, fichier;
};

TEST_P(FormatDesVersions, ToutEstGardeEtLeSchemaEstCeluiDUnNouveau) {
    const int version = GetParam().version;
    const std::string avant = Lire(fichier);
    OptionsSuivi options;
    if (GetParam().disquePlein) options.pagesMax = std::stoll(ValeurSQL(fichier.string(), "PRAGMA page_count"));
    {
        Suivi suivi(fichier.string(), options);
        EXPECT_EQ(LignesDesOffres(suivi), (std::vector<std::string>{"V1D a-lire  nouvelle", "V1C interessante À voir",
                                                                    "V1B ecartee ", "V1A candidature CV envoyé, relancer lundi disparue"}));
        const std::vector<RechercheSuivie> recherches = suivi.Recherches();
        ASSERT_EQ(recherches.size(), 1u);
        EXPECT_EQ(recherches[0].nom, "Dev Poitiers");
        EXPECT_EQ(recherches[0].criteres.Metier(), "Développeur");
        ASSERT_TRUE(recherches[0].derniere);
        EXPECT_EQ(recherches[0].derniere->nouvelles, 1u);
        EXPECT_EQ(recherches[0].derniere->disparues, 1u);
        EXPECT_EQ(recherches[0].nouvelles, 1u);

        // Words of the texts and of the notes are found.
        for (auto [mots, numero] : {std::pair{"ingénieur", "V1D"}, std::pair{"lundi", "V1A"}}) {
            FiltreSuivi filtre;
            filtre.texte = mots;
            const std::vector<OffreSuivie> trouvees = suivi.Offres(filtre);
            ASSERT_EQ(trouvees.size(), 1u) << mots;
            EXPECT_EQ(trouvees[0].offre.identifiant, numero);
        }

        const std::vector<FicheCandidature> candidatures = suivi.Candidatures();
        ASSERT_EQ(candidatures.size(), version >= 5 ? 2u : 1u);
        const FicheCandidature& v1a = candidatures.back();
        EXPECT_EQ(v1a.numero, "V1A");
        EXPECT_EQ(v1a.relance, JourPlus(v1a.date, 7));
        EXPECT_EQ(v1a.texteOffre, suivi.OffreNumero("V1A")->offre.texte);  // applied to before the snapshots: the text the suivi holds
        if (version >= 5) {
            EXPECT_EQ(v1a.canal, Canal::Courriel);
            EXPECT_EQ(v1a.contact, "rh@v1a.example");
            EXPECT_EQ(candidatures[0].numero, "C0001");
            EXPECT_EQ(candidatures[0].resultat, Resultat::Refus);
            // The note written before comments for the dossier existed stays the person's own: nothing printed for an adviser.
            EXPECT_EQ(candidatures[0].note, "Déposé en main propre");
            EXPECT_EQ(candidatures[0].commentaire, "");
            EXPECT_EQ(candidatures[0].resultatLe, version >= 6 ? "2026-12-14" : "");
            ASSERT_EQ(suivi.Activites().size(), 1u);
            EXPECT_EQ(suivi.Activites()[0].minutes, 120);
        } else {
            EXPECT_FALSE(v1a.canal);
            EXPECT_TRUE(suivi.Activites().empty());
        }
        EXPECT_EQ(suivi.Veille().active, version >= 2);
        EXPECT_EQ(suivi.Veille().intervalle, std::chrono::hours(version >= 2 ? 8 : 4));
        if (version >= 8) {
            EXPECT_EQ(suivi.Engagements().size(), 1u);
            EXPECT_EQ(suivi.ContenuDePiece("C0001", "lettre.txt"), "Lettre");  // its fingerprint holds
            EXPECT_EQ(suivi.PiecesAlterees().size(), 0u);
        }
        ASSERT_EQ(suivi.Exclusions().size(), version >= 4 ? 1u : 0u);
        if (version >= 4) {
            EXPECT_EQ(suivi.Exclusions()[0].valeur, "Intérim Plus");
        }
    }
    if (GetParam().disquePlein) {
        EXPECT_TRUE(Lire(fichier) == avant) << "le fichier a changé";
        return;
    }
    EXPECT_EQ(ValeurSQL(fichier.string(), "PRAGMA user_version"), std::to_string(Suivi::Version));
    EXPECT_EQ(ValeurSQL(fichier.string(), "PRAGMA integrity_check"), "ok");
    const fs::path neuf = dossier / "neuf.velmora";
    { Suivi creation(neuf.string()); }
    EXPECT_EQ(Schema(fichier), Schema(neuf));
}

INSTANTIATE_TEST_SUITE_P(Versions, FormatDesVersions,
                         ::testing::Values(Cas{1, false}, Cas{2, false}, Cas{3, false}, Cas{4, false}, Cas{5, false}, Cas{6, false},
                                           Cas{8, false}, Cas{1, true}, Cas{3, true}),
                         [](const auto& essai) {
                             return "v" + std::to_string(essai.param.version) + (essai.param.disquePlein ? "_disquePlein" : "");
                         });

}  // namespace
