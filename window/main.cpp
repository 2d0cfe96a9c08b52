// Program start: the application, the main window, the message loop.
#include <QApplication>
#include <QIcon>

#include "Unit1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ChargerTraductionFrancaise(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.png")));
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
