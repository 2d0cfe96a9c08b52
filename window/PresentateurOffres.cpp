/*
 * Decides what the offers' tab is filled with: the last run's offers, kept in derniere_, or rows
 * loaded from the suivi. ChargerVue asks the session for the suivi's rows and Charge receives them
 * through a signal, while a run's offers are added directly and their suivis asked for afterwards.
 * The class also opens offers in the browser and brings the tab forward on the new offers or the
 * follow-ups.
 */
#include "PresentateurOffres.h"

#include <QUrl>

#include "Dialogues.h"
#include "ModeleOffres.h"
#include "OngletOffres.h"
#include "Scene.h"
#include "SessionRecherche.h"
#include "Textes.h"

PresentateurOffres::PresentateurOffres(SessionRecherche& session, DialoguesFenetre& dialogues, OngletOffres& onglet, Scene& scene,
                                       QObject* parent)
    : QObject(parent), session_(session), dialogues_(dialogues), onglet_(onglet), scene_(scene) {
    connect(&onglet_, &OngletOffres::VueChangee, this, [this] { ChargerVue(); });
    connect(&onglet_, &OngletOffres::OuvertureDemandee, this, &PresentateurOffres::OuvrirOffre);
    connect(&session_, &SessionRecherche::SuiviCharge, this, &PresentateurOffres::Charge);
    // Both signals lead to the same reading again; the lambda calls RelireLeSuivi with its default
    // argument, whatever the signals carry.
    for (auto relire : {&SessionRecherche::ModifieAilleurs, &SessionRecherche::SuiviReecrit})
        connect(&session_, relire, this, [this] { RelireLeSuivi(); });
}

void PresentateurOffres::DefinirDerniere(std::optional<velmora::ResultatRecherche> resultat) { derniere_ = std::move(resultat); }

void PresentateurOffres::ChargerVue(bool premierEcran) {
    if (onglet_.ToutLeSuivi() && session_.SuiviOuvert()) return session_.ChargerSuivi(onglet_.FiltreDuSuivi(), premierEcran);
    // While a run goes on the table is not emptied and refilled from derniere_, so the rows it
    // holds are left alone.
    if (onglet_.ToutLeSuivi() || !derniere_ || session_.EnCours()) return;
    onglet_.Vider();
    for (const velmora::Offre& offre : derniere_->offres) onglet_.Ajouter(offre);
    session_.ChargerSuivis(onglet_.Numeros());
}

void PresentateurOffres::RelireLeSuivi(bool nouveau) {
    session_.ChargerRecherches();
    if (onglet_.ToutLeSuivi()) ChargerVue(nouveau);
    else session_.ChargerSuivis(onglet_.Numeros());
}

void PresentateurOffres::Charge(const std::shared_ptr<std::vector<LigneOffre>>& lignes, size_t masquees) {
    // Rows that arrive after the person has gone back to the last run are dropped, and
    // direLesNouvelles_ stays as it is for the next load.
    if (!onglet_.ToutLeSuivi()) return;
    onglet_.Remplacer(std::move(*lignes));
    onglet_.DefinirMasqueesDuSuivi(masquees);
    // The flag is lowered as it is read, so a later reload of the view does not repeat the
    // message.
    if (!std::exchange(direLesNouvelles_, false)) return;
    const int n = onglet_.Offres->Nouvelles();
    if (n > 0) emit Information(n == 1 ? QStringLiteral("1 nouvelle offre depuis votre dernière visite.")
                                      : QStringLiteral("%1 nouvelles offres depuis votre dernière visite.").arg(n));
}

// Without a browser, the address comes in a message box, to copy.
void PresentateurOffres::OuvrirOffre(const std::string& numero) {
    const int ligne = onglet_.Offres->LigneDuNumero(numero);
    if (ligne < 0) return;
    const QString adresse = EnQString(onglet_.Offres->OffreDeLaLigne(ligne).adresse);
    if (!dialogues_.OuvrirLien(QUrl(adresse))) {
        dialogues_.AfficherErreur(QStringLiteral("Le navigateur n'a pas pu être ouvert. Voici l'adresse de l'offre, à copier dans "
                                                 "votre navigateur :\n\n") + adresse);
        return;
    }
    const auto& suivi = onglet_.Offres->SuiviDeLaLigne(ligne);
    // Reached only when the link could be opened: after a failure the offer keeps its status, and
    // an offer that is not ALire is not marked.
    if (suivi && suivi->statut == velmora::Statut::ALire) session_.MarquerLue(numero);
}

void PresentateurOffres::MontrerLesNouvelles() {
    if (!session_.SuiviOuvert()) return;
    scene_.Montrer(Page::Offres);
    onglet_.MontrerLesNouvelles();
}

void PresentateurOffres::MontrerLesRelances() {
    if (!session_.SuiviOuvert()) return;
    scene_.Montrer(Page::Offres);
    onglet_.Montrer(OngletOffres::Vue::ARelancer);
}

// To be called before the rows reach Charge, which is where the flag is read.
void PresentateurOffres::DireLesNouvellesQuandLues() { direLesNouvelles_ = true; }
