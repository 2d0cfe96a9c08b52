#pragma once

// The watch from the notification area: while it is on, the open suivi's
// saved searches run by themselves (through the session, as "Tout lancer"),
// one round per interval within the allowed hours, and a notification says
// what they found. One process watches a given suivi at a time.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Tournee.h"
#include "Veille.h"
#include "Verrou.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class SessionRecherche;

class VeilleSuivi : public QObject {
    Q_OBJECT

public:
    VeilleSuivi(SessionRecherche* session, QObject* parent = nullptr);
    ~VeilleSuivi() override;

    // Shows a notification (the desktop's, through the icon; tests put their own).
    std::function<void(const QString& titre, const QString& texte)> Notifier;
    // Today ("2026-12-18"), for the reminders; tests put their own clock.
    std::function<std::string()> Jour;

    // The suivi now open ("" once closed): its settings are read, and the watch follows them.
    void SuiviOuvert(const QString& chemin);
    // New settings from "Veille…", written into the suivi; with `aLaSession`
    // (and the watch on) the watch of this suivi starts at log-on, else that
    // registration goes. Returns why the registration failed, or "".
    QString Definir(const velmora::ReglagesVeille& reglages, std::optional<bool> aLaSession = std::nullopt);
    // The watch of the open suivi starts at log-on.
    bool DemarreALaSession() const;
    // "Veille…" on the open suivi: `dialogue` changes the settings and the start at log-on
    // in place (false when cancelled); returns why the registration failed, or "".
    QString Modifier(const std::function<bool(velmora::ReglagesVeille& reglages, bool& aLaSession)>& dialogue);
    // Turns the watch of the open suivi on (velmora --veille), as soon as its settings are read.
    void Activer();
    const velmora::ReglagesVeille& Reglages() const { return reglages_; }
    // The watch is on and this process runs its rounds.
    bool Active() const;
    // A command of the window also in the icon's menu, before "Quitter" ("Actualisation faite").
    void AjouterAuMenu(QAction* commande);
    // The window closed on a desktop without a notification area: the person
    // is told that the watch goes on unseen, and how to get the window back.
    void DireQuElleContinue();
    // A round is running: nothing it meets pops up.
    bool EnTour() const { return enTour_; }
    // Another process already watches this suivi.
    bool AilleursSurveille() const { return ailleurs_; }
    // The icon's tooltip: the suivi, the next round, the unseen new offers, a failure.
    QString Infobulle() const;
    // "Velmora 1.0 — offres.velmora", with the unseen new offers where the
    // desktop shows no notifications and the watch is on: "… (3 nouvelles offres)".
    QString TitreDeLaFenetre() const;
    // Where the desktop has a notification area that shows messages.
    static bool NotificationsDisponibles();
    // "3 nouvelles offres — Dev Poitiers (2), Aide-soignant (1)": a round's finds, by search.
    static QString TitreNotification(const std::vector<std::pair<QString, int>>& trouvees);

public slots:
    // "Lancer maintenant": a round at once, unless one is in flight.
    void Tour();

signals:
    // "Ouvrir Velmora", or a click on the notification (then on the new offers).
    void OuvertureDemandee(bool nouvellesSeulement);
    // A click on the notification of the follow-ups due.
    void RelancesDemandees();
    void TitreChange();
    void QuitterDemande();
    // Started to watch a suivi that another process already watches.
    void DejaSurveille();

private:
    friend class AccesFenetre;  // the tests' peer

    QSystemTrayIcon* Icone;
    QMenu* Menu;  // "Ouvrir Velmora", "Lancer maintenant", "Suspendre la veille", "Quitter"
    QAction* ActionOuvrir;
    QAction* ActionLancer;
    QAction* ActionSuspendre;
    QAction* ActionQuitter;
    void Planifier();
    void MettreAJour();
    void TourneeFinie(const velmora::BilanTournee& bilan);
    // After a round: a week short of its target on its last working day, the month's journal on the 27th; each once.
    void Rappeler(const velmora::SemaineJournal& semaine);
    void RappelerLesEcheances(const std::string& jour);

    SessionRecherche* session_;
    QString chemin_;
    QTimer minuterie_;
    velmora::ReglagesVeille reglages_;
    bool lus_ = false;  // the open suivi's settings have been read
    bool activerALaLecture_ = false;
    bool parVeille_ = false;  // turned on by Activer(): told once if another process watches already
    std::unique_ptr<velmora::VerrouExclusif> verrou_ = std::make_unique<velmora::VerrouExclusif>();
    QTimer reprise_;             // another process watches, or the folder refused: tried again
    QString verrouImpossible_;   // why the folder refuses the watch's lock file ("" when it does not)
    bool ailleurs_ = false;
    bool enTour_ = false;
    QString echec_;      // what the last round failed on ("" when it went well)
    int nonVues_ = 0;    // new offers the person has not seen, over the saved searches
    int relances_ = 0;   // applications to follow up today
    bool apresTour_ = false;             // the next count of follow-ups is a round's
    bool semaineApresTour_ = false;      // and the next count of the week's hours
    bool dernierePourRelances_ = false;  // the last notification was theirs
    QDateTime prochain_;

private slots:
    // "Ouvrir Velmora" chosen on a notification the desktop's server showed.
    void ActionDuBureau(uint numero, const QString& action);

private:
    void NotifierParLeBureau(const QString& titre, const QString& texte);
    bool ecouteDuBureau_ = false;
};
