/*
 * Runs the commands around job applications, activities, the journal and the control dossier,
 * between the window's dialogs and the search session. A typical command checks that a suivi is
 * open, asks the session for what its form needs, then goes on in the callback: form shown, change
 * handed back to the session, result told through the Information signal. The dialogs sit behind
 * replaceable function members set in the constructor. Journal and Dossier share the control's
 * period and the last period chosen, so RelireLeControle has to come before their settings are
 * read. The dossier is drawn on another thread, and a counter lets PeutFermer know of it.
 */
#include "GestionCandidatures.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <tuple>

#include "Dialogues.h"
#include "Dossier.h"
#include "DossierPDF.h"
#include "Erreur.h"
#include "Exports.h"
#include "JournalPDF.h"
#include "SessionRecherche.h"
#include "Textes.h"

using namespace velmora;

namespace {

// The file the person chooses, with `extension` added when the name has none; "" when cancelled.
QString ChoisirFichier(const DialoguesExport& dialogues, const QString& nomPropose, QString filtre, const QString& extension) {
    // Cancelling gives an empty path, which must stay empty: adding the extension to it would make
    // a file named ".pdf". With "pdf", "journal" becomes "journal.pdf", while "journal.txt" keeps
    // the ending typed.
    QString chemin = dialogues.choisirFichier(nomPropose, filtre);
    if (!chemin.isEmpty() && QFileInfo(chemin).suffix().isEmpty()) chemin += QLatin1Char('.') + extension;
    return chemin;
}

// Copies by length and not up to a terminator: a PDF holds zero bytes, and would be cut at the
// first one.
QByteArray Octets(const std::string& texte) { return QByteArray(texte.data(), static_cast<qsizetype>(texte.size())); }

}  // namespace

// The window is the QObject parent, so it owns this object. The session is held by reference and
// must outlive it. `dialogues` is kept as a function and called at the time of use, so a command
// works with the values of that moment and not those of construction.
GestionCandidatures::GestionCandidatures(SessionRecherche& session, QWidget* fenetre, std::function<DialoguesExport()> dialogues)
    : QObject(fenetre), session_(session), fenetre_(fenetre), dialogues_(std::move(dialogues)) {
    // piecesDeLaFiche_ is how Postuler passes the files already joined, as the hook's signature
    // has no place for them. The file picker is reached through the member at the moment it is
    // needed, so replacing ChoisirFichiersAJoindre also changes what this form opens.
    ChoisirCandidature = [this](FicheCandidature& fiche, const ReglagesJournal& reglages, std::vector<QString>& pieces) {
        return DialogueCandidature(fenetre_, fiche, reglages, pieces, piecesDeLaFiche_, [this] { return ChoisirFichiersAJoindre(); });
    };
    // The "pieces" key is the one used for saving a piece as well, so joining and saving go
    // through the same remembered folder. A cancelled picker gives no names, hence an empty
    // vector.
    ChoisirFichiersAJoindre = [this] {
        std::vector<QString> chemins;
        for (const QString& c : Retenir(QStringLiteral("pieces"),
                                        QFileDialog::getOpenFileNames(fenetre_, QStringLiteral("Joindre des pièces"), DossierDeDepart(QStringLiteral("pieces")),
                                                                      QStringLiteral("Pièces (*.pdf *.png *.jpg *.jpeg *.eml *.msg *.txt *.odt *.doc *.docx);;"
                                                                                     "Tous les fichiers (*)"))))
            chemins.push_back(c);
        return chemins;
    };
    ChoisirActivite = [this](Activite& activite, std::vector<QString>& pieces) {
        return DialogueActivite(fenetre_, activite, pieces, [this] { return ChoisirFichiersAJoindre(); });
    };
    ChoisirJournal = [this](ChoixJournal& choix) { return DialogueJournal(fenetre_, choix); };
    ChoisirDossier = [this](ChoixDossier& choix) { return DialogueDossier(fenetre_, choix); };
    ProposerUnSuivi = [this] { return DialogueProposerSuivi(fenetre_); };
    ConfirmerDoublon = [this](const QString& question) {
        // Entrée keeps from recording the same application twice: "Non" is the default.
        return QMessageBox::question(fenetre_, TitreFenetre(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    // Fills in only the actions that need the desktop: choosing files, choosing a destination,
    // opening a file. Those that read or change the suivi are set by Pieces before it calls this.
    PreparerPieces = [this](ActionsPieces& a) {
        a.choisirFichiers = [this] { return ChoisirFichiersAJoindre(); };
        a.choisirDestination = [this](const QString& nom) {
            // The stored name is data: proposed as a safe file name.
            const QString propose = EnQString(NomDeFichierSur(EnUTF8(nom)));
            return Retenir(QStringLiteral("pieces"), QFileDialog::getSaveFileName(fenetre_, QStringLiteral("Enregistrer la pièce sous"),
                                                                                  DansLeDossier(QStringLiteral("pieces"), propose)));
        };
        a.ouvrir = [](const QString& chemin) { return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)); };
    };
    MontrerPieces = [this](const QString& titre, const ActionsPieces& a) { DialoguePieces(fenetre_, titre, a); };
    ConfirmerAbandonDuDossier = [this] {
        return QMessageBox::question(fenetre_, TitreFenetre(),
                                     QStringLiteral("Le dossier pour un contrôle est encore en préparation : si Velmora se ferme "
                                                    "maintenant, il ne sera pas écrit. Fermer quand même ?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    ChoisirEngagement = [this](ChoixEngagement& choix) { return DialogueEngagement(fenetre_, choix); };
    ChoisirControle = [this](ChoixControle& choix) { return DialogueControle(fenetre_, choix); };
}

// Builds the actions of the pieces dialog for one application. The number is copied into each
// lambda that needs it, since these run later, when the record passed by reference may be gone.
void GestionCandidatures::Pieces(const FicheCandidature& candidature) {
    const std::string numero = candidature.numero;
    ActionsPieces a;
    a.lister = [this, numero](QObject* demandeur, auto fin) { session_.ChargerPieces(numero, std::move(fin), demandeur); };
    a.joindre = [this, numero](const std::vector<QString>& chemins, std::function<void()> fin) {
        std::vector<std::string> utf8;
        for (const QString& c : chemins) utf8.push_back(EnUTF8(c));
        // The duplicates are said first, then `fin` hands control back to the dialog. `fin` is
        // moved into the callback because the answer comes after this lambda has returned.
        session_.JoindrePieces(numero, utf8, [this, fin = std::move(fin)](std::vector<PieceJointe> jointes) {
            DireDejaJointes(jointes);
            fin();
        });
    };
    a.retirer = [this, numero](const std::string& nom, std::function<void()> fin) { session_.RetirerPiece(numero, nom, std::move(fin)); };
    a.lire = [this, numero](QObject* demandeur, const std::string& nom, std::function<void(std::string)> fin) {
        session_.LirePiece(numero, nom, std::move(fin), demandeur);
    };
    // Asks for the dialogs anew when an error occurs, whereas suiviOuvert just below is read once,
    // as the pieces dialog is being prepared.
    a.erreur = [this](const QString& message) { dialogues_().erreur(message); };
    a.suiviOuvert = dialogues_().suiviOuvert;
    // Comes after the session's actions are set and before the dialog is shown: the hook receives
    // the whole structure, and the dialog needs it complete.
    PreparerPieces(a);
    MontrerPieces(QStringLiteral("Pièces jointes — candidature %1").arg(EnQString(candidature.employeur.empty() ? numero : candidature.employeur)), a);
}

// The form opens on the engagement in force today (15 h from today when there is none).
void GestionCandidatures::Engagement() {
    if (!SuiviOuvertSinonProposer()) return;
    session_.ChargerEngagement([this](std::vector<velmora::Engagement> engagements, ReglagesJournal reglages) {
        const std::string aujourdhui = Aujourdhui();
        ChoixEngagement choix;
        // The fallback when no period has begun yet: 15 * 60 = 900 minutes a week, starting today.
        // The loop below overwrites it as soon as one period applies.
        choix.engagement = {aujourdhui, 15 * 60};
        choix.periodes = engagements;
        choix.nom = reglages.nom;
        choix.identifiant = reglages.identifiant;
        // The last period already begun wins, so this relies on the list running from oldest to
        // newest. Dates are YYYY-MM-DD text, which sorts as dates do. With periods from
        // 2024-01-01, 2024-09-01 and 2025-02-01, on 2024-10-15 the second is kept.
        for (const velmora::Engagement& e : engagements)
            if (e.depuis <= aujourdhui) choix.engagement = e;
        if (!ChoisirEngagement(choix)) return;
        // The periods removed and the one chosen, in one write.
        session_.ChangerEngagement({choix.engagement, choix.nom, choix.identifiant, choix.retirees});
        emit Information(QStringLiteral("Engagement enregistré : %1 par semaine depuis le %2.")
                             .arg(EnQString(HeuresAffichees(choix.engagement.minutes)), EnQString(DateAffichee(choix.engagement.depuis))));
    });
}

// The control kept, or one received today asking for the three months before.
void GestionCandidatures::Controle() {
    if (!SuiviOuvertSinonProposer()) return;
    session_.ChargerControle([this](std::optional<velmora::Suivi::Controle> recu) {
        const std::string aujourdhui = Aujourdhui();
        // Three months back can fall in the year before. On 2025-02-10 the month is 2 - 3 = -1,
        // which the next line turns into 11 while the year drops to 2024, giving 2024-11-01. In
        // March, 0 becomes 12; in April, 1 stays as it is. The comma puts both corrections under
        // the same `if`.
        int annee = std::stoi(aujourdhui.substr(0, 4)), mois = std::stoi(aujourdhui.substr(5, 2)) - 3;
        if (mois < 1) mois += 12, --annee;
        char debut[16];
        // The zero padding keeps the date ten characters long, as the text comparisons and the
        // fixed positions read elsewhere need.
        std::snprintf(debut, sizeof debut, "%04d-%02d-01", annee, mois);
        ChoixControle choix{aujourdhui, debut, aujourdhui, {}};
        if (recu) choix = {recu->recu, recu->du, recu->au, recu->reponse};
        if (!ChoisirControle(choix)) return;
        // The same control, its answer now noted: the dossier made for it stays with it.
        const bool meme = recu && recu->recu == choix.recu && recu->du == choix.du && recu->au == choix.au;
        // The dossier's fingerprint is carried over only when the three dates are unchanged.
        // Noting an answer keeps it; moving the start of the period by one day makes it another
        // control, recorded with no dossier.
        session_.RecevoirControle({choix.recu, choix.du, choix.au, choix.reponse, meme ? recu->dossier : std::string()});
        // Without an answer date the message tells how the deadline stands, counted from the day
        // of receipt, with 0 days used when no count can be made. With one, it confirms the answer
        // instead.
        emit Information(choix.reponse.empty()
                             ? QStringLiteral("Contrôle reçu le %1 noté : %2.")
                                   .arg(EnQString(DateAffichee(choix.recu)),
                                        EnQString(PhraseDuControle(JoursPourRepondre(choix.recu, aujourdhui).value_or(0))))
                             : QStringLiteral("Réponse au contrôle envoyée le %1 notée.").arg(EnQString(DateAffichee(choix.reponse))));
    });
}

void GestionCandidatures::ActualisationFaite() {
    if (!SuiviOuvertSinonProposer()) return;
    // The session decides whether an actualisation is open today, so the message waits for its
    // answer: false means nothing was recorded.
    session_.NoterActualisationFaite([this](bool ouverte) {
        emit Information(ouverte ? QStringLiteral("Actualisation notée faite : la veille ne la rappelle plus ce mois-ci.")
                                 : QStringLiteral("Aucune actualisation n'est ouverte aujourd'hui : rien n'a été noté."));
    });
}

void GestionCandidatures::Postuler(const std::vector<std::string>& numeros) {
    // Several offers at once, or none, are marked directly: the form and the duplicate question
    // below make sense for a single offer only.
    if (numeros.size() != 1) return session_.Marquer(numeros, Statut::Candidature);
    const std::string numero = numeros.front();
    session_.LireCandidature(numero, [this, numero](SessionRecherche::CandidatureLue lu) {
        // The same ad posted again, already applied to: said before anything is recorded.
        if (lu.memeAnnonce &&
            !ConfirmerDoublon(QStringLiteral("Vous avez déjà candidaté à cette annonce le %1 (offre n° %2, la même annonce publiée à nouveau).\n\n"
                                             "Enregistrer quand même une candidature à l'offre n° %3 ?")
                                  .arg(EnQString(DateAffichee(lu.memeAnnonce->date)), EnQString(lu.memeAnnonce->numero), EnQString(numero))))
            return;
        FicheCandidature fiche = lu.fiche;
        // Set on the copy and not on lu.fiche: ChangementEntre compares the two further down, so
        // this default counts as a change and is recorded even if the person leaves it untouched.
        if (!lu.lue) fiche.canal = Canal::SiteFranceTravail;  // an offer of the site: most often answered there
        std::vector<QString> pieces;
        // Lent to the form for the time it is open, and cleared before the cancel test. Left in
        // place, these files would show up in the blank form AjouterCandidature opens through the
        // same hook.
        piecesDeLaFiche_ = lu.pieces;
        const bool choisie = ChoisirCandidature(fiche, lu.reglages, pieces);
        piecesDeLaFiche_.clear();
        if (!choisie) return;
        // Only what differs between the record read and the form goes to the session. The files
        // come next, as they are joined to an application already recorded.
        session_.Postuler(numero, ChangementEntre(lu.fiche, fiche));
        JoindreApres(numero, pieces);
        emit Information(fiche.relance.empty() ? QStringLiteral("Candidature enregistrée.")
                                               : QStringLiteral("Candidature enregistrée : à relancer le %1.")
                                                     .arg(EnQString(DateAffichee(fiche.relance))));
    });
}

// The files chosen in an application's form, joined once it is recorded (a file refused is said, the application stays).
void GestionCandidatures::JoindreApres(const std::string& numero, const std::vector<QString>& pieces) {
    // With nothing chosen, the session is not called at all, so callers need not test for it.
    if (pieces.empty()) return;
    std::vector<std::string> chemins;
    for (const QString& c : pieces) chemins.push_back(EnUTF8(c));
    session_.JoindrePieces(numero, chemins, [this](std::vector<PieceJointe> jointes) { DireDejaJointes(jointes); });
}

// The same letter chosen again is kept once: said, never an error.
void GestionCandidatures::DireDejaJointes(const std::vector<PieceJointe>& jointes) {
    // Gathers the names of the pieces the session flagged as already joined. When there are none
    // the method stays silent, so the message given by the calling command remains the last one
    // said.
    QStringList deja;
    for (const PieceJointe& p : jointes)
        if (p.dejaJointe) deja << QStringLiteral("« %1 »").arg(EnQString(NomAffichable(p.nom)));
    if (deja.isEmpty()) return;
    emit Information(deja.join(QStringLiteral(", ")) + (deja.size() == 1 ? QStringLiteral(" est déjà jointe") : QStringLiteral(" sont déjà jointes")) +
                     QStringLiteral(" à cette candidature (même contenu) : rien n'est gardé deux fois."));
}

// False stops the command, even when the person accepts the suivi proposed: the signal asks for it
// to be opened or created, and the command has to be given again afterwards. The signal carries
// true for a new suivi, false for the other choice. An unset hook counts as a refusal.
bool GestionCandidatures::SuiviOuvertSinonProposer() {
    if (session_.SuiviOuvert()) return true;
    if (const auto choix = ProposerUnSuivi ? ProposerUnSuivi() : std::nullopt) emit SuiviDemande(*choix == SuiviPropose::Nouveau);
    return false;
}

void GestionCandidatures::AjouterCandidature() {
    if (!SuiviOuvertSinonProposer()) return;
    session_.ChargerReglagesJournal([this](ReglagesJournal reglages) {
        // The delay from the settings gives the form its first follow-up date, which is why the
        // settings are loaded before anything is shown.
        FicheCandidature fiche = CandidatureDuJour(Aujourdhui(), reglages.delaiRelance);
        fiche.libre = true;
        fiche.canal = Canal::Courriel;
        std::vector<QString> pieces;
        if (!ChoisirCandidature(fiche, reglages, pieces)) return;
        // Filled by position: the order must match the fields of CandidatureLibre. Swapping two
        // texts here would still compile and record them under each other's name.
        CandidatureLibre libre{fiche.employeur, fiche.intitule, fiche.lieu, fiche.lien, fiche.contact, fiche.note, fiche.canal, fiche.date,
                               fiche.commentaire};
        // What the form set beyond the record's defaults goes in afterwards, as for any application.
        ChangementCandidature suite;
        // The default is worked out again from the date the form returned, not from today, as the
        // person may have changed it. A follow-up date equal to that default is left out of the
        // change.
        if (fiche.relance != CandidatureDuJour(fiche.date, reglages.delaiRelance).relance) suite.relance = fiche.relance;
        if (fiche.resultat != Resultat::EnAttente) suite.resultat = fiche.resultat;
        if (!fiche.entretien.empty()) suite.entretien = fiche.entretien;
        // The number exists only once the session has recorded the application, so the remaining
        // changes and the files wait for this callback, which holds its own copies of them.
        session_.AjouterCandidature(libre, [this, suite, pieces](std::string numero) {
            if (!suite.Vide()) session_.Postuler(numero, suite);
            JoindreApres(numero, pieces);
            emit Information(QStringLiteral("Candidature %1 enregistrée.").arg(EnQString(numero)));
        });
    });
}

void GestionCandidatures::AjouterActivite() {
    if (!SuiviOuvertSinonProposer()) return;
    Activite activite;
    // The form opens on a one-hour workshop today. Nothing is recorded before it is accepted.
    activite.type = TypeActivite::Atelier;
    activite.date = Aujourdhui();
    activite.minutes = 60;
    std::vector<QString> pieces;
    if (!ChoisirActivite(activite, pieces)) return;
    std::vector<std::string> chemins;
    for (const QString& c : pieces) chemins.push_back(EnUTF8(c));
    // Unlike an application's, the files go in the same call as the activity. The callback needs
    // only their count, for the message: nothing for 0, ", 1 pièce jointe" for 1, ", 3 pièces
    // jointes" for 3.
    session_.AjouterActivite(activite, chemins, [this, activite, n = pieces.size()](const std::string& numero) {
        const QString jointes = n == 0 ? QString() : n == 1 ? QStringLiteral(", 1 pièce jointe") : QStringLiteral(", %1 pièces jointes").arg(n);
        emit Information(QStringLiteral("Activité %1 enregistrée : %2 du %3, %4%5.")
                             .arg(EnQString(numero), EnQString(std::string(LibelleDe(activite.type))), EnQString(DateAffichee(activite.date)),
                                  EnQString(DureeAffichee(activite.minutes)), jointes));
    });
}

void GestionCandidatures::Journal() {
    if (!SuiviOuvertSinonProposer()) return;
    // Asked before the settings: PeriodeProposee, called in the next callback, reads the controle_
    // this leaves.
    RelireLeControle();
    session_.ChargerReglagesJournal([this](ReglagesJournal reglages) {
        ChoixJournal choix;
        choix.reglages = reglages;
        std::tie(choix.du, choix.au) = PeriodeProposee();
        if (!ChoisirJournal(choix)) return;
        // Remembered as soon as the form is accepted, even if the choice of a file is then
        // cancelled: the next journal or dossier opens on the same period.
        dernierePeriode_ = {choix.du, choix.au};
        const QString extension = choix.pdf ? QStringLiteral("pdf") : QStringLiteral("csv");
        const QString nom = QStringLiteral("Journal_recherche_emploi_%1_%2.%3")
                                .arg(EnQString(choix.du), EnQString(choix.au), extension);
        // One set of dialogs for the whole export, copied into the callback, so that the choice of
        // the file and the end of the export use the same one.
        const DialoguesExport dialogues = dialogues_();
        const QString chemin = ChoisirFichier(dialogues, nom,
                                              choix.pdf ? QStringLiteral("Document PDF (*.pdf)") : QStringLiteral("Tableur CSV (*.csv)"),
                                              extension);
        if (chemin.isEmpty()) return;
        const bool pdf = choix.pdf;
        // The settings passed are those the form returned, not those loaded, so what the person
        // changed there counts for this journal.
        session_.Journal(choix.reglages, choix.du, choix.au, [dialogues, chemin, pdf](velmora::Journal journal) {
            TerminerExport(dialogues, chemin, Octets(pdf ? JournalEnPDF(journal) : ExporterJournalCSV(journal)));
        });
    });
}

namespace {

// What drawing a dossier gave: "" or why not, and the SHA-256 of the file written.
struct DossierDessine {
    QString erreur;
    std::string empreinte;
};

// The dossier drawn straight into `chemin` (the PDF as qpdf makes it, or the archive).
DossierDessine Dessiner(const DossierControle& dossier, bool zip, const QString& chemin, const QString& suiviOuvert) {
    // Runs on a worker thread, so it touches its arguments alone, never the session or the window.
    // The fingerprint comes out of the writing itself, through the reference captured. It has a
    // meaning only when `erreur` is empty, which callers test first.
    DossierDessine fait;
    fait.erreur = EcrireEnFlux(chemin, [&](const SortieTexte& sortie) { fait.empreinte = EcrireLeDossier(dossier, zip, sortie); },
                               suiviOuvert);
    return fait;
}

}  // namespace

void GestionCandidatures::Dossier() {
    if (!SuiviOuvertSinonProposer()) return;
    RelireLeControle();
    session_.ChargerReglagesJournal([this](ReglagesJournal reglages) {
        ChoixDossier choix;
        choix.nom = reglages.nom;
        choix.identifiant = reglages.identifiant;
        std::tie(choix.du, choix.au) = PeriodeProposee();
        if (!ChoisirDossier(choix)) return;
        dernierePeriode_ = {choix.du, choix.au};
        const QString extension = choix.zip ? QStringLiteral("zip") : QStringLiteral("pdf");
        const QString nom = EnQString(NomDuDossier(choix.du, choix.au)) + QLatin1Char('.') + extension;
        const DialoguesExport dialogues = dialogues_();
        const QString chemin = ChoisirFichier(dialogues, nom,
                                              choix.zip ? QStringLiteral("Archive ZIP (*.zip)") : QStringLiteral("Document PDF (*.pdf)"),
                                              extension);
        // Asked before the drawing, which writes into the file as it goes.
        if (chemin.isEmpty() || !AccepterCible(dialogues, chemin)) return;
        // Writes the name and identifier only if the form changed them. The nullopt and the empty
        // list mean no period is chosen and none removed.
        if (choix.nom != reglages.nom || choix.identifiant != reglages.identifiant)
            session_.ChangerEngagement({std::nullopt, choix.nom, choix.identifiant, {}});
        session_.Dossier(choix.du, choix.au, [this, dialogues, chemin, choix](DossierControle dossier) {
            // The name and identifier typed in the form go on the document, whatever the settings
            // read with the dossier hold.
            dossier.journal.reglages.nom = choix.nom;
            dossier.journal.reglages.identifiant = choix.identifiant;
            // Said once it is read: a read that fails is told as an error, never left "en préparation".
            emit Information(QStringLiteral("Dossier en préparation…"));
            // Drawn on a thread of its own: sixty annexes take a few seconds, and the window goes on meanwhile.
            auto* attente = new QFutureWatcher<DossierDessine>(this);
            // Raised before the drawing starts and lowered when it finishes. PeutFermer asks its
            // question while this is above zero, and several dossiers may be under way at once.
            ++dossiersEnCours_;
            // Worked out now because the dossier is moved into the worker below, and nothing can
            // be read from it here after that.
            const bool pourLeControle = PourLeControle(dossier);
            // Connected before setFuture, so that a drawing that ends at once is not missed. With
            // `this` as context, the lambda runs in this object's thread and may use the session
            // and the dialogs.
            connect(attente, &QFutureWatcher<DossierDessine>::finished, this, [this, attente, dialogues, chemin, pourLeControle] {
                const DossierDessine fait = attente->result();
                // deleteLater and not delete: the watcher is still emitting the signal that
                // brought us here.
                attente->deleteLater();
                --dossiersEnCours_;
                emit Information({});  // no longer "en préparation": what became of it is said next
                // The file sent for the control, by its fingerprint: the journal says which one it was.
                if (fait.erreur.isEmpty() && pourLeControle) session_.NoterDossierDuControle(fait.empreinte);
                DireFinExport(dialogues, chemin, fait.erreur);
            });
            // The worker owns everything it uses: the dossier is moved in, the path and the open
            // suivi's path are copied. Nothing refers back to this callback, which returns at
            // once.
            attente->setFuture(QtConcurrent::run([dossier = std::move(dossier), zip = choix.zip, chemin, suivi = dialogues.suiviOuvert] {
                return Dessiner(dossier, zip, chemin, suivi);
            }));
        });
    });
}

// A control waiting for its answer: the forms open on the period it asks for
// (read before the form's own settings, and answered in that order).
void GestionCandidatures::RelireLeControle() {
    session_.ChargerControle([this](std::optional<velmora::Suivi::Controle> c) {
        // Emptied first, so that a control since answered or removed no longer sets the period
        // proposed. One lacking either date is ignored too, as it gives no full period.
        controle_.reset();
        if (c && c->reponse.empty() && !c->du.empty() && !c->au.empty()) controle_ = std::pair{c->du, c->au};
    });
}

std::pair<std::string, std::string> GestionCandidatures::PeriodeProposee() const {
    if (controle_) return *controle_;  // a control waits for its answer: the period it asks for
    // Next in line is the period last accepted in the journal or dossier form; the calendar
    // decides only when there is none.
    if (!dernierePeriode_.first.empty()) return dernierePeriode_;
    const std::string aujourdhui = Aujourdhui();
    // On the 4th, "this month" holds four days: what is asked for then is the month just ended.
    if (std::stoi(aujourdhui.substr(8, 2)) <= 7) {
        // The day before the 1st of this month is the last day of the previous one, whatever its
        // length or the year. On 2025-03-04: 2025-03-01 less a day is 2025-02-28, so the period
        // runs from 2025-02-01 to 2025-02-28. The 7th still gives the month past, the 8th no
        // longer does.
        const std::string dernierDuMoisPasse = JourPlus(aujourdhui.substr(0, 8) + "01", -1);
        return {dernierDuMoisPasse.substr(0, 8) + "01", dernierDuMoisPasse};
    }
    return {};  // this month
}

// True lets the window close. The question is put only while a dossier is being drawn, and its
// default answer is to stay.
bool GestionCandidatures::PeutFermer() { return dossiersEnCours_ == 0 || ConfirmerAbandonDuDossier(); }

void GestionCandidatures::EnregistrerEntretien(const FicheCandidature& fiche) {
    // Without an interview date there is no event to write, and the command ends without a word.
    if (fiche.entretien.empty()) return;
    const DialoguesExport dialogues = dialogues_();
    // The first ten characters are the date alone, which keeps the time out of the file name: an
    // interview on 2025-03-14 gives "Entretien_2025-03-14.ics".
    const QString nom = QStringLiteral("Entretien_%1.ics").arg(EnQString(fiche.entretien.substr(0, 10)));
    const QString chemin = ChoisirFichier(dialogues, nom, QStringLiteral("Agenda iCalendar (*.ics)"), QStringLiteral("ics"));
    if (chemin.isEmpty()) return;
    // The final Z of an iCalendar time means UTC, so the clock is read in UTC and not in local
    // time: 10:30 in Paris in winter is written with T093000Z. The quotes keep T and Z as plain
    // letters in the format.
    const std::string maintenant = EnUTF8(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    TerminerExport(dialogues, chemin, Octets(EvenementEntretien(fiche, maintenant)));
}
