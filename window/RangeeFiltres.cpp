/*
 * Builds the row of search filters and converts it to and from velmora::Filtres. Contract types
 * are checkable actions in a menu, each paired with a check box, and the actions hold the state
 * that the rest of the code reads. Most values travel as item data, so labels can change without
 * touching the conversions. A change made by the person or by Definir() is announced through
 * Modifies, and the event filter keeps the menu open while types are ticked.
 */
#include "RangeeFiltres.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include "DispositionEnLignes.h"
#include "Texte.h"
#include "Textes.h"

RangeeFiltres::RangeeFiltres(QWidget* parent) : QWidget(parent) {
    setObjectName("PanelFiltres");
    ButtonContrats = new QToolButton(this);
    ButtonContrats->setPopupMode(QToolButton::InstantPopup);
    // A tool button takes the focus by Tab only unless told otherwise; this adds the click.
    ButtonContrats->setFocusPolicy(Qt::StrongFocus);
    ButtonContrats->setAccessibleName(QStringLiteral("Types de contrat"));
    MenuContrats = new QMenu(ButtonContrats);
    // Each type is a real check box in the menu, so that a screen reader says
    // whether it is ticked; its action keeps the same state, for the code.
    for (const velmora::ValeurFiltre& type : velmora::TypesDeContrat()) {
        auto* action = new QWidgetAction(MenuContrats);
        auto* coche = new QCheckBox(EnQString(type.libelle), MenuContrats);
        coche->setAccessibleName(EnQString(type.libelle));
        // The action owns the box from here on and deletes it with itself.
        action->setDefaultWidget(coche);
        action->setText(EnQString(type.libelle));
        action->setCheckable(true);
        // The code, not the label, is what Filtres(), Definir() and the button's text read back.
        action->setData(EnQString(type.code));
        MenuContrats->addAction(action);
        // Box and action drive each other without looping, since setChecked() to the present state
        // emits nothing. Ticking the box checks the action, whose signal sets the box again
        // without effect, then updates the button and emits Modifies once.
        connect(coche, &QCheckBox::toggled, action, &QAction::setChecked);
        connect(action, &QAction::toggled, this, [this, coche](bool coche2) {
            coche->setChecked(coche2);
            AfficherContratsChoisis();
            emit Modifies();
        });
    }
    MenuContrats->installEventFilter(this);  // ticking a type leaves the menu open
    ButtonContrats->setMenu(MenuContrats);
    // Needs the button and the filled menu; gives the button its first text, "Contrats : tous".
    AfficherContratsChoisis();

    ComboDepuis = new QComboBox(this);
    // First on purpose: its data, 0, means no age limit, and Definir() falls back on index 0 for
    // an age the list lacks.
    ComboDepuis->addItem(QStringLiteral("Toutes"), 0);
    for (int jours : velmora::AgesDePublication()) ComboDepuis->addItem(EnQString(velmora::LibelleAge(jours)), jours);

    // These entries carry no data: Filtres() and Definir() both take index 1 for Date, so changing
    // their order means changing both.
    ComboTri = new QComboBox(this);
    ComboTri->addItem(QStringLiteral("Pertinence"));
    ComboTri->addItem(QStringLiteral("Date"));

    ComboDomaine = new QComboBox(this);
    ComboDomaine->addItem(QStringLiteral("Tous les domaines"), QString());
    for (const velmora::ValeurFiltre& domaine : velmora::Domaines())
        ComboDomaine->addItem(EnQString(domaine.libelle), EnQString(domaine.code));
    // Its text elided when the line is short; its list shows whole entries.
    ComboDomaine->setMinimumContentsLength(10);
    ComboDomaine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Measured once the entries are in, since the width comes from the widest of them.
    ComboDomaine->view()->setMinimumWidth(ComboDomaine->view()->sizeHintForColumn(0) + 24);

    CheckFranceTravail = new QCheckBox(QStringLiteral("Offres France Travail uniquement"), this);
    // Connected after the lists are filled: adding a first item moves the index from -1 to 0,
    // which would emit Modifies during construction.
    for (QComboBox* liste : {ComboDepuis, ComboTri, ComboDomaine})
        connect(liste, &QComboBox::currentIndexChanged, this, &RangeeFiltres::Modifies);
    connect(CheckFranceTravail, &QCheckBox::toggled, this, &RangeeFiltres::Modifies);
    for (auto [controle, nom] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {ButtonContrats, "ButtonContrats"}, {ComboDepuis, "ComboDepuis"}, {ComboTri, "ComboTri"},
             {ComboDomaine, "ComboDomaine"}, {CheckFranceTravail, "CheckFranceTravail"}})
        controle->setObjectName(nom);

    auto etiquette = [this](const QString& texte, QWidget* controle) {
        auto* libelle = new QLabel(texte, this);
        // The letter after & in the label becomes a shortcut that moves the focus to the buddy:
        // Alt+B for "Pu&bliées depuis".
        libelle->setBuddy(controle);
        return libelle;
    };
    LabelDepuis = etiquette(QStringLiteral("Pu&bliées depuis"), ComboDepuis);
    LabelTri = etiquette(QStringLiteral("Trier &par"), ComboTri);
    LabelDomaine = etiquette(QStringLiteral("Domain&e"), ComboDomaine);
    // One line where there is room, more where there is not (larger text, as
    // Windows' text scaling makes it); a label stays with its field.
    auto* rangee = new DispositionEnLignes(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(ButtonContrats);
    rangee->addWidget(GroupeEnLigne(this, {LabelDepuis, ComboDepuis}));
    rangee->addWidget(GroupeEnLigne(this, {LabelTri, ComboTri}));
    rangee->addWidget(GroupeEnLigne(this, {LabelDomaine, ComboDomaine}));
    rangee->addWidget(CheckFranceTravail);
}

// In the order in which the row lays them out, without their labels.
std::vector<QWidget*> RangeeFiltres::Controles() const {
    return {ButtonContrats, ComboDepuis, ComboTri, ComboDomaine, CheckFranceTravail};
}

// "Contrats : tous", or the codes of the checked types.
void RangeeFiltres::AfficherContratsChoisis() {
    // Codes follow the menu's order, not the order of ticking: types coded A and B give "Contrats
    // : A, B" whichever was ticked first.
    QStringList codes;
    for (QAction* action : MenuContrats->actions())
        if (action->isChecked()) codes << action->data().toString();
    ButtonContrats->setText(QStringLiteral("Contrats : ") +
                            (codes.isEmpty() ? QStringLiteral("tous") : codes.join(QStringLiteral(", "))));
    // Room for the menu arrow, which the style draws over the text's end.
    ButtonContrats->setMinimumWidth(ButtonContrats->fontMetrics().horizontalAdvance(ButtonContrats->text()) + 32);
}

velmora::Filtres RangeeFiltres::Filtres() const {
    velmora::Filtres filtres;
    // No type ticked leaves the list empty, which the button shows as "tous".
    for (QAction* action : MenuContrats->actions())
        if (action->isChecked()) filtres.typesContrat.push_back(EnUTF8(action->data().toString()));
    filtres.publieesDepuis = ComboDepuis->currentData().toInt();
    filtres.tri = ComboTri->currentIndex() == 1 ? velmora::Tri::Date : velmora::Tri::Pertinence;
    filtres.domaine = EnUTF8(ComboDomaine->currentData().toString());
    filtres.offresFranceTravailUniquement = CheckFranceTravail->isChecked();
    return filtres;
}

// Signals are not blocked: each control that really changes emits Modifies, so one call may emit
// it several times, and a listener that reads Filtres() in between sees old and new values
// together.
void RangeeFiltres::Definir(const velmora::Filtres& filtres) {
    for (QAction* action : MenuContrats->actions()) {
        const std::string code = EnUTF8(action->data().toString());
        // Every action is set, so types absent from `filtres` are unticked, and a code the menu
        // lacks is ignored. Only the incoming code is put in capitals ("cdi" becomes "CDI"), so
        // the menu's own codes must already be in capitals to match.
        action->setChecked(std::any_of(filtres.typesContrat.begin(), filtres.typesContrat.end(),
                                       [&](const std::string& c) { return velmora::MajusculesASCII(c) == code; }));
    }
    // findData() returns -1 for a value not in the list; max() turns that into 0, "Toutes",
    // instead of leaving the combo blank.
    ComboDepuis->setCurrentIndex(std::max(0, ComboDepuis->findData(filtres.publieesDepuis)));
    ComboTri->setCurrentIndex(filtres.tri == velmora::Tri::Date ? 1 : 0);
    // Same fallback: an unknown domain selects "Tous les domaines".
    ComboDomaine->setCurrentIndex(
        std::max(0, ComboDomaine->findData(EnQString(velmora::MajusculesASCII(filtres.domaine)))));
    CheckFranceTravail->setChecked(filtres.offresFranceTravailUniquement);
}

// A click, Entrée or Espace on a contract type ticks it and leaves the menu
// open, so that several are chosen at once; Échap or a click outside closes it.
bool RangeeFiltres::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == MenuContrats) {
        QAction* action = nullptr;
        // The release is what makes a menu trigger its entry and close, so that is the event to
        // catch; actionAt() gives null away from any entry.
        if (evenement->type() == QEvent::MouseButtonRelease) {
            action = MenuContrats->actionAt(static_cast<QMouseEvent*>(evenement)->position().toPoint());
        } else if (evenement->type() == QEvent::KeyPress) {
            const int touche = static_cast<QKeyEvent*>(evenement)->key();
            // Key_Return is the main key and Key_Enter the keypad's. With no entry highlighted,
            // activeAction() is null and the key goes on to the menu.
            if (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Space)
                action = MenuContrats->activeAction();
        }
        if (action && action->isCheckable()) {
            // toggle() emits the action's toggled signal, which updates the box, the button and
            // Modifies as a click on the box would. Returning true then hides the event from the
            // menu, which would otherwise close.
            action->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}
