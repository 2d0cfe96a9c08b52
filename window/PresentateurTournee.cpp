/*
 * Carries a run from the form to the table and the report. Criteria, or an offer's number, go to
 * the session, which answers through three signals: the start empties the table and turns the
 * commands over, the progress adds rows, and the end completes the rows, the report and the status
 * line. The last result is kept by the offers' presenter, where the exports take it from. While
 * the watch is making its round, the same path is followed without the error boxes and page
 * changes of a run the person started.
 */
#include "PresentateurTournee.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include "BarreProgression.h"
#include "Commandes.h"
#include "FormulaireRecherche.h"
#include "ModeleOffres.h"
#include "OngletOffres.h"
#include "PanneauRapport.h"
#include "PresentateurOffres.h"
#include "Scene.h"
#include "SessionRecherche.h"
#include "Textes.h"
#include "VeilleSuivi.h"

PresentateurTournee::PresentateurTournee(SessionRecherche& session, VeilleSuivi& veille, const ActionsDesCommandes& actions,
                                         DialoguesFenetre& dialogues, Panneaux panneaux, PresentateurOffres& offres, Scene& scene,
                                         QObject* parent)
    : QObject(parent), session_(session), veille_(veille), actions_(actions), dialogues_(dialogues), p_(panneaux),
      offres_(offres), scene_(scene) {
    connect(&session_, &SessionRecherche::Demarree, this, &PresentateurTournee::Demarree);
    connect(&session_, &SessionRecherche::Avancee, this, &PresentateurTournee::Avancee);
    connect(&session_, &SessionRecherche::Terminee, this, &PresentateurTournee::Terminee);
}

void PresentateurTournee::Etat(const QString& texte) { p_.etat.Dire(texte); }

// What the form would search; refused, why on the status line (and in a box when the person must act).
std::optional<velmora::CriteresRecherche> PresentateurTournee::Criteres() {
    FormulaireRecherche::Saisie saisie = p_.formulaire.Lire();
    // The criteria are a member of a local, which a plain return would copy; hence the explicit
    // move.
    if (saisie.criteres) return std::move(saisie.criteres);
    Etat(saisie.refus);
    if (saisie.refusADire) dialogues_.AfficherErreur(saisie.refus);
    return std::nullopt;
}

void PresentateurTournee::Rechercher() {
    // The disabled command does not stop a call made from code, so a run already going is checked
    // for here too.
    if (session_.EnCours()) return;
    p_.formulaire.FermerListe();
    if (const std::optional<velmora::CriteresRecherche> criteres = Criteres()) session_.Rechercher(*criteres);
}

void PresentateurTournee::AfficherOffre() {
    // The number does not pass through Criteres(), so a form refused for a search does not prevent
    // reading one offer.
    if (!session_.EnCours()) session_.AfficherOffre(p_.formulaire.NumeroDOffre());
}

void PresentateurTournee::Annuler() {
    if (p_.formulaire.ListeOuverte()) return p_.formulaire.FermerListe();
    if (!session_.EnCours()) return;
    session_.Arreter();
    // Only Annuler goes off here, so that it is not pressed twice; the other commands and the
    // cursor come back with DefinirOccupe(false), once Terminee() is called.
    actions_(Commande::Annuler)->setEnabled(false);
    Etat(QStringLiteral("Annulation…"));
}

void PresentateurTournee::Demarree(bool afficherLesOffres) {
    // Must precede the first progress: AfficherResultat() takes the row count as the number of
    // this run's offers already shown, and rows left from before would be counted among them.
    p_.onglet.Vider();
    if (p_.onglet.ToutLeSuivi()) p_.onglet.Montrer(OngletOffres::Vue::DerniereRecherche);  // a run shows its own offers
    // Lets go of the previous result, so that an export made meanwhile does not mix it with the
    // new rows; a run that ends without a result leaves none.
    offres_.DefinirDerniere(std::nullopt);
    if (!veille_.EnTour()) scene_.Montrer(afficherLesOffres ? Page::Offres : Page::Rapport);
    DefinirOccupe(true);
    p_.rapport.setPlainText(QStringLiteral("Téléchargement des offres détaillées...\n"));
    Etat(session_.DansLaTournee(QString()));
    // No total is known yet: 0 of 0 stands until an Offre step brings real figures.
    p_.etat.Avancer(std::pair{0, 0});
}

// The commands that become available first, so that the focus can go to them from the one pressed.
void PresentateurTournee::DefinirOccupe(bool occupe) {
    QAction* annuler = actions_(Commande::Annuler);
    const std::initializer_list<QAction*> autres{actions_(Commande::Rechercher), actions_(Commande::AfficherOffre)};
    if (occupe) annuler->setEnabled(true);
    else for (QAction* a : autres) a->setEnabled(true);
    // Between the two halves on purpose: the target is already enabled, and the command pressed is
    // not yet disabled, which would make Qt drop its focus.
    p_.formulaire.PasserLeFocus(occupe);
    if (occupe) for (QAction* a : autres) a->setEnabled(false);
    else annuler->setEnabled(false);
    // Qt stacks override cursors, so each call with true needs one restore, or the wait cursor
    // stays.
    occupe ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
}

void PresentateurTournee::Avancee(const velmora::Progression& p, const std::optional<velmora::Offre>& offreLue) {
    // Rows are appended as offers arrive; the completion in AfficherResultat() counts on that
    // being the result's own order.
    if (offreLue) p_.onglet.Ajouter(*offreLue);
    Etat(session_.DansLaTournee(EnQString(velmora::PhraseDeProgression(p))));
    // Other steps change only the sentence, leaving the bar where it was.
    if (p.etape == velmora::Progression::Etape::Offre) p_.etat.Avancer(std::pair{p.offre, p.totalOffres});
}

void PresentateurTournee::Terminee(const velmora::IssueTournee& issue) {
    p_.etat.Avancer(std::nullopt);
    // Before the results are shown: they may take the focus, which the form would otherwise handle
    // last, and the error box below must not open under a wait cursor.
    DefinirOccupe(false);
    AfficherResultat(issue);
    if (issue.erreurSuivi && !veille_.EnTour()) dialogues_.AfficherErreur(EnQString(issue.erreurSuivi->what()));
}

void PresentateurTournee::AfficherResultat(const velmora::IssueTournee& issue) {
    // An interrupted run that still has a result skips this block and is shown like a complete
    // one; only a run with nothing to show ends here.
    if (!issue.resultat) {
        if (issue.aboutissement == velmora::Aboutissement::Interrompue) {
            p_.rapport.clear();
            Etat(QStringLiteral("Recherche annulée : 0 offres lues"));
            return;
        }
        // A failed run: its error in the report, which comes to the front (unless the watch ran it).
        p_.rapport.setPlainText(EnQString(velmora::BlocErreur(issue.message)));
        Etat(QStringLiteral("La recherche a échoué : ") + EnQString(issue.message));
        if (!veille_.EnTour()) scene_.Montrer(Page::Rapport, true);
        return;
    }
    // With 12 rows already in the table and 15 offers in the result, the loop adds indexes 12, 13
    // and 14.
    const velmora::ResultatRecherche& resultat = *issue.resultat;
    // Rows the progress has not added yet (one offer by its number, say), then what the suivi knows of each.
    for (size_t i = static_cast<size_t>(p_.onglet.Offres->rowCount()); i < resultat.offres.size(); ++i) p_.onglet.Ajouter(resultat.offres[i]);
    // The two lists are parallel: entry i of the bilan belongs to offer i of the result, so the
    // bilan must not be the longer one.
    if (issue.bilan) {
        std::vector<std::pair<std::string, velmora::SuiviOffre>> suivis;
        for (size_t i = 0; i < issue.bilan->suivis.size(); ++i) suivis.emplace_back(resultat.offres[i].identifiant, issue.bilan->suivis[i]);
        p_.onglet.DefinirSuivis(suivis);
    } else if (session_.SuiviOuvert()) {
        session_.ChargerSuivis(p_.onglet.Numeros());  // an offer read by its number, which the suivi may know
    }
    // Passed by value: the copy kept for the exports does not depend on `issue`, which is only
    // borrowed during the signal.
    offres_.DefinirDerniere(resultat);
    velmora::OptionsRapport options;
    if (issue.bilan) options.lignes.push_back(velmora::LigneDuSuivi(issue.bilan->nouvelles, issue.bilan->disparues));
    // With a bilan the report is written again, to include the line on new and vanished offers;
    // without one, the text that came with the result is used.
    p_.rapport.Definir(AvecLF(issue.bilan ? velmora::RedigerRapport(resultat, options) : resultat.rapport));
    Etat(session_.PhraseDeFin(issue));
    if (veille_.EnTour()) return;  // a round of the watch moves nothing the person is using
    scene_.FaireDeLaPlace();
    // The results take the focus, so that a screen reader says how many offers were read.
    if (scene_.Devant(Page::Offres) && p_.onglet.Offres->rowCount() > 0)
        p_.onglet.ChoisirPremiere(true);
    else
        p_.rapport.setFocus();
}

void PresentateurTournee::Copier() {
    // Filtered rows are counted, so a filter that hides every offer makes the copy fall back on
    // the report.
    const bool tableau = session_.SuiviOuvert() && scene_.Devant(Page::Offres) && p_.onglet.OffresFiltrees->rowCount() > 0;
    if (!tableau && p_.rapport.toPlainText().isEmpty()) return dialogues_.AfficherMessage(QStringLiteral("Le mémo est vide."));
    QGuiApplication::clipboard()->setText(tableau ? TexteDuTableau(p_.onglet.Affichees(nullptr)) : p_.rapport.TexteAColler());
    dialogues_.AfficherMessage(QStringLiteral("Le contenu a été copié dans le presse-papiers."));
}

DialoguesExport PresentateurTournee::PourExporter() const {
    return {dialogues_.ChoisirFichier, dialogues_.ConfirmerRemplacement, dialogues_.AfficherMessage, dialogues_.AfficherErreur,
            session_.SuiviOuvert() ? session_.CheminSuivi() : QString()};
}

void PresentateurTournee::Exporter(GenreExport genre) {
    // The exporter asks for the offers' texts through this function and is called back by `fin`,
    // so it needs no knowledge of the session.
    ExporterResultats(PourExporter(), p_.rapport.toPlainText(), p_.onglet.Affichees(offres_.Derniere()),
                      [this](const auto& numeros, auto fin) { session_.ChargerTextes(numeros, std::move(fin)); }, genre);
}

void PresentateurTournee::EnregistrerRecherche(const QString& propose) {
    // Read before a name is asked for, so that a refused form is told at once and nobody names a
    // search that cannot be saved.
    const std::optional<velmora::CriteresRecherche> criteres = Criteres();
    if (!criteres || !session_.SuiviOuvert()) return;
    const QString nom = dialogues_.DemanderNom(propose.isEmpty() ? p_.formulaire.Metier() : propose).trimmed();
    // A name made of spaces is empty once trimmed, and nothing is saved.
    if (nom.isEmpty()) return;
    session_.EnregistrerRecherche(EnUTF8(nom), *criteres);
    Etat(QStringLiteral("Recherche « %1 » enregistrée.").arg(nom));
}

void PresentateurTournee::SupprimerRecherche(const QString& nom) {
    if (!dialogues_.Confirmer(QStringLiteral("Supprimer la recherche « %1 » et l'historique de ses lancements ?\n"
                                             "Les offres, leurs statuts et vos notes restent dans le suivi.").arg(nom)))
        return;
    session_.SupprimerRecherche(EnUTF8(nom));
}
