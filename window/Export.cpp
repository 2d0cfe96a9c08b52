#include "Export.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include "Exports.h"
#include "Suivi.h"
#include "Textes.h"

const QString& FiltreTexte() {
    static const QString filtre = QStringLiteral("Texte (*.txt)");
    return filtre;
}

const QString& FiltresExport() {
    static const QString filtres = FiltreTexte() + QStringLiteral(";;Tableur CSV (*.csv);;JSON (*.json)");
    return filtres;
}

GenreExport GenreDuFichier(QString& chemin, const QString& filtre) {
    const QString extension = QFileInfo(chemin).suffix().toLower();
    if (extension == QLatin1String("txt")) return GenreExport::Texte;
    if (extension == QLatin1String("csv")) return GenreExport::CSV;
    if (extension == QLatin1String("json")) return GenreExport::JSON;
    const GenreExport genre = filtre.contains(QLatin1String("*.csv"))    ? GenreExport::CSV
                              : filtre.contains(QLatin1String("*.json")) ? GenreExport::JSON
                                                                          : GenreExport::Texte;
    if (extension.isEmpty())
        chemin += genre == GenreExport::CSV ? QStringLiteral(".csv") : genre == GenreExport::JSON ? QStringLiteral(".json") : QStringLiteral(".txt");
    return genre;
}

QByteArray ContenuExport(GenreExport genre, const QString& texteDuRapport, const velmora::ResultatRecherche& resultat,
                         const std::vector<velmora::SuiviOffre>* suivis) {
    if (genre == GenreExport::Texte) return QByteArrayLiteral("\xEF\xBB\xBF") + AvecCRLF(texteDuRapport).toUtf8();
    const std::string octets = genre == GenreExport::CSV ? velmora::ExporterCSV(resultat, suivis) : velmora::ExporterJSON(resultat, suivis);
    return QByteArray(octets.data(), static_cast<qsizetype>(octets.size()));
}

bool EcrireFichier(const QString& chemin, const QByteArray& contenu, QString& erreur) {
    QSaveFile fichier(chemin);
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(contenu) == contenu.size() && fichier.commit()) return true;
    erreur = fichier.errorString();
    return false;
}

QString ChoisirExport(const DialoguesExport& dialogues, const QString& nomPropose, QString filtre, GenreExport& genre) {
    QString chemin = dialogues.choisirFichier(nomPropose, filtre);
    if (!chemin.isEmpty()) genre = GenreDuFichier(chemin, filtre);
    return chemin;
}

void TerminerExport(const DialoguesExport& dialogues, const QString& chemin, const QByteArray& contenu) {
    // A suivi is never replaced by an export, whatever the person confirms.
    if (velmora::CommenceCommeSQLite(EnUTF8(chemin)))
        return dialogues.erreur(QStringLiteral("« %1 » est un suivi Velmora : l'export ne le remplace pas.").arg(chemin));
    // The dialog asks nothing itself: one question, on the name really written.
    if (QFileInfo::exists(chemin) && !dialogues.confirmerRemplacement(chemin)) return;
    QString erreur;
    if (!EcrireFichier(chemin, contenu, erreur))
        dialogues.erreur(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(chemin, erreur));
    else
        dialogues.message(QStringLiteral("Export terminé : ") + chemin);
}

void ExporterResultats(const DialoguesExport& dialogues, const QString& texteDuRapport,
                       const velmora::ResultatRecherche* resultat, const std::vector<velmora::SuiviOffre>* suivis) {
    if (texteDuRapport.isEmpty()) return dialogues.message(QStringLiteral("Aucune offre à exporter."));
    GenreExport genre = GenreExport::Texte;
    const QString nom = QStringLiteral("Offres_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm")) +
                        QStringLiteral(".txt");
    const QString chemin = ChoisirExport(dialogues, nom, FiltreTexte(), genre);
    if (chemin.isEmpty()) return;
    if (genre != GenreExport::Texte && !resultat) return dialogues.message(QStringLiteral("Aucune offre à exporter."));
    TerminerExport(dialogues, chemin,
                   ContenuExport(genre, texteDuRapport, resultat ? *resultat : velmora::ResultatRecherche{}, suivis));
}
