/*
 * Builds the search form, the scrolling view that holds it and the one-line strip that sums it up.
 * The form's fields are read by Lire, which gives either search criteria or a refusal with the
 * focus on the field at fault, and filled by Remplir; edits come out as the Modifie signal, and
 * Enter as a request for a search or an offer. Buttons do nothing until Lier ties them to the
 * window's actions. DefilementFormulaire gives the form its width through Disposer, which puts the
 * two halves side by side or one above the other, then asks for a new height when that changes.
 */
#include "FormulaireRecherche.h"

#include "ChampCommune.h"
#include "Erreur.h"
#include "RangeeFiltres.h"
#include "Texte.h"
#include "Textes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QFont PoliceInterface(int pixels) {
    QFont police;
    police.setFamilies({"Segoe UI", "Liberation Sans", "DejaVu Sans"});
    police.setPixelSize(pixels);
    return police;
}

QPushButton* Bouton(QWidget* parent, const QString& texte, const QFont& police) {
    auto* bouton = new QPushButton(texte, parent);
    bouton->setFont(police);
    bouton->setAutoDefault(true);  // Entrée presses the focused button
    return bouton;
}

// The commands as large as designed, in lines of their own text: they grow with it.
QPushButton* BoutonDeCommande(QWidget* parent, const QString& texte, double lignes) {
    QPushButton* bouton = Bouton(parent, texte, PoliceInterface(18));
    // A button of 3.1 lines in a font 24 pixels high gets 74 pixels (74.4 cut down). It is a
    // minimum, so a layout may give more but never squeeze the text.
    bouton->setMinimumHeight(static_cast<int>(bouton->fontMetrics().height() * lignes));
    bouton->setMinimumWidth(bouton->sizeHint().width() + bouton->fontMetrics().averageCharWidth() * 4);
    return bouton;
}

// StrongFocus takes the focus by click as well as by Tab, where a QToolButton by default takes it
// by Tab only.
QToolButton* BoutonOutil(QWidget* parent, const QString& texte) {
    auto* bouton = new QToolButton(parent);
    bouton->setText(texte);
    bouton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bouton->setFocusPolicy(Qt::StrongFocus);
    return bouton;
}

// Controls side by side, the rest of the line left empty.
QHBoxLayout* Rangee(std::initializer_list<QWidget*> controles, int espacement = 6) {
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(espacement);
    for (QWidget* controle : controles) rangee->addWidget(controle);
    rangee->addStretch(1);
    return rangee;
}

}  // namespace

// The order matters here: fields come before the labels that name them as buddies, both halves
// before Disposer places them, and the default values before the connections to Modifie, so that
// building the form does not announce a change.
FormulaireRecherche::FormulaireRecherche(QWidget* parent) : QWidget(parent) {
    setObjectName("Panel1");
    Label1 = new QLabel(QStringLiteral("Velmora 1.0"), this);
    Label1->setFont(PoliceInterface(23));
    Button4 = Bouton(this, QStringLiteral("Développeur"), font());
    Button5 = Bouton(this, QStringLiteral("Agent administratif"), font());
    EditMetier = new QLineEdit(QStringLiteral("Développeur"), this);
    EditCodeCommune = new QLineEdit(QStringLiteral("86194"), this);
    LabelCommune = new QLabel(this);
    SpinDistance = new QSpinBox(this);
    SpinDistance->setRange(0, 10000);
    SpinDistance->setSingleStep(1);
    SpinDistance->setValue(20);
    EditIdentifiant = new QLineEdit(QStringLiteral("4589793"), this);
    ButtonAfficher = Bouton(this, QStringLiteral("Afficher"), font());
    auto etiquette = [this](const QString& texte, QWidget* champ) {
        auto* libelle = new QLabel(texte, this);
        // The buddy is what makes the letter after "&" work: Alt+M on "&Métier" puts the focus in
        // EditMetier.
        libelle->setBuddy(champ);
        return libelle;
    };
    Label2 = etiquette(QStringLiteral("&Métier"), EditMetier);
    Label5 = etiquette(QStringLiteral("&Code commune"), EditCodeCommune);
    Label4 = etiquette(QStringLiteral("&Distance (kms)"), SpinDistance);
    Label3 = etiquette(QStringLiteral("Offre &n°"), EditIdentifiant);
    // The short fields as wide as designed: about sixteen characters.
    const int court = fontMetrics().averageCharWidth() * 18;
    for (QWidget* champ : std::initializer_list<QWidget*>{EditCodeCommune, SpinDistance, EditIdentifiant}) champ->setFixedWidth(court);
    // With an average character of 7 pixels, `court` is 126: the short fields are fixed at that
    // width, while this one starts at 252 and can grow with its row.
    EditMetier->setMinimumWidth(2 * court);

    ButtonScrap = BoutonDeCommande(this, QStringLiteral("Rechercher les offres par scraping"), 3.1);
    ButtonAnnuler = BoutonDeCommande(this, QStringLiteral("Annuler"), 3.1);
    // A click leaves the keyboard focus where it was.
    ButtonScrap->setFocusPolicy(Qt::TabFocus);
    ButtonAfficher->setFocusPolicy(Qt::TabFocus);
    Button3 = BoutonDeCommande(this, QStringLiteral("Exporter en TXT"), 2.75);
    Button1 = BoutonDeCommande(this, QStringLiteral("Copier le résultat dans le presse-papier"), 2.2);

    ButtonSuivi = BoutonOutil(this, QStringLiteral("Suivi"));  // Alt+S opens the menu bar's "Suivi", folded form or not
    // The menu opens on the press itself, as the button has no command of its own; Lier gives it
    // that menu.
    ButtonSuivi->setPopupMode(QToolButton::InstantPopup);
    ButtonSuivi->setAccessibleName(QStringLiteral("Suivi"));
    LabelSuivi = new QLabel(QStringLiteral("Aucun suivi ouvert"), this);
    // The label shows a file name, which must not be read as rich text if it holds something like
    // a tag.
    LabelSuivi->setTextFormat(Qt::PlainText);
    ButtonReplier = BoutonOutil(this, QStringLiteral("▲ &Replier le formulaire"));
    ButtonAPropos = BoutonOutil(this, QStringLiteral("À propos"));
    ButtonAPropos->setToolTip(QStringLiteral("À propos de Velmora (le guide : F1)"));
    ButtonAPropos->setAccessibleName(QStringLiteral("À propos de Velmora"));

    // Left: the title, the presets, the fields with their labels.
    gauche_ = new QWidget(this);
    auto* champs = new QFormLayout;
    champs->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    champs->setRowWrapPolicy(QFormLayout::DontWrapRows);
    champs->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    champs->setVerticalSpacing(fontMetrics().height());
    champs->addRow(Label2, EditMetier);
    // The commune's name takes what the line leaves, at least a common name's width: a longer one is elided.
    LabelCommune->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelCommune->setMinimumWidth(fontMetrics().averageCharWidth() * 14);
    LabelCommune->installEventFilter(this);  // and as the text grows
    auto* commune = new QHBoxLayout;
    commune->setSpacing(12);
    commune->addWidget(EditCodeCommune);
    commune->addWidget(LabelCommune, 1);
    champs->addRow(Label5, commune);
    champs->addRow(Label4, Rangee({SpinDistance}));
    champs->addRow(Label3, Rangee({EditIdentifiant, ButtonAfficher}, 12));
    auto* pileGauche = new QVBoxLayout(gauche_);
    pileGauche->setContentsMargins(0, 0, 0, 0);
    pileGauche->addWidget(Label1);
    pileGauche->addLayout(Rangee({Button4, Button5}, 40));
    pileGauche->addSpacing(fontMetrics().height());
    pileGauche->addLayout(champs);
    pileGauche->addStretch(1);

    // Right: the suivi, then the commands.
    droite_ = new QWidget(this);
    auto* pileDroite = new QVBoxLayout(droite_);
    pileDroite->setContentsMargins(0, 0, 0, 0);
    pileDroite->setSpacing(fontMetrics().height());
    pileDroite->addLayout(Rangee({ButtonSuivi, LabelSuivi}, 10));
    pileDroite->addLayout(Rangee({ButtonScrap, ButtonAnnuler}, 13));
    pileDroite->addLayout(Rangee({Button3}));
    pileDroite->addLayout(Rangee({Button1}));
    pileDroite->addStretch(1);

    // Left empty here: Disposer alone puts the two halves into this grid, and moves them later.
    colonnes_ = new QGridLayout;
    colonnes_->setHorizontalSpacing(3 * fontMetrics().height());
    colonnes_->setVerticalSpacing(fontMetrics().height());
    auto* haut = new QHBoxLayout;
    haut->addStretch(1);
    haut->addWidget(ButtonAPropos);
    haut->addWidget(ButtonReplier);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(8, 8, 8, 8);
    pile->addLayout(haut);
    pile->addLayout(colonnes_);
    // No width exceeds the largest int, so the halves start side by side until the real width is
    // known. `pile` has to be this widget's layout by now, because Disposer reads its margins.
    Disposer(std::numeric_limits<int>::max());

    for (auto [controle, nom] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"}, {Label5, "Label5"},
             {Button1, "Button1"}, {Button3, "Button3"}, {Button4, "Button4"}, {Button5, "Button5"},
             {ButtonScrap, "ButtonScrap"}, {ButtonAnnuler, "ButtonAnnuler"}, {EditMetier, "EditMetier"},
             {EditCodeCommune, "EditCodeCommune"}, {LabelCommune, "LabelCommune"}, {EditIdentifiant, "EditIdentifiant"},
             {ButtonAfficher, "ButtonAfficher"}, {SpinDistance, "SpinDistance"}, {ButtonSuivi, "ButtonSuivi"},
             {LabelSuivi, "LabelSuivi"}, {ButtonReplier, "ButtonReplier"}, {ButtonAPropos, "ButtonAPropos"}})
        controle->setObjectName(nom);

    // Made once the field and its label exist, since it works on both; its two signals are passed
    // on as the form's own.
    commune_ = new ChampCommune(EditCodeCommune, LabelCommune, this);
    connect(commune_, &ChampCommune::RechercheDemandee, this, &FormulaireRecherche::RechercheDemandee);
    connect(commune_, &ChampCommune::CommuneChoisie, this, &FormulaireRecherche::CommuneChoisie);
    // The filter row along the bottom of the form, below every designed control.
    filtres_ = new RangeeFiltres(this);
    pile->addSpacing(fontMetrics().height() / 2);
    pile->addWidget(filtres_);
    // Connected last, after the initial values are set. Modifie carries no detail, so a listener
    // has to read the form again.
    for (QLineEdit* champ : {EditMetier, EditCodeCommune}) connect(champ, &QLineEdit::textChanged, this, &FormulaireRecherche::Modifie);
    connect(SpinDistance, &QSpinBox::valueChanged, this, &FormulaireRecherche::Modifie);
    connect(filtres_, &RangeeFiltres::Modifies, this, &FormulaireRecherche::Modifie);
}

// Ties each button to the action `actions` gives for its command, so the window decides what a
// button does. ButtonSuivi is the exception: it gets a menu instead.
void FormulaireRecherche::Lier(const ActionsDesCommandes& actions, QMenu* menuSuivi) {
    for (auto [bouton, commande] : std::initializer_list<std::pair<QAbstractButton*, Commande>>{
             {Button4, Commande::MetierDeveloppeur}, {Button5, Commande::MetierAgent}, {ButtonScrap, Commande::Rechercher},
             {ButtonAnnuler, Commande::Annuler}, {ButtonAfficher, Commande::AfficherOffre}, {Button3, Commande::ExporterTexte},
             {Button1, Commande::Copier}, {ButtonReplier, Commande::Replier}, {ButtonAPropos, Commande::APropos}})
        LierBouton(bouton, actions(commande));
    ButtonSuivi->setMenu(menuSuivi);
}

// Entrée in a search field starts the search; in the offer number, shows that offer.
void FormulaireRecherche::keyPressEvent(QKeyEvent* evenement) {
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    // Return reaches the form when the field with the focus leaves it unhandled, so the field is
    // looked up here to tell which request it means.
    QWidget* champ = focusWidget();
    // When commune_ reports that Enter made a choice, that same key press must not start a search
    // as well.
    if (entree && !commune_->ChoixParEntree() && (champ == EditMetier || champ == EditCodeCommune || champ == SpinDistance))
        return emit RechercheDemandee();
    if (entree && champ == EditIdentifiant) return emit OffreDemandee();
    QWidget::keyPressEvent(evenement);
}

// Ends in one of two ways: `criteres` filled, or `refus` holding the reason and `criteres` left
// unset. The commune is resolved first, and a failure there returns before the other fields are
// looked at.
FormulaireRecherche::Saisie FormulaireRecherche::Lire() {
    Saisie saisie;
    if (!commune_->Resoudre(saisie.refus)) {
        // A commune that matches nothing needs the person: said aloud too. Several are listed to choose from.
        saisie.refusADire = !commune_->ListeOuverte();
        EditCodeCommune->setFocus();
        return saisie;
    }
    try {
        // The constructor does the checking and throws on a value it refuses; spaces around the
        // two texts are trimmed beforehand.
        saisie.criteres.emplace(velmora::Rogner(EnUTF8(EditCodeCommune->text())), velmora::Rogner(EnUTF8(EditMetier->text())),
                                SpinDistance->value(), Filtres());
    } catch (const velmora::ErreurGenerale& e) {
        saisie.refus = EnQString(e.what());
        using velmora::ChampErreur;
        QWidget* champ = e.ChampConcerne() == ChampErreur::Commune ? static_cast<QWidget*>(EditCodeCommune)
                         : e.ChampConcerne() == ChampErreur::Metier ? static_cast<QWidget*>(EditMetier)
                         : e.ChampConcerne() == ChampErreur::Rayon  ? static_cast<QWidget*>(SpinDistance)
                                                                    : nullptr;
        // An error about something other than the commune, the trade or the radius leaves `champ`
        // null, and the focus stays where it is.
        if (champ) champ->setFocus();
    }
    return saisie;
}

velmora::Filtres FormulaireRecherche::Filtres() const { return filtres_->Filtres(); }

// Each control that really changes emits Modifie at once, so a listener can be called several
// times, the first ones while the form still mixes old and new values.
void FormulaireRecherche::Remplir(const velmora::CriteresRecherche& c) {
    EditMetier->setText(EnQString(c.Metier()));
    EditCodeCommune->setText(EnQString(c.Ville()));
    SpinDistance->setValue(c.Distance());
    filtres_->Definir(c.Filtrage());
}

void FormulaireRecherche::DefinirMetier(const QString& metier) { EditMetier->setText(metier); }

QString FormulaireRecherche::Metier() const { return EditMetier->text(); }

// The text exactly as typed, neither trimmed nor checked: that is left to the caller.
std::string FormulaireRecherche::NumeroDOffre() const { return EnUTF8(EditIdentifiant->text()); }

// Unlike Lire, this neither resolves the commune nor moves the focus, so it can be asked for at
// any time. Fields the criteria refuse still give a line made from what is typed, such as
// "Développeur · 86194 · 20 km".
QString FormulaireRecherche::Resume() const {
    const QString metier = EditMetier->text(), commune = EditCodeCommune->text();
    try {
        return EnQString(velmora::CriteresRecherche(EnUTF8(commune), EnUTF8(metier), SpinDistance->value(), Filtres()).Resume());
    } catch (const velmora::ErreurGenerale&) {
        return QStringLiteral("%1 · %2 · %3 km").arg(metier.trimmed(), commune.trimmed()).arg(SpinDistance->value());
    }
}

// The label has room for the file's name only, so the full path goes to the tooltip; an empty path
// clears that tooltip too.
void FormulaireRecherche::DefinirSuivi(const QString& chemin) {
    LabelSuivi->setText(chemin.isEmpty() ? QStringLiteral("Aucun suivi ouvert") : QStringLiteral("Suivi : ") + QFileInfo(chemin).fileName());
    LabelSuivi->setToolTip(chemin.isEmpty() ? QString() : QDir::toNativeSeparators(chemin));
}

// Moves the focus only when it is on a button that the change concerns, so someone typing in a
// field is not disturbed. The way back leads to ButtonScrap, even when the run was started from
// ButtonAfficher.
void FormulaireRecherche::PasserLeFocus(bool occupe) {
    if (occupe && (ButtonScrap->hasFocus() || ButtonAfficher->hasFocus())) ButtonAnnuler->setFocus();
    if (!occupe && ButtonAnnuler->hasFocus()) ButtonScrap->setFocus();
}

void FormulaireRecherche::FocaliserLeRepli() { ButtonReplier->setFocus(); }

bool FormulaireRecherche::ListeOuverte() const { return commune_->ListeOuverte(); }

void FormulaireRecherche::FermerListe() { commune_->FermerListe(); }

// Keeps the label's minimum at 14 average characters of its current font. The event is not
// swallowed: the base class's answer is returned and the label still handles the change itself.
bool FormulaireRecherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == LabelCommune && evenement->type() == QEvent::FontChange)
        LabelCommune->setMinimumWidth(LabelCommune->fontMetrics().averageCharWidth() * 14);
    return QWidget::eventFilter(objet, evenement);
}

// Compares the least width of both halves, the gap and the margins with `largeur`. With halves of
// 400 and 420, a gap of 60 and margins of 16, the sum is 896: a width of 895 stacks them, 896
// keeps them side by side.
void FormulaireRecherche::Disposer(int largeur) {
    const int marges = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const bool uneColonne = gauche_->minimumSizeHint().width() + colonnes_->horizontalSpacing() +
                                droite_->minimumSizeHint().width() + marges > largeur;
    // Most resizes change nothing and stop here. The count lets the first call through, when the
    // grid is still empty and the flag may already have the right value.
    if (uneColonne == uneColonne_ && colonnes_->count() > 0) return;
    uneColonne_ = uneColonne;
    // A widget has to leave its old cell before it is added again, or the grid would keep two
    // entries for it. On the first call there is nothing to remove.
    colonnes_->removeWidget(gauche_);
    colonnes_->removeWidget(droite_);
    // Side by side, the two columns keep together in the middle of a wide window, as designed.
    colonnes_->addWidget(gauche_, 0, 1);
    colonnes_->addWidget(droite_, uneColonne ? 1 : 0, uneColonne ? 1 : 2);
    // Columns 0 and 3 hold no widget. Side by side, they share the spare width equally, which
    // centres the halves in columns 1 and 2; stacked, column 1 takes it all.
    colonnes_->setColumnStretch(0, uneColonne ? 0 : 1);
    colonnes_->setColumnStretch(3, uneColonne ? 0 : 1);
    colonnes_->setColumnStretch(1, uneColonne ? 1 : 0);
}

std::vector<QWidget*> FormulaireRecherche::Controles() const {
    // The left column from the top, then the right one, then what was added around them.
    std::vector<QWidget*> ordre{Button4,     Button5,       EditMetier, EditCodeCommune, SpinDistance, EditIdentifiant, ButtonAfficher,
                                ButtonScrap, ButtonAnnuler, Button3,    Button1,         ButtonSuivi,  ButtonAPropos, ButtonReplier};
    for (QWidget* controle : filtres_->Controles()) ordre.push_back(controle);
    return ordre;
}

// The Maximum policy makes sizeHint the ceiling of the view's height: it may shrink and scroll,
// but takes no more than the form needs. setWidget makes the view the owner of `formulaire`, while
// formulaire_ is kept as a typed pointer for the calls to Disposer.
DefilementFormulaire::DefilementFormulaire(FormulaireRecherche* formulaire, QWidget* parent)
    : QScrollArea(parent), formulaire_(formulaire) {
    setObjectName("DefilementFormulaire");
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the form's controls are the Tab stops, not the view around them
    setWidgetResizable(true);     // as wide as the window where the window is wider than the form
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setWidget(formulaire);
    viewport()->setAutoFillBackground(false);
    // Whatever brings the focus to a field (an Alt letter, a click in a list, a refused search), the field comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* maintenant) {
        // focusChanged is sent for the whole application, with a null `maintenant` when the focus
        // goes nowhere, hence both tests before scrolling.
        if (maintenant && formulaire_->isAncestorOf(maintenant)) ensureWidgetVisible(maintenant);
    });
}

// The height depends on the width, as rows may wrap. It is computed for the width the form will
// really have: in a viewport of 600 with a form that needs 700, the form stays at 700 and scrolls
// sideways, so the height is the one for 700.
QSize DefilementFormulaire::sizeHint() const {
    const QSize forme = formulaire_->minimumSizeHint();
    const int largeur = std::max(viewport()->width(), forme.width());
    return {forme.width(), formulaire_->hasHeightForWidth() ? formulaire_->heightForWidth(largeur) : forme.height()};
}

// A width of 0 lets the window become narrower than the form, which then scrolls. The height asked
// is five lines of text at most: 100 pixels with lines of 20, or less if the form itself is lower.
QSize DefilementFormulaire::minimumSizeHint() const {
    return {0, std::min(sizeHint().height(), 5 * fontMetrics().lineSpacing())};
}

// The form laid out for the width the window gives it, not for its own: it never gets narrower than it can be.
void DefilementFormulaire::resizeEvent(QResizeEvent* evenement) {
    // Noted before Disposer, which may change it. Passing from two columns to one changes the
    // height sizeHint gives, so the parent layout is then told to ask again.
    const bool avant = formulaire_->EnUneColonne();
    formulaire_->Disposer(viewport()->width());
    QScrollArea::resizeEvent(evenement);
    if (formulaire_->EnUneColonne() != avant) updateGeometry();
}

// A strip with the form's summary and the button that unfolds it; the label takes the spare width,
// which keeps the button at the right end.
BandeauResume::BandeauResume(QWidget* parent) : QWidget(parent) {
    setObjectName("BandeauResume");
    LabelResume = new QLabel(this);
    // The summary repeats what was typed in the fields, so it is shown as it is, never as rich
    // text.
    LabelResume->setTextFormat(Qt::PlainText);
    ButtonDeplier = new QToolButton(this);
    // Alt+R both ways: the fold button's own letter.
    ButtonDeplier->setText(QStringLiteral("▼ Déplier le fo&rmulaire"));
    ButtonDeplier->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonDeplier->setFocusPolicy(Qt::StrongFocus);
    ButtonDeplier->setObjectName("ButtonDeplier");
    LabelResume->setObjectName("LabelResume");
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(8, 4, 8, 4);
    rangee->addWidget(LabelResume, 1);
    rangee->addWidget(ButtonDeplier);
}

// The same command as the form's ButtonReplier, so a single action serves both directions and the
// two buttons cannot disagree.
void BandeauResume::Lier(const ActionsDesCommandes& actions) { LierBouton(ButtonDeplier, actions(Commande::Replier)); }

void BandeauResume::Resumer(const QString& resume) { LabelResume->setText(resume); }

// The counterpart of FocaliserLeRepli: each puts the keyboard on the button that reverses the
// other's fold.
void BandeauResume::FocaliserLeDepli() { ButtonDeplier->setFocus(); }

QWidget* BandeauResume::BoutonDeplier() const { return ButtonDeplier; }
