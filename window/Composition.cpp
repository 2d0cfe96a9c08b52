/*
 * Builds the program's objects, joins them by signals and ends them in a chosen order. Commands
 * reach the presenters through QAction::triggered, while panel signals go to the presenters, to
 * the session or to another panel. What the session and the watch have to tell comes back as
 * signals, shown in the panels or the window. The presenters share one session and are built after
 * the window, whose actions and dialogs they are given; the connections come after that, when the
 * objects they name exist.
 */
#include "Composition.h"

#include <QAction>
#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

#include "BarreProgression.h"
#include "ChampCommune.h"
#include "DialoguePieces.h"
#include "FormulaireRecherche.h"
#include "GestionCandidatures.h"
#include "Guide.h"
#include "Liaisons.h"
#include "OngletOffres.h"
#include "PanneauRapport.h"
#include "PanneauRecherches.h"
#include "PresentateurOffres.h"
#include "PresentateurSuivi.h"
#include "PresentateurTournee.h"
#include "SessionRecherche.h"
#include "Textes.h"
#include "Unit1.h"
#include "VeilleSuivi.h"

// Members are initialised in the order the class declares them: the session before the watch that
// is given it, and the panels before the window that takes them.
Composition::Composition(const velmora::OptionsRecherche& options)
    : session_(std::make_unique<SessionRecherche>()), veille_(std::make_unique<VeilleSuivi>(session_.get())),
      panneaux_{new FormulaireRecherche, new BandeauResume, new OngletOffres, new PanneauRapport, new PanneauRecherches, new BarreEtat} {
    EffacerLesPiecesOuvertes();  // what a Velmora that stopped without closing left
    session_->OptionsMoteur = options;
    const TForm1::Panneaux& panneaux = panneaux_;
    fenetre_ = std::make_unique<TForm1>(panneaux);
    TForm1& f = *fenetre_;
    // Built first of the presenters, because the two others are given a reference to it.
    offres_ = std::make_unique<PresentateurOffres>(*session_, f.Dialogues, *panneaux.offres, f);
    tournee_ = std::make_unique<PresentateurTournee>(*session_, *veille_, f.Actions(), f.Dialogues,
                                                     PresentateurTournee::Panneaux{*panneaux.formulaire, *panneaux.offres,
                                                                                   *panneaux.rapport, *panneaux.etat},
                                                     *offres_, f);
    // The export source is a function, not a value: tournee_ is asked at the time of the call, so
    // the answer is that of the moment.
    candidatures_ = new GestionCandidatures(*session_, &f, [this] { return tournee_->PourExporter(); });
    suivi_ = std::make_unique<PresentateurSuivi>(*session_, *veille_, f.Actions(), f.Dialogues,
                                                 PresentateurSuivi::Panneaux{*panneaux.formulaire, *panneaux.offres, *panneaux.etat},
                                                 *offres_, *candidatures_, f);
    // The window exists before the suivi presenter, so it is handed this decision afterwards. The
    // function reads suivi_ at each call and must not be called once the destructor has reset it.
    f.DecisionDeFermeture = [this](bool quitter) { return suivi_->FermetureDemandee(quitter); };
    RelierCommandes();
    RelierPanneaux();
    panneaux.formulaire->setFocus();
}

// Each command to what does it.
void Composition::RelierCommandes() {
    TForm1& f = *fenetre_;
    // The window is the context of these connections, so they end with it.
    auto quand = [&f](Commande commande, auto&& faire) { QObject::connect(f.Action(commande), &QAction::triggered, &f, faire); };
    // These names are references, so the lambdas that capture them by reference reach the objects
    // themselves and stay valid after this method returns, as long as those objects live.
    PresentateurTournee& t = *tournee_;
    PresentateurSuivi& s = *suivi_;
    GestionCandidatures& c = *candidatures_;
    quand(Commande::Rechercher, [&t] { t.Rechercher(); });
    quand(Commande::Annuler, [&t] { t.Annuler(); });
    quand(Commande::AfficherOffre, [&t] { t.AfficherOffre(); });
    quand(Commande::Copier, [&t] { t.Copier(); });
    quand(Commande::ExporterTexte, [&t] { t.Exporter(GenreExport::Texte); });
    quand(Commande::ExporterCSV, [&t] { t.Exporter(GenreExport::CSV); });
    quand(Commande::ExporterJSON, [&t] { t.Exporter(GenreExport::JSON); });
    quand(Commande::NouveauSuivi, [&s] { s.Nouveau(); });
    quand(Commande::OuvrirSuivi, [&s] { s.Ouvrir(); });
    quand(Commande::EnregistrerSuiviSous, [&s] { s.EnregistrerSous(); });
    quand(Commande::ReparerCopie, [&s] { s.Reparer(); });
    quand(Commande::FermerSuivi, [&s] { s.Fermer(); });
    quand(Commande::Veille, [&s] { s.Veille(); });
    quand(Commande::Journal, [&c] { c.Journal(); });
    quand(Commande::Dossier, [&c] { c.Dossier(); });
    quand(Commande::Candidature, [&c] { c.AjouterCandidature(); });
    quand(Commande::Activite, [&c] { c.AjouterActivite(); });
    quand(Commande::Engagement, [&c] { c.Engagement(); });
    quand(Commande::Controle, [&c] { c.Controle(); });
    quand(Commande::ActualisationFaite, [&c] { c.ActualisationFaite(); });
    quand(Commande::Guide, [&f] {
        // Two failures are told apart: an empty path gives the message for an absent guide, and a
        // link that could not be opened gives one that is passed the path.
        const QString guide = CheminDuGuide();
        if (guide.isEmpty()) f.Dialogues.AfficherMessage(TexteGuideAbsent());
        else if (!f.Dialogues.OuvrirLien(QUrl::fromLocalFile(guide))) f.Dialogues.AfficherMessage(TexteGuideSansNavigateur(guide));
    });
    quand(Commande::APropos, [&f] { f.Dialogues.AfficherMessage(TexteAPropos()); });
    // The copy "metier = metier" keeps the pointer for later clicks; it points to a string
    // literal, which lasts as long as the program. MetierDeveloppeur, for example, puts
    // "Développeur" in the form, without the "&" of the menu text.
    for (auto [commande, metier] : {std::pair{Commande::MetierDeveloppeur, "Développeur"}, {Commande::MetierAgent, "Agent administratif"}})
        quand(commande, [this, metier = metier] { panneaux_.formulaire->DefinirMetier(QString::fromUtf8(metier)); });
}

// What the panels ask and what the session and the watch tell, to whom it concerns.
void Composition::RelierPanneaux() {
    const TForm1::Panneaux& p = panneaux_;
    TForm1& f = *fenetre_;
    SessionRecherche& session = *session_;
    RelierOffres(*p.offres, session, *candidatures_);
    RelierRecherches(*p.recherches, session);
    QObject::connect(p.formulaire, &FormulaireRecherche::RechercheDemandee, tournee_.get(), &PresentateurTournee::Rechercher);
    QObject::connect(p.formulaire, &FormulaireRecherche::OffreDemandee, tournee_.get(), &PresentateurTournee::AfficherOffre);
    QObject::connect(p.formulaire, &FormulaireRecherche::Modifie, p.bandeau, [p] { p.bandeau->Resumer(p.formulaire->Resume()); });
    // The sentence is compared first, so that another message shown since then is not wiped.
    QObject::connect(p.formulaire, &FormulaireRecherche::CommuneChoisie, p.etat, [p] {
        if (p.etat->Phrase() == ChampCommune::MessagePlusieurs()) p.etat->Dire({});  // the choice it asked for is made
    });
    QObject::connect(p.recherches, &PanneauRecherches::RechercheChoisie, p.formulaire,
                     [p](const velmora::RechercheSuivie& r) { p.formulaire->Remplir(r.criteres); });
    QObject::connect(&session, &SessionRecherche::RechercheLancee, p.formulaire,
                     [p](const velmora::RechercheSuivie& r) { p.formulaire->Remplir(r.criteres); });
    QObject::connect(p.recherches, &PanneauRecherches::EnregistrementDemande, tournee_.get(), &PresentateurTournee::EnregistrerRecherche);
    QObject::connect(p.recherches, &PanneauRecherches::SuppressionDemandee, tournee_.get(), &PresentateurTournee::SupprimerRecherche);
    QObject::connect(&session, &SessionRecherche::Demarree, p.recherches, [p] { p.recherches->DefinirOccupe(true); });
    QObject::connect(&session, &SessionRecherche::Terminee, p.recherches, [p] { p.recherches->DefinirOccupe(false); });
    // One half of a round trip: DerniereNonEnregistree makes the bar offer to save, and the
    // person's request comes back to the session through EnregistrementDemande.
    QObject::connect(p.etat, &BarreEtat::EnregistrementDemande, &session, &SessionRecherche::EnregistrerDerniere);
    QObject::connect(&session, &SessionRecherche::DerniereNonEnregistree, p.etat, &BarreEtat::ProposerDEnregistrer);
    QObject::connect(&session, &SessionRecherche::Information, p.etat, &BarreEtat::Dire);
    QObject::connect(candidatures_, &GestionCandidatures::Information, p.etat, &BarreEtat::Dire);
    QObject::connect(offres_.get(), &PresentateurOffres::Information, p.etat, &BarreEtat::Dire);
    // "Cette semaine : 9 h 30 sur 15 h", once the person has a target.
    QObject::connect(&session, &SessionRecherche::SemaineComptee, p.etat,
                     [p](const velmora::SemaineJournal& s) { p.etat->DireLaSemaine(PhraseDeLaSemaine(s)); });
    // "Contrôle : 6 jours pour répondre", until the answer is noted sent.
    QObject::connect(&session, &SessionRecherche::ControleCompte, p.etat, [p](int restants) {
        // A negative count empties the text: -1 gives "", while 0 still goes through
        // PhraseDuControle.
        p.etat->DireLeControle(restants < 0 ? QString() : EnQString(velmora::PhraseDuControle(restants)));
    });

    VeilleSuivi& veille = *veille_;
    veille.AjouterAuMenu(f.Action(Commande::ActualisationFaite));  // said from the notification, done from there
    QObject::connect(&veille, &VeilleSuivi::TitreChange, &f, [&f, &veille] { f.setWindowTitle(veille.TitreDeLaFenetre()); });
    QObject::connect(&veille, &VeilleSuivi::OuvertureDemandee, &f, [this, &f](bool nouvellesSeulement) {
        f.Revenir();
        if (nouvellesSeulement) offres_->MontrerLesNouvelles();
    });
    QObject::connect(&veille, &VeilleSuivi::RelancesDemandees, &f, [this, &f] {
        f.Revenir();
        offres_->MontrerLesRelances();
    });
    // "Quitter" from the notification area: the window closes for good, unless the person keeps it for their notes.
    QObject::connect(&veille, &VeilleSuivi::QuitterDemande, &f, [&f] {
        // When Quitter returns false the window was not closed for good, and the program goes on.
        if (f.Quitter()) QCoreApplication::quit();
    });
}

// The note being typed written, then the run and the suivi ended before the
// window and the watch they speak to; the watch's icon goes last.
Composition::~Composition() {
    // Needs the offres panel, so it comes before any of the resets below.
    panneaux_.offres->EnregistrerNote();
    // Left to themselves the members would go in reverse order of declaration, the session last.
    // Resetting it here puts it first, so the presenters' destructors must not use the session
    // they were given.
    session_.reset();
    suivi_.reset();
    tournee_.reset();
    offres_.reset();
    fenetre_.reset();
    veille_.reset();
    EffacerLesPiecesOuvertes();
}
