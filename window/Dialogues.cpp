/*
 * Supplies the window's dialogs as a set of functions, so that callers ask a question without
 * knowing which Qt dialog answers it. DialoguesParDefaut fills the set; its functions open a modal
 * box or hand an address to the desktop, and return the choice, if there is one, as plain data.
 * Export and suivi choices pass through Retenir, which stores their folder in QSettings by kind,
 * and DossierDeDepart reads it back for the next one. The copy of a suivi is the exception: it
 * starts beside the open file and leaves the stored folder alone.
 */
#include "Dialogues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <QPushButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "Export.h"
#include "Suivi.h"
#include "Textes.h"
#include "Veille.h"

namespace {

// A message box whose text the user can select and copy (an address, say).
void Boite(QWidget* parent, QMessageBox::Icon icone, const QString& message) {
    QMessageBox boite(icone, TitreFenetre(), message, QMessageBox::Ok, parent);
    boite.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    boite.exec();
}

}  // namespace

// The widgets hold the edits: reglages and aLaSession are written only after OK, so a false return
// leaves both as they were.
bool DialogueVeille(QWidget* parent, velmora::ReglagesVeille& reglages, bool& aLaSession) {
    QDialog dialogue(parent);
    dialogue.setWindowTitle(QStringLiteral("Veille"));
    auto* active = new QCheckBox(QStringLiteral("&Surveiller ce suivi depuis la zone de notification"), &dialogue);
    active->setChecked(reglages.active);
    auto* intervalle = new QComboBox(&dialogue);
    const int heures[] = {2, 4, 8, 24};
    for (int h : heures) intervalle->addItem(h == 24 ? QStringLiteral("une fois par jour") : QStringLiteral("toutes les %1 heures").arg(h), h);
    // findData gives -1 for an interval outside the list, and max turns that into the first entry:
    // a stored 6 hours shows as "toutes les 2 heures", and OK then saves 2.
    intervalle->setCurrentIndex(std::max(0, intervalle->findData(static_cast<int>(reglages.intervalle.count()))));
    auto* debut = new QSpinBox(&dialogue);
    auto* fin = new QSpinBox(&dialogue);
    for (auto [champ, valeur] : {std::pair{debut, reglages.heureDebut}, {fin, reglages.heureFin}}) {
        // Both hours accept 0 to 24, and a value outside is brought to the nearest bound: 30
        // becomes 24.
        champ->setRange(0, 24);
        champ->setSuffix(QStringLiteral(" h"));
        champ->setValue(valeur);
    }
    debut->setAccessibleName(QStringLiteral("De"));
    // The "Entre" label is the buddy of debut alone, so this field needs a name of its own for a
    // screen reader.
    fin->setAccessibleName(QStringLiteral("À"));
    auto* formulaire = new QFormLayout;
    auto* etiquetteIntervalle = new QLabel(QStringLiteral("&Rechercher :"), &dialogue);
    etiquetteIntervalle->setBuddy(intervalle);
    formulaire->addRow(etiquetteIntervalle, intervalle);
    auto* heuresLigne = new QHBoxLayout;
    heuresLigne->addWidget(debut);
    heuresLigne->addWidget(new QLabel(QStringLiteral("à"), &dialogue));
    heuresLigne->addWidget(fin);
    heuresLigne->addStretch(1);
    auto* etiquetteHeures = new QLabel(QStringLiteral("&Entre :"), &dialogue);
    etiquetteHeures->setBuddy(debut);
    formulaire->addRow(etiquetteHeures, heuresLigne);
    // The first text needs both a notification area and support for messages; the choice is made
    // once, when the dialog is built.
    auto* explication = new QLabel(
        QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()
            ? QStringLiteral("Fenêtre fermée, Velmora reste dans la zone de notification et vous prévient des nouvelles offres.")
            : QStringLiteral("Les notifications ne sont pas disponibles sur ce bureau : la veille tourne quand même, fenêtre ouverte, "
                             "et l'onglet Offres compte les nouvelles offres."),
        &dialogue);
    explication->setWordWrap(true);
    auto* session = new QCheckBox(QStringLiteral("&Lancer la veille à l'ouverture de session"), &dialogue);
    session->setChecked(aLaSession);
    auto* rappels = new QCheckBox(QStringLiteral("Me ra&ppeler mes heures de la semaine, le journal du mois, l'actualisation et les contrôles reçus"), &dialogue);
    rappels->setObjectName(QStringLiteral("CheckRappels"));
    rappels->setChecked(reglages.rappels);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(active);
    disposition->addLayout(formulaire);
    disposition->addWidget(session);
    disposition->addWidget(rappels);
    disposition->addWidget(explication);
    disposition->addWidget(boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    reglages.active = active->isChecked();
    // Reads the number kept as the entry's data, not its wording, so "une fois par jour" gives 24.
    reglages.intervalle = std::chrono::hours(intervalle->currentData().toInt());
    reglages.heureDebut = debut->value();
    reglages.heureFin = fin->value();
    aLaSession = session->isChecked();
    reglages.rappels = rappels->isChecked();
    return true;
}

QString DossierDeDepart(const QString& genre) {
    // The remembered folder is tested each time, since it may have been deleted or be on a drive
    // no longer plugged in. It is then passed over but not erased from the settings, so it serves
    // again if it comes back.
    const QString retenu = QSettings().value(QStringLiteral("dossiers/") + genre).toString();
    if (!retenu.isEmpty() && QFileInfo(retenu).isDir()) return retenu;
    // Documents when it is there (a fresh account may not have it: the dialog would then fall back to the working folder).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString DansLeDossier(const QString& genre, const QString& nom) { return QDir(DossierDeDepart(genre)).filePath(nom); }

QString Retenir(const QString& genre, const QString& chemin) {
    // Keeps the folder, not the file: "/home/moi/cv/offres.csv" under "exports" stores
    // "/home/moi/cv" as "dossiers/exports". A cancelled dialog gives an empty path, which leaves
    // the earlier folder in place.
    if (!chemin.isEmpty()) QSettings().setValue(QStringLiteral("dossiers/") + genre, QFileInfo(chemin).absolutePath());
    return chemin;
}

QStringList Retenir(const QString& genre, const QStringList& chemins) {
    if (!chemins.isEmpty()) Retenir(genre, chemins.front());
    return chemins;
}

// The functions that need a parent keep f as a bare pointer, so f must outlive the set that is
// returned.
DialoguesFenetre DialoguesParDefaut(QWidget* f) {
    DialoguesFenetre d;
    d.ChoisirFichier = [f](const QString& nomPropose, QString& filtre) {
        // filtre goes in and comes out. When it is one of the export filters, the whole list is
        // offered with it preselected, and the one the person picks is written back through
        // &filtre. Another filter is offered alone.
        const bool exportation = FiltresExport().split(QStringLiteral(";;")).contains(filtre);
        // DontConfirmOverwrite lets an existing file through without a question;
        // ConfirmerRemplacement is the function that asks it.
        return Retenir(QStringLiteral("exports"),
                       QFileDialog::getSaveFileName(f, QStringLiteral("Exporter"), DansLeDossier(QStringLiteral("exports"), nomPropose),
                                                    exportation ? FiltresExport() : filtre, &filtre, QFileDialog::DontConfirmOverwrite));
    };
    d.ChoisirSuivi = [f](bool nouveau) {
        const QString filtre = QStringLiteral("Suivi Velmora (*.velmora)");
        const QString genre = QStringLiteral("suivis");
        // A new suivi uses the save dialog, where the file need not exist yet, and proposes a
        // name; opening takes an existing file. Both share the folder kept for "suivis".
        return Retenir(genre, nouveau ? QFileDialog::getSaveFileName(f, QStringLiteral("Nouveau suivi"),
                                                                     DansLeDossier(genre, QStringLiteral("recherche.velmora")), filtre,
                                                                     nullptr, QFileDialog::DontConfirmOverwrite)
                                      : QFileDialog::getOpenFileName(f, QStringLiteral("Ouvrir un suivi"), DossierDeDepart(genre), filtre));
    };
    d.DemanderNom = [f](const QString& propose) {
        // A cancelled box gives a null text, which isEmpty treats like a name left blank.
        return QInputDialog::getText(f, QStringLiteral("Enregistrer la recherche"), QStringLiteral("Nom de la recherche :"),
                                     QLineEdit::Normal, propose);
    };
    d.Confirmer = [f](const QString& question) {
        return QMessageBox::question(f, TitreFenetre(), question) == QMessageBox::Yes;
    };
    d.OuvrirLien = [](const QUrl& adresse) { return QDesktopServices::openUrl(adresse); };
    d.ChoisirVeille = [f](velmora::ReglagesVeille& reglages, bool& aLaSession) { return DialogueVeille(f, reglages, aLaSession); };
    d.AfficherMessage = [f](const QString& message) { Boite(f, QMessageBox::Information, message); };
    d.AfficherErreur = [f](const QString& message) { Boite(f, QMessageBox::Critical, message); };
    d.ProposerAction = [f](const QString& message, const QString& action) {
        QMessageBox boite(QMessageBox::Critical, TitreFenetre(), message, QMessageBox::NoButton, f);
        QPushButton* faire = boite.addButton(action, QMessageBox::AcceptRole);
        boite.addButton(QStringLiteral("Fermer"), QMessageBox::RejectRole);
        boite.setDefaultButton(faire);
        boite.exec();
        // True for the action's button only: "Fermer", Escape and closing the box give false.
        return boite.clickedButton() == faire;
    };
    d.ConfirmerRemplacement = [f](const QString& chemin) {
        return QMessageBox::question(f, TitreFenetre(),
                                     QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?")
                                         .arg(QDir::toNativeSeparators(chemin))) == QMessageBox::Yes;
    };
    d.ChoisirCopieSuivi = [f](const QString& cheminOuvert) {
        // Beside the open suivi, under a name of its own.
        const QFileInfo ouvert(cheminOuvert);
        // completeBaseName drops the last suffix only: "emploi.2026.velmora" proposes "emploi.2026
        // (copie).velmora".
        const QString propose = ouvert.absoluteDir().filePath(ouvert.completeBaseName() + QStringLiteral(" (copie).velmora"));
        // The dialog itself asks before an existing file is chosen, as DontConfirmOverwrite is not
        // given here.
        return QFileDialog::getSaveFileName(f, QStringLiteral("Enregistrer le suivi sous"), propose,
                                            QStringLiteral("Suivi Velmora (*.velmora)"));
    };
    d.DemanderNotesEnAttente = [f](int nombre, const QString& chemin) {
        // The number is put in first and the path last, so that a "%1" or "%2" inside the path is
        // not taken for a place to fill.
        QMessageBox boite(QMessageBox::Warning, TitreFenetre(),
                          QStringLiteral("%1 note(s) n'ont pas encore pu être enregistrées dans le suivi « %2 ».\n\n"
                                         "Réessayer, enregistrer le suivi sous un autre nom, ou abandonner ces notes ?")
                              .arg(nombre)
                              .arg(chemin),
                          QMessageBox::NoButton, f);
        QPushButton* reessayer = boite.addButton(QStringLiteral("&Réessayer"), QMessageBox::AcceptRole);
        QPushButton* ailleurs = boite.addButton(QStringLiteral("&Enregistrer le suivi sous…"), QMessageBox::ActionRole);
        QPushButton* abandonner = boite.addButton(QStringLiteral("A&bandonner ces notes"), QMessageBox::DestructiveRole);
        boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        boite.setDefaultButton(reessayer);
        boite.exec();
        // "Annuler", Escape and closing the box all end in the last case, so the notes are given
        // up only when that very button is chosen.
        return boite.clickedButton() == reessayer    ? DialoguesFenetre::ChoixNotes::Reessayer
               : boite.clickedButton() == ailleurs   ? DialoguesFenetre::ChoixNotes::EnregistrerSous
               : boite.clickedButton() == abandonner ? DialoguesFenetre::ChoixNotes::Abandonner
                                                     : DialoguesFenetre::ChoixNotes::Annuler;
    };
    return d;
}
