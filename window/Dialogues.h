#pragma once

// The window's dialogs and message boxes, as the person meets them: TForm1's
// seams, which the tests replace with their own.
#include <QString>

class TForm1;

// "Velmora 1.0", the title of the window and of its boxes.
const QString& TitreFenetre();

// Sets every seam of `fenetre` to its dialog.
void DialoguesParDefaut(TForm1& fenetre);

namespace velmora {
struct ReglagesVeille;
}
class QWidget;

// "Veille…": on or off, how often, between which hours, started at log-on; false when cancelled.
bool DialogueVeille(QWidget* parent, velmora::ReglagesVeille& reglages, bool& aLaSession);

// "Velmora 1.0.0", what it does, and the versions of Qt and SQLite it runs with.
QString TexteAPropos();
