/*
 * Converts text between the engine's UTF-8 strings and Qt's strings, installs French translations,
 * and builds several of the window's sentences. Engine text passes through the first converter
 * wherever a sentence here embeds it. The translation loader sets up two translators, a small
 * built-in table and Qt's own catalogue, both owned by the application object.
 */
#include "Textes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Candidatures.h"
#include "Suivi.h"
#include "Texte.h"

QString EnQString(std::string_view texte) { return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())); }

// Built from pointer and size, so a NUL inside the text does not cut it short.
std::string EnUTF8(const QString& texte) {
    const QByteArray octets = texte.toUtf8();
    return {octets.constData(), static_cast<size_t>(octets.size())};
}

QString AvecLF(std::string_view texte) {
    // CR LF goes first: if lone CR were replaced first, "a\r\nb" would become "a\n\nb", with a
    // blank line added.
    return EnQString(velmora::RemplacerTout(velmora::RemplacerTout(texte, "\r\n", "\n"), "\r", "\n"));
}

QString AvecCRLF(QString texte) {
    // Existing CRs are removed first, so "a\r\nb" comes out unchanged instead of gaining a second
    // CR.
    texte.remove(QLatin1Char('\r'));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texte;
}

namespace {

// What Qt's French catalogue lacks: the file dialog's "Type" column (a
// context Qt 6 renamed, which the catalogue does not know yet).
class TraductionsManquantes : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is loaded into this translator, so the base class would report it as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* contexte, const char* source, const char* /*precision*/, int /*n*/) const override {
        // A null string means "not translated here", and Qt goes on to the next translator.
        if (qstrcmp(contexte, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> textes[] = {
            {"Folder", "Dossier"}, {"File Folder", "Dossier de fichiers"}, {"Drive", "Lecteur"},
            {"File", "Fichier"},   {"%1 File", "Fichier %1"},              {"Shortcut", "Raccourci"},
        };
        for (const auto& [anglais, francais] : textes)
            if (qstrcmp(source, anglais) == 0) return QString::fromUtf8(francais);
        return {};
    }
};

}  // namespace

bool ChargerTraductionFrancaise(QCoreApplication& application) {
    // Qt asks the last installed translator first, so the catalogue loaded below takes precedence
    // and this table only fills its gaps. It stays installed even when the function returns false.
    QCoreApplication::installTranslator(new TraductionsManquantes(&application));
    auto* traduction = new QTranslator(&application);
    // Beside the program first (the Windows package), then Qt's own folder.
    for (const QString& dossier : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"), dossier))
            return QCoreApplication::installTranslator(traduction);
    delete traduction;
    return false;
}

const QString& TitreFenetre() {
    static const QString titre = QStringLiteral("Velmora 1.0");
    return titre;
}

QString TexteAPropos() {
    // One arg call with all three values fills the markers in a single pass, so a "%" within a
    // value is never taken for a marker.
    return QStringLiteral("Velmora %1\n\nLes offres d'emploi du site candidat de France Travail : une recherche, "
                          "chaque offre lue, un tableau et un rapport texte, et un suivi de votre recherche "
                          "d'emploi.\n\nQt %2, SQLite %3.")
        .arg(QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("1.0") : QCoreApplication::applicationVersion(),
             QString::fromLatin1(qVersion()), EnQString(velmora::VersionSQLite()));
}

QString TexteGuideAbsent() {
    return QStringLiteral("Le guide de Velmora n'est pas installé avec ce programme. Vous le trouverez au début du fichier "
                          "README.md, là où vous avez eu Velmora.");
}

QString TexteGuideSansNavigateur(const QString& chemin) {
    return QStringLiteral("Le navigateur n'a pas pu être lancé pour montrer le guide de Velmora. Ouvrez-le vous-même : %1")
        .arg(QDir::toNativeSeparators(chemin));
}

QString PhraseDeLaSemaine(const velmora::SemaineJournal& s) {
    if (!s.objectif) return {};
    return QStringLiteral("Cette semaine : ") + EnQString(velmora::HeuresSurObjectif(s.Minutes(), s.objectif));
}
