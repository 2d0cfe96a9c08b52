// The figures read from an offer's free texts: its pay as a monthly range,
// its publication day.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "FaitsOffre.h"

using namespace velmora;
using namespace std::chrono;

namespace {

// Checks that French wording about pay and dates becomes numbers and calendar days, and that
// doubtful wording gives nothing rather than a guess. Every pay text goes through the same check
// twice, under the current C locale and under a French one. The date tests pass in a fixed reading
// day, so their results do not depend on when they run.
struct CasSalaire {
    const char* texte;
    double min, max;  // 0, 0: no figure
};

class Salaires : public ::testing::TestWithParam<CasSalaire> {};

void VerifierSalaire(const CasSalaire& c) {
    const std::optional<SalaireMensuel> lu = LireSalaire(c.texte);
    // A minimum of 0 marks a text that must be refused, so even "Mensuel de 0 Euros" expects no
    // value at all.
    if (c.min == 0) {
        EXPECT_FALSE(lu) << c.texte;
        return;
    }
    ASSERT_TRUE(lu) << c.texte;
    // The tolerance of one centime lets rows give rounded figures: 11.88 * 151.67 is 1801.8396,
    // written 1801.84.
    EXPECT_NEAR(lu->min, c.min, 0.01) << c.texte;
    EXPECT_NEAR(lu->max, c.max, 0.01) << c.texte;
}

TEST_P(Salaires, LuEnMensuelSurDouzeMois) { VerifierSalaire(GetParam()); }

// The window runs under the person's C locale (Qt sets it from the
// environment): a French one writes decimals with a comma.
TEST_P(Salaires, LuDeMemeSousUneLocaleFrancaise) {
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer designates.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    // Linux's name, then Windows' (its C runtime knows no "fr_FR.UTF-8").
    bool francaise = false;
    for (const char* nom : {"fr_FR.UTF-8", "French_France.1252", "fra"})
        if (!francaise && std::setlocale(LC_ALL, nom)) francaise = true;
    if (!francaise) GTEST_SKIP() << "locale française absente (tools/install-deps.sh installe fr_FR.UTF-8)";
    VerifierSalaire(GetParam());
    // Reached even when the check fails, since an ASSERT in VerifierSalaire returns only from that
    // function; otherwise the French locale would leak into later tests.
    std::setlocale(LC_ALL, avant.c_str());
}

// Hourly pay is multiplied by 151.67 hours, and yearly pay divided by 12. A thirteenth month is
// spread over the year: 2100 * 13 / 12 = 2275. A reversed range, 40 months or an outsized amount
// refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    FormesDuSite, Salaires,
    ::testing::Values(
        // The captures' forms.
        CasSalaire{"Horaire de 13.17 Euros", 13.17 * 151.67, 13.17 * 151.67},
        CasSalaire{"Horaire de 11.88 Euros", 1801.84, 1801.84},  // near the minimum wage
        CasSalaire{"Horaire de 11,88 Euros", 1801.84, 1801.84},
        CasSalaire{"Horaire de 13.17 Euros - Titres restaurant / Prime de panier - Complémentaire santé", 1997.49, 1997.49},
        CasSalaire{"Mensuel de 1800.0 Euros à 2000.0 Euros sur 12 mois", 1800, 2000},
        CasSalaire{"Annuel de 28000 Euros sur 12 mois", 28000.0 / 12, 28000.0 / 12},
        CasSalaire{"Mensuel de 2100 Euros sur 13 mois", 2275, 2275},
        CasSalaire{"Annuel de 30000,50 Euros à 36000 Euros", 2500.04, 3000},
        CasSalaire{"horaire de 12 euros à 14 euros", 12 * 151.67, 14 * 151.67},
        CasSalaire{"Mensuel de 1 800 Euros", 0, 0},  // spaced thousands: not the site's form, not guessed
        CasSalaire{"Selon profil", 0, 0},
        CasSalaire{"Mensuel de 0 Euros", 0, 0},
        CasSalaire{"Mensuel de 3000 Euros à 2000 Euros", 0, 0},
        CasSalaire{"Mensuel de 1800 Euros sur 40 mois", 0, 0},
        CasSalaire{"Annuel de 120000 Euros", 10000, 10000},
        CasSalaire{"Annuel de 999999999 Euros", 0, 0},
        CasSalaire{"Horaire de 999999999 Euros", 0, 0},
        CasSalaire{"", 0, 0},
        CasSalaire{"\xFF\xFE Mensuel de 1800 Euros", 0, 0}));

TEST(Salaire, UnChiffreOuUneFourchetteEnEurosParMois) {
    EXPECT_EQ(FormaterSalaire({1800, 2000}), "1\u202F800\u20132\u202F000\u00A0€/mois");
    EXPECT_EQ(FormaterSalaire({1997.49, 1997.49}), "1\u202F997\u00A0€/mois");
    EXPECT_EQ(FormaterSalaire({950, 950}), "950\u00A0€/mois");
}

TEST(Publication, LaDateQueDisentLesMots) {
    // Relative wording counts back from this day: 20 days before 16 December is 26 November. "Plus
    // de 30 jours" fixes no day, so the date in actualisee is used instead.
    const year_month_day lecture = 2026y / December / 16d;
    struct Cas {
        const char* publiee;
        const char* actualisee;
        std::optional<year_month_day> attendue;
    } cas[] = {
        {"Publié aujourd'hui", "", lecture},
        {"Publié hier", "", 2026y / December / 15d},
        {"Publié il y a 3 jours", "", 2026y / December / 13d},
        {"Publié il y a 20 jours", "", 2026y / November / 26d},
        {"Publié il y a 1 jour", "", 2026y / December / 15d},
        {"", "Actualisé le 23 octobre 2026", 2026y / October / 23d},
        {"", "1er août 2026", 2026y / August / 1d},
        {"Publié il y a plus de 30 jours", "12 décembre 2026", 2026y / December / 12d},
        {"", "31 février 2026", std::nullopt},
        {"Publié récemment", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Cas& c : cas) {
        Offre offre;
        offre.publiee = c.publiee;
        offre.actualisee = c.actualisee;
        EXPECT_EQ(DatePublication(offre, lecture), c.attendue) << c.publiee << " | " << c.actualisee;
    }
    EXPECT_EQ(EnISO(2026y / March / 5d), "2026-03-05");
    EXPECT_EQ(EnFrancais(2026y / March / 5d), "05/03/2026");
    EXPECT_EQ(JourISO("2026-03-05"), std::optional(2026y / March / 5d));
    // Well formed is not enough: the day must exist, and nothing may follow it.
    EXPECT_EQ(JourISO("2026-02-30"), std::nullopt);
    EXPECT_EQ(JourISO("2026-03-05x"), std::nullopt);
}

}  // namespace
