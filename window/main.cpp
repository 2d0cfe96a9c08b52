// Program start: the application, the main window, the message loop.
//   velmora [FICHIER.velmora]   opens that suivi (a file association does so)
//   velmora --site URL          searches another site (a local test site)
//   velmora --version
#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "Textes.h"
#include "velmora-version.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QString suivi;
    QString site;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--version")) {
            std::printf("Velmora %s\n", VELMORA_VERSION);
            return 0;
        }
        if (arguments[i] == QLatin1String("--site") && i + 1 < arguments.size())
            site = arguments[++i];
        else
            suivi = arguments[i];
    }
    ChargerTraductionFrancaise(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.png")));
    TForm1 Form1;
    if (!site.isEmpty()) Form1.OptionsMoteur.siteBase = EnUTF8(site);
    Form1.Afficher();
    if (!suivi.isEmpty()) Form1.OuvrirSuivi(suivi, false);
    return QApplication::exec();
}
