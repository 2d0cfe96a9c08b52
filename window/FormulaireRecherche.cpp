#include "FormulaireRecherche.h"

#include "Erreur.h"
#include "RangeeFiltres.h"
#include "Textes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

constexpr int HauteurDessinee = 441;  // the form as designed
constexpr int HautDesFiltres = 404;   // the filter row, under every designed control

QFont PoliceInterface(int pixels) {
    QFont police;
    police.setFamilies({"Segoe UI", "Liberation Sans", "DejaVu Sans"});
    police.setPixelSize(pixels);
    return police;
}

// Places a control at its design position; it grows to its content when the
// font in use is wider than the one it was designed with, so nothing is clipped.
template <typename Controle>
Controle* Placer(Controle* controle, int gauche, int haut, int largeur, int hauteur) {
    controle->setGeometry(gauche, haut, std::max(largeur, controle->sizeHint().width()), hauteur);
    return controle;
}

QLabel* Etiquette(QWidget* parent, const QString& texte, QWidget* champ, int gauche, int haut, int largeur, int hauteur) {
    auto* etiquette = new QLabel(texte, parent);
    etiquette->setBuddy(champ);
    return Placer(etiquette, gauche, haut, largeur, hauteur);
}

QPushButton* Bouton(QWidget* parent, const QString& texte, const QFont& police) {
    auto* bouton = new QPushButton(texte, parent);
    bouton->setFont(police);
    bouton->setAutoDefault(true);  // Entrée presses the focused button
    return bouton;
}

QLineEdit* Saisie(QWidget* parent, const QString& texte, int gauche, int haut) {
    auto* saisie = new QLineEdit(texte, parent);
    saisie->setGeometry(gauche, haut, 121, 23);
    return saisie;
}

}  // namespace

FormulaireRecherche::FormulaireRecherche(QWidget* parent) : QWidget(parent) {
    setObjectName("Panel1");
    Label1 = new QLabel(QStringLiteral("Velmora 1.0"), this);
    Label1->setFont(PoliceInterface(23));
    Placer(Label1, 144, 72, 372, 31);

    const QFont grande = PoliceInterface(18);
    Button4 = Placer(Bouton(this, QStringLiteral("Développeur"), font()), 155, 109, 94, 25);
    Button5 = Placer(Bouton(this, QStringLiteral("Agent administratif"), font()), 290, 109, 135, 25);
    EditMetier = new QLineEdit(QStringLiteral("Développeur"), this);
    EditMetier->setGeometry(208, 165, 257, 23);
    Label2 = Etiquette(this, QStringLiteral("&Métier"), EditMetier, 152, 168, 34, 15);
    EditCodeCommune = Saisie(this, QStringLiteral("86194"), 264, 210);
    Label5 = Etiquette(this, QStringLiteral("&Code commune"), EditCodeCommune, 152, 213, 86, 15);
    LabelCommune = new QLabel(this);
    LabelCommune->setGeometry(392, 213, 150, 15);
    SpinDistance = new QSpinBox(this);
    SpinDistance->setRange(0, 10000);
    SpinDistance->setSingleStep(1);
    SpinDistance->setValue(20);
    SpinDistance->setGeometry(244, 277, 121, 24);
    Label4 = Etiquette(this, QStringLiteral("&Distance (kms)"), SpinDistance, 152, 280, 78, 15);
    EditIdentifiant = Saisie(this, QStringLiteral("4589793"), 232, 349);
    Label3 = Etiquette(this, QStringLiteral("Offre &n°"), EditIdentifiant, 160, 352, 42, 15);
    ButtonAfficher = Placer(Bouton(this, QStringLiteral("Afficher"), font()), 361, 348, 80, 25);

    ButtonScrap = Placer(Bouton(this, QStringLiteral("Rechercher les offres par scraping"), grande), 552, 123, 289, 65);
    ButtonAnnuler = Bouton(this, QStringLiteral("Annuler"), grande);
    Placer(ButtonAnnuler, ButtonScrap->geometry().right() + 13, 123, 140, 65);
    ButtonAnnuler->setEnabled(false);
    // A click leaves the keyboard focus where it was.
    ButtonScrap->setFocusPolicy(Qt::TabFocus);
    ButtonAfficher->setFocusPolicy(Qt::TabFocus);
    Button3 = Placer(Bouton(this, QStringLiteral("Exporter en TXT"), grande), 552, 213, 211, 58);
    Button1 = Placer(Bouton(this, QStringLiteral("Copier le résultat dans le presse-papier"), grande), 576, 307, 417, 46);

    // Above the commands, clear of every designed control.
    ButtonSuivi = new QToolButton(this);
    ButtonSuivi->setText(QStringLiteral("Suivi"));  // Alt+S opens the menu bar's "Suivi", folded form or not
    ButtonSuivi->setPopupMode(QToolButton::InstantPopup);
    ButtonSuivi->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonSuivi->setFocusPolicy(Qt::StrongFocus);
    ButtonSuivi->setAccessibleName(QStringLiteral("Suivi"));
    Placer(ButtonSuivi, 552, 72, 70, 26);
    LabelSuivi = new QLabel(QStringLiteral("Aucun suivi ouvert"), this);
    LabelSuivi->setGeometry(ButtonSuivi->geometry().right() + 10, 77, 330, 18);
    ButtonReplier = new QToolButton(this);
    ButtonReplier->setText(QStringLiteral("▲ &Replier le formulaire"));
    ButtonReplier->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonReplier->setFocusPolicy(Qt::StrongFocus);
    ButtonReplier->adjustSize();
    ButtonReplier->move(1047 - ButtonReplier->width() - 12, 8);
    ButtonAPropos = new QToolButton(this);
    ButtonAPropos->setText(QStringLiteral("À propos"));
    ButtonAPropos->setToolTip(QStringLiteral("À propos de Velmora (F1)"));
    ButtonAPropos->setAccessibleName(QStringLiteral("À propos de Velmora"));
    ButtonAPropos->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonAPropos->setFocusPolicy(Qt::StrongFocus);
    ButtonAPropos->adjustSize();
    ButtonAPropos->move(ButtonReplier->x() - ButtonAPropos->width() - 8, 8);

    for (auto [etiquette, suite] : std::initializer_list<std::pair<QLabel*, std::vector<QWidget*>>>{
             {Label2, {EditMetier}}, {Label5, {EditCodeCommune, LabelCommune}}, {Label4, {SpinDistance}},
             {Label3, {EditIdentifiant, ButtonAfficher}}}) {
        Ligne ligne{etiquette, {}};
        for (QWidget* controle : suite) ligne.suite.emplace_back(controle, controle->x());
        lignes_.push_back(ligne);
    }
    setFixedHeight(HauteurDessinee);

    for (auto [controle, nom] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"}, {Label5, "Label5"},
             {Button1, "Button1"}, {Button3, "Button3"}, {Button4, "Button4"}, {Button5, "Button5"},
             {ButtonScrap, "ButtonScrap"}, {ButtonAnnuler, "ButtonAnnuler"}, {EditMetier, "EditMetier"},
             {EditCodeCommune, "EditCodeCommune"}, {LabelCommune, "LabelCommune"}, {EditIdentifiant, "EditIdentifiant"},
             {ButtonAfficher, "ButtonAfficher"}, {SpinDistance, "SpinDistance"}, {ButtonSuivi, "ButtonSuivi"},
             {LabelSuivi, "LabelSuivi"}, {ButtonReplier, "ButtonReplier"}, {ButtonAPropos, "ButtonAPropos"}})
        controle->setObjectName(nom);
}

void FormulaireRecherche::AjusterAuTexte() {
    // Nothing of the left column reaches into the right one: the last of a line gives up width.
    const int limite = ButtonScrap->x() - 8;
    for (const Ligne& ligne : lignes_) {
        ligne.etiquette->resize(std::max(ligne.etiquette->width(), ligne.etiquette->sizeHint().width()), ligne.etiquette->height());
        const int decalage = std::max(0, ligne.etiquette->geometry().right() + 7 - ligne.suite.front().second);
        for (const auto& [controle, gauche] : ligne.suite) controle->move(gauche + decalage, controle->y());
        QWidget* dernier = ligne.suite.back().first;
        if (dernier->geometry().right() > limite) dernier->resize(std::max(40, limite - dernier->x()), dernier->height());
    }
}

void FormulaireRecherche::DefinirRangee(RangeeFiltres* rangee) {
    rangee_ = rangee;
    PlacerRangee();
}

void FormulaireRecherche::PlacerRangee() {
    if (!rangee_) return;
    const int hauteur = rangee_->Adapter(width() - 16);
    const int avant = height();
    setFixedHeight(std::max(HauteurDessinee, HautDesFiltres + hauteur + 6));
    rangee_->setGeometry(8, HautDesFiltres, width() - 16, hauteur);
    if (height() != avant) emit HauteurChangee();
}

void FormulaireRecherche::changeEvent(QEvent* evenement) {
    QWidget::changeEvent(evenement);
    if (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange) {
        AjusterAuTexte();
        PlacerRangee();
    }
}

void FormulaireRecherche::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    // Above every designed control, along the right edge, wherever that is.
    ButtonReplier->move(width() - ButtonReplier->width() - 12, 8);
    ButtonAPropos->move(ButtonReplier->x() - ButtonAPropos->width() - 8, 8);
    PlacerRangee();
}

void FormulaireRecherche::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    AjusterAuTexte();
    PlacerRangee();
}

std::vector<QWidget*> FormulaireRecherche::Controles() const {
    // The designed order, then what was added around it.
    return {Button4,     Button5,       EditMetier, EditCodeCommune, SpinDistance, EditIdentifiant, ButtonAfficher,
            ButtonScrap, ButtonAnnuler, Button3,    Button1,         ButtonSuivi,  ButtonAPropos, ButtonReplier};
}

int FormulaireRecherche::BasDesControles() const {
    int bas = 0;
    for (QWidget* controle : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) bas = std::max(bas, controle->geometry().bottom());
    return bas;
}

DefilementFormulaire::DefilementFormulaire(FormulaireRecherche* formulaire, QWidget* parent) : QScrollArea(parent) {
    setObjectName("DefilementFormulaire");
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the form's controls are the Tab stops, not the view around them
    setWidgetResizable(true);     // as wide as the window where the window is wider than the form
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setWidget(formulaire);
    viewport()->setAutoFillBackground(false);
    connect(formulaire, &FormulaireRecherche::HauteurChangee, this, [this] { updateGeometry(); });
}

QSize DefilementFormulaire::sizeHint() const {
    return {widget()->minimumWidth(), widget()->minimumHeight()};
}

QSize DefilementFormulaire::minimumSizeHint() const {
    return {0, std::min(widget()->minimumHeight(), 5 * fontMetrics().lineSpacing())};
}

BandeauResume::BandeauResume(QWidget* parent) : QWidget(parent) {
    setObjectName("BandeauResume");
    LabelResume = new QLabel(this);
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

void BandeauResume::Resumer(const QString& metier, const QString& commune, int distance, const velmora::Filtres& filtres) {
    QString resume;
    try {
        resume = EnQString(velmora::CriteresRecherche(EnUTF8(commune), EnUTF8(metier), distance, filtres).Resume());
    } catch (const velmora::ErreurGenerale&) {
        resume = QStringLiteral("%1 · %2 · %3 km").arg(metier.trimmed(), commune.trimmed()).arg(distance);
    }
    LabelResume->setText(resume);
}
