/*
 * Writes, reads back and removes the log-on entry that launches the program with --veille and a
 * suivi's path. One entry exists per user, so registering a suivi replaces the one before, and
 * removal first reads the entry to see whose it is. The Windows branch keeps the command in a
 * registry value; the other keeps it in a desktop file, where two layers of escaping are added
 * when writing and undone in reverse order when reading. A change to either direction must be
 * matched in the other, or removal no longer recognises its own suivi.
 */
#include "DemarrageSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr auto CleRun = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

QString FichierAutostart() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and
    // ~/.config takes its place.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/fr.velmora.Velmora-veille.desktop");
}

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped,
// and % doubled (a field code otherwise).
QString ArgumentExec(const QString& argument) {
    QString echappe;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) echappe += QLatin1Char('\\');
        echappe += c;
    }
    // Doubling % adds no character that the loop above escapes, so the two steps do not disturb
    // each other: 100% $x becomes "100%% \$x", quotes included.
    echappe.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + echappe + QLatin1Char('"');
}

// The suivi named by a registered Exec line: the argument after --veille,
// once the value's escapes and then the quoting's are undone.
QString SuiviDeLaCommande(QString ligne) {
    // First pass, the value's escape: each pair of backslashes becomes one. A path a"b is stored
    // as a\\"b and leaves this loop as a\"b.
    QString commande;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        if (ligne[i] == QLatin1Char('\\') && i + 1 < ligne.size() && ligne[i + 1] == QLatin1Char('\\')) ++i;
        commande += ligne[i];
    }
    const qsizetype veille = commande.indexOf(QStringLiteral("--veille \""));
    if (veille < 0) return {};
    QString suivi;
    // Starts after the 10 characters of --veille, the space and the opening quote. A backslash
    // hands over the next character as it is, so an escaped quote does not end the argument: a\"b
    // gives a"b.
    for (qsizetype i = veille + 10; i < commande.size(); ++i) {
        if (commande[i] == QLatin1Char('\\') && i + 1 < commande.size()) {
            suivi += commande[++i];
            continue;
        }
        if (commande[i] == QLatin1Char('"')) break;
        suivi += commande[i];
    }
    return suivi.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

}  // namespace

// The value's own escape comes last: a backslash of the quoting is written twice.
QString LigneExec(const QString& programme, const QString& suivi) {
    QString ligne = ArgumentExec(programme) + QStringLiteral(" --veille ") + ArgumentExec(suivi);
    return ligne.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

#ifdef _WIN32

QString SuiviDemarreALaSession() {
    const QString commande = QSettings(QString::fromLatin1(CleRun), QSettings::NativeFormat).value(QStringLiteral("Velmora")).toString();
    const qsizetype veille = commande.indexOf(QStringLiteral("--veille \""));
    // Skips the same 10 characters, then drops the closing quote that ends the value. A missing
    // value reads as an empty string and gives "".
    return veille < 0 ? QString() : commande.mid(veille + 10).chopped(1);
}

bool InscrireDemarrage(const QString& programme, const QString& suivi, QString& erreur) {
    // A Windows path holds no double quote: quoting each is enough.
    QSettings run(QString::fromLatin1(CleRun), QSettings::NativeFormat);
    // Both paths go through a single arg call, which fills the places in one pass: a "%2" inside
    // the program's path is left alone.
    run.setValue(QStringLiteral("Velmora"), QStringLiteral("\"%1\" --veille \"%2\"")
                                                .arg(QDir::toNativeSeparators(programme), QDir::toNativeSeparators(suivi)));
    // QSettings may delay its writes; sync forces this one, so that the status read next reflects
    // a refusal.
    run.sync();
    if (run.status() == QSettings::NoError) return true;
    erreur = QStringLiteral("Le registre de Windows a refusé l'inscription.");
    return false;
}

void RetirerDemarrage(const QString& suivi) {
    // Both sides are brought to native separators, since the value was stored that way:
    // C:/a.velmora matches C:\a.velmora.
    if (!suivi.isEmpty() && QDir::toNativeSeparators(SuiviDemarreALaSession()) != QDir::toNativeSeparators(suivi)) return;
    QSettings(QString::fromLatin1(CleRun), QSettings::NativeFormat).remove(QStringLiteral("Velmora"));
}

#else

QString SuiviDemarreALaSession() {
    QFile fichier(FichierAutostart());
    if (!fichier.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& ligne : fichier.readAll().split('\n'))
        if (ligne.startsWith("Exec=")) return SuiviDeLaCommande(QString::fromUtf8(ligne.mid(5)));
    return {};
}

bool InscrireDemarrage(const QString& programme, const QString& suivi, QString& erreur) {
    // A line break would end the entry's line: such a path is not written at all.
    for (const QString& texte : {programme, suivi})
        if (std::any_of(texte.begin(), texte.end(), [](QChar c) { return c.unicode() < 0x20; })) {
            erreur = QStringLiteral("Ce chemin contient un caractère de contrôle : la veille ne peut pas être lancée à l'ouverture de session.");
            return false;
        }
    const QString chemin = FichierAutostart();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves the
    // previous entry whole.
    QSaveFile fichier(chemin);
    const QString nom = QFileInfo(suivi).fileName().remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QString contenu = QStringLiteral("[Desktop Entry]\nType=Application\nName=Velmora (veille)\n"
                                           "Comment=Surveille le suivi « %1 »\nExec=%2\nIcon=velmora\nTerminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(nom, LigneExec(programme, suivi));
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(contenu.toUtf8()) >= 0 && fichier.commit()) return true;
    erreur = QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, fichier.errorString());
    return false;
}

void RetirerDemarrage(const QString& suivi) {
    // Another suivi's entry is left in place; an empty argument skips the comparison and removes
    // whichever is there.
    if (!suivi.isEmpty() && SuiviDemarreALaSession() != suivi) return;
    QFile::remove(FichierAutostart());
}

#endif
