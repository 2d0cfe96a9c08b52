// Program start: the command line, Qt's French translation, the main
// window, the message loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <memory>

#include "Composition.h"
#include "IdentiteWindows.h"
#include "PresentateurSuivi.h"
#include "MisePage.h"
#include "Textes.h"
#include "Unit1.h"
#include "VeilleSuivi.h"
#include "velmora-version.h"

#ifdef _WIN32
#ifndef NOMINMAX  // MinGW's headers may define it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

const char* const Aide =
    "Utilisation : velmora [OPTIONS] [FICHIER.velmora]\n"
    "\n"
    "Velmora : les offres d'emploi du site candidat de France Travail, et le suivi de votre recherche d'emploi.\n"
    "\n"
    "Arguments :\n"
    "  FICHIER.velmora   ouvre ce suivi\n"
    "\n"
    "Options :\n"
    "  -h, --help        affiche cette aide\n"
    "  --version         affiche la version\n"
    "  --site URL        cherche sur ce site plutôt que sur celui de France Travail (un site de test local)\n"
    "  --veille FICHIER.velmora\n"
    "                    démarre dans la zone de notification et surveille ce suivi (sa veille est activée)\n";

// What the program says before its window: on a terminal when it has one;
// on Windows a GUI program has none unless started from a console, so a
// message box then.
void Dire(int argc, char** argv, const QString& texte, bool erreur) {
#ifdef _WIN32
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", erreur ? stderr : stdout);
        SetConsoleOutputCP(CP_UTF8);
    } else {
        std::unique_ptr<QApplication> application;
        if (!QApplication::instance()) application = std::make_unique<QApplication>(argc, argv);
        QMessageBox(erreur ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Velmora"), texte).exec();
        return;
    }
#else
    (void)argc;
    (void)argv;
#endif
    std::fputs(texte.toUtf8().constData(), erreur ? stderr : stdout);
}

// The program's arguments as typed: on Windows from the wide command line,
// so that a path with accents stays whole whatever the code page.
QStringList ArgumentsDuProgramme(int argc, char** argv) {
    QStringList arguments;
#ifdef _WIN32
    (void)argv;
    int nombre = 0;
    if (LPWSTR* mots = CommandLineToArgvW(GetCommandLineW(), &nombre)) {
        for (int i = 0; i < nombre; ++i) arguments << QString::fromWCharArray(mots[i]);
        LocalFree(mots);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The zip is a portable program, carried on a USB stick and run from
// anywhere: its settings (window sizes, last folders, the suivi to reopen)
// go to a file in the "parametres" folder it ships beside velmora.exe, never
// to the registry. The installed program has no such folder.
void GarderLesReglagesAcoteSiPortable() {
    const QString dossier = QCoreApplication::applicationDirPath() + QStringLiteral("/parametres");
    if (!QFileInfo(dossier).isDir()) return;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dossier);
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version need no display: answered before the application starts.
    const QStringList tels = ArgumentsDuProgramme(argc, argv);
    if (tels.contains(QStringLiteral("--help")) || tels.contains(QStringLiteral("-h"))) {
        Dire(argc, argv, QString::fromUtf8(Aide), false);
        return 0;
    }
    if (tels.contains(QStringLiteral("--version"))) {
        Dire(argc, argv, QStringLiteral("Velmora %1\n").arg(QStringLiteral(VELMORA_VERSION)), false);
        return 0;
    }
#ifdef _WIN32
    // The installer's step: its Start-menu shortcut carries the ID this process takes below.
    if (tels.size() == 3 && tels[1] == QStringLiteral("--raccourci")) return InscrireLIdentite(tels[2].toStdWString()) ? 0 : 1;
#endif
    AdopterLIdentite();

    // The application takes Qt's own options (-style, -platform…) out of what is left to read.
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    GarderLesReglagesAcoteSiPortable();
    ChargerTraductionFrancaise(application);
    velmora::documents::ChargerLesPolicesDuProgramme();  // the dossier's and the journal's font, where Windows has none
    QCommandLineParser analyse;
    const QCommandLineOption site(QStringLiteral("site"), QStringLiteral("cherche sur ce site"), QStringLiteral("URL"));
    analyse.addOption(site);
    const QCommandLineOption veille(QStringLiteral("veille"), QStringLiteral("surveille ce suivi"), QStringLiteral("FICHIER"));
    analyse.addOption(veille);
    analyse.addPositionalArgument(QStringLiteral("FICHIER.velmora"), QStringLiteral("ouvre ce suivi"));
    QString erreur;
    if (!analyse.parse(QApplication::arguments()))
        erreur = analyse.unknownOptionNames().isEmpty()
                     ? QStringLiteral("L'option --site attend une adresse, --veille un suivi.")
                     : QStringLiteral("Option inconnue : %1%2.")
                           .arg(analyse.unknownOptionNames().first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                analyse.unknownOptionNames().first());
    else if (analyse.positionalArguments().size() + analyse.isSet(veille) > 1)
        erreur = QStringLiteral("Un seul suivi s'ouvre à la fois : %1.").arg(analyse.positionalArguments().join(QStringLiteral(", ")));
    if (!erreur.isEmpty()) {
        Dire(argc, argv, erreur + QStringLiteral("\n\n") + QString::fromUtf8(Aide), true);
        return 2;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.png")));
    velmora::OptionsRecherche options;
    if (analyse.isSet(site)) options.siteBase = EnUTF8(analyse.value(site));
    Composition velmora(options);
    TForm1& fenetre = velmora.Fenetre();
    if (analyse.isSet(veille)) {
        // Straight into the notification area; a desktop without one, unseen, its notifications
        // opening the window; where nothing can tell the person, the window, minimised.
        // A second watch of the same suivi says so and ends, rather than sit idle beside the first.
        QObject::connect(&velmora.Veille(), &VeilleSuivi::DejaSurveille, &fenetre, [&fenetre, &veille, &analyse] {
            fenetre.Dialogues.AfficherMessage(QStringLiteral("Le suivi « %1 » est déjà surveillé par un autre Velmora (voyez la zone de "
                                                             "notification) : celui-ci s'arrête.")
                                                  .arg(QFileInfo(analyse.value(veille)).fileName()));
            QCoreApplication::exit(0);
        });
        velmora.Veille().Activer();
        velmora.Suivi().Ouvrir(analyse.value(veille), false);
        if (!VeilleSuivi::NotificationsDisponibles()) fenetre.showMinimized();
        return QApplication::exec();
    }
    fenetre.Afficher();
    if (!analyse.positionalArguments().isEmpty())
        velmora.Suivi().Ouvrir(analyse.positionalArguments().first(), false);
    else
        velmora.Suivi().Reprendre();
    return QApplication::exec();
}
