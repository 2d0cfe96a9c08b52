#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

#include "BarreProgression.h"
#include "ChampCommune.h"
#include "Clavier.h"
#include "Dialogues.h"
#include "Export.h"
#include "GestionCandidatures.h"
#include "Liaisons.h"
#include "ModeleOffres.h"
#include "FormulaireRecherche.h"
#include "OngletOffres.h"
#include "PanneauRecherches.h"
#include "RangeeFiltres.h"
#include "SessionRecherche.h"
#include "Texte.h"
#include "VeilleSuivi.h"
#include "Textes.h"

namespace {

const QString PhraseDuRepli = QStringLiteral("Formulaire replié : Alt+R pour le déplier.");
// What the next start takes the person back to (QSettings, with a suivi only).
const QString CleRepriseSuivi = QStringLiteral("reprise/suivi");
const QString CleRepriseVue = QStringLiteral("reprise/vue");

QFont Police(const QStringList& familles, int pixels) {
    QFont police;
    police.setFamilies(familles);
    police.setPixelSize(pixels);
    return police;
}

}  // namespace

TForm1::TForm1(SessionRecherche& session, VeilleSuivi& veille, QWidget* parent)
    : QMainWindow(parent), Session(&session), Veille(&veille),
      Candidatures(new GestionCandidatures(session, this, [this] { return PourExporter(); })) {
    Construire();
    OrdonnerTabulation();
    GarderLesChampsDesAlt(this);  // in the window and its dialogs

    Dialogues = DialoguesParDefaut(this);
    Relier();
    RelierSession();
    Dimensionner();
    EditMetier->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::EnregistrerNote() { Onglet->EnregistrerNote(); }

void TForm1::Construire() {
    setObjectName("Form1");
    setWindowTitle(TitreFenetre());
    setFont(Police({"Segoe UI", "Liberation Sans", "DejaVu Sans"}, 12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    resize(1047, 742);

    FormulaireRecherche* const f = formulaire_ = new FormulaireRecherche(this);
    Panel1 = formulaire_;
    std::tie(Label1, Label2, Label3, Label4, Label5, Button1, Button3, Button4, Button5, ButtonScrap, ButtonAnnuler) =
        std::tie(f->Label1, f->Label2, f->Label3, f->Label4, f->Label5, f->Button1, f->Button3, f->Button4, f->Button5, f->ButtonScrap, f->ButtonAnnuler);
    std::tie(EditMetier, EditCodeCommune, LabelCommune, EditIdentifiant, ButtonAfficher, SpinDistance, ButtonSuivi, LabelSuivi, ButtonReplier) =
        std::tie(f->EditMetier, f->EditCodeCommune, f->LabelCommune, f->EditIdentifiant, f->ButtonAfficher, f->SpinDistance, f->ButtonSuivi,
                 f->LabelSuivi, f->ButtonReplier);
    commune_ = new ChampCommune(EditCodeCommune, LabelCommune, this);
    CompleterCommune = commune_->Completeur();
    ConstruireMenuSuivi();

    // The filter row along the bottom of the form, below every designed control.
    RangeeFiltres* const r = PanelFiltres = new RangeeFiltres(formulaire_);
    std::tie(ButtonContrats, MenuContrats, ComboDepuis, ComboTri, ComboDomaine, CheckFranceTravail) =
        std::tie(r->ButtonContrats, r->MenuContrats, r->ComboDepuis, r->ComboTri, r->ComboDomaine, r->CheckFranceTravail);
    formulaire_->AjouterDessous(PanelFiltres);
    defilement_ = new DefilementFormulaire(formulaire_, this);

    Bandeau = new BandeauResume(this);
    LabelResume = Bandeau->LabelResume;
    ButtonDeplier = Bandeau->ButtonDeplier;
    Bandeau->hide();

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setTabChangesFocus(true);
    MemoLog->setFont(Police({"Consolas", "Liberation Mono", "DejaVu Sans Mono"}, 12));
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setAccessibleName(QStringLiteral("Rapport"));
    Onglet = new OngletOffres(this);
    EditFiltreOffres = Onglet->EditFiltreOffres;
    TableOffres = Onglet->TableOffres;
    TexteOffre = Onglet->TexteOffre;
    Offres = Onglet->Offres;
    OffresFiltrees = Onglet->OffresFiltrees;
    Recherches = new PanneauRecherches(this);
    OngletsResultat = new QTabWidget(this);
    OngletsResultat->setDocumentMode(true);
    // Its tab bar is the stop in the Tab chain, not the tab widget around it:
    // as the bar's focus proxy, the tab widget sent Tab from its pages back to the bar.
    OngletsResultat->setFocusProxy(nullptr);
    OngletsResultat->setFocusPolicy(Qt::NoFocus);
    OngletsResultat->tabBar()->setFocusPolicy(Qt::TabFocus);
    OngletsResultat->addTab(Onglet, QString());
    OngletsResultat->addTab(MemoLog, QStringLiteral("Rapport"));
    OngletsResultat->setCurrentWidget(MemoLog);
    Recherches->hide();
    OngletsResultat->setTabText(0, Onglet->Titre());

    barreEtat_ = new BarreEtat(this);
    LabelProgression = barreEtat_->LabelProgression;
    ProgressRecherche = barreEtat_->ProgressRecherche;

    setMenuBar(ConstruireMenus());
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    auto* disposition = new QVBoxLayout(centre);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(defilement_);
    disposition->addWidget(Bandeau);
    disposition->addWidget(OngletsResultat, 1);
    disposition->addWidget(barreEtat_);

    MemoLog->setObjectName("MemoLog");
    OngletsResultat->setObjectName("OngletsResultat");
}

// The menus stay within reach whatever the form shows (folded, it hides its "Suivi" button).
QMenuBar* TForm1::ConstruireMenus() {
    BarreMenus = new QMenuBar(this);
    BarreMenus->setObjectName(QStringLiteral("BarreMenus"));
    QMenu* fichier = BarreMenus->addMenu(QStringLiteral("&Fichier"));
    // One action per kind of export: the menu, the form's button and the tests trigger the same one.
    actionExporterTexte_ = fichier->addAction(QStringLiteral("Exporter en &TXT…"), this, [this] { Exporter(GenreExport::Texte); });
    actionExporterCSV_ = fichier->addAction(QStringLiteral("Exporter en &CSV…"), this, [this] { Exporter(GenreExport::CSV); });
    actionExporterJSON_ = fichier->addAction(QStringLiteral("Exporter en &JSON…"), this, [this] { Exporter(GenreExport::JSON); });
    fichier->addSeparator();
    QAction* quitter = fichier->addAction(QStringLiteral("&Quitter"), this, [this] {
        quitter_ = true;
        close();
    });
    quitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    BarreMenus->addMenu(MenuSuivi);
    QMenu* affichage = BarreMenus->addMenu(QStringLiteral("Affic&hage"));
    actionReplie_ = affichage->addAction(QStringLiteral("Formulaire &replié"));
    actionReplie_->setCheckable(true);
    connect(actionReplie_, &QAction::triggered, this, [this](bool replie) { Replier(replie, true); });
    affichage->addSeparator();
    for (auto [texte, touche, page] : {std::tuple{QStringLiteral("&Offres"), Qt::Key_1, 0}, {QStringLiteral("R&apport"), Qt::Key_2, 1},
                                       {QStringLiteral("&Mes recherches"), Qt::Key_3, 2}}) {
        QAction* action = affichage->addAction(texte, this, [this, page = page] {
            QWidget* pages[] = {Onglet, MemoLog, Recherches};
            if (OngletsResultat->indexOf(pages[page]) < 0) return;
            OngletsResultat->setCurrentWidget(pages[page]);
            pages[page]->setFocus();
        });
        action->setShortcut(QKeySequence(Qt::CTRL | touche));
    }
    QMenu* aide = BarreMenus->addMenu(QStringLiteral("&Aide"));
    aide->addAction(QStringLiteral("À &propos de Velmora"), this, &TForm1::AProposClick);
    return BarreMenus;
}

void TForm1::ConstruireMenuSuivi() {
    MenuSuivi = new QMenu(QStringLiteral("&Suivi"), ButtonSuivi);
    MenuSuivi->addAction(QStringLiteral("&Nouveau suivi…"), this, &TForm1::NouveauSuiviClick);
    MenuSuivi->addAction(QStringLiteral("&Ouvrir un suivi…"), this, &TForm1::OuvrirSuiviClick);
    actionEnregistrerSous_ = MenuSuivi->addAction(QStringLiteral("&Enregistrer le suivi sous…"), this, &TForm1::EnregistrerSuiviSousClick);
    actionReparer_ = MenuSuivi->addAction(QStringLiteral("&Réparer une copie…"), this, &TForm1::ReparerCopieClick);
    actionFermer_ = MenuSuivi->addAction(QStringLiteral("&Fermer le suivi"), this, &TForm1::FermerSuiviClick);
    MenuSuivi->addSeparator();
    MenuSuivi->addAction(QStringLiteral("&Journal de recherche d'emploi…"), Candidatures, &GestionCandidatures::Journal);
    MenuSuivi->addAction(QStringLiteral("&Dossier pour un contrôle…"), Candidatures, &GestionCandidatures::Dossier);
    actionCandidature_ = MenuSuivi->addAction(QStringLiteral("Ajouter une &candidature…"), Candidatures, &GestionCandidatures::AjouterCandidature);
    actionActivite_ = MenuSuivi->addAction(QStringLiteral("Ajouter une &activité…"), Candidatures, &GestionCandidatures::AjouterActivite);
    actionEngagement_ = MenuSuivi->addAction(QStringLiteral("Mon en&gagement…"), Candidatures, &GestionCandidatures::Engagement);
    actionVeille_ = MenuSuivi->addAction(QStringLiteral("&Veille…"), this, &TForm1::VeilleClick);
    ButtonSuivi->setMenu(MenuSuivi);
}

void TForm1::Relier() {
    connect(ButtonScrap, &QPushButton::clicked, this, &TForm1::ButtonScrapClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &TForm1::ButtonAnnulerClick);
    connect(ButtonAfficher, &QPushButton::clicked, this, &TForm1::ButtonAfficherClick);
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &TForm1::ButtonAnnulerClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, actionExporterTexte_, &QAction::trigger);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ButtonReplier, &QToolButton::clicked, this, [this] { Replier(true, true); });
    connect(formulaire_->ButtonAPropos, &QToolButton::clicked, this, &TForm1::AProposClick);
    auto* aide = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(aide, &QShortcut::activated, this, &TForm1::AProposClick);
    connect(ButtonDeplier, &QToolButton::clicked, this, [this] { Replier(false, true); });
    connect(commune_, &ChampCommune::RechercheDemandee, this, &TForm1::ButtonScrapClick);
    connect(commune_, &ChampCommune::CommuneChoisie, this, [this] {
        if (LabelProgression->text() == ChampCommune::MessagePlusieurs()) Etat({});  // the choice it asked for is made
    });
    connect(Onglet, &OngletOffres::TitreChange, this, [this] {
        OngletsResultat->setTabText(0, Onglet->Titre());
        TableOffres->setAccessibleName(Onglet->Resume());
    });
    connect(Onglet, &OngletOffres::OuvertureDemandee, this, &TForm1::OuvrirOffre);
    connect(barreEtat_->ButtonEnregistrerDerniere, &QPushButton::clicked, Session, &SessionRecherche::EnregistrerDerniere);
    connect(Onglet, &OngletOffres::VueChangee, this, [this] { ChargerVue(); });
    connect(Recherches->ButtonEnregistrer, &QPushButton::clicked, this, &TForm1::EnregistrerRechercheClick);
    connect(Recherches->ButtonLancer, &QPushButton::clicked, this, &TForm1::LancerRechercheClick);
    connect(Recherches->ButtonToutLancer, &QPushButton::clicked, this, &TForm1::ToutLancerClick);
    connect(Recherches->ButtonSupprimer, &QPushButton::clicked, this, &TForm1::SupprimerRechercheClick);
    connect(Recherches, &PanneauRecherches::RechercheChoisie, this, &TForm1::RemplirFormulaire);
    for (QLineEdit* champ : {EditMetier, EditCodeCommune}) connect(champ, &QLineEdit::textChanged, this, &TForm1::AfficherResume);
    connect(SpinDistance, &QSpinBox::valueChanged, this, &TForm1::AfficherResume);
    connect(PanelFiltres, &RangeeFiltres::Modifies, this, &TForm1::AfficherResume);
}

// What the session tells: a run's progress and end, the suivi opened or
// changed by another program, its answers by offer number.
void TForm1::RelierSession() {
    RelierOffres(*Onglet, *Session, *Candidatures);
    RelierRecherches(*Recherches, *Session);
    connect(Candidatures, &GestionCandidatures::SuiviDemande, this, [this](bool nouveau) {
        nouveau ? NouveauSuiviClick() : OuvrirSuiviClick();
    });
    connect(Candidatures, &GestionCandidatures::Information, this, &TForm1::Etat);
    connect(Session, &SessionRecherche::Demarree, this, &TForm1::Demarree);
    connect(Session, &SessionRecherche::Avancee, this, &TForm1::Avancee);
    connect(Session, &SessionRecherche::Terminee, this, &TForm1::Terminee);
    connect(Session, &SessionRecherche::RechercheLancee, this, &TForm1::RemplirFormulaire);
    connect(Session, &SessionRecherche::SuiviChange, this, &TForm1::SuiviChange);
    connect(Session, &SessionRecherche::RecherchesChargees, this, &TForm1::Reprise);
    connect(Onglet, &OngletOffres::VueChoisieChangee, this, [this](OngletOffres::Vue vue) {
        if (SuiviOuvert() && !reprise_) QSettings().setValue(CleRepriseVue, static_cast<int>(vue));
    });
    connect(Session, &SessionRecherche::DerniereNonEnregistree, barreEtat_->ButtonEnregistrerDerniere, &QWidget::setVisible);
    for (auto relire : {&SessionRecherche::ModifieAilleurs, &SessionRecherche::SuiviReecrit})
        connect(Session, relire, this, [this] { RelireLeSuivi(); });
    connect(Session, &SessionRecherche::Information, this, &TForm1::Etat);
    // "Cette semaine : 9 h 30 sur 15 h", once the person has a target.
    connect(Session, &SessionRecherche::SemaineComptee, this, [this](const velmora::SemaineJournal& s) {
        barreEtat_->DireLaSemaine(PhraseDeLaSemaine(s));
    });
    // Nothing a round of the watch meets pops up: its failures are in the icon's tooltip.
    connect(Session, &SessionRecherche::Erreur, this, &TForm1::DireErreur);
    connect(Veille, &VeilleSuivi::OuvertureDemandee, this, &TForm1::Revenir);
    connect(Veille, &VeilleSuivi::TitreChange, this, [this] { setWindowTitle(Veille->TitreDeLaFenetre()); });
    connect(Veille, &VeilleSuivi::RelancesDemandees, this, [this] {
        Revenir(false);
        if (!SuiviOuvert()) return;
        OngletsResultat->setCurrentWidget(Onglet);
        Onglet->Montrer(OngletOffres::Vue::ARelancer);
    });
    // "Quitter" from the notification area: the window closes for good, unless the person keeps it for their notes.
    connect(Veille, &VeilleSuivi::QuitterDemande, this, [this] {
        quitter_ = true;
        if (close()) return QCoreApplication::quit();
        quitter_ = false;
    });
    connect(Session, &SessionRecherche::SuiviCharge, this, [this](const std::shared_ptr<std::vector<LigneOffre>>& lignes, size_t masquees) {
        if (!Onglet->ToutLeSuivi()) return;
        Onglet->Remplacer(std::move(*lignes));
        Onglet->DefinirMasqueesDuSuivi(masquees);
    });
}

// As the screen reads: the form's left column from the top, its right
// column, the filter row, the tabs and what the one in front holds.
void TForm1::OrdonnerTabulation() {
    std::vector<QWidget*> ordre = formulaire_->Controles();
    for (QWidget* controle : PanelFiltres->Controles()) ordre.push_back(controle);
    ordre.push_back(ButtonDeplier);
    ordre.push_back(OngletsResultat->tabBar());
    for (QWidget* controle : Onglet->Controles()) ordre.push_back(controle);
    ordre.push_back(MemoLog);
    for (QWidget* controle : Recherches->Controles()) ordre.push_back(controle);
    ordre.push_back(barreEtat_->ButtonEnregistrerDerniere);
    for (size_t i = 1; i < ordre.size(); ++i) setTabOrder(ordre[i - 1], ordre[i]);
}

bool TForm1::RechercheEnCours() const { return Session->EnCours(); }

velmora::Filtres TForm1::FiltresChoisis() const { return PanelFiltres->Filtres(); }

void TForm1::Etat(const QString& texte) { barreEtat_->Dire(texte); }

std::optional<velmora::CriteresRecherche> TForm1::CriteresDuFormulaire() {
    QString message;
    if (!commune_->Resoudre(message)) {
        Etat(message);
        // A commune that matches nothing needs the user: said aloud too. Several are listed to choose from.
        if (!commune_->ListeOuverte()) Dialogues.AfficherErreur(message);
        EditCodeCommune->setFocus();
        return std::nullopt;
    }
    try {
        return velmora::CriteresRecherche(velmora::Rogner(EnUTF8(EditCodeCommune->text())),
                                          velmora::Rogner(EnUTF8(EditMetier->text())), SpinDistance->value(), FiltresChoisis());
    } catch (const velmora::ErreurGenerale& e) {
        Etat(EnQString(e.what()));
        using velmora::ChampErreur;
        QWidget* champ = e.ChampConcerne() == ChampErreur::Commune ? static_cast<QWidget*>(EditCodeCommune)
                         : e.ChampConcerne() == ChampErreur::Metier ? static_cast<QWidget*>(EditMetier)
                         : e.ChampConcerne() == ChampErreur::Rayon  ? static_cast<QWidget*>(SpinDistance)
                                                              : nullptr;
        if (champ) champ->setFocus();
        return std::nullopt;
    }
}

void TForm1::ButtonScrapClick() {
    if (RechercheEnCours()) return;
    commune_->FermerListe();
    if (std::optional<velmora::CriteresRecherche> criteres = CriteresDuFormulaire()) Session->Rechercher(*criteres);
}

void TForm1::ButtonAfficherClick() { if (!RechercheEnCours()) Session->AfficherOffre(EnUTF8(EditIdentifiant->text())); }

void TForm1::Demarree(bool afficherLesOffres) {
    Onglet->Vider();
    if (Onglet->ToutLeSuivi()) Onglet->Montrer(OngletOffres::Vue::DerniereRecherche);  // a run shows its own offers
    derniereRecherche_.reset();
    if (!Veille->EnTour()) OngletsResultat->setCurrentWidget(afficherLesOffres ? static_cast<QWidget*>(Onglet) : MemoLog);
    ButtonAnnuler->setEnabled(true);
    if (ButtonScrap->hasFocus() || ButtonAfficher->hasFocus()) ButtonAnnuler->setFocus();
    DefinirOccupe(true);
    MemoLog->setPlainText(QStringLiteral("Téléchargement des offres détaillées...\n"));
    Etat(Session->DansLaTournee(QString()));
    ProgressRecherche->setRange(0, 0);
    ProgressRecherche->setVisible(true);
}

void TForm1::DefinirOccupe(bool occupe) {
    ButtonAnnuler->setEnabled(occupe);
    ButtonScrap->setEnabled(!occupe);
    ButtonAfficher->setEnabled(!occupe);
    Recherches->DefinirOccupe(occupe);
    occupe ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
}

void TForm1::Avancee(const velmora::Progression& p, const std::optional<velmora::Offre>& offreLue) {
    if (offreLue) Onglet->Ajouter(*offreLue);
    const QString phrase = EnQString(velmora::PhraseDeProgression(p));
    Etat(Session->DansLaTournee(phrase));
    if (p.etape == velmora::Progression::Etape::Offre) {
        ProgressRecherche->setRange(0, p.totalOffres);
        ProgressRecherche->setValue(p.offre);
    }
}

void TForm1::Terminee(const velmora::IssueTournee& issue) {
    ProgressRecherche->setVisible(false);
    if (ButtonAnnuler->hasFocus()) ButtonScrap->setFocus();
    DefinirOccupe(false);
    AfficherResultat(issue);
    if (issue.erreurSuivi && !Veille->EnTour()) Dialogues.AfficherErreur(EnQString(issue.erreurSuivi->what()));
}

void TForm1::AfficherResultat(const velmora::IssueTournee& issue) {
    if (!issue.resultat) {
        if (issue.aboutissement == velmora::Aboutissement::Interrompue) {
            MemoLog->clear();
            Etat(QStringLiteral("Recherche annulée : 0 offres lues"));
            return;
        }
        // A failed run: its error in the report, which comes to the front (unless the watch ran it).
        MemoLog->setPlainText(EnQString(velmora::BlocErreur(issue.message)));
        Etat(QStringLiteral("La recherche a échoué : ") + EnQString(issue.message));
        if (Veille->EnTour()) return;
        OngletsResultat->setCurrentWidget(MemoLog);
        MemoLog->setFocus();
        return;
    }
    const velmora::ResultatRecherche& resultat = *issue.resultat;
    // Rows the progress has not added yet (one offer by its number, say), then what the suivi knows of each.
    for (size_t i = static_cast<size_t>(Offres->rowCount()); i < resultat.offres.size(); ++i) Onglet->Ajouter(resultat.offres[i]);
    if (issue.bilan) {
        std::vector<std::pair<std::string, velmora::SuiviOffre>> suivis;
        for (size_t i = 0; i < issue.bilan->suivis.size(); ++i) suivis.emplace_back(resultat.offres[i].identifiant, issue.bilan->suivis[i]);
        Onglet->DefinirSuivis(suivis);
    } else if (Session->SuiviOuvert()) {
        Session->ChargerSuivis(Onglet->Numeros());  // an offer read by its number, which the suivi may know
    }
    derniereRecherche_ = resultat;
    velmora::OptionsRapport options;
    if (issue.bilan) options.lignes.push_back(velmora::LigneDuSuivi(issue.bilan->nouvelles, issue.bilan->disparues));
    MemoLog->setPlainText(AvecLF(issue.bilan ? velmora::RedigerRapport(resultat, options) : resultat.rapport));
    MemoLog->moveCursor(QTextCursor::Start);
    MemoLog->verticalScrollBar()->setValue(0);
    Etat(Session->PhraseDeFin(issue));
    if (Veille->EnTour()) return;  // a round of the watch moves nothing the person is using
    // A table left fewer than 15 rows makes room by folding the form, unless the person chose this visit.
    if (!repliChoisi_ && formulaire_->isVisible() && Onglet->LignesVisibles() < 15) {
        Replier(true, false);
        Etat(LabelProgression->text() + QStringLiteral(" ") + PhraseDuRepli);
    }
    // The results take the focus, so that a screen reader says how many offers were read.
    if (OngletsResultat->currentWidget() == Onglet && Offres->rowCount() > 0)
        Onglet->ChoisirPremiere(true);
    else
        MemoLog->setFocus();
}

// Échap closes the commune list first; with none open, it stops the run.
void TForm1::ButtonAnnulerClick() {
    if (commune_->ListeOuverte()) return commune_->FermerListe();
    if (!RechercheEnCours()) return;
    Session->Arreter();
    ButtonAnnuler->setEnabled(false);
    Etat(QStringLiteral("Annulation…"));
}

void TForm1::closeEvent(QCloseEvent* evenement) {
    if (!quitter_ && Veille->Active() && QSystemTrayIcon::isSystemTrayAvailable()) {
        if (NotesEnAttenteReglees()) {
            hide();
            Session->RecommencerVisite();  // the visit ends: what the watch finds is new next time
        }
        return evenement->ignore();
    }
    if (!Candidatures->PeutFermer()) return evenement->ignore();
    if (RechercheEnCours()) Session->ArreterEtAttendre(), QApplication::restoreOverrideCursor();
    if (!NotesEnAttenteReglees()) return evenement->ignore();
    evenement->accept();
}

QString TForm1::TexteDuMemo() const { return AvecCRLF(MemoLog->toPlainText()); }

// The report; with a suivi and the offers in front, the rows they show, as a spreadsheet takes a paste.
void TForm1::Button1Click() {
    const bool tableau = SuiviOuvert() && OngletsResultat->currentWidget() == Onglet && Onglet->OffresFiltrees->rowCount() > 0;
    if (!tableau && MemoLog->toPlainText().isEmpty()) return Dialogues.AfficherMessage(QStringLiteral("Le mémo est vide."));
    QGuiApplication::clipboard()->setText(tableau ? TexteDuTableau(Onglet->Affichees(nullptr)) : TexteDuMemo());
    Dialogues.AfficherMessage(QStringLiteral("Le contenu a été copié dans le presse-papiers."));
}

DialoguesExport TForm1::PourExporter() {
    return {Dialogues.ChoisirFichier, Dialogues.ConfirmerRemplacement, Dialogues.AfficherMessage, Dialogues.AfficherErreur,
            Session->SuiviOuvert() ? Session->CheminSuivi() : QString()};
}

// The report as text (what MemoLog shows), or the offers the table shows as CSV or JSON; `genre` is the kind proposed.
void TForm1::Exporter(GenreExport genre) {
    ExporterResultats(PourExporter(), MemoLog->toPlainText(), Onglet->Affichees(derniereRecherche_ ? &*derniereRecherche_ : nullptr),
                      [this](const auto& numeros, auto fin) { Session->ChargerTextes(numeros, std::move(fin)); }, genre);
}

void TForm1::Button3Click() { actionExporterTexte_->trigger(); }

void TForm1::AProposClick() { Dialogues.AfficherMessage(TexteAPropos()); }

void TForm1::Button4Click() { EditMetier->setText(QStringLiteral("Développeur")); }

void TForm1::Button5Click() { EditMetier->setText(QStringLiteral("Agent administratif")); }

// Entrée in a search field starts the search; in the offer number, shows that offer.
void TForm1::keyPressEvent(QKeyEvent* evenement) {
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    QWidget* champ = focusWidget();
    if (entree && !commune_->ChoixParEntree() && (champ == EditMetier || champ == EditCodeCommune || champ == SpinDistance))
        return ButtonScrapClick();
    if (entree && champ == EditIdentifiant) return ButtonAfficherClick();
    // Entrée presses a focused button too (push buttons do it themselves).
    if (auto* bouton = qobject_cast<QToolButton*>(champ); entree && bouton)
        return bouton->menu() ? bouton->showMenu() : bouton->animateClick();
    QWidget::keyPressEvent(evenement);
}

// An offer opened in the browser becomes "lue" unless it has a later status.
// Without a browser, the address comes in a message box, to copy.
void TForm1::OuvrirOffre(const std::string& numero) {
    const int ligne = Offres->LigneDuNumero(numero);
    if (ligne < 0) return;
    const QString adresse = EnQString(Offres->OffreDeLaLigne(ligne).adresse);
    if (!Dialogues.OuvrirLien(QUrl(adresse))) {
        Dialogues.AfficherErreur(QStringLiteral("Le navigateur n'a pas pu être ouvert. Voici l'adresse de l'offre, à copier dans "
                                      "votre navigateur :\n\n") + adresse);
        return;
    }
    const auto& suivi = Offres->SuiviDeLaLigne(ligne);
    if (suivi && suivi->statut == velmora::Statut::ALire) Session->MarquerLue(numero);
}

// --- The suivi -------------------------------------------------------------------

bool TForm1::SuiviOuvert() const { return Session->SuiviOuvert(); }

void TForm1::AttendreLeSuivi() { Session->Attendre(); }

void TForm1::OuvrirSuivi(const QString& chemin, bool creer) { Session->OuvrirSuivi(chemin, creer); }

bool TForm1::NotesEnAttenteReglees() {
    Onglet->EnregistrerNote();
    Session->Attendre();
    while (Session->NotesEnAttente() > 0) {
        switch (Dialogues.DemanderNotesEnAttente(static_cast<int>(Session->NotesEnAttente()), Session->CheminSuivi())) {
            case DialoguesFenetre::ChoixNotes::Reessayer: Session->ReessayerNotes(); break;
            case DialoguesFenetre::ChoixNotes::EnregistrerSous: EnregistrerSuiviSousClick(); break;
            case DialoguesFenetre::ChoixNotes::Abandonner: Session->AbandonnerNotes(); return true;
            case DialoguesFenetre::ChoixNotes::Annuler: return false;
        }
        for (int etape = 0; etape < 3; ++etape) Session->Attendre();  // the copy, its opening, the notes written
    }
    return true;
}

// An existing file is never emptied (it may be someone's job hunt): opened if the person says so, else another name.
void TForm1::NouveauSuiviClick() {
    if (!NotesEnAttenteReglees()) return;
    for (QString chemin = Dialogues.ChoisirSuivi(true); !chemin.isEmpty(); chemin = Dialogues.ChoisirSuivi(true)) {
        if (QFileInfo(chemin).suffix().isEmpty()) chemin += QStringLiteral(".velmora");
        if (!QFileInfo::exists(chemin)) return OuvrirSuivi(chemin, true);
        if (Dialogues.Confirmer(QStringLiteral("« %1 » existe déjà.\nL'ouvrir ? (Non : choisir un autre nom)").arg(QDir::toNativeSeparators(chemin))))
            return OuvrirSuivi(chemin, false);
    }
}

void TForm1::OuvrirSuiviClick() {
    if (!NotesEnAttenteReglees()) return;
    const QString chemin = Dialogues.ChoisirSuivi(false);
    if (chemin.isEmpty()) return;
    // No search ran in this window yet: the form (and its folded summary) takes the suivi's latest, never the defaults.
    formulaireARemplir_ = !derniereRecherche_;
    OuvrirSuivi(chemin, false);
}

// What the window offers for an error comes from what is to be done about it, never from its words.
void TForm1::DireErreur(const QString& message, velmora::GenreErreur genre) {
    if (Veille->EnTour()) return Etat(message);  // a watch never pops up a box
    using velmora::Action;
    using velmora::GenreErreur;
    const Action action = velmora::ActionDe(genre);
    if (SuiviOuvert() && action == Action::Reparer) {
        if (Dialogues.ProposerAction(message, QStringLiteral("Réparer une copie…"))) ReparerCopieClick();
        return;
    }
    if (SuiviOuvert() && (genre == GenreErreur::SuiviAbsent || genre == GenreErreur::SuiviLectureSeule)) {
        if (Dialogues.ProposerAction(message, QStringLiteral("Enregistrer le suivi sous…"))) EnregistrerSuiviSousClick();
        return;
    }
    Dialogues.AfficherErreur(message);
}

// A complete copy of the open suivi, which becomes the open one: what a file removed while open is saved by.
void TForm1::EnregistrerSuiviSousClick() {
    QString chemin = Dialogues.ChoisirCopieSuivi(Session->CheminSuivi());
    if (chemin.isEmpty()) return;
    if (QFileInfo(chemin).suffix().isEmpty()) chemin += QStringLiteral(".velmora");
    Onglet->EnregistrerNote();
    Session->EnregistrerSuiviSous(chemin);
}

// A damaged suivi is read, never written: what still reads goes into a new file, which is then opened.
void TForm1::ReparerCopieClick() {
    if (const QString chemin = Dialogues.ChoisirCopieSuivi(Session->CheminSuivi()); !chemin.isEmpty())
        Session->ReparerCopie(chemin, [this](const QString& rapport) { Dialogues.AfficherMessage(rapport); });
}

void TForm1::FermerSuiviClick() {
    if (!NotesEnAttenteReglees()) return;
    QSettings().remove(CleRepriseSuivi);  // closed by the person: the next start begins without it
    Session->FermerSuivi();
}

void TForm1::Reprendre() {
    const QString chemin = QSettings().value(CleRepriseSuivi).toString();
    if (chemin.isEmpty() || !QFileInfo::exists(chemin)) return;
    reprise_ = true;
    OuvrirSuivi(chemin, false);
}

// The suivi reopened, its searches read: the form as the person last searched; their new offers first.
void TForm1::Reprise(const std::vector<velmora::RechercheSuivie>& recherches) {
    const bool reprise = std::exchange(reprise_, false);
    const bool remplir = std::exchange(formulaireARemplir_, false) || reprise;
    if (!remplir) return;
    const velmora::RechercheSuivie* derniere = nullptr;
    size_t nouvelles = 0;
    for (const velmora::RechercheSuivie& r : recherches) {
        nouvelles += r.nouvelles;
        if (r.derniere && (!derniere || !derniere->derniere || r.derniere->debut > derniere->derniere->debut)) derniere = &r;
    }
    if (derniere) RemplirFormulaire(*derniere);
    if (!reprise) return;
    if (nouvelles == 0) {
        const int vue = QSettings().value(CleRepriseVue, 0).toInt();
        const int derniereVue = static_cast<int>(OngletOffres::Vue::MesCandidatures);
        Onglet->Montrer(static_cast<OngletOffres::Vue>(std::clamp(vue, 0, derniereVue)));
        return;
    }
    Onglet->CheckNouvelles->setChecked(true);
    Onglet->Montrer(OngletOffres::Vue::ToutLeSuivi);
    OngletsResultat->setCurrentWidget(Onglet);
    auto dite = std::make_shared<QMetaObject::Connection>();
    *dite = connect(Session, &SessionRecherche::SuiviCharge, this, [this, dite] {
        QObject::disconnect(*dite);
        const int n = Offres->Nouvelles();
        if (n > 0) Etat(n == 1 ? QStringLiteral("1 nouvelle offre depuis votre dernière visite.")
                               : QStringLiteral("%1 nouvelles offres depuis votre dernière visite.").arg(n));
    }, Qt::QueuedConnection);
}

void TForm1::SuiviChange(const QString& chemin) {
    const bool ouvert = !chemin.isEmpty();
    const QString nom = QFileInfo(chemin).fileName();

    LabelSuivi->setText(ouvert ? QStringLiteral("Suivi : ") + nom : QStringLiteral("Aucun suivi ouvert"));
    LabelSuivi->setToolTip(ouvert ? QDir::toNativeSeparators(chemin) : QString());
    for (QAction* action : {actionFermer_, actionEnregistrerSous_, actionReparer_, actionCandidature_, actionActivite_, actionEngagement_, actionVeille_})
        action->setEnabled(ouvert);
    if (!ouvert) barreEtat_->DireLaSemaine({});
    Veille->SuiviOuvert(chemin);
    setWindowTitle(Veille->TitreDeLaFenetre());
    // The suivi the person keeps open is where the next start takes them back.
    if (ouvert) QSettings().setValue(CleRepriseSuivi, QFileInfo(chemin).absoluteFilePath());
    Onglet->AfficherSuivi(ouvert);
    const int rang = OngletsResultat->indexOf(Recherches);
    if (ouvert && rang < 0) {
        OngletsResultat->addTab(Recherches, QStringLiteral("Mes recherches"));
        if (!RechercheEnCours() && Offres->rowCount() == 0) OngletsResultat->setCurrentWidget(Recherches);
    }
    if (!ouvert && rang >= 0) OngletsResultat->removeTab(rang);
    if (ouvert) RelireLeSuivi(true);  // the offers on screen, as this suivi knows them
}

// What the window shows of the suivi, read again (opened, or written by another program).
void TForm1::RelireLeSuivi(bool nouveau) {
    Session->ChargerRecherches();
    if (Onglet->ToutLeSuivi()) ChargerVue(nouveau);
    else Session->ChargerSuivis(Onglet->Numeros());
}

void TForm1::RemplirFormulaire(const velmora::RechercheSuivie& recherche) {
    const velmora::CriteresRecherche& c = recherche.criteres;
    EditMetier->setText(EnQString(c.Metier()));
    EditCodeCommune->setText(EnQString(c.Ville()));
    SpinDistance->setValue(c.Distance());
    PanelFiltres->Definir(c.Filtrage());
}

void TForm1::EnregistrerRechercheClick() {
    std::optional<velmora::CriteresRecherche> criteres = CriteresDuFormulaire();
    if (!criteres || !SuiviOuvert()) return;
    const QString nom = Dialogues.DemanderNom(Recherches->NomChoisi().isEmpty() ? EditMetier->text() : Recherches->NomChoisi()).trimmed();
    if (nom.isEmpty()) return;
    Session->EnregistrerRecherche(EnUTF8(nom), *criteres);
    Etat(QStringLiteral("Recherche « %1 » enregistrée.").arg(nom));
}

void TForm1::LancerRechercheClick() {
    const QString nom = Recherches->NomChoisi();
    for (const velmora::RechercheSuivie& r : Recherches->Recherches())
        if (EnQString(r.nom) == nom) return Session->LancerRecherches({r});
}

void TForm1::ToutLancerClick() { Session->LancerRecherches(Recherches->Recherches()); }

void TForm1::SupprimerRechercheClick() {
    const QString nom = Recherches->NomChoisi();
    if (nom.isEmpty() || !Dialogues.Confirmer(QStringLiteral("Supprimer la recherche « %1 » et l'historique de ses lancements ?\n"
                                                   "Les offres, leurs statuts et vos notes restent dans le suivi.").arg(nom)))
        return;
    Session->SupprimerRecherche(EnUTF8(nom));
}

// The whole suivi in the table, or the words searched in it; back to the last run's offers.
void TForm1::ChargerVue(bool premierEcran) {
    if (Onglet->ToutLeSuivi() && SuiviOuvert()) return Session->ChargerSuivi(Onglet->FiltreDuSuivi(), premierEcran);
    if (Onglet->ToutLeSuivi() || !derniereRecherche_ || RechercheEnCours()) return;
    Onglet->Vider();
    for (const velmora::Offre& offre : derniereRecherche_->offres) Onglet->Ajouter(offre);
    Session->ChargerSuivis(Onglet->Numeros());
}

void TForm1::VeilleClick() {
    if (const QString erreur = Veille->Modifier(Dialogues.ChoisirVeille); !erreur.isEmpty()) Dialogues.AfficherErreur(erreur);
}

void TForm1::Revenir(bool nouvellesSeulement) {
    if (isMinimized()) showNormal();
    if (!isVisible()) Afficher();
    raise();
    activateWindow();
    if (!nouvellesSeulement || !SuiviOuvert()) return;
    OngletsResultat->setCurrentWidget(Onglet);
    Onglet->Montrer(OngletOffres::Vue::ToutLeSuivi);
    Onglet->CheckNouvelles->setChecked(true);
}

// --- Size, folding ------------------------------------------------------------------

// "Développeur · Poitiers (86) · 20 km · CDI, CDD · 1 semaine": what the form would search.
void TForm1::AfficherResume() {
    Bandeau->Resumer(EditMetier->text(), EditCodeCommune->text(), SpinDistance->value(), FiltresChoisis());
}

void TForm1::Replier(bool replie, bool parLaPersonne) {
    // Unfolded, the status line no longer says how to unfold it.
    if (!replie && LabelProgression->text().endsWith(PhraseDuRepli))
        Etat(LabelProgression->text().chopped(PhraseDuRepli.size()).trimmed());
    AfficherResume();
    repliChoisi_ = repliChoisi_ || parLaPersonne;
    defilement_->setVisible(!replie);
    Bandeau->setVisible(replie);
    actionReplie_->setChecked(replie);
    if (parLaPersonne) (replie ? static_cast<QWidget*>(ButtonDeplier) : static_cast<QWidget*>(ButtonReplier))->setFocus();
}

// The room a window has on its screen: the title bar and borders are not
// known before showing, room is kept for them.
QSize TForm1::EspaceDeLEcran() const {
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ecran) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return ecran->availableGeometry().size() - QSize(16, 48);
}

// The layouts give the window its least size; on a screen smaller than that, it fits the screen and the form scrolls.
void TForm1::Dimensionner() {
    // The results keep a few lines, whatever their tab holds: clipped rather than drawn over the form.
    OngletsResultat->setMinimumHeight(OngletsResultat->tabBar()->sizeHint().height() + 5 * MemoLog->fontMetrics().lineSpacing());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize ecran = EspaceDeLEcran();
    setMinimumSize(minimumSizeHint().boundedTo(ecran));
    resize(QSize(1047, 742).boundedTo(ecran).expandedTo(minimumSize()));
}

void TForm1::Afficher() {
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran) return show();
    const QRect disponible = ecran->availableGeometry();
    // The results at least half the window: the form, the tabs' bar and the status line take the other half at most.
    const int hauteur = 2 * (defilement_->sizeHint().height() + OngletsResultat->tabBar()->sizeHint().height() + barreEtat_->sizeHint().height());
    if (hauteur > disponible.height() - 48) return showMaximized();
    // The design size at least, where the screen has room for it.
    const int largeur = std::clamp(disponible.width() * 3 / 4, std::min(1047, disponible.width() - 16), disponible.width() - 16);
    const QSize taille(std::max(largeur, minimumWidth()),
                       std::clamp(disponible.height() * 9 / 10, std::min(std::max(742, hauteur), disponible.height() - 48),
                                  disponible.height() - 48));
    resize(taille);
    move(disponible.left() + (disponible.width() - taille.width()) / 2,
         disponible.top() + std::max(0, (disponible.height() - 48 - taille.height()) / 2));
    show();
}
