/*
 * Runs the saved searches of the open suivi on a timer and turns the results into notifications, a
 * tooltip and a window title. Planifier is the hub: an opened suivi, new settings, a suspension, a
 * lock retry and the end of a round lead back to it, and it takes the lock before arming the timer
 * for Tour. Tour starts a round through the session; TourneeFinie receives the result, notifies,
 * asks for fresh counts and plans again. Those counts return as session signals, and one-shot
 * flags tell whether they follow a round. reglages_ is the working copy of the settings, with
 * changes handed to the session to be kept.
 */
#include "VeilleSuivi.h"

#ifdef VELMORA_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

#include <charconv>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>

#include "Candidatures.h"
#include "DemarrageSession.h"
#include "SessionRecherche.h"
#include "Textes.h"
#include "Verrou.h"

using namespace velmora;

VeilleSuivi::VeilleSuivi(SessionRecherche* session, QObject* parent) : QObject(parent), session_(session) {
    Icone = new QSystemTrayIcon(QApplication::windowIcon(), this);
    // The icon takes no ownership of its context menu, and a QMenu can only have a widget as
    // parent, so the destructor deletes it.
    Menu = new QMenu;
    ActionOuvrir = Menu->addAction(QStringLiteral("Ouvrir Velmora"));
    ActionLancer = Menu->addAction(QStringLiteral("Lancer maintenant"));
    ActionSuspendre = Menu->addAction(QStringLiteral("Suspendre la veille"));
    ActionSuspendre->setCheckable(true);
    Menu->addSeparator();
    ActionQuitter = Menu->addAction(QStringLiteral("Quitter"));
    Icone->setContextMenu(Menu);
    Notifier = [this](const QString& titre, const QString& texte) {
        if (QSystemTrayIcon::isSystemTrayAvailable()) return Icone->showMessage(titre, texte, QSystemTrayIcon::Information);
        NotifierParLeBureau(titre, texte);  // a desktop without a notification area (GNOME): its notification server
    };
    Jour = [] { return velmora::Aujourdhui(); };

    // Both timers fire once and are armed again by hand, so a slow round can never pile up further
    // timeouts behind it.
    minuterie_.setSingleShot(true);
    connect(&minuterie_, &QTimer::timeout, this, &VeilleSuivi::Tour);
    reprise_.setSingleShot(true);
    connect(&reprise_, &QTimer::timeout, this, &VeilleSuivi::Planifier);
    connect(ActionOuvrir, &QAction::triggered, this, [this] { emit OuvertureDemandee(false); });
    connect(ActionLancer, &QAction::triggered, this, &VeilleSuivi::Tour);
    // Suspending stops the timer but keeps the lock, so another process does not take over
    // meanwhile. Active() ignores the suspension, which leaves "Lancer maintenant" usable.
    connect(ActionSuspendre, &QAction::toggled, this, [this](bool suspendue) {
        ActionSuspendre->setText(suspendue ? QStringLiteral("Reprendre la veille") : QStringLiteral("Suspendre la veille"));
        Planifier();
    });
    connect(ActionQuitter, &QAction::triggered, this, &VeilleSuivi::QuitterDemande);
    // Only the last notification's subject is remembered: the click leads to the follow-ups if it
    // was about them, else to the new offers.
    connect(Icone, &QSystemTrayIcon::messageClicked, this, [this] { dernierePourRelances_ ? emit RelancesDemandees() : emit OuvertureDemandee(true); });
    connect(Icone, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason raison) {
        if (raison == QSystemTrayIcon::Trigger || raison == QSystemTrayIcon::DoubleClick) emit OuvertureDemandee(false);
    });

    connect(session_, &SessionRecherche::TourneeFinie, this, &VeilleSuivi::TourneeFinie);
    // The follow-ups due, counted after each round: said once a day.
    connect(session_, &SessionRecherche::RelancesComptees, this, [this](size_t dues) {
        relances_ = static_cast<int>(dues);
        // The flag is consumed first, even when nothing is due, so a later count that no round
        // asked for stays silent. The date in relancesDites then limits the message to one a day,
        // across restarts too once the session has noted it.
        if (std::exchange(apresTour_, false) && relances_ > 0 && reglages_.relancesDites != Aujourdhui()) {
            reglages_.relancesDites = Aujourdhui();
            session_->NoterRappel(velmora::Rappel::Relances, reglages_.relancesDites);
            dernierePourRelances_ = true;
            Notifier(relances_ == 1 ? QStringLiteral("1 candidature à relancer aujourd'hui")
                                    : QStringLiteral("%1 candidatures à relancer aujourd'hui").arg(relances_),
                     QStringLiteral("Dans Velmora : Afficher → À relancer."));
        }
        MettreAJour();
    });
    connect(session_, &SessionRecherche::SemaineComptee, this, [this](const SemaineJournal& semaine) {
        // Same one-shot rule: a week counted for another reason than a round triggers no reminder.
        if (std::exchange(semaineApresTour_, false)) Rappeler(semaine);
    });
    connect(session_, &SessionRecherche::RecherchesChargees, this, [this](const std::vector<RechercheSuivie>& recherches) {
        // Recomputed from zero at each load, so offers seen since then drop out: searches with 2,
        // 0 and 1 new offers give 3.
        nonVues_ = 0;
        for (const RechercheSuivie& r : recherches) nonVues_ += static_cast<int>(r.nouvelles);
        MettreAJour();
    });
}

VeilleSuivi::~VeilleSuivi() { delete Menu; }

namespace {

#ifdef VELMORA_DBUS
const QString ServeurDeNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString CheminDesNotifications = QStringLiteral("/org/freedesktop/Notifications");

bool ServeurPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: interface() is asked only on a connected bus, and its pointer is tested
    // before use. Only a server registered at this moment counts.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(ServeurDeNotifications);
}
#endif

}  // namespace

// The desktop's notification server, told directly (org.freedesktop.Notifications), with an action that opens the window.
void VeilleSuivi::NotifierParLeBureau(const QString& titre, const QString& texte) {
#ifdef VELMORA_DBUS
    if (!ServeurPresent()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Subscribed once, at the first notification, since a second connection would run the slot
    // twice per click. A failed attempt leaves the flag false and is tried again next time.
    if (!ecouteDuBureau_) {
        ecouteDuBureau_ = bus.connect(ServeurDeNotifications, CheminDesNotifications, ServeurDeNotifications, QStringLiteral("ActionInvoked"),
                                      this, SLOT(ActionDuBureau(uint, QString)));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(ServeurDeNotifications, CheminDesNotifications, ServeurDeNotifications,
                                                          QStringLiteral("Notify"));
    // The argument types must match the server's signature exactly, hence uint and int spelled
    // out. 0 asks for a new notification rather than replacing one, "default" is the action of a
    // click on the notification itself, and -1 leaves the duration to the server.
    message << QStringLiteral("Velmora") << uint(0) << QStringLiteral("fr.velmora.Velmora") << titre << texte
            << QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir Velmora")} << QVariantMap() << int(-1);
    // Sent without waiting for the reply, so a slow server cannot freeze the window.
    bus.asyncCall(message);
#else
    Q_UNUSED(titre);
    Q_UNUSED(texte);
#endif
}

void VeilleSuivi::ActionDuBureau(uint, const QString&) { dernierePourRelances_ ? emit RelancesDemandees() : emit OuvertureDemandee(true); }

bool VeilleSuivi::NotificationsDisponibles() {
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) return true;
#ifdef VELMORA_DBUS
    return ServeurPresent();
#else
    return false;
#endif
}

void VeilleSuivi::AjouterAuMenu(QAction* commande) { Menu->insertAction(ActionQuitter, commande); }

void VeilleSuivi::DireQuElleContinue() {
    Notifier(QStringLiteral("La veille continue"),
             QStringLiteral("Velmora surveille « %1 » sans fenêtre et vous dira ce qu'il trouve ; « Ouvrir Velmora » dans ses "
                            "notifications rouvre la fenêtre.")
                 .arg(QFileInfo(chemin_).fileName()));
}

// True needs the setting on, a suivi open, no other process holding the lock and no refusal from
// the folder. It guards Tour, the menu entry and the count in the title.
bool VeilleSuivi::Active() const { return reglages_.active && !chemin_.isEmpty() && !ailleurs_ && verrouImpossible_.isEmpty(); }

void VeilleSuivi::SuiviOuvert(const QString& chemin) {
    chemin_ = chemin;
    emit TitreChange();  // the window's title names the suivi
    // The lock belongs to the previous suivi's path, so it goes before anything is planned for the
    // new one; Planifier skips taking a lock when one is already held.
    verrou_->Relacher();
    ailleurs_ = false;
    verrouImpossible_.clear();
    reglages_ = {};
    lus_ = false;
    echec_.clear();
    if (chemin.isEmpty()) return Planifier();
    session_->ChargerVeille([this, chemin](ReglagesVeille r) {
        // The settings arrive through a callback: if another suivi was opened meanwhile, this
        // answer is about the old one and is dropped.
        if (chemin != chemin_) return;
        reglages_ = r;
        lus_ = true;
        // An Activer() that came before the reading is honoured here, once; settings that are
        // already on are not written again.
        if (std::exchange(activerALaLecture_, false) && !reglages_.active) {
            reglages_.active = true;
            session_->DefinirVeille(reglages_);
        }
        Planifier();
    });
}

void VeilleSuivi::Activer() {
    parVeille_ = true;
    // Until the settings are read, reglages_ holds defaults, and writing them now would replace
    // what the suivi stores. The request waits for SuiviOuvert's callback.
    if (!lus_) {
        activerALaLecture_ = true;
        return;
    }
    reglages_.active = true;
    Definir(reglages_);
}

QString VeilleSuivi::Definir(const ReglagesVeille& reglages, std::optional<bool> aLaSession) {
    // A round may have run since the caller copied the settings, so the time of the last round
    // stays the one known here. It has to be restored before Planifier, which computes the next
    // round from it.
    const auto dernier = reglages_.dernierTour;
    reglages_ = reglages;
    reglages_.dernierTour = dernier;
    session_->DefinirVeille(reglages_);
    Planifier();
    QString erreur;
    const QString suivi = QFileInfo(chemin_).absoluteFilePath();
    // Three cases: true with the watch on registers the suivi; false, or a watch turned off,
    // removes it; no value with the watch on, as from Activer, leaves the registration as it is.
    if (aLaSession && *aLaSession && reglages_.active)
        InscrireDemarrage(QCoreApplication::applicationFilePath(), suivi, erreur);
    else if (aLaSession || !reglages_.active)
        RetirerDemarrage(suivi);  // only this suivi's
    return erreur;
}

QString VeilleSuivi::Modifier(const std::function<bool(ReglagesVeille&, bool&)>& dialogue) {
    // The dialogue works on copies, so cancelling changes nothing. An empty return therefore means
    // either cancelled or done without error.
    ReglagesVeille reglages = reglages_;
    bool aLaSession = DemarreALaSession();
    if (chemin_.isEmpty() || !dialogue(reglages, aLaSession)) return {};
    return Definir(reglages, aLaSession);
}

bool VeilleSuivi::DemarreALaSession() const {
    // Compared as absolute paths, the form Definir registers; a registration for another suivi
    // gives false.
    return !chemin_.isEmpty() && SuiviDemarreALaSession() == QFileInfo(chemin_).absoluteFilePath();
}

// One process watches a suivi: a lock of the system on a file beside it,
// which the kernel lets go of when its process ends, however it ends.
void VeilleSuivi::Planifier() {
    // Both timers stop first, so calling this again replaces the earlier plan instead of adding to
    // it.
    minuterie_.stop();
    reprise_.stop();
    // With the watch off or no suivi open, the lock is let go so that another process can take it,
    // and the icon disappears.
    if (!reglages_.active || chemin_.isEmpty()) {
        verrou_->Relacher();
        ailleurs_ = false;
        verrouImpossible_.clear();
        Icone->hide();
        return;
    }
    if (!verrou_->Tenu()) {
        // The lock file is the suivi's path plus a suffix: "offres.velmora" gives
        // "offres.velmora.veille". Once held, the lock is kept from one round to the next and not
        // taken again.
        const VerrouExclusif::Issue issue = verrou_->Prendre(EnUTF8(chemin_ + QStringLiteral(".veille")));
        ailleurs_ = issue == VerrouExclusif::Issue::Ailleurs;
        const QString impossible = issue == VerrouExclusif::Issue::Impossible ? EnQString(verrou_->Raison()) : QString();
        // Told once, not at every try: the folder refuses what the watch needs.
        if (!impossible.isEmpty() && impossible != verrouImpossible_)
            Notifier(QStringLiteral("La veille ne peut pas démarrer"),
                     QStringLiteral("Le dossier du suivi refuse le fichier de la veille (%1).").arg(impossible));
        verrouImpossible_ = impossible;
        // Started to watch it (velmora --veille) while another process does: nothing to do here.
        if (ailleurs_ && std::exchange(parVeille_, false)) return emit DejaSurveille();
        parVeille_ = false;
        // Another watcher may end (or the folder change): this one tries again, and takes over.
        if (!verrou_->Tenu()) reprise_.start(SecondesDeVeilleDeTest() ? 1000 : 30000);
    }
    // Shown even while another process watches or the folder refuses, because the tooltip is where
    // the person reads why nothing runs.
    if (QSystemTrayIcon::isSystemTrayAvailable()) Icone->show();
    if (!verrou_->Tenu() || ActionSuspendre->isChecked()) return MettreAJour();
    const auto maintenant = std::chrono::system_clock::now();
    const auto prochain = ProchainTour(reglages_, maintenant, SecondesDeVeilleDeTest());
    prochain_ = QDateTime::fromSecsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(prochain.time_since_epoch()).count());
    // A round already overdue gives a negative delay, raised to 0: it starts as soon as the event
    // loop is free. With 90 seconds left, the timer gets 90000.
    minuterie_.start(static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(prochain - maintenant).count())));
    MettreAJour();
}

void VeilleSuivi::Tour() {
    if (!Active() || enTour_) return;
    // At most one round in flight, and never over a run the person started: tried again in a minute.
    if (session_->EnCours() || !session_->Tournee().isEmpty()) return minuterie_.start(SecondesDeVeilleDeTest() ? 1000 : 60000);
    // Set before ToutLancer, because TourneeFinie ignores a round that finds this flag false.
    enTour_ = true;
    echec_.clear();
    // Counted from the start of the round, so its own duration does not push back the next one.
    reglages_.dernierTour = std::chrono::system_clock::now();
    session_->NoterTourDeVeille();
    session_->ToutLancer();
}

void VeilleSuivi::TourneeFinie(const BilanTournee& bilan) {
    // A round the person launched ends here: it brings no notification, and the flag is cleared
    // for the next one.
    if (!std::exchange(enTour_, false)) return;
    // What a round finds: by saved search, the offers seen for the first time and not hidden.
    std::vector<std::pair<QString, int>> trouvees;
    for (const BilanTournee::Recherche& r : bilan.recherches) {
        if (r.premieres > 0) trouvees.emplace_back(EnQString(r.nom), static_cast<int>(r.premieres));
        // Each failed search overwrites the previous text, so with two failures the tooltip names
        // the second. The other searches' finds are still announced.
        if (!r.enregistree) echec_ = QStringLiteral("« %1 » : %2").arg(EnQString(r.nom), EnQString(r.message));
    }
    QStringList titres;
    // At most three titles, to keep the message short; the notification's title carries the full
    // count.
    for (size_t i = 0; i < bilan.premieres.size() && i < 3; ++i) titres << EnQString(bilan.premieres[i].intitule);
    if (!trouvees.empty()) {
        dernierePourRelances_ = false;
        Notifier(TitreNotification(trouvees), titres.join(QLatin1Char('\n')));
    }
    // Both flags must be up before the searches are reloaded, since the handlers in the
    // constructor test them when the counts arrive.
    apresTour_ = true;
    semaineApresTour_ = true;
    session_->ChargerRecherches();  // the unseen count, the follow-ups due, the week's hours
    Planifier();
}

void VeilleSuivi::Rappeler(const SemaineJournal& semaine) {
    // This switch also silences the deadlines, which are only reached from the end of this method.
    if (!reglages_.rappels) return;
    const std::string jour = Jour();
    // Within its window of days (a computer off on the Friday still hears it on the Saturday), once.
    if (semaine.objectif && semaine.Minutes() < *semaine.objectif && DansLaFinDeSemaine(jour) &&
        reglages_.semaineDite != semaine.lundi) {
        reglages_.semaineDite = semaine.lundi;
        session_->NoterRappel(Rappel::Semaine, semaine.lundi);
        dernierePourRelances_ = false;
        Notifier(QStringLiteral("Semaine : %1 — il manque %2")
                     .arg(EnQString(HeuresSurObjectif(semaine.Minutes(), semaine.objectif)),
                          EnQString(HeuresAffichees(*semaine.objectif - semaine.Minutes()))),
                 QStringLiteral("Dans Velmora : Suivi → Ajouter une activité…, et le journal de la semaine."));
    }
    // From the 27th to the month's end (a 27th on a Sunday is caught up on the Monday); once a month.
    const std::string mois = MoisDuJournalARappeler(jour);
    // A rank of 0 means there is no month to recall. The "<" lets only a later month through,
    // which relies on month strings sorting in date order.
    if (const int rang = RangDuMois(mois); rang && reglages_.moisDit != mois && (reglages_.moisDit.empty() || reglages_.moisDit < mois)) {
        reglages_.moisDit = mois;
        session_->NoterRappel(Rappel::Journal, mois);
        dernierePourRelances_ = false;
        Notifier(QStringLiteral("Journal de recherche d'emploi de %1").arg(EnQString(NomDuMois(rang))),
                 QStringLiteral("Dans Velmora : Suivi → Journal de recherche d'emploi… : le mois à garder pour votre conseiller."));
    }
    RappelerLesEcheances(jour);
}

// The dates a person can be sanctioned for: the monthly declaration, each
// day of its window until it is done; a control's answer, on its 7th day and
// its last (caught up at the first round after, once each).
void VeilleSuivi::RappelerLesEcheances(const std::string& jour) {
    const std::optional<Actualisation> actualisation = ActualisationOuverte(jour, reglages_.actualisationDebut, reglages_.actualisationFin);
    // Two keys work together: the day said limits it to once a day, and the month done ends it for
    // that month's declaration.
    if (actualisation && reglages_.actualisationFaite != actualisation->mois && reglages_.actualisationDite != jour) {
        reglages_.actualisationDite = jour;
        session_->NoterRappel(Rappel::Actualisation, jour);
        dernierePourRelances_ = false;
        Notifier(QStringLiteral("Actualisation à faire"),
                 EnQString(PhraseDeLActualisation(*actualisation)) +
                     QStringLiteral(", sur votre espace France Travail ; puis « Actualisation faite » dans le menu de Velmora."));
    }
    if (reglages_.controleRecu.empty() || !reglages_.controleReponse.empty()) return;
    const std::optional<int> restants = JoursPourRepondre(reglages_.controleRecu, jour);
    if (!restants || *restants < 0 || *restants > 3) return;
    // The key joins the date received and the stage: 3, 2 or 1 days left give ":3" and 0 gives
    // ":0", so one control brings at most two reminders. If the first round in the window comes
    // with 2 days left, the first reminder is given then. A control received on another date
    // starts afresh.
    const std::string dit = reglages_.controleRecu + (*restants == 0 ? ":0" : ":3");
    if (reglages_.controleDit == dit) return;
    reglages_.controleDit = dit;
    session_->NoterRappel(Rappel::Controle, dit);
    dernierePourRelances_ = false;
    Notifier(EnQString(PhraseDuControle(*restants)),
             QStringLiteral("Dans Velmora : Suivi → Dossier pour un contrôle…, puis envoyez votre réponse."));
}

QString VeilleSuivi::TitreNotification(const std::vector<std::pair<QString, int>>& trouvees) {
    // The singular depends on the sum, not on the number of searches: two searches with 1 offer
    // each read "2 nouvelles offres".
    int total = 0;
    QStringList parRecherche;
    for (const auto& [nom, nombre] : trouvees) {
        total += nombre;
        parRecherche << QStringLiteral("%1 (%2)").arg(nom).arg(nombre);
    }
    return (total == 1 ? QStringLiteral("1 nouvelle offre") : QStringLiteral("%1 nouvelles offres").arg(total)) +
           QStringLiteral(" — ") + parRecherche.join(QStringLiteral(", "));
}

QString VeilleSuivi::Infobulle() const {
    QStringList lignes{QStringLiteral("Velmora — veille de « %1 »").arg(QFileInfo(chemin_).fileName())};
    // One state line at most, the most pressing first. prochain_ keeps its value when the watch is
    // suspended or taken elsewhere, so it must be tested last or the tooltip would promise a round
    // that is not planned.
    if (ailleurs_)
        lignes << QStringLiteral("Une autre fenêtre de Velmora fait déjà cette veille ; celle-ci prendra le relais si elle s'arrête.");
    else if (!verrouImpossible_.isEmpty())
        lignes << QStringLiteral("La veille ne peut pas démarrer : le dossier du suivi refuse son fichier (%1).").arg(verrouImpossible_);
    else if (ActionSuspendre->isChecked())
        lignes << QStringLiteral("Veille suspendue");
    else if (enTour_)
        lignes << QStringLiteral("Recherche en cours…");
    else if (prochain_.isValid())
        lignes << QStringLiteral("Prochaine recherche : %1").arg(QLocale(QLocale::French).toString(prochain_, QStringLiteral("dddd d MMMM à HH:mm")));
    // The counts and the failure are added whatever the state above, and left out when there is
    // nothing to say.
    if (nonVues_ > 0) lignes << (nonVues_ == 1 ? QStringLiteral("1 nouvelle offre non vue") : QStringLiteral("%1 nouvelles offres non vues").arg(nonVues_));
    if (relances_ > 0) lignes << (relances_ == 1 ? QStringLiteral("1 candidature à relancer") : QStringLiteral("%1 candidatures à relancer").arg(relances_));
    if (!echec_.isEmpty()) lignes << QStringLiteral("Dernière veille en échec, nouvel essai à la suivante : ") + echec_;
    return lignes.join(QLatin1Char('\n'));
}

QString VeilleSuivi::TitreDeLaFenetre() const {
    QString titre = TitreFenetre();
    if (!chemin_.isEmpty()) titre += QStringLiteral(" — ") + QFileInfo(chemin_).fileName();
    // Where no notification can tell them, the title carries the watch's finds.
    if (Active() && !NotificationsDisponibles() && nonVues_ > 0)
        titre += nonVues_ == 1 ? QStringLiteral(" (1 nouvelle offre)") : QStringLiteral(" (%1 nouvelles offres)").arg(nonVues_);
    return titre;
}

void VeilleSuivi::MettreAJour() {
    // The signal carries no text: whoever shows the title asks TitreDeLaFenetre for it. Call this
    // after changing anything the title, the tooltip or Active() depends on.
    emit TitreChange();
    Icone->setToolTip(Infobulle());
    ActionLancer->setEnabled(Active());
}
