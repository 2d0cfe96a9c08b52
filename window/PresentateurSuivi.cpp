#include "PresentateurSuivi.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSystemTrayIcon>

#include <algorithm>

#include "BarreProgression.h"
#include "Commandes.h"
#include "Dialogues.h"
#include "FormulaireRecherche.h"
#include "GestionCandidatures.h"
#include "ModeleOffres.h"
#include "OngletOffres.h"
#include "PresentateurOffres.h"
#include "Scene.h"
#include "SessionRecherche.h"
#include "VeilleSuivi.h"

namespace {

// What the next start takes the person back to (QSettings, with a suivi only).
const QString CleRepriseSuivi = QStringLiteral("reprise/suivi");
const QString CleRepriseVue = QStringLiteral("reprise/vue");

}  // namespace

PresentateurSuivi::PresentateurSuivi(SessionRecherche& session, VeilleSuivi& veille, const ActionsDesCommandes& actions,
                                     DialoguesFenetre& dialogues, Panneaux panneaux, PresentateurOffres& offres,
                                     GestionCandidatures& candidatures, Scene& scene, QObject* parent)
    : QObject(parent), session_(session), veille_(veille), actions_(actions), dialogues_(dialogues), p_(panneaux), offres_(offres),
      candidatures_(candidatures), scene_(scene) {
    connect(&session_, &SessionRecherche::SuiviChange, this, &PresentateurSuivi::Change);
    connect(&session_, &SessionRecherche::RecherchesChargees, this, &PresentateurSuivi::Reprise);
    connect(&session_, &SessionRecherche::Erreur, this, &PresentateurSuivi::DireErreur);
    connect(&candidatures_, &GestionCandidatures::SuiviDemande, this, [this](bool nouveau) { nouveau ? Nouveau() : Ouvrir(); });
    connect(&p_.onglet, &OngletOffres::VueChoisieChangee, this, [this](OngletOffres::Vue vue) {
        if (session_.SuiviOuvert() && !reprise_) QSettings().setValue(CleRepriseVue, static_cast<int>(vue));
    });
}

void PresentateurSuivi::Ouvrir(const QString& chemin, bool creer) { session_.OuvrirSuivi(chemin, creer); }

bool PresentateurSuivi::NotesEnAttenteReglees() {
    p_.onglet.EnregistrerNote();
    session_.Attendre();
    while (session_.NotesEnAttente() > 0) {
        switch (dialogues_.DemanderNotesEnAttente(static_cast<int>(session_.NotesEnAttente()), session_.CheminSuivi())) {
            case DialoguesFenetre::ChoixNotes::Reessayer: session_.ReessayerNotes(); break;
            case DialoguesFenetre::ChoixNotes::EnregistrerSous: EnregistrerSous(); break;
            case DialoguesFenetre::ChoixNotes::Abandonner: session_.AbandonnerNotes(); return true;
            case DialoguesFenetre::ChoixNotes::Annuler: return false;
        }
        for (int etape = 0; etape < 3; ++etape) session_.Attendre();  // the copy, its opening, the notes written
    }
    return true;
}

void PresentateurSuivi::Nouveau() {
    if (!NotesEnAttenteReglees()) return;
    for (QString chemin = dialogues_.ChoisirSuivi(true); !chemin.isEmpty(); chemin = dialogues_.ChoisirSuivi(true)) {
        if (QFileInfo(chemin).suffix().isEmpty()) chemin += QStringLiteral(".velmora");
        if (!QFileInfo::exists(chemin)) return Ouvrir(chemin, true);
        if (dialogues_.Confirmer(QStringLiteral("« %1 » existe déjà.\nL'ouvrir ? (Non : choisir un autre nom)").arg(QDir::toNativeSeparators(chemin))))
            return Ouvrir(chemin, false);
    }
}

void PresentateurSuivi::Ouvrir() {
    if (!NotesEnAttenteReglees()) return;
    const QString chemin = dialogues_.ChoisirSuivi(false);
    if (chemin.isEmpty()) return;
    // No search ran in this window yet: the form (and its folded summary) takes the suivi's latest, never the defaults.
    formulaireARemplir_ = !offres_.Derniere();
    Ouvrir(chemin, false);
}

void PresentateurSuivi::DireErreur(const QString& message, velmora::GenreErreur genre) {
    if (veille_.EnTour()) return p_.etat.Dire(message);  // a watch never pops up a box
    using velmora::Action;
    using velmora::GenreErreur;
    if (session_.SuiviOuvert() && velmora::ActionDe(genre) == Action::Reparer) {
        if (dialogues_.ProposerAction(message, QStringLiteral("Réparer une copie…"))) Reparer();
        return;
    }
    if (session_.SuiviOuvert() && (genre == GenreErreur::SuiviAbsent || genre == GenreErreur::SuiviLectureSeule)) {
        if (dialogues_.ProposerAction(message, QStringLiteral("Enregistrer le suivi sous…"))) EnregistrerSous();
        return;
    }
    dialogues_.AfficherErreur(message);
}

void PresentateurSuivi::EnregistrerSous() {
    QString chemin = dialogues_.ChoisirCopieSuivi(session_.CheminSuivi());
    if (chemin.isEmpty()) return;
    if (QFileInfo(chemin).suffix().isEmpty()) chemin += QStringLiteral(".velmora");
    p_.onglet.EnregistrerNote();
    session_.EnregistrerSuiviSous(chemin);
}

void PresentateurSuivi::Reparer() {
    if (const QString chemin = dialogues_.ChoisirCopieSuivi(session_.CheminSuivi()); !chemin.isEmpty())
        session_.ReparerCopie(chemin, [this](const QString& rapport) { dialogues_.AfficherMessage(rapport); });
}

void PresentateurSuivi::Fermer() {
    if (!NotesEnAttenteReglees()) return;
    QSettings().remove(CleRepriseSuivi);  // closed by the person: the next start begins without it
    session_.FermerSuivi();
}

void PresentateurSuivi::Veille() {
    if (const QString erreur = veille_.Modifier(dialogues_.ChoisirVeille); !erreur.isEmpty()) dialogues_.AfficherErreur(erreur);
}

void PresentateurSuivi::Reprendre() {
    const QString chemin = QSettings().value(CleRepriseSuivi).toString();
    if (chemin.isEmpty() || !QFileInfo::exists(chemin)) return;
    reprise_ = true;
    Ouvrir(chemin, false);
}

// The suivi reopened, its searches read: the form as the person last searched; their new offers first.
void PresentateurSuivi::Reprise(const std::vector<velmora::RechercheSuivie>& recherches) {
    const bool reprise = std::exchange(reprise_, false);
    const bool remplir = std::exchange(formulaireARemplir_, false) || reprise;
    if (!remplir) return;
    const velmora::RechercheSuivie* derniere = nullptr;
    size_t nouvelles = 0;
    for (const velmora::RechercheSuivie& r : recherches) {
        nouvelles += r.nouvelles;
        if (r.derniere && (!derniere || !derniere->derniere || r.derniere->debut > derniere->derniere->debut)) derniere = &r;
    }
    if (derniere) p_.formulaire.Remplir(derniere->criteres);
    if (!reprise) return;
    if (nouvelles == 0) {
        const int vue = QSettings().value(CleRepriseVue, 0).toInt();
        const int derniereVue = static_cast<int>(OngletOffres::Vue::MesCandidatures);
        p_.onglet.Montrer(static_cast<OngletOffres::Vue>(std::clamp(vue, 0, derniereVue)));
        return;
    }
    offres_.DireLesNouvellesQuandLues();
    offres_.MontrerLesNouvelles();
}

void PresentateurSuivi::Change(const QString& chemin) {
    const bool ouvert = !chemin.isEmpty();
    p_.formulaire.DefinirSuivi(chemin);
    for (Commande c : {Commande::FermerSuivi, Commande::EnregistrerSuiviSous, Commande::ReparerCopie, Commande::Candidature,
                       Commande::Activite, Commande::Engagement, Commande::Veille})
        actions_(c)->setEnabled(ouvert);
    if (!ouvert) p_.etat.DireLaSemaine({});
    veille_.SuiviOuvert(chemin);
    // The suivi the person keeps open is where the next start takes them back.
    if (ouvert) QSettings().setValue(CleRepriseSuivi, QFileInfo(chemin).absoluteFilePath());
    p_.onglet.AfficherSuivi(ouvert);
    if (scene_.ProposerLesRecherches(ouvert) && !session_.EnCours() && p_.onglet.Offres->rowCount() == 0) scene_.Montrer(Page::Recherches);
    if (ouvert) offres_.RelireLeSuivi(true);  // the offers on screen, as this suivi knows them
}

// With the watch on, the window goes away but Velmora stays: in the
// notification area, or, on a desktop without one (GNOME as installed),
// unseen, telling its finds through the desktop's notifications, whose
// "Ouvrir Velmora" brings the window back. Only where nothing could tell
// the person does closing end the watch.
Fermeture PresentateurSuivi::FermetureDemandee(bool quitter) {
    if (!quitter && veille_.Active() && VeilleSuivi::NotificationsDisponibles()) {
        if (!NotesEnAttenteReglees()) return Fermeture::Rester;
        session_.RecommencerVisite();  // the visit ends: what the watch finds is new next time
        if (!QSystemTrayIcon::isSystemTrayAvailable()) veille_.DireQuElleContinue();
        return Fermeture::Cacher;
    }
    if (!candidatures_.PeutFermer()) return Fermeture::Rester;
    if (session_.EnCours()) session_.ArreterEtAttendre(), QApplication::restoreOverrideCursor();
    return NotesEnAttenteReglees() ? Fermeture::Fermer : Fermeture::Rester;
}
