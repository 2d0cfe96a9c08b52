// The offers' tab: the offer shown and the rows chosen, what the suivi
// holds of them, and the note under the offer's text.
#include "OngletOffres.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include "DispositionEnLignes.h"
#include <QTableView>
#include <QTimer>
#include <QScopedValueRollback>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include "ModeleOffres.h"
#include "NoteOffre.h"
#include "Textes.h"

void OngletOffres::DefinirSuivis(const std::vector<std::pair<std::string, velmora::SuiviOffre>>& suivis) {
    const std::string courant = NumeroCourant();
    bool courantChange = false;
    // DefinirSuivi stands left of the && so that it runs for each pair; the other way round, only
    // the offer shown would receive its suivi.
    for (const auto& [numero, suivi] : suivis)
        if (Offres->DefinirSuivi(numero, suivi) && numero == courant) courantChange = true;
    emit TitreChange();  // the count of new offers
    // The offer shown may have left the view (a status or "Marquer comme
    // vues" under a filter): the table then shows another one, or none, and
    // the pane has followed it already.
    if (courantChange && NumeroCourant() == courant) SuivreLaNote(LigneCourante());
}

// Only the note is renewed when the pane already shows this offer with a note that can be edited,
// so the offer's text is not set again. In the other cases, a row of -1 included,
// AfficherOffreChoisie fills the whole pane.
void OngletOffres::SuivreLaNote(int ligne) {
    const std::optional<velmora::SuiviOffre> suivi = ligne >= 0 ? Offres->SuiviDeLaLigne(ligne) : std::nullopt;
    if (!suivi || !Note->Modifiable() || Note->Numero() != NumeroDeLaLigne(ligne)) return AfficherOffreChoisie();  // the suivi now knows the offer shown
    Note->NoteDuSuivi(Note->Numero(), suivi->note);
}

// The model receives the text for each number it knows, but the pane changes only if that row is
// the current one: an answer to TexteDemande that comes after the person has moved on does not
// replace what they are reading.
void OngletOffres::DefinirTexte(const std::string& numero, const std::string& texte) {
    const int ligne = Offres->LigneDuNumero(numero);
    if (ligne < 0) return;
    Offres->DefinirTexte(ligne, texte);
    if (ligne != LigneCourante()) return;
    // Read again, the same text leaves the pane where the person scrolled it.
    const QString affiche = texte.empty() ? QStringLiteral("Le détail de cette offre n'a pas pu être extrait.") : AvecLF(texte);
    if (affiche != TexteOffre->toPlainText()) TexteOffre->setPlainText(affiche);
}

// The offer the pane shows, or the selected rows when it shows one of them:
// never a selection the person has moved away from.
std::vector<std::string> OngletOffres::NumerosChoisis() const {
    const QModelIndex courant = TableOffres->currentIndex();
    if (!courant.isValid()) return {};
    if (!TableOffres->selectionModel()->isRowSelected(courant.row(), courant.parent())) return {NumeroCourant()};
    std::vector<std::string> numeros;
    // Selected indexes count rows as the view sorts and filters them, while the numbers are looked
    // up by the model's rows: row 0 on screen may be row 7 in Offres.
    for (const QModelIndex& index : TableOffres->selectionModel()->selectedRows())
        numeros.push_back(NumeroDeLaLigne(OffresFiltrees->mapToSource(index).row()));
    return numeros;
}

OffresAffichees OngletOffres::Affichees(const velmora::ResultatRecherche* derniere) const {
    OffresAffichees affichees;
    velmora::ResultatRecherche& r = affichees.resultat;
    r.debut = std::chrono::system_clock::now();
    // A run's criteria, start and address describe the rows only when the table shows that run;
    // over a view of the suivi the start stays the present moment set above.
    if (derniere && !ToutLeSuivi())
        std::tie(r.criteres, r.debut, r.adresseRecherche, r.interrompue) =
            std::tie(derniere->criteres, derniere->debut, derniere->adresseRecherche, derniere->interrompue);
    std::vector<velmora::SuiviOffre> suivis;
    for (int rang = 0; rang < OffresFiltrees->rowCount(); ++rang) {
        const int ligne = OffresFiltrees->mapToSource(OffresFiltrees->index(rang, 0)).row();
        affichees.resultat.offres.push_back(Offres->OffreDeLaLigne(ligne));
        if (!Offres->TexteCharge(ligne)) affichees.sansTexte.push_back(NumeroDeLaLigne(ligne));
        if (const auto& suivi = Offres->SuiviDeLaLigne(ligne)) suivis.push_back(*suivi);
    }
    // A run that found 120 offers of which 80 are displayed still reports 120; without a run, or
    // in a view of the suivi, the count is the 80 rows gathered here.
    r.offresTrouvees = derniere && !ToutLeSuivi() ? derniere->offresTrouvees : r.offres.size();
    // The suivis are passed on only when each row has one, so that entry i of both lists is about
    // the same offer: 80 offers with 79 suivis leave the field as it was.
    if (suivi_ && suivis.size() == affichees.resultat.offres.size()) affichees.suivis = std::move(suivis);
    return affichees;
}

std::vector<std::string> OngletOffres::Numeros() const {
    std::vector<std::string> numeros;
    for (int ligne = 0; ligne < Offres->rowCount(); ++ligne) numeros.push_back(NumeroDeLaLigne(ligne));
    return numeros;
}

std::string OngletOffres::NumeroCourant() const {
    const int ligne = LigneCourante();
    return ligne < 0 ? std::string() : NumeroDeLaLigne(ligne);
}

void OngletOffres::Choisir(const std::string& numero) {
    // An unknown number gives a negative row, and a row hidden by the filter has no place in the
    // view; both end as an invalid index, and the current row stays.
    const QModelIndex index = OffresFiltrees->mapFromSource(Offres->index(Offres->LigneDuNumero(numero), 0));
    if (index.isValid()) TableOffres->setCurrentIndex(index);
}

// The row returned is one of Offres, not of the view, so it can go straight to the model's
// methods; -1 means no current row, which callers must test first.
int OngletOffres::LigneCourante() const {
    const QModelIndex source = OffresFiltrees->mapToSource(TableOffres->currentIndex());
    return source.isValid() ? source.row() : -1;
}

std::string OngletOffres::NumeroDeLaLigne(int ligne) const { return std::string(Offres->NumeroDeLaLigne(ligne)); }

void OngletOffres::EnregistrerNote() { Note->Enregistrer(); }

void OngletOffres::AfficherOffreChoisie() {
    if (relecture_) return;
    const int ligne = LigneCourante();
    if (ligne < 0) {
        Note->Montrer({}, std::nullopt);
        TexteOffre->clear();
        LabelDetailsOffre->clear();
        return;
    }
    const velmora::Offre& offre = Offres->OffreDeLaLigne(ligne);
    QStringList details;
    for (const std::string* champ : {&offre.entreprise, &offre.contrat, &offre.salaire, &offre.lieu})
        if (!champ->empty()) details << EnQString(*champ);
    // The same ad posted again: said in words, with how many times the table holds it.
    if (const std::string_view premiere = Offres->PremiereDeLAnnonce(ligne); !premiere.empty())
        details << QStringLiteral("Même annonce que n° %1 (%2 fois)").arg(EnQString(premiere)).arg(Offres->FoisDeLAnnonce(ligne));
    LabelDetailsOffre->setText(details.join(QStringLiteral(" · ")));
    // An offer in error shows its message and does not ask for its text, since this case is tested
    // before TexteCharge.
    if (!offre.erreur.empty())
        TexteOffre->setPlainText(QStringLiteral("%1\n\nOffre n° %2\nErreur pendant le téléchargement : %3")
                                     .arg(EtatDeLOffre(offre), EnQString(offre.identifiant), EnQString(offre.erreur)));
    else if (!Offres->TexteCharge(ligne)) {
        // The waiting text is set before the signal goes out: an answer given during the emit
        // already reaches DefinirTexte, and this line would otherwise overwrite it.
        TexteOffre->setPlainText(QStringLiteral("Lecture du suivi…"));
        emit TexteDemande(offre.identifiant);
    } else if (offre.texte.empty())
        TexteOffre->setPlainText(QStringLiteral("Le détail de cette offre n'a pas pu être extrait."));
    else
        TexteOffre->setPlainText(AvecLF(offre.texte));
    const auto& suivi = Offres->SuiviDeLaLigne(ligne);
    // No suivi gives std::nullopt, a suivi with an empty note gives an empty text, so the two
    // cases reach Montrer as different values.
    Note->Montrer(offre.identifiant, suivi ? std::optional(suivi->note) : std::nullopt);
}

void OngletOffres::MontrerLesNouvelles() {
    Montrer(Vue::ToutLeSuivi);
    CheckNouvelles->setChecked(true);
}

void OngletOffres::NoteEnAttente(const std::string& numero, const QString& raison, const std::string& note) {
    Note->DefinirEnAttente(numero, raison, note);
}

void OngletOffres::NoteEnregistree(const std::string& numero) { Note->DefinirEnAttente(numero, {}); }

void OngletOffres::NoteEnConflit(const std::string& numero, const std::string& mienne, const std::string& autre) {
    Note->MontrerConflit(numero, mienne, autre);
}
