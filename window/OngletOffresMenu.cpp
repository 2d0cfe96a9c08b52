// The offers' table's context menu (the statuses, "Marquer comme vues",
// the application's interview and pieces, the exclusions) and the
// exclusions' dialog.
#include "OngletOffres.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ModeleOffres.h"
#include "Textes.h"

void OngletOffres::ConstruireMenu() {
    MenuStatut = new QMenu(this);
    // The statuses must stay the first entries of the menu: OuvrirMenu enables them by position, 0
    // to n-1 for n statuses, and an entry added before them would shift that.
    for (velmora::Statut statut : velmora::TousLesStatuts()) {
        // The digit is the entry's mnemonic: the status whose enum value is 0 gets "&1" and
        // answers to the key 1.
        const int rang = static_cast<int>(statut) + 1;
        QAction* action = MenuStatut->addAction(QStringLiteral("&%1 %2").arg(rang).arg(EnQString(velmora::LibelleDuStatut(statut))));
        // The status is captured by value, since the loop variable ends with its turn. The numbers
        // are read when the entry is triggered, so they are those chosen at that moment.
        connect(action, &QAction::triggered, this, [this, statut] {
            if (auto numeros = NumerosChoisis(); !numeros.empty()) emit StatutDemande(numeros, statut);
        });
    }
    MenuStatut->addSeparator();
    ActionMarquerVues = MenuStatut->addAction(QStringLiteral("Marquer comme vue&s"));
    connect(ActionMarquerVues, &QAction::triggered, this, [this] {
        if (auto numeros = NumerosChoisis(); !numeros.empty()) emit VuesDemandees(numeros);
    });
    ActionEntretien = MenuStatut->addAction(QStringLiteral("Ajouter l'en&tretien à l'agenda…"));
    connect(ActionEntretien, &QAction::triggered, this, [this] {
        // Unlike the statuses, this entry, the pieces and the employer's exclusion act on the
        // current row alone. The application is tested again here, so a row that has none emits
        // nothing.
        const int ligne = LigneCourante();
        if (const auto& suivi = ligne >= 0 ? Offres->SuiviDeLaLigne(ligne) : std::nullopt; suivi && suivi->candidature)
            emit EntretienDemande(*suivi->candidature);
    });
    ActionPieces = MenuStatut->addAction(QStringLiteral("&Pièces jointes…"));
    connect(ActionPieces, &QAction::triggered, this, [this] {
        const int ligne = LigneCourante();
        if (const auto& suivi = ligne >= 0 ? Offres->SuiviDeLaLigne(ligne) : std::nullopt; suivi && suivi->candidature)
            emit PiecesDemandees(*suivi->candidature);
    });
    MenuStatut->addSeparator();
    ActionMasquerEmployeur = MenuStatut->addAction(QStringLiteral("Masquer cet &employeur"));
    connect(ActionMasquerEmployeur, &QAction::triggered, this, [this] {
        if (const int ligne = LigneCourante(); ligne >= 0 && !Offres->OffreDeLaLigne(ligne).entreprise.empty())
            emit ExclusionDemandee({velmora::GenreExclusion::Employeur, Offres->OffreDeLaLigne(ligne).entreprise});
    });
    connect(MenuStatut->addAction(QStringLiteral("Masquer les offres &contenant…")), &QAction::triggered, this, [this] {
        // The text selected in the offer's pane is proposed. A cancelled input returns an empty
        // string, so it is dropped by the same test as an answer made of blanks.
        const QString mots = DemanderMots(TexteOffre->textCursor().selectedText().trimmed());
        if (!mots.trimmed().isEmpty()) emit ExclusionDemandee({velmora::GenreExclusion::Mot, EnUTF8(mots)});
    });
    connect(MenuStatut->addAction(QStringLiteral("E&xclusions…")), &QAction::triggered, this, &OngletOffres::GererExclusions);
    // GererExclusions passes a dialog that lives on its stack: whatever is put here must be done
    // with it before returning, as exec() is.
    MontrerDialogue = [](QDialog& dialogue) { dialogue.exec(); };
    DemanderMots = [this](const QString& propose) {
        return QInputDialog::getText(this, QStringLiteral("Masquer les offres contenant…"),
                                     QStringLiteral("Les offres dont l'intitulé, l'employeur ou le texte contient ces mots\n"
                                                    "(sans tenir compte des majuscules ni des accents) ne seront plus montrées :"),
                                     QLineEdit::Normal, propose);
    };
}

// Statuses need a suivi; exclusions last for the visit without one.
void OngletOffres::OuvrirMenu(const QPoint& position) {
    const QList<QAction*> actions = MenuStatut->actions();
    for (int rang = 0; rang < static_cast<int>(velmora::TousLesStatuts().size()); ++rang) actions[rang]->setEnabled(suivi_);
    ActionMarquerVues->setEnabled(suivi_);
    const int ligne = LigneCourante();
    ActionMasquerEmployeur->setEnabled(ligne >= 0 && !Offres->OffreDeLaLigne(ligne).entreprise.empty());
    const auto& suivi = ligne >= 0 ? Offres->SuiviDeLaLigne(ligne) : std::nullopt;
    // An application without an interview leaves this entry grey while its pieces stay reachable,
    // since those ask only for an application.
    ActionEntretien->setEnabled(suivi && suivi->candidature && !suivi->candidature->entretien.empty());
    ActionPieces->setEnabled(suivi && suivi->candidature);
    // popup() returns at once, without waiting for a choice, and takes a position on the screen,
    // not in the table.
    MenuStatut->popup(position);
}

void OngletOffres::DefinirExclusions(const std::vector<velmora::Exclusion>& exclusions) {
    // The list is kept even when a view of the suivi is shown and does not use it: GererExclusions
    // lists it, and AppliquerExclusions builds the mask from it over a run.
    exclusions_ = exclusions;
    AppliquerExclusions();
}

// Over the last run, the table hides what the exclusions hide; a view of the suivi comes judged by the suivi.
void OngletOffres::AppliquerExclusions() {
    Offres->DefinirMasque(ToutLeSuivi() ? velmora::Masque() : velmora::Masque(exclusions_));
    // The order matters: the new mask first, then the filtered rows that depend on it, and the
    // title's signal last, once the rows are settled.
    OffresFiltrees->Rafraichir();
    emit TitreChange();
}

void OngletOffres::DefinirMasqueesDuSuivi(size_t masquees) {
    masqueesDuSuivi_ = masquees;
    emit TitreChange();
}

// The exclusions in a list, each removable; the file (or the visit) is changed at once.
void OngletOffres::GererExclusions() {
    QDialog dialogue(this);
    dialogue.setObjectName("DialogueExclusions");
    dialogue.setWindowTitle(QStringLiteral("Exclusions"));
    auto* liste = new QListWidget(&dialogue);
    liste->setObjectName("ListeExclusions");
    auto* etiquette = new QLabel(QStringLiteral("&Employeurs et mots dont les offres sont masquées :"), &dialogue);
    etiquette->setBuddy(liste);
    // Each item holds its own copy of the value, so the list does not depend on exclusions_
    // changing while the dialog is open. The bare value goes in UserRole because the label carries
    // a prefix: "Mots : stage" is shown, "stage" is sent back.
    for (const velmora::Exclusion& e : exclusions_)
        (new QListWidgetItem(QStringLiteral("%1 : %2").arg(e.genre == velmora::GenreExclusion::Employeur ? QStringLiteral("Employeur")
                                                                                                       : QStringLiteral("Mots"),
                                                          EnQString(e.valeur)),
                             liste))
            ->setData(Qt::UserRole, EnQString(e.valeur));
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, &dialogue);
    QPushButton* retirer = boutons->addButton(QStringLiteral("&Retirer"), QDialogButtonBox::ActionRole);
    retirer->setObjectName("ButtonRetirerExclusion");
    retirer->setEnabled(false);
    // The row is -1 once the list has lost its last item, which disables the button again.
    connect(liste, &QListWidget::currentRowChanged, retirer, [retirer](int rang) { retirer->setEnabled(rang >= 0); });
    connect(retirer, &QPushButton::clicked, &dialogue, [this, liste] {
        if (QListWidgetItem* item = liste->currentItem()) {
            emit RetraitExclusionDemande(EnUTF8(item->data(Qt::UserRole).toString()));
            // The value has been read from the item just before, as it must be. Deleting a
            // QListWidgetItem also takes it out of its list, so no other call is needed.
            delete item;
        }
    });
    connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(etiquette);
    disposition->addWidget(liste);
    disposition->addWidget(boutons);
    if (liste->count() == 0) etiquette->setText(QStringLiteral("Aucune exclusion : clic droit sur une offre, « Masquer cet employeur »."));
    MontrerDialogue(dialogue);
}

