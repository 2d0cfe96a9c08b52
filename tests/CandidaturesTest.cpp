#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "Candidatures.h"
#include "Exports.h"

using namespace velmora;

namespace {

TEST(SaisieDesCandidatures, DatesMomentsEtDurees) {
    struct CasDate {
        const char* texte;
        std::optional<std::string> jour;
    } dates[] = {
        {"02/12/2026", "2026-12-02"}, {" 2/3/2026 ", "2026-03-02"}, {"29/02/2028", "2028-02-29"},
        {"29/02/2026", std::nullopt}, {"31/04/2026", std::nullopt},  {"2026-12-02", std::nullopt},
        {"02/12/26", std::nullopt},   {"02/12/2026x", std::nullopt}, {"", std::nullopt},
        {"+1/+2/2026", std::nullopt}, {"1/ 2/2026", std::nullopt},
    };
    for (const CasDate& c : dates) EXPECT_EQ(DateSaisie(c.texte), c.jour) << c.texte;

    struct CasMoment {
        const char* texte;
        std::optional<std::string> moment;
    } moments[] = {
        {"10/12/2026 14:30", "2026-12-10 14:30"}, {"10/12/2026 9h05", "2026-12-10 09:05"},
        {"10/12/2026", std::nullopt},             {"10/12/2026 24:00", std::nullopt},
        {"10/12/2026 14:60", std::nullopt},       {"10/12/2026 14-30", std::nullopt},
    };
    for (const CasMoment& c : moments) EXPECT_EQ(MomentSaisi(c.texte), c.moment) << c.texte;
    EXPECT_EQ(MomentAffiche("2026-12-10 09:05"), "10/12/2026 09:05");

    struct CasDuree {
        const char* texte;
        std::optional<int> minutes;
    } durees[] = {
        {"2h30", 150}, {"2 h 30", 150}, {"2H", 120},      {"45min", 45},          {"1h30min", 90},
        {"1:05", 65},  {"24h", 1440},   {"90", std::nullopt}, {"0h", std::nullopt}, {"25h", std::nullopt},
        {"1h75", std::nullopt},         {"-1h", std::nullopt}, {"", std::nullopt},
    };
    for (const CasDuree& c : durees) EXPECT_EQ(DureeSaisie(c.texte), c.minutes) << c.texte;
    EXPECT_EQ(DureeAffichee(150), "2 h 30");
    EXPECT_EQ(DureeAffichee(45), "45 min");
    EXPECT_EQ(DureeAffichee(120), "2 h");
    EXPECT_EQ(JourPlus("2026-12-28", 7), "2027-01-04");
}

// A follow-up falls on a working day: never a Saturday, a Sunday nor a
// French public holiday (fixed, or counted from Easter).
TEST(SaisieDesCandidatures, RelancesUnJourOuvre) {
    struct Cas {
        const char* depuis;
        int jours;
        const char* relance;
    } cas[] = {
        {"2026-12-18", 7, "2026-12-28"},  // Christmas Day (a Friday), then the weekend
        {"2026-12-02", 7, "2026-12-09"},  // an ordinary Wednesday
        {"2026-12-05", 7, "2026-12-14"},  // a Saturday
        {"2026-12-25", 7, "2027-01-04"},  // New Year's Day, then the weekend
        {"2027-03-22", 7, "2027-03-30"},  // Easter Monday 2027 (29 March)
        {"2026-05-07", 7, "2026-05-15"},  // Ascension 2026 (Thursday 14 May)
        {"2026-05-18", 7, "2026-05-26"},  // Whit Monday 2026 (25 May)
        {"2026-07-07", 7, "2026-07-15"},  // 14 July
        {"2026-11-04", 7, "2026-11-12"},  // 11 November
        {"pas un jour", 7, ""},
    };
    for (const Cas& c : cas) EXPECT_EQ(JourDeRelance(c.depuis, c.jours), c.relance) << c.depuis;
}

// What is done is dated no later than today and no earlier than five years back.
TEST(SaisieDesCandidatures, UneChoseFaiteEstDateeDuPasse) {
    EXPECT_EQ(JourPasseRefuse("2026-12-18", "2026-12-18", "de candidature"), std::nullopt);
    EXPECT_EQ(JourPasseRefuse("2021-12-18", "2026-12-18", "de candidature"), std::nullopt);
    const std::optional<std::string> demain = JourPasseRefuse("2026-12-19", "2026-12-18", "de candidature");
    ASSERT_TRUE(demain);
    EXPECT_NE(demain->find("19/12/2026"), std::string::npos) << *demain;
    EXPECT_NE(demain->find("futur"), std::string::npos) << *demain;
    EXPECT_TRUE(JourPasseRefuse("2021-12-17", "2026-12-18", "de candidature"));
    EXPECT_TRUE(JourPasseRefuse("2062-12-01", "2026-12-18", "de candidature"));
    EXPECT_TRUE(JourPasseRefuse("1900-01-01", "2026-12-18", "de l'activité"));
}

TEST(SaisieDesCandidatures, NomsAcceptesEtRefuses) {
    EXPECT_EQ(ValeurNommee<Canal>(" Courriel "), Canal::Courriel);
    EXPECT_EQ(ValeurNommee<Resultat>("sans-reponse"), Resultat::SansReponse);
    EXPECT_EQ(ValeurNommee<TypeActivite>("rendez-vous"), TypeActivite::RendezVous);
    EXPECT_FALSE(ValeurNommee<Canal>("pigeon"));
    EXPECT_EQ(LibelleDe(Canal::SiteEmployeur), "Site de l'employeur");
    EXPECT_EQ(LibelleDe(TypeActivite::Salon), "Salon ou forum");
    EXPECT_EQ(ListeDesNoms<Resultat>(), "en-attente, relancee, entretien, refus, embauche, sans-reponse");
}

// Weeks run Monday to Sunday and cover the whole period; each application
// counts for the time the person set, each activity for its own.
TEST(JournalDeRecherche, HeuresParSemaine) {
    Journal journal;
    journal.du = "2026-12-01";  // a Tuesday
    journal.au = "2026-12-14";  // a Monday
    journal.reglages.minutesParCandidature = 45;
    for (const char* jour : {"2026-12-01", "2026-12-06", "2026-12-07", "2026-12-14"}) {
        FicheCandidature c;
        c.date = jour;
        journal.candidatures.push_back(c);
    }
    journal.activites.push_back({TypeActivite::Atelier, "2026-12-08", 150, "Atelier CV", ""});
    const std::vector<SemaineJournal> semaines = Semaines(journal);
    ASSERT_EQ(semaines.size(), 3u);
    EXPECT_EQ(semaines[0].lundi, "2026-11-30");
    EXPECT_EQ(semaines[0].dimanche, "2026-12-06");
    EXPECT_EQ(semaines[0].candidatures, 2u);
    EXPECT_EQ(semaines[0].minutesCandidatures, 90);
    EXPECT_EQ(semaines[1].candidatures, 1u);
    EXPECT_EQ(semaines[1].minutesActivites, 150);
    EXPECT_EQ(semaines[2].lundi, "2026-12-14");
    EXPECT_EQ(semaines[2].candidatures, 1u);
}

// The week's target is the engagement in force on its Sunday: one that starts
// midweek counts for that week, the weeks before keep theirs, and a week
// before any engagement has none. What it says is words, not a colour.
TEST(JournalDeRecherche, ObjectifEtBilanDeChaqueSemaine) {
    Journal journal;
    journal.du = "2026-11-23";
    journal.au = "2026-12-20";
    journal.reglages.minutesParCandidature = 60;
    journal.engagements = {{"2026-12-10", 10 * 60}, {"2026-12-02", 15 * 60}, {"2026-12-14", 0}};
    for (const char* jour : {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-08"}) {
        FicheCandidature c;
        c.date = jour;
        journal.candidatures.push_back(c);
    }
    journal.activites.push_back({TypeActivite::Atelier, "2026-12-04", 120, "Atelier CV", ""});
    journal.activites.push_back({TypeActivite::Formation, "2026-12-09", 9 * 60, "Sécurité", ""});
    const std::vector<SemaineJournal> semaines = Semaines(journal);
    ASSERT_GE(semaines.size(), 4u);
    struct Attendu {
        std::optional<int> objectif;
        const char* bilan;
        const char* heures;
    } attendus[] = {
        {std::nullopt, "", "0 h"},                       // 23/11: before any engagement
        {15 * 60, "manque 10 h", "5 h sur 15 h"},        // 30/11: the engagement of Wednesday 02/12
        {10 * 60, "atteint", "10 h sur 10 h"},           // 07/12: 10 h from Thursday 10/12 on
        {0, "dispensé", "0 h sur 0 h"},                  // 14/12: waived
    };
    for (size_t i = 0; i < std::size(attendus); ++i) {
        SCOPED_TRACE(semaines[i].lundi);
        EXPECT_EQ(semaines[i].objectif, attendus[i].objectif);
        EXPECT_EQ(BilanDeLaSemaine(semaines[i]), attendus[i].bilan);
        EXPECT_EQ(HeuresSurObjectif(semaines[i].Minutes(), semaines[i].objectif), attendus[i].heures);
    }
}

// The day the watch recalls a short week: Friday, or the working day before a Friday off.
// Reminders have a window of days, so that a computer off on the one day misses none.
TEST(JournalDeRecherche, FenetresDesRappels) {
    const std::pair<const char*, bool> finDeSemaine[] = {
        {"2026-11-26", false}, {"2026-11-27", true}, {"2026-11-28", true}, {"2026-11-29", true}, {"2026-11-30", false},
        {"2026-12-23", false}, {"2026-12-24", true}, {"2026-12-26", true},  // Friday the 25th is off: from the Thursday
    };
    for (const auto& [jour, dedans] : finDeSemaine) EXPECT_EQ(DansLaFinDeSemaine(jour), dedans) << jour;
    const std::pair<const char*, const char*> journal[] = {
        {"2026-11-26", ""}, {"2026-11-27", "2026-11"}, {"2026-11-30", "2026-11"},
        {"2026-12-28", "2026-12"}, {"2027-01-04", ""}, {"2027-01-27", "2027-01"}, {"pas un jour", ""},
    };
    for (const auto& [jour, mois] : journal) EXPECT_EQ(MoisDuJournalARappeler(jour), mois) << jour;
}

// The monthly declaration from the 28th to the 15th of the next month (a
// February shorter than the opening day opens on its last), and a control's
// ten days to answer, counted from the day it came.
TEST(JournalDeRecherche, ActualisationEtControle) {
    const struct {
        const char* jour;
        const char* mois;  // "" when closed
        int restants;
    } actualisation[] = {
        {"2026-12-27", "", 0},         {"2026-12-28", "2026-12", 18}, {"2027-01-04", "2026-12", 11},
        {"2027-01-15", "2026-12", 0},  {"2027-01-16", "", 0},         {"2027-02-28", "2027-02", 15},
        {"2027-03-15", "2027-02", 0},  {"pas un jour", "", 0},
    };
    for (const auto& a : actualisation) {
        const std::optional<Actualisation> ouverte = ActualisationOuverte(a.jour);
        EXPECT_EQ(ouverte ? ouverte->mois : "", a.mois) << a.jour;
        if (ouverte) EXPECT_EQ(ouverte->joursRestants, a.restants) << a.jour;
    }
    EXPECT_EQ(PhraseDeLActualisation(*ActualisationOuverte("2027-01-04")), "Actualisation de décembre 2026 : jusqu'au 15/01/2027 (11 jours)");
    // The dates as the service sets them; a February shorter than the day opens on its last.
    EXPECT_FALSE(ActualisationOuverte("2027-01-30", 31, 10).has_value());
    EXPECT_EQ(ActualisationOuverte("2027-01-31", 31, 10).value_or(Actualisation{}).mois, "2027-01");
    EXPECT_EQ(ActualisationOuverte("2027-02-28", 31, 10).value_or(Actualisation{}).mois, "2027-02");
    EXPECT_EQ(JoursPourRepondre("2027-01-04", "2027-01-04"), 10);  // a Monday
    EXPECT_EQ(JoursPourRepondre("2027-01-04", "2027-01-11"), 3);   // its 7th day
    EXPECT_EQ(JoursPourRepondre("2027-01-04", "2027-01-14"), 0);
    EXPECT_EQ(PhraseDuControle(6), "Contrôle : 6 jours pour répondre");
    EXPECT_EQ(PhraseDuControle(0), "Contrôle : dernier jour pour répondre");
    EXPECT_EQ(PhraseDuControle(-1), "Contrôle : le délai de réponse est passé");
    EXPECT_EQ(JoursPourRepondre("04/01/2027", "2027-01-04"), std::nullopt);
}

TEST(JournalDeRecherche, DernierJourOuvreDeLaSemaine) {
    const std::pair<const char*, bool> cas[] = {
        {"2026-12-18", true},  {"2026-12-17", false}, {"2026-12-19", false}, {"2026-12-20", false},
        {"2026-05-07", true},   // Thursday: 8 May, Friday, is a public holiday
        {"2026-05-08", false}, {"2026-12-25", false}, {"2026-12-24", true}, {"pas une date", false},
    };
    for (const auto& [jour, dernier] : cas) EXPECT_EQ(DernierJourOuvreDeLaSemaine(jour), dernier) << jour;
}

TEST(SaisieDesCandidatures, HeuresDUneSemaine) {
    const std::pair<const char*, std::optional<int>> cas[] = {
        {"15", 900}, {"15h", 900}, {"15 h 30", 930}, {"15:30", 930}, {"0", 0}, {"35", 2100}, {"7h05", 425},
        {"36", std::nullopt}, {"35h01", std::nullopt}, {"15h60", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
        {"quinze", std::nullopt}, {"1,5", 90}, {"12,5", 750}, {"12.25", 735}, {"12,33", std::nullopt}, {"12,", std::nullopt},
        {"35,5", std::nullopt}, {"150", std::nullopt},
    };
    for (const auto& [texte, minutes] : cas) EXPECT_EQ(HeuresHebdomadairesSaisies(texte), minutes) << texte;
}

TEST(JournalDeRecherche, CSVDatesEnFrancaisEtCellulesSansFormule) {
    Journal journal;
    FicheCandidature c;
    c.numero = "C0001";
    c.libre = true;
    c.date = "2026-12-02";
    c.relance = "2026-12-09";
    c.employeur = "=HYPERLINK(\"x\")";
    c.intitule = "Vendeur; caisse";
    c.canal = Canal::Telephone;
    journal.candidatures.push_back(c);
    journal.activites.push_back({TypeActivite::Formation, "2026-12-03", 65, "Sécurité", "+ attestation"});
    EXPECT_EQ(ExporterJournalCSV(journal),
              "\xef\xbb\xbf" "Date;Nature;Employeur;Poste;Lieu;Canal;Contact;Résultat;Entretien;À relancer le;Relancée le;Durée;Numéro;Lien;Commentaire;Pièces\r\n"
              "02/12/2026;Candidature;\"'=HYPERLINK(\"\"x\"\")\";\"Vendeur; caisse\";;Téléphone;;En attente;;09/12/2026;;;C0001;;;0\r\n"
              "03/12/2026;Formation;;Sécurité;;;;;;;;1:05;;;'+ attestation;\r\n");
}

// An interview any calendar imports: Paris time, escaped text, lines folded
// at 75 octets without cutting a character, CR LF throughout.
TEST(JournalDeRecherche, EntretienAuFormatICalendar) {
    FicheCandidature c;
    c.numero = "201ABCD";
    c.entretien = "2026-12-10 14:30";
    c.employeur = "Société Générale, agence de Poitiers; service RH";
    c.intitule = "Développeur C++ (H/F) — poste à pourvoir rapidement, télétravail possible deux jours";
    c.lieu = "86 - POITIERS";
    c.contact = "Mme Durand\n05 49 00 00 00";
    const std::string ics = EvenementEntretien(c, "20261217T100000Z");
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_TRUE(ics.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    EXPECT_NE(ics.find("\r\nDTSTART;TZID=Europe/Paris:20261210T143000\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nTZID:Europe/Paris\r\n"), std::string::npos);
    std::string deplie = ics;  // as a calendar reads it: a line that starts with a space goes on the one before
    for (size_t pli; (pli = deplie.find("\r\n ")) != std::string::npos;) deplie.erase(pli, 3);
    EXPECT_NE(deplie.find("Société Générale\\, agence de Poitiers\\; service RH"), std::string::npos);
    EXPECT_NE(deplie.find("Contact : Mme Durand\\n05 49 00 00 00"), std::string::npos);
    size_t debut = 0;
    for (size_t fin; (fin = ics.find("\r\n", debut)) != std::string::npos; debut = fin + 2) {
        const std::string ligne = ics.substr(debut, fin - debut);
        EXPECT_LE(ligne.size(), 75u) << ligne;
        EXPECT_EQ(ligne.find('\n'), std::string::npos);
        if (!ligne.empty()) {
            EXPECT_NE(static_cast<unsigned char>(ligne[ligne[0] == ' ' ? 1 : 0]) & 0xC0, 0x80u) << ligne;
        }
    }
    c.entretien.clear();
    EXPECT_THROW(EvenementEntretien(c, "20261217T100000Z"), ErreurGenerale);
}

}  // namespace

// JSON's "date" carries its offset as "+01:00" on every system (Windows'
// strftime gave the zone's name: "…T01:25:13Heure d'Europe centra:le").
TEST(Exports, LaDateLocaleDitSonDecalage) {
    const auto moment = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{8} + std::chrono::minutes{30};
    const std::string date = DateLocale(moment);
    ASSERT_EQ(date.size(), 25u) << date;
    EXPECT_TRUE(date[19] == '+' || date[19] == '-') << date;
    EXPECT_EQ(date[22], ':') << date;
    EXPECT_TRUE(date.find_first_not_of("0123456789-+:T") == std::string::npos) << date;
#ifndef _WIN32
    const char* avant = std::getenv("TZ");
    const std::string ancien = avant ? avant : "";
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
    EXPECT_EQ(DateLocale(moment), "2026-12-16T09:30:00+01:00");
    if (avant) ::setenv("TZ", ancien.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
#endif
}
