/*
 * Turns the report or the offers on show into bytes and writes them to the file the person picks.
 * ExporterResultats leads the export: ChoisirExport settles the path and the kind, ContenuExport
 * makes the bytes, and TerminerExport checks the target, writes and says the outcome. The writing
 * goes through EcrireEnFlux, which turns the exceptions it catches into a French sentence, so
 * callers test a string where "" means written. Dialogs are reached only through the callbacks of
 * DialoguesExport, and those callbacks may run after ExporterResultats has returned, when texts
 * have to be read first.
 */
#include "Export.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>

#include "Erreur.h"
#include "Exports.h"
#include "FichierDeSortie.h"
#include "Suivi.h"
#include "Textes.h"

const QString& FiltreTexte() {
    static const QString filtre = QStringLiteral("Texte (*.txt)");
    return filtre;
}

const QString& FiltreDe(GenreExport genre) {
    static const QString csv = QStringLiteral("Tableur CSV (*.csv)"), json = QStringLiteral("JSON (*.json)");
    return genre == GenreExport::CSV ? csv : genre == GenreExport::JSON ? json : FiltreTexte();
}

const QString& FiltresExport() {
    static const QString filtres = FiltreTexte() + QStringLiteral(";;Tableur CSV (*.csv);;JSON (*.json)");
    return filtres;
}

// A known extension wins over the filter: "offres.csv" chosen under the text filter gives CSV. An
// unknown one is kept and the filter decides the kind, so "offres.v2" under the CSV filter holds
// CSV under that very name. Only a name without extension is changed, through `chemin`.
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
    // The three bytes are the UTF-8 byte-order mark, put before the text once its line ends are
    // CRLF.
    if (genre == GenreExport::Texte) return QByteArrayLiteral("\xEF\xBB\xBF") + AvecCRLF(texteDuRapport).toUtf8();
    const std::string octets = genre == GenreExport::CSV ? velmora::ExporterCSV(resultat, suivis) : velmora::ExporterJSON(resultat, suivis);
    return QByteArray(octets.data(), static_cast<qsizetype>(octets.size()));
}

QString TexteDuTableau(const OffresAffichees& offres) {
    return EnQString(velmora::ExporterTableau(offres.resultat, offres.suivis ? &*offres.suivis : nullptr));
}

QString EcrireSortie(const QString& chemin, std::string_view contenu, const QString& suiviOuvert) {
    return EcrireEnFlux(chemin, [contenu](const velmora::SortieTexte& sortie) { sortie(contenu); }, suiviOuvert);
}

QString EcrireEnFlux(const QString& chemin, const std::function<void(const velmora::SortieTexte& sortie)>& ecrire, const QString& suiviOuvert) {
    try {
        // The three steps go in this order: the constructor can refuse the path, the pieces are
        // written, and Valider comes last. An exception thrown by `ecrire` skips Valider, so a
        // half-made output is not put in place.
        velmora::FichierDeSortie cible(EnUTF8(chemin), EnUTF8(suiviOuvert));
        ecrire([&](std::string_view morceau) { cible.Ecrire(morceau); });
        cible.Valider();
        return {};
    } catch (const velmora::ErreurGenerale& e) {
        return EnQString(e.what());
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class, or running out of memory would be told as
        // an unexpected error.
        return QStringLiteral("La mémoire a manqué : le fichier %1 n'a pas été écrit.").arg(chemin);
    } catch (const std::exception& e) {
        return QStringLiteral("Erreur inattendue de Velmora (%1) : le fichier %2 n'a pas été écrit.").arg(EnQString(e.what()), chemin);
    }
}

bool AccepterCible(const DialoguesExport& dialogues, const QString& chemin) {
    // A suivi or its side files are never replaced, whatever the person confirms: refused before the question.
    try {
        // Built only for the refusals its constructor makes, then dropped without Ecrire or
        // Valider; the real writer is made later, in EcrireEnFlux.
        velmora::FichierDeSortie essai(EnUTF8(chemin), EnUTF8(dialogues.suiviOuvert));
    } catch (const velmora::ErreurGenerale& e) {
        dialogues.erreur(EnQString(e.what()));
        return false;
    }
    // The dialog asks nothing itself: one question, on the name really written.
    return !QFileInfo::exists(chemin) || dialogues.confirmerRemplacement(chemin);
}

// `filtre` is a copy because the dialog may change it to the filter the person picked. On cancel
// `genre` keeps the value it came with.
QString ChoisirExport(const DialoguesExport& dialogues, const QString& nomPropose, QString filtre, GenreExport& genre) {
    QString chemin = dialogues.choisirFichier(nomPropose, filtre);
    if (!chemin.isEmpty()) genre = GenreDuFichier(chemin, filtre);
    return chemin;
}

void DireFinExport(const DialoguesExport& dialogues, const QString& chemin, const QString& erreur) {
    if (!erreur.isEmpty())
        dialogues.erreur(erreur);
    else
        dialogues.message(QStringLiteral("Export terminé : ") + chemin);
}

void TerminerExport(const DialoguesExport& dialogues, const QString& chemin, const QByteArray& contenu) {
    if (!AccepterCible(dialogues, chemin)) return;
    DireFinExport(dialogues, chemin,
                  EcrireSortie(chemin, std::string_view(contenu.constData(), static_cast<size_t>(contenu.size())), dialogues.suiviOuvert));
}

void ExporterResultats(const DialoguesExport& dialogues, const QString& texteDuRapport, OffresAffichees offres,
                       const LectureTextes& lireTextes, GenreExport propose) {
    const QString rien = QStringLiteral("Aucune offre à exporter.");
    if (texteDuRapport.isEmpty() && offres.resultat.offres.empty()) return dialogues.message(rien);
    GenreExport genre = propose;
    const QString extension = propose == GenreExport::CSV ? QStringLiteral(".csv") : propose == GenreExport::JSON ? QStringLiteral(".json")
                                                                                                                 : QStringLiteral(".txt");
    const QString nom = QStringLiteral("Offres_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm")) + extension;
    const QString chemin = ChoisirExport(dialogues, nom, FiltreDe(propose), genre);
    if (chemin.isEmpty()) return;
    // Checked again now that the kind is known, since each kind needs its own source: with a
    // report but no offers, the first test passes, yet CSV has nothing to write.
    if (genre == GenreExport::Texte ? texteDuRapport.isEmpty() : offres.resultat.offres.empty()) return dialogues.message(rien);
    // Captures copies, not references, because it may be called after this function has returned.
    auto ecrire = [dialogues, chemin, genre, texteDuRapport](const OffresAffichees& o) {
        TerminerExport(dialogues, chemin, ContenuExport(genre, texteDuRapport, o.resultat, o.suivis ? &*o.suivis : nullptr));
    };
    if (genre != GenreExport::JSON || offres.sansTexte.empty() || !lireTextes) return ecrire(offres);
    // JSON carries the texts: those still in the suivi are read first.
    auto attente = std::make_shared<OffresAffichees>(std::move(offres));
    // The callback shares ownership of the offers, which keeps them alive until the texts come,
    // and copying it copies a pointer rather than the offers. An offer whose number is not in
    // `textes` keeps the text it had.
    lireTextes(attente->sansTexte, [attente, ecrire](std::map<std::string, std::string> textes) {
        for (velmora::Offre& offre : attente->resultat.offres)
            if (auto it = textes.find(offre.identifiant); it != textes.end()) offre.texte = std::move(it->second);
        ecrire(*attente);
    });
}
