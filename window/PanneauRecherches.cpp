/*
 * Lists the saved searches in a tree and turns clicks into signals; it does not run, save or
 * delete a search itself. Afficher replaces both recherches_ and the tree's rows, so that row i is
 * search i, and carries the selection across by name. MettreAJourBoutons derives the buttons'
 * state, apart from ButtonActualisation's, from the selection, recherches_ and occupe_, and must
 * be called after a change to one of them.
 */
#include "PanneauRecherches.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commandes.h"
#include "Candidatures.h"
#include "Textes.h"

namespace {

// "16/12/2026 09:30, complète", "Jamais lancée".
QString DerniereExecution(const velmora::RechercheSuivie& r) {
    if (!r.derniere) return QStringLiteral("Jamais lancée");
    QString texte = EnQString(velmora::MomentAffiche(r.derniere->debut)) + QStringLiteral(", ") + EnQString(velmora::NomDeLAboutissement(r.derniere->aboutissement));
    if (!r.derniere->message.empty()) texte += QStringLiteral(" (") + EnQString(r.derniere->message) + QStringLiteral(")");
    return texte;
}

}  // namespace

PanneauRecherches::PanneauRecherches(QWidget* parent) : QWidget(parent) {
    setObjectName("PanneauRecherches");
    ListeRecherches = new QTreeWidget(this);
    ListeRecherches->setObjectName("ListeRecherches");
    ListeRecherches->setAccessibleName(QStringLiteral("Mes recherches"));
    ListeRecherches->setRootIsDecorated(false);
    ListeRecherches->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Critères"), QStringLiteral("Dernière recherche"),
                                      QStringLiteral("Nouvelles"), QStringLiteral("Disparues"), QStringLiteral("Offres")});
    ListeRecherches->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The criteria's column takes the room left over, so the last column must not stretch as well.
    ListeRecherches->header()->setStretchLastSection(false);
    ListeRecherches->setColumnWidth(0, 180);
    ListeRecherches->setColumnWidth(2, 220);
    ButtonEnregistrer = new QPushButton(QStringLiteral("Enre&gistrer la recherche…"), this);
    ButtonLancer = new QPushButton(QStringLiteral("&Lancer"), this);
    ButtonToutLancer = new QPushButton(QStringLiteral("Tout lancer"), this);
    ButtonSupprimer = new QPushButton(QStringLiteral("S&upprimer"), this);
    ButtonMarquerVues = new QPushButton(QStringLiteral("Marquer comme &vues"), this);
    ButtonActualisation = new QPushButton(QStringLiteral("Ac&tualisation faite"), this);
    ButtonActualisation->setToolTip(QStringLiteral("L'actualisation mensuelle faite sur votre espace France Travail : la veille ne la rappelle plus ce mois-ci"));
    ButtonMarquerVues->setToolTip(QStringLiteral("Les offres de cette recherche ne sont plus nouvelles."));
    for (auto [bouton, nom] : {std::pair{ButtonEnregistrer, "ButtonEnregistrer"}, {ButtonLancer, "ButtonLancer"},
                               {ButtonToutLancer, "ButtonToutLancer"}, {ButtonSupprimer, "ButtonSupprimer"},
                               {ButtonMarquerVues, "ButtonMarquerVues"}, {ButtonActualisation, "ButtonActualisation"}}) {
        bouton->setObjectName(nom);
        // With autoDefault on, Enter presses the button that has the focus; outside a dialog it is
        // off unless asked for.
        bouton->setAutoDefault(true);
    }
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(ButtonEnregistrer);
    boutons->addWidget(ButtonMarquerVues);
    boutons->addWidget(ButtonActualisation);
    boutons->addStretch(1);
    boutons->addWidget(ButtonLancer);
    boutons->addWidget(ButtonToutLancer);
    boutons->addWidget(ButtonSupprimer);
    LabelSemaine = new QLabel(this);
    LabelSemaine->setObjectName(QStringLiteral("LabelSemaineRecherches"));
    LabelSemaine->setTextFormat(Qt::PlainText);
    LabelSemaine->hide();
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->addWidget(LabelSemaine);
    disposition->addWidget(ListeRecherches, 1);
    disposition->addLayout(boutons);

    connect(ListeRecherches, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The buttons are updated before the null test, because losing the current item must
        // disable some of them too.
        MettreAJourBoutons();
        if (!item) return;
        const int rang = ListeRecherches->indexOfTopLevelItem(item);
        // The row serves as an index into recherches_, which holds only as long as the tree keeps
        // the order Afficher gave it: a sorted tree would announce the wrong search.
        if (rang >= 0 && rang < static_cast<int>(recherches_.size())) emit RechercheChoisie(recherches_[static_cast<size_t>(rang)]);
    });
    connect(ButtonMarquerVues, &QPushButton::clicked, this, [this] {
        if (!NomChoisi().isEmpty()) emit VuesDemandees(EnUTF8(NomChoisi()));
    });
    connect(ButtonEnregistrer, &QPushButton::clicked, this, [this] { emit EnregistrementDemande(NomChoisi()); });
    connect(ButtonLancer, &QPushButton::clicked, this, [this] {
        // The first search with the chosen name goes out as a list of one, through the same signal
        // as "Tout lancer".
        for (const velmora::RechercheSuivie& r : recherches_)
            if (EnQString(r.nom) == NomChoisi()) return emit LancementDemande({r});
    });
    connect(ButtonToutLancer, &QPushButton::clicked, this, [this] { emit LancementDemande(recherches_); });
    connect(ButtonSupprimer, &QPushButton::clicked, this, [this] {
        if (!NomChoisi().isEmpty()) emit SuppressionDemandee(NomChoisi());
    });
    MettreAJourBoutons();
}

void PanneauRecherches::Afficher(const std::vector<velmora::RechercheSuivie>& recherches) {
    // The name is read before clear() empties the tree. If that search is no longer in the new
    // list, no row is made current.
    const QString choisie = NomChoisi();
    // Without this, setCurrentItem would emit currentItemChanged and so RechercheChoisie, as if
    // the person had picked the search again. The handler being muted, MettreAJourBoutons has to
    // be called by hand at the end.
    const QSignalBlocker silence(ListeRecherches);
    recherches_ = recherches;
    ListeRecherches->clear();
    for (const velmora::RechercheSuivie& r : recherches_) {
        auto* item = new QTreeWidgetItem(ListeRecherches);
        item->setText(0, EnQString(r.nom));
        item->setText(1, EnQString(r.criteres.Resume()));
        item->setText(2, DerniereExecution(r));
        // A search that has never run shows an empty cell rather than 0, which would read as a run
        // that found nothing new.
        item->setText(3, r.derniere ? QString::number(r.nouvelles) : QString());
        item->setText(4, r.derniere ? QString::number(r.derniere->disparues) : QString());
        item->setText(5, QString::number(r.offres));
        if (item->text(0) == choisie) ListeRecherches->setCurrentItem(item);
    }
    MettreAJourBoutons();
}

void PanneauRecherches::DefinirSemaine(const QString& phrase) {
    LabelSemaine->setText(phrase);
    LabelSemaine->setVisible(!phrase.isEmpty());
}

std::vector<QWidget*> PanneauRecherches::Controles() const {
    // The order is that of the layout built in the constructor, and must change with it.
    return {ListeRecherches, ButtonEnregistrer, ButtonMarquerVues, ButtonActualisation, ButtonLancer, ButtonToutLancer, ButtonSupprimer};
}

// This button has no handler in the constructor: its action comes only from the window's command
// tied to it here.
void PanneauRecherches::Lier(const ActionsDesCommandes& actions) { LierBouton(ButtonActualisation, actions(Commande::ActualisationFaite)); }

QString PanneauRecherches::NomChoisi() const {
    const QTreeWidgetItem* item = ListeRecherches->currentItem();
    return item ? item->text(0) : QString();
}

void PanneauRecherches::DefinirOccupe(bool occupe) {
    occupe_ = occupe;
    MettreAJourBoutons();
}

// With a search chosen while occupe_ is set, ButtonMarquerVues is the only one of these five left
// enabled: it does not depend on occupe_. "Tout lancer" needs no selection, only a list that is
// not empty.
void PanneauRecherches::MettreAJourBoutons() {
    const bool choisie = ListeRecherches->currentItem() != nullptr;
    ButtonEnregistrer->setEnabled(!occupe_);
    ButtonLancer->setEnabled(!occupe_ && choisie);
    ButtonToutLancer->setEnabled(!occupe_ && !recherches_.empty());
    ButtonSupprimer->setEnabled(!occupe_ && choisie);
    ButtonMarquerVues->setEnabled(choisie);
}
