#include "Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "BarreProgression.h"
#include "Clavier.h"
#include "FormulaireRecherche.h"
#include "OngletOffres.h"
#include "PanneauRapport.h"
#include "PanneauRecherches.h"
#include "Textes.h"

namespace {

const QString PhraseDuRepli = QStringLiteral("Formulaire replié : Alt+R pour le déplier.");

QFont Police(const QStringList& familles, int pixels) {
    QFont police;
    police.setFamilies(familles);
    police.setPixelSize(pixels);
    return police;
}

}  // namespace

TForm1::TForm1(const Panneaux& panneaux, QWidget* parent) : QMainWindow(parent), actions_(this), p_(panneaux) {
    CreerMenus();
    Disposer();
    OrdonnerTabulation();
    GarderLesChampsDesAlt(this);  // in the window and its dialogs
    Dialogues = DialoguesParDefaut(this);
    Dimensionner();
}

TForm1::~TForm1() = default;

// The menus stay within reach whatever the form shows (folded, it hides its "Suivi" button).
void TForm1::CreerMenus() {
    auto ajouter = [this](QMenu* menu, std::initializer_list<Commande> commandes) {
        for (Commande c : commandes) menu->addAction(actions_(c));
    };
    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    ajouter(fichier, {Commande::Rechercher, Commande::Annuler, Commande::AfficherOffre});
    QMenu* metiers = fichier->addMenu(QStringLiteral("&Métier proposé"));
    ajouter(metiers, {Commande::MetierDeveloppeur, Commande::MetierAgent});
    fichier->addSeparator();
    ajouter(fichier, {Commande::Copier, Commande::ExporterTexte, Commande::ExporterCSV, Commande::ExporterJSON});
    fichier->addSeparator();
    ajouter(fichier, {Commande::Quitter});
    menuSuivi_ = menuBar()->addMenu(QStringLiteral("&Suivi"));
    ajouter(menuSuivi_, {Commande::NouveauSuivi, Commande::OuvrirSuivi, Commande::EnregistrerSuiviSous, Commande::ReparerCopie,
                         Commande::FermerSuivi});
    menuSuivi_->addSeparator();
    ajouter(menuSuivi_, {Commande::Journal, Commande::Dossier, Commande::Candidature, Commande::Activite, Commande::Engagement,
                         Commande::Controle, Commande::ActualisationFaite, Commande::Veille});
    QMenu* affichage = menuBar()->addMenu(QStringLiteral("Affic&hage"));
    ajouter(affichage, {Commande::Replier});
    affichage->addSeparator();
    ajouter(affichage, {Commande::VueOffres, Commande::VueRapport, Commande::VueRecherches});
    ajouter(menuBar()->addMenu(QStringLiteral("&Aide")), {Commande::Guide, Commande::APropos});
    menuBar()->setObjectName(QStringLiteral("BarreMenus"));
}

// The form (or its summary), the results' pages, the status line, one under the other.
void TForm1::Disposer() {
    setObjectName("Form1");
    setWindowTitle(TitreFenetre());
    setFont(Police({"Segoe UI", "Liberation Sans", "DejaVu Sans"}, 12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    resize(1047, 742);

    p_.formulaire->Lier(actions_, menuSuivi_);
    p_.bandeau->Lier(actions_);
    p_.recherches->Lier(actions_);
    p_.bandeau->hide();
    defilement_ = new DefilementFormulaire(p_.formulaire, this);
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName("OngletsResultat");
    onglets_->setDocumentMode(true);
    // Its tab bar is the stop in the Tab chain, not the tab widget around it:
    // as the bar's focus proxy, the tab widget sent Tab from its pages back to the bar.
    onglets_->setFocusProxy(nullptr);
    onglets_->setFocusPolicy(Qt::NoFocus);
    onglets_->tabBar()->setFocusPolicy(Qt::TabFocus);
    onglets_->addTab(p_.offres, p_.offres->Titre());
    onglets_->addTab(p_.rapport, QStringLiteral("Rapport"));
    onglets_->setCurrentWidget(p_.rapport);
    p_.recherches->setParent(onglets_);  // a page once a suivi is open
    p_.recherches->hide();
    connect(p_.offres, &OngletOffres::TitreChange, this, [this] { onglets_->setTabText(0, p_.offres->Titre()); });

    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    auto* disposition = new QVBoxLayout(centre);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(defilement_);
    disposition->addWidget(p_.bandeau);
    disposition->addWidget(onglets_, 1);
    disposition->addWidget(p_.etat);

    connect(actions_(Commande::Replier), &QAction::triggered, this, [this](bool replie) { Replier(replie, true); });
    for (auto [commande, page] : {std::pair{Commande::VueOffres, Page::Offres}, {Commande::VueRapport, Page::Rapport},
                                  {Commande::VueRecherches, Page::Recherches}})
        connect(actions_(commande), &QAction::triggered, this, [this, page = page] { Montrer(page, true); });
    connect(actions_(Commande::Quitter), &QAction::triggered, this, &TForm1::Quitter);
}

// As the screen reads: the form's left column from the top, its right
// column, the filter row, the tabs and what the one in front holds.
void TForm1::OrdonnerTabulation() {
    std::vector<QWidget*> ordre = p_.formulaire->Controles();
    ordre.push_back(p_.bandeau->BoutonDeplier());
    ordre.push_back(onglets_->tabBar());
    for (QWidget* controle : p_.offres->Controles()) ordre.push_back(controle);
    ordre.push_back(p_.rapport);
    for (QWidget* controle : p_.recherches->Controles()) ordre.push_back(controle);
    ordre.push_back(p_.etat->BoutonEnregistrer());
    for (size_t i = 1; i < ordre.size(); ++i) setTabOrder(ordre[i - 1], ordre[i]);
}

QWidget* TForm1::PageDe(Page page) const {
    switch (page) {
        case Page::Offres: return p_.offres;
        case Page::Rapport: return p_.rapport;
        case Page::Recherches: return p_.recherches;
    }
    return nullptr;
}

bool TForm1::Devant(Page page) const { return onglets_->currentWidget() == PageDe(page); }

void TForm1::Montrer(Page page, bool focus) {
    QWidget* cible = PageDe(page);
    if (onglets_->indexOf(cible) < 0) return;
    onglets_->setCurrentWidget(cible);
    if (focus) cible->setFocus();
}

bool TForm1::ProposerLesRecherches(bool oui) {
    const int rang = onglets_->indexOf(p_.recherches);
    if (oui && rang < 0) onglets_->addTab(p_.recherches, QStringLiteral("Mes recherches"));
    if (!oui && rang >= 0) onglets_->removeTab(rang);
    return oui && rang < 0;
}

void TForm1::FaireDeLaPlace() {
    if (repliChoisi_ || !p_.formulaire->isVisible() || p_.offres->LignesVisibles() >= 15) return;
    Replier(true, false);
    p_.etat->Dire(p_.etat->Phrase() + QStringLiteral(" ") + PhraseDuRepli);
}

// Entrée presses a focused tool button too (push buttons do it themselves).
void TForm1::keyPressEvent(QKeyEvent* evenement) {
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    if (auto* bouton = qobject_cast<QToolButton*>(focusWidget()); entree && bouton)
        return bouton->menu() ? bouton->showMenu() : bouton->animateClick();
    QMainWindow::keyPressEvent(evenement);
}

bool TForm1::Quitter() {
    quitter_ = true;
    const bool ferme = close();
    quitter_ = false;
    return ferme;
}

void TForm1::closeEvent(QCloseEvent* evenement) {
    switch (DecisionDeFermeture ? DecisionDeFermeture(quitter_) : Fermeture::Fermer) {
        case Fermeture::Fermer: return evenement->accept();
        case Fermeture::Cacher: hide(); [[fallthrough]];
        case Fermeture::Rester: return evenement->ignore();
    }
}

void TForm1::Revenir() {
    if (isMinimized()) showNormal();
    if (!isVisible()) Afficher();
    raise();
    activateWindow();
}

// --- Size, folding ------------------------------------------------------------------

void TForm1::Replier(bool replie, bool parLaPersonne) {
    // Unfolded, the status line no longer says how to unfold it.
    if (!replie && p_.etat->Phrase().endsWith(PhraseDuRepli)) p_.etat->Dire(p_.etat->Phrase().chopped(PhraseDuRepli.size()).trimmed());
    p_.bandeau->Resumer(p_.formulaire->Resume());
    repliChoisi_ = repliChoisi_ || parLaPersonne;
    defilement_->setVisible(!replie);
    p_.bandeau->setVisible(replie);
    actions_(Commande::Replier)->setChecked(replie);
    if (!parLaPersonne) return;
    replie ? p_.bandeau->FocaliserLeDepli() : p_.formulaire->FocaliserLeRepli();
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
    onglets_->setMinimumHeight(onglets_->tabBar()->sizeHint().height() + 5 * p_.rapport->fontMetrics().lineSpacing());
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
    const int hauteur = 2 * (defilement_->sizeHint().height() + onglets_->tabBar()->sizeHint().height() + p_.etat->sizeHint().height());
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
