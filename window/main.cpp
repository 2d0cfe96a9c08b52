// Program start: the application, the main window, the message loop.
// "velmora FICHIER.velmora" opens that suivi (a file association does so).
#include <QApplication>
#include <QIcon>

#include "Unit1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ChargerTraductionFrancaise(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.png")));
    TForm1 Form1;
    Form1.Afficher();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) Form1.OuvrirSuivi(arguments.at(1), false);
    return QApplication::exec();
}
