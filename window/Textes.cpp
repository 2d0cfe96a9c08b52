#include "Textes.h"

#include "Texte.h"

QString EnQString(std::string_view texte) { return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())); }

std::string EnUTF8(const QString& texte) {
    const QByteArray octets = texte.toUtf8();
    return {octets.constData(), static_cast<size_t>(octets.size())};
}

QString AvecLF(std::string_view texte) {
    return EnQString(velmora::RemplacerTout(velmora::RemplacerTout(texte, "\r\n", "\n"), "\r", "\n"));
}

QString AvecCRLF(QString texte) {
    texte.remove(QLatin1Char('\r'));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texte;
}
