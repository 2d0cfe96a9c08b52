#pragma once

// Text between the engine (UTF-8 std::string, CR LF) and Qt (QString, LF).
#include <QString>

#include <string>
#include <string_view>

QString EnQString(std::string_view texte);
std::string EnUTF8(const QString& texte);

// Line ends as Qt's text widgets show them: CR LF and lone CR become LF.
QString AvecLF(std::string_view texte);

// What a text widget shows, as it is copied and exported: every line end CR LF.
QString AvecCRLF(QString texte);
