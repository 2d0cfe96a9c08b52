#include "ChampCommune.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "Erreur.h"
#include "Textes.h"

ChampCommune::ChampCommune(QLineEdit* champ, QLabel* nom, QObject* parent) : QObject(parent), champ_(champ), nom_(nom) {
    // Each suggestion shows "Poitiers (86) — 86194" and puts only its code in the field.
    propositions_ = new QStandardItemModel(this);
    completeur_ = new QCompleter(propositions_, this);
    completeur_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completeur_->setCompletionRole(Qt::UserRole);
    completeur_->setMaxVisibleItems(12);
    champ_->setCompleter(completeur_);
    // After the completer's own filter, so that this one sees the popup's events first.
    completeur_->popup()->installEventFilter(this);
    nom_->installEventFilter(this);  // the name elided again to the width it is given
    connect(champ_, &QLineEdit::textEdited, this, &ChampCommune::Edite);
    connect(champ_, &QLineEdit::textChanged, this, &ChampCommune::AfficherNom);
    connect(completeur_, qOverload<const QString&>(&QCompleter::activated), this, &ChampCommune::Choisie);
    AfficherNom();
}

ChampCommune::~ChampCommune() { index_.waitForFinished(); }

bool ChampCommune::ListeOuverte() const { return completeur_->popup()->isVisible(); }

void ChampCommune::FermerListe() { completeur_->popup()->hide(); }

const QString& ChampCommune::MessagePlusieurs() {
    static const QString message = QStringLiteral("Plusieurs communes correspondent : choisissez-en une.");
    return message;
}

bool ChampCommune::Resoudre(QString& message) {
    try {
        velmora::ResolutionCommune resolution = velmora::ResoudreCommune(EnUTF8(champ_->text()));
        if (!resolution.candidates.empty()) {
            Proposer(resolution.candidates);
            message = MessagePlusieurs();
            return false;
        }
        if (EnQString(resolution.code) != champ_->text().trimmed()) champ_->setText(EnQString(resolution.code));
        return true;
    } catch (const velmora::ErreurGenerale& e) {
        message = EnQString(e.what());
        return false;
    }
}

// Proposes communes for a name or a postcode being typed; a typed code stays
// as it is. The name index is built on the first need, on a worker thread;
// the suggestions come when it is ready.
void ChampCommune::Edite(const QString& texte) {
    if (texte.trimmed().size() < 2) return Proposer({});
    if (!indexDemande_) {
        indexDemande_ = true;
        connect(&index_, &QFutureWatcher<void>::finished, this, [this] { Edite(champ_->text()); });
        index_.setFuture(QtConcurrent::run([] { velmora::RepertoireCommunes::Integre(); }));
        return;
    }
    if (!index_.isFinished()) return;
    Proposer(velmora::RepertoireCommunes::Integre().Chercher(EnUTF8(texte), 15));
}

// Opens the suggestion list, as wide as its longest line.
void ChampCommune::Proposer(const std::vector<const velmora::Commune*>& communes) {
    propositions_->clear();
    for (const velmora::Commune* commune : communes) {
        auto* ligne = new QStandardItem(EnQString(velmora::PropositionCommune(*commune)));
        ligne->setData(EnQString(commune->code), Qt::UserRole);
        ligne->setEditable(false);
        propositions_->appendRow(ligne);
    }
    if (communes.empty()) return;
    QAbstractItemView* liste = completeur_->popup();
    const int largeur = std::max(champ_->width(), liste->sizeHintForColumn(0) + liste->verticalScrollBar()->sizeHint().width() +
                                                      2 * liste->frameWidth() + 8);
    // The line edit opens the list at its own width too: a minimum width holds either way.
    liste->setMinimumWidth(largeur);
    completeur_->complete(QRect(0, 0, largeur, champ_->height()));
}

// The completer hands the chosen commune's code (its completion role); the
// field gets it whether or not it holds the focus. An Entrée that chose starts nothing.
void ChampCommune::Choisie(const QString& code) {
    champ_->setText(code);
    choixParEntree_ = true;
    QTimer::singleShot(0, this, [this] { choixParEntree_ = false; });
    emit CommuneChoisie();
}

void ChampCommune::AfficherNom() {
    const std::optional<velmora::Commune> commune = velmora::CommuneDuCode(EnUTF8(champ_->text()));
    // Long names are shortened with an ellipsis to stay clear of the buttons; the tooltip shows them whole.
    const QString nom = commune ? EnQString(velmora::LibelleCommune(*commune)) : QString();
    nom_->setText(nom_->fontMetrics().elidedText(nom, Qt::ElideRight, nom_->width()));
    nom_->setToolTip(nom);
    champ_->setAccessibleDescription(nom);
}

// While the list is open it has the mouse and the keyboard. A click outside
// it closes it and still does what it was meant for (a button is pressed, a
// field takes the focus); Entrée with no suggestion highlighted searches
// with what is typed; Échap closes the list, nothing more.
bool ChampCommune::eventFilter(QObject* objet, QEvent* evenement) {
    QAbstractItemView* liste = completeur_->popup();
    if (objet == nom_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::FontChange)) AfficherNom();
    if (objet != liste) return QObject::eventFilter(objet, evenement);
    if (evenement->type() == QEvent::MouseButtonPress) {
        const QPointF global = static_cast<QMouseEvent*>(evenement)->globalPosition();
        if (liste->rect().contains(liste->mapFromGlobal(global.toPoint()))) return false;
        liste->hide();
        QWidget* cible = QApplication::widgetAt(global.toPoint());
        if (!cible || cible->window() != champ_->window()) return true;
        QWidget* bouton = cible;
        while (bouton && !qobject_cast<QAbstractButton*>(bouton)) bouton = bouton->parentWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(bouton); b && b->isEnabled()) {
            QTimer::singleShot(0, b, &QAbstractButton::click);
        } else if (cible->focusPolicy() & Qt::ClickFocus) {
            cible->setFocus(Qt::MouseFocusReason);
        }
        return true;
    }
    if (evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        if (touche == Qt::Key_Escape) {
            liste->hide();
            return true;
        }
        if ((touche == Qt::Key_Return || touche == Qt::Key_Enter) && !liste->selectionModel()->hasSelection()) {
            liste->hide();
            emit RechercheDemandee();
            return true;
        }
    }
    return false;
}
