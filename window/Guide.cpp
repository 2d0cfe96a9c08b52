/*
 * Tries the places a guide may sit, in order, and gives the first that is a regular file.
 */
#include "Guide.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString CheminDuGuide() {
    const QString programme = QCoreApplication::applicationDirPath();
    const QStringList lieux = {programme + QStringLiteral("/guide/guide.html"),
                               programme + QStringLiteral("/../share/velmora/guide/guide.html"),
                               QStringLiteral(VELMORA_GUIDE_CONSTRUIT)};
    // canonicalFilePath resolves the "/../" and any symbolic link.
    for (const QString& lieu : lieux)
        if (QFileInfo(lieu).isFile()) return QFileInfo(lieu).canonicalFilePath();
    return {};
}
