#pragma once

// Text between the engine (UTF-8 std::string, CR LF) and Qt (QString, LF).
#include <QString>

class QCoreApplication;

#include <string>
#include <string_view>

QString EnQString(std::string_view texte);
std::string EnUTF8(const QString& texte);

// Line ends as Qt's text widgets show them: CR LF and lone CR become LF.
QString AvecLF(std::string_view texte);

// What a text widget shows, as it is copied and exported: every line end CR LF.
QString AvecCRLF(QString texte);

// Loads Qt's own French translation (dialogs, context menus), whatever the
// system's language; false when it cannot be found.
bool ChargerTraductionFrancaise(QCoreApplication& application);

namespace velmora {
struct SemaineJournal;
}
// "Cette semaine : 9 h 30 sur 15 h"; "" without a target.
QString PhraseDeLaSemaine(const velmora::SemaineJournal& semaine);

// "Velmora 1.0", the title of the window and of its boxes.
const QString& TitreFenetre();

// "Velmora 1.0.0", what it does, and the versions of Qt and SQLite it runs with.
QString TexteAPropos();
// What F1 says when this Velmora was installed without its guide.
QString TexteGuideAbsent();
// And when the desktop's browser could not be started to show it, at `chemin`.
QString TexteGuideSansNavigateur(const QString& chemin);
