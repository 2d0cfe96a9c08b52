#pragma once

// The offers' tab: a filter field, the table, and the selected offer beside it
// (its company, contract, salary and place above its text; with a suivi, a
// note saved as it is typed).
#include <QWidget>

#include <functional>

#include "Offres.h"

class FiltreOffres;
class ModeleOffres;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTableView;
class QTimer;

class OngletOffres : public QWidget {
    Q_OBJECT

public:
    explicit OngletOffres(QWidget* parent = nullptr);

    QLabel* LabelVue;
    QComboBox* ComboVue;            // the last run's offers, or every offer of the suivi (with a suivi)
    QLabel* LabelFiltre;
    QLineEdit* EditFiltreOffres;    // filters the rows; over a whole suivi, searches its texts
    QCheckBox* CheckNouvelles;      // "Nouvelles seulement" (with a suivi)
    QCheckBox* CheckSansEcartees;   // "Masquer les écartées" (with a suivi)
    QTableView* TableOffres;
    QSplitter* Separation;          // table | offer, dragged by the user
    QLabel* LabelDetailsOffre;      // company, contract, salary, place
    QPlainTextEdit* TexteOffre;
    QLabel* LabelNote;
    QPlainTextEdit* EditNote;       // the selected offer's note (with a suivi)
    QMenu* MenuStatut;              // the table's context menu: the statuses
    ModeleOffres* Offres;
    FiltreOffres* OffresFiltrees;

    void Vider();
    void Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi = nullptr);
    // Shows or hides what belongs to a suivi: its columns, toggles, note and statuses.
    void AfficherSuivi(bool oui);
    // "Offres (20)", "Offres (18, 2 en échec)", "Offres (3 sur 20)".
    QString Titre() const;
    // The accessible name of the results: how many offers were read.
    QString Resume() const;
    // Selects the first row shown, and puts the focus there.
    void ChoisirPremiere(bool focus);
    // The offers of the selected rows (model rows).
    std::vector<int> LignesChoisies() const;
    // Saves a note being typed now, rather than at the end of its pause.
    void EnregistrerNote();
    bool ToutLeSuivi() const;
    // Shows the selected offer again, with what the suivi now knows of it.
    void Rafraichir();
    // The text of the offer on `ligne`, fetched from the suivi.
    void DefinirTexte(int ligne, const std::string& texte);

signals:
    void TitreChange();
    // Entrée or a double-click on a row.
    void OuvertureDemandee(int ligne);
    // A status chosen for the selected rows (menu or keyboard).
    void StatutDemande(const std::vector<int>& lignes, velmora::Statut statut);
    // The note of the offer on `ligne`, as typed.
    void NoteModifiee(int ligne, const QString& note);
    // The view changed between the last run and the whole suivi, or the words searched in it.
    void VueChangee();
    // The selected offer's text is still in the suivi.
    void TexteDemande(int ligne);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void AfficherOffreChoisie();
    int LigneCourante() const;

    QTimer* pauseNote_;
    QTimer* pauseRecherche_;  // words typed over a whole suivi are searched after a pause
    int ligneDeLaNote_ = -1;  // the model row whose note EditNote shows
    bool suivi_ = false;
};
