/*
 * Shows the pieces of one application and runs what its buttons ask, without touching the suivi
 * itself. Each request goes out through a function of ActionsPieces, and its answer comes back in
 * a callback, possibly long after the click has returned. After a join or a removal the list is
 * asked for again rather than patched, so it shows what is stored. Opened pieces are written as
 * copies in a temporary folder named after the process, which EffacerLesPiecesOuvertes removes.
 */
#include "DialoguePieces.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "Export.h"
#include "Processus.h"
#include "Texte.h"
#include "Textes.h"

namespace {

// "<temp>/velmora-pieces-4242": a folder per process, named by its number, as the engine names its scratch files.
const QString PrefixeDesPiecesOuvertes = QStringLiteral("velmora-pieces-");

}  // namespace

QString DossierDesPiecesOuvertes() {
    return QDir::temp().filePath(PrefixeDesPiecesOuvertes + QString::number(velmora::ProcessusCourant()));
}

// Works in two steps: what other processes left under the prefix, then this process's own folder
// by its exact name. The outcome is not looked at, and a folder that does not exist is no error.
void EffacerLesPiecesOuvertes() {
    velmora::EffacerLesRestesDe(velmora::CheminUTF8(EnUTF8(QDir::tempPath())), EnUTF8(PrefixeDesPiecesOuvertes));
    QDir(DossierDesPiecesOuvertes()).removeRecursively();
}

void DialoguePieces(QWidget* parent, const QString& titre, const ActionsPieces& actions) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialoguePieces"));
    dialogue.setWindowTitle(titre);
    auto* liste = new QTreeWidget(&dialogue);
    liste->setObjectName(QStringLiteral("ListePieces"));
    liste->setHeaderLabels({QStringLiteral("Pièce"), QStringLiteral("Type"), QStringLiteral("Taille"), QStringLiteral("Ajoutée le"),
                            QStringLiteral("SHA-256")});
    liste->setRootIsDecorated(false);
    liste->setAccessibleName(QStringLiteral("Pièces jointes"));
    liste->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* etiquette = new QLabel(QStringLiteral("&Pièces jointes :"), &dialogue);
    etiquette->setBuddy(liste);
    auto* joindre = new QPushButton(QStringLiteral("&Joindre…"), &dialogue);
    auto* ouvrir = new QPushButton(QStringLiteral("&Ouvrir"), &dialogue);
    auto* enregistrer = new QPushButton(QStringLiteral("&Enregistrer sous…"), &dialogue);
    auto* retirer = new QPushButton(QStringLiteral("&Retirer"), &dialogue);
    auto* fermer = new QDialogButtonBox(QDialogButtonBox::Close, &dialogue);
    fermer->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    QObject::connect(fermer, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    for (auto [bouton, nom] : {std::pair{joindre, "ButtonJoindre"}, {ouvrir, "ButtonOuvrirPiece"}, {enregistrer, "ButtonEnregistrerPiece"},
                               {retirer, "ButtonRetirerPiece"}}) {
        bouton->setObjectName(nom);
        // Otherwise Enter in the list could press one of these, as push buttons in a QDialog are
        // auto-default.
        bouton->setAutoDefault(false);
    }

    // The name in column 0 is the key sent to the actions; an empty string means that no line is
    // current.
    auto choisie = [liste] { return liste->currentItem() ? EnUTF8(liste->currentItem()->text(0)) : std::string(); };
    auto etat = [=] {
        for (QPushButton* b : {ouvrir, enregistrer, retirer}) b->setEnabled(liste->currentItem() != nullptr);
    };
    // The suivi answers later: only a dialog still open takes the answer.
    const QPointer<QDialog> ouvert(&dialogue);
    // Shared because the answers to joindre and retirer can come after this function has returned,
    // when a local function would be gone; the lambda then finds ouvert null and stops. It must
    // not capture relire itself, or it would keep itself alive for good.
    auto relire = std::make_shared<std::function<void()>>();
    *relire = [ouvert, liste, etat, actions] {
        if (!ouvert) return;
        // The dialog is given as the asker because the callback uses liste and the buttons, its
        // children, which are destroyed with it.
        actions.lister(ouvert.data(), [liste, etat](std::vector<velmora::PieceJointe> pieces) {
            liste->clear();
            for (const velmora::PieceJointe& p : pieces)
                new QTreeWidgetItem(liste, {EnQString(p.nom), EnQString(p.type), EnQString(velmora::TailleAffichee(p.taille)),
                                            EnQString(velmora::DateAffichee(p.ajouteeLe)), EnQString(p.sha256)});
            if (liste->topLevelItemCount() > 0) liste->setCurrentItem(liste->topLevelItem(0));
            // Needed for an empty list too, where no line becomes current and the three buttons
            // must be grey.
            etat();
        });
    };
    QObject::connect(liste, &QTreeWidget::currentItemChanged, &dialogue, etat);
    QObject::connect(joindre, &QPushButton::clicked, &dialogue, [actions, relire] {
        const std::vector<QString> chemins = actions.choisirFichiers();
        if (!chemins.empty()) actions.joindre(chemins, [relire] { (*relire)(); });
    });
    QObject::connect(retirer, &QPushButton::clicked, &dialogue, [actions, relire, choisie] {
        if (const std::string nom = choisie(); !nom.empty()) actions.retirer(nom, [relire] { (*relire)(); });
    });
    QObject::connect(enregistrer, &QPushButton::clicked, &dialogue, [actions, choisie, &dialogue] {
        const std::string nom = choisie();
        // No line chosen and a cancelled choice both end as an empty destination, so one test
        // covers them.
        const QString destination = nom.empty() ? QString() : actions.choisirDestination(EnQString(nom));
        if (destination.isEmpty()) return;
        actions.lire(&dialogue, nom, [actions, destination](std::string contenu) {
            // EcrireSortie returns the text of the error, empty on success.
            if (const QString erreur = EcrireSortie(destination, contenu, actions.suiviOuvert); !erreur.isEmpty()) actions.erreur(erreur);
        });
    });
    // A copy in a folder of its own, opened with the desktop's program: the suivi's piece stays as it was.
    QObject::connect(ouvrir, &QPushButton::clicked, &dialogue, [actions, choisie, &dialogue] {
        const std::string nom = choisie();
        if (nom.empty()) return;
        actions.lire(&dialogue, nom, [actions, nom](std::string contenu) {
            // The stored name is data, never a path: the copy's name is made safe from it.
            const QString dossier = DossierDesPiecesOuvertes();
            const QString chemin = dossier + QLatin1Char('/') + EnQString(velmora::NomDeFichierSur(nom));
            // mkpath also succeeds when the folder is already there, so a second piece goes into
            // the same one.
            QString erreur = QDir().mkpath(dossier) ? EcrireSortie(chemin, contenu)
                                                    : QStringLiteral("Le dossier temporaire %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(dossier));
            if (!erreur.isEmpty())
                return actions.erreur(QStringLiteral("La pièce « %1 » n'a pas pu être ouverte : %2").arg(EnQString(velmora::NomAffichable(nom)), erreur));
            if (!actions.ouvrir(chemin))
                actions.erreur(QStringLiteral("Aucun programme de l'ordinateur n'a pu ouvrir « %1 » : enregistrez-la (« Enregistrer sous… »), "
                                              "puis ouvrez-la avec le programme de votre choix.")
                                   .arg(EnQString(velmora::NomAffichable(nom))));
        });
    });

    auto* boutons = new QHBoxLayout;
    for (QPushButton* b : {joindre, ouvrir, enregistrer, retirer}) boutons->addWidget(b);
    boutons->addStretch(1);
    auto* pile = new QVBoxLayout(&dialogue);
    pile->addWidget(etiquette);
    pile->addWidget(liste, 1);
    pile->addLayout(boutons);
    pile->addWidget(fermer);
    // Sized in text units, so the dialog follows the font: with characters 7 pixels wide on
    // average, 110 of them make 770 pixels.
    dialogue.resize(dialogue.fontMetrics().averageCharWidth() * 110, dialogue.fontMetrics().lineSpacing() * 18);
    etat();
    // Shown before the list is asked for, so the dialog is there while the suivi is read; exec
    // then runs the event loop in which later answers can arrive.
    dialogue.show();
    (*relire)();
    dialogue.exec();
}
