/*
 * Lays out a job-search journal as text blocks and tables on a Mise, then returns the finished PDF
 * as bytes. RedigerJournal sets the order: identity and period, applications, other activities,
 * the control if there is one, hours by week, then the closing certification. It leaves opening
 * the first page and closing the last to its caller, so the same content can go inside a larger
 * document. JournalEnPDF supplies those calls and has the whole layout run twice, first to count
 * pages, then to draw. The steps share only the Mise, whose vertical position moves down with each
 * block.
 */
#include "JournalPDF.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <memory>
#include <vector>

#include "Erreur.h"
#include "MisePage.h"

namespace velmora {

using namespace documents;  // the page layout the documents share

namespace {


// Cells are matched to columns by position: these eight follow the column order of the
// applications table in RedigerJournal, and a change to one needs the same change in the other.
std::vector<QString> LigneCandidature(const FicheCandidature& c) {
    QString resultat = Q(std::string(LibelleDe(c.resultat)));
    // An interview date wins over a follow-up date, whatever the result is; the follow-up date is
    // added only when the result is Relancee.
    if (!c.entretien.empty()) resultat += QStringLiteral(" le ") + Q(MomentAffiche(c.entretien));
    else if (c.resultat == Resultat::Relancee && !c.relanceeLe.empty()) resultat += QStringLiteral(" le ") + Date(c.relanceeLe);
    const QString relance = c.relance.empty() ? QString() : Date(c.relance);
    QString poste = Q(c.intitule);
    // The line breaks put the offer number and the count of attachments on their own lines within
    // the cell. With 0 attachments nothing is added; 3 give "3 pièces jointes".
    if (!c.libre) poste += QStringLiteral("\nOffre n° ") + Q(c.numero);
    if (c.pieces > 0) poste += c.pieces == 1 ? QStringLiteral("\n1 pièce jointe") : QStringLiteral("\n%1 pièces jointes").arg(c.pieces);
    return {Date(c.date), Q(c.employeur), poste, Q(c.lieu), c.canal ? Q(std::string(LibelleDe(*c.canal))) : QString(),
            Q(c.contact), resultat, relance};
}

// The closing words an adviser asks for: signed by the person, with the place left to write by hand.
void Certification(Mise& m, const Journal& j) {
    const double place = m.Points(70);  // the lines and the room to sign, kept on one page
    // Asked for before the first line, because each Texte call checks only its own height and
    // could otherwise leave the signature alone on the next page.
    m.Garder(place);
    m.Texte(Police::Grasse, QStringLiteral("Je certifie l'exactitude des informations ci-dessus."), m.Points(8));
    m.Texte(Police::Normale, QStringLiteral("Fait à ………………………………………………, le %1").arg(Date(j.faitLe)), m.Points(8));
    m.Texte(Police::Normale, QStringLiteral("Signature%1 :").arg(j.reglages.nom.empty() ? QString() : QStringLiteral(" de ") + Q(j.reglages.nom)),
          m.Points(40));
}


}  // namespace

namespace documents {

namespace {

// The control of the period: when it came, what it asks, the answer, and the fingerprint of the dossier sent.
void Controle(Mise& m, const ControleDeRecherche& c) {
    m.Texte(Police::Section, QStringLiteral("Contrôle de la recherche d'emploi"), m.Points(4));
    std::vector<std::vector<QString>> lignes = {{QStringLiteral("Reçu le"), Date(c.recu)}};
    if (!c.du.empty()) lignes.push_back({QStringLiteral("Période demandée"), QStringLiteral("du %1 au %2").arg(Date(c.du), Date(c.au))});
    // Until an answer is recorded, the row shows the deadline instead, counted in days from the
    // date of receipt.
    lignes.push_back({QStringLiteral("Réponse"), c.reponse.empty()
                                                     ? QStringLiteral("à envoyer au plus tard le %1").arg(Date(JourPlus(c.recu, JoursPourRepondreAuControle)))
                                                     : QStringLiteral("envoyée le %1").arg(Date(c.reponse))});
    if (!c.dossier.empty()) lignes.push_back({QStringLiteral("Dossier envoyé (SHA-256)"), Q(c.dossier)});
    // With both titles empty no header row is drawn, on this page or after a page break.
    m.Tableau({{QString(), 0.3}, {QString(), 0.7}}, lignes, {});
}

}  // namespace

// Runs once to measure and once to draw, so it must give the same layout both times: anything that
// differed between passes would make the page total wrong.
void RedigerJournal(Mise& m, const Journal& j) {
    m.Texte(Police::Titre, QStringLiteral("Journal de recherche d'emploi"), m.Points(6));
    if (!j.reglages.nom.empty()) m.Texte(Police::Grasse, Q(j.reglages.nom), m.Points(2));
    if (!j.reglages.identifiant.empty())
        m.Texte(Police::Normale, QStringLiteral("Identifiant France Travail : %1").arg(Q(j.reglages.identifiant)), m.Points(2));
    m.Texte(Police::Normale, QStringLiteral("Période : du %1 au %2").arg(Date(j.du), Date(j.au)), m.Points(2));
    m.Texte(Police::Normale, QStringLiteral("Établi le %1 avec Velmora.").arg(Date(j.faitLe)), m.Points(10));

    m.Texte(Police::Section, QStringLiteral("Candidatures (%1)").arg(j.candidatures.size()), m.Points(4));
    std::vector<std::vector<QString>> lignes;
    for (const FicheCandidature& c : j.candidatures) lignes.push_back(LigneCandidature(c));
    // Widths are shares of the page width and add up to 1; widening one column means narrowing
    // another, or the table leaves the drawing area.
    m.Tableau({{QStringLiteral("Date"), 0.105}, {QStringLiteral("Employeur"), 0.15}, {QStringLiteral("Poste"), 0.18},
             {QStringLiteral("Lieu"), 0.11}, {QStringLiteral("Canal"), 0.095}, {QStringLiteral("Contact"), 0.13},
             {QStringLiteral("Résultat"), 0.125}, {QStringLiteral("Relance"), 0.105}},
            lignes, QStringLiteral("Aucune candidature sur la période."));

    m.Texte(Police::Section, QStringLiteral("Autres activités (%1)").arg(j.activites.size()), m.Points(4));
    lignes.clear();
    for (const Activite& a : j.activites) {
        QString libelle = Q(a.libelle);
        if (!a.note.empty()) libelle += QStringLiteral(" — ") + Q(a.note);
        lignes.push_back({Date(a.date), Q(std::string(LibelleDe(a.type))), libelle, Q(DureeAffichee(a.minutes))});
    }
    m.Tableau({{QStringLiteral("Date"), 0.12}, {QStringLiteral("Type"), 0.2}, {QStringLiteral("Libellé"), 0.56},
             {QStringLiteral("Durée"), 0.12}},
            lignes, QStringLiteral("Aucune autre activité sur la période."));

    if (j.controle) Controle(m, *j.controle);

    m.Texte(Police::Section, QStringLiteral("Heures de recherche par semaine (du lundi au dimanche)"), m.Points(4));
    lignes.clear();
    // With an engagement, each week against its target, said in words (the page may be printed in black and white).
    const bool objectifs = !j.engagements.empty();
    // Totals are kept in minutes and formatted once, in the last row, rather than added up from
    // displayed hours.
    int totalCandidatures = 0, totalActivites = 0;
    for (const SemaineJournal& s : Semaines(j)) {
        totalCandidatures += s.minutesCandidatures;
        totalActivites += s.minutesActivites;
        lignes.push_back({QStringLiteral("du %1 au %2").arg(Date(s.lundi), Date(s.dimanche)), QString::number(s.candidatures),
                          Q(HeuresAffichees(s.minutesCandidatures)), Q(HeuresAffichees(s.minutesActivites)), Q(HeuresAffichees(s.Minutes()))});
        // Two more cells for the target and the outcome, matching the seven-column table below; a
        // week without a target leaves that cell blank.
        if (objectifs) lignes.back().insert(lignes.back().end(), {s.objectif ? Q(HeuresAffichees(*s.objectif)) : QString(), Q(BilanDeLaSemaine(s))});
    }
    lignes.push_back({QStringLiteral("Total de la période"), QString::number(j.candidatures.size()), Q(HeuresAffichees(totalCandidatures)),
                      Q(HeuresAffichees(totalActivites)), Q(HeuresAffichees(totalCandidatures + totalActivites))});
    // The total row has no target or outcome, but is filled out to seven cells like the others.
    if (objectifs) lignes.back().insert(lignes.back().end(), {QString(), QString()});
    if (objectifs)
        m.Tableau({{QStringLiteral("Semaine"), 0.21}, {QStringLiteral("Candidatures"), 0.155}, {QStringLiteral("Heures (candidatures)"), 0.165},
                 {QStringLiteral("Heures (activités)"), 0.13}, {QStringLiteral("Total"), 0.08}, {QStringLiteral("Objectif"), 0.1},
                 {QStringLiteral("Bilan"), 0.16}},
                lignes, {});
    else
        m.Tableau({{QStringLiteral("Semaine"), 0.34}, {QStringLiteral("Candidatures"), 0.15},
                 {QStringLiteral("Heures (candidatures)"), 0.19}, {QStringLiteral("Heures (activités)"), 0.17},
                 {QStringLiteral("Total"), 0.15}},
                lignes, {});
    m.Texte(Police::Normale,
          QStringLiteral("Chaque candidature est comptée pour %1 (durée réglable dans Velmora) ; les activités pour "
                         "leur durée déclarée.")
              .arg(Q(DureeAffichee(j.reglages.minutesParCandidature))),
          m.Points(16));
    Certification(m, j);
}

}  // namespace documents

std::string JournalEnPDF(const Journal& journal) {
    const QString titre = QStringLiteral("Journal de recherche d'emploi du %1 au %2").arg(Date(journal.du), Date(journal.au));
    // Commencer opens page 1 and Finir writes the last page's footer; page breaks in between write
    // their own. The lambda may hold the journal by reference since both passes end before this
    // returns.
    return documents::DessinerEnDeuxPasses(titre, [&](Mise& m) {
        m.Commencer();
        documents::RedigerJournal(m, journal);
        m.Finir();
    }, QStringLiteral("Journal de recherche d'emploi"));
}

std::string JournalEnPDFSansFenetre(const Journal& journal) {
    // Must stay alive while the PDF is drawn, as the fonts need it. It creates nothing when an
    // application already exists.
    documents::ApplicationGraphique application;
    return JournalEnPDF(journal);
}

}  // namespace velmora
