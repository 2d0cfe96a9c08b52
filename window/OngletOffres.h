#pragma once

// The offers' tab: a filter field, the table, and the selected offer beside it
// (its company, contract, salary and place above its text; with a suivi, a
// note saved as it is typed).
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Export.h"
#include "ModeleOffres.h"
#include "Offres.h"
#include "Suivi.h"

class QAction;
class QCheckBox;
class QDialog;
class QComboBox;
class NoteOffre;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QTimer;

class OngletOffres : public QWidget {
    Q_OBJECT

public:
    explicit OngletOffres(QWidget* parent = nullptr);

    // What the table shows, in the order of the "Afficher" list: the last
    // run's offers, or a view of the suivi (with a suivi).
    enum class Vue { DerniereRecherche, ToutLeSuivi, Disparues, Masquees, ARelancer, MesCandidatures };
    Vue VueChoisie() const;
    void Montrer(Vue vue);
    // The new offers of the whole suivi.
    void MontrerLesNouvelles();

    // Asks for the words whose offers to hide, `propose` first; "" when cancelled (tests put their own).
    std::function<QString(const QString& propose)> DemanderMots;
    // Shows the exclusions' dialog (tests put their own, which drive it).
    std::function<void(QDialog& dialogue)> MontrerDialogue;
    ModeleOffres* Offres;
    FiltreOffres* OffresFiltrees;

    // In the order Tab visits them: the view and its filters, the table, the offer, its note.
    std::vector<QWidget*> Controles() const;

    void Vider();
    // Every row at once (a whole suivi), the offer shown staying shown when it is among them.
    void Remplacer(std::vector<ModeleOffres::Ligne> lignes);
    void Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi = nullptr);
    // Shows or hides what belongs to a suivi: its columns, toggles, note and statuses.
    void AfficherSuivi(bool oui);
    // "Offres (20)", "Offres (18, 2 en échec)", "Offres (3 sur 20)"; with a
    // suivi, the new ones after: "Offres (42, 2 nouvelles)"; then those the
    // exclusions hide: "Offres (35, 5 masquées)"; then the follow-ups due
    // today: "Offres (42, 2 à relancer)".
    QString Titre() const;
    void DefinirRelances(size_t dues);
    // The accessible name of the results: how many offers were read.
    QString Resume() const;
    // How many rows the table shows at once, at its present height.
    int LignesVisibles() const;
    // Selects the first row shown, and puts the focus there.
    void ChoisirPremiere(bool focus);
    // The numbers of the offers a status or the menu acts on: the offer shown,
    // or the selected ones when it is among them.
    std::vector<std::string> NumerosChoisis() const;
    // The rows shown, in their order (view, filter, sort), with what the suivi
    // holds of them; over the last run (`derniere`), with its criteria and date.
    OffresAffichees Affichees(const velmora::ResultatRecherche* derniere) const;
    // The numbers of every offer the table holds, shown or filtered out.
    std::vector<std::string> Numeros() const;
    // The number of the offer the pane shows; "" when none.
    std::string NumeroCourant() const;
    // Selects the offer with that number, if the table shows it.
    void Choisir(const std::string& numero);
    // Saves a note being typed now, rather than at the end of its pause.
    void EnregistrerNote();
    // A view of the suivi ("Tout le suivi", "Disparues") rather than the last run's offers.
    bool ToutLeSuivi() const;
    // The view "Mes candidatures": every application, with or without an offer of the suivi.
    bool MesCandidatures() const;
    // What that view reads from the suivi: the words searched, the gone offers only.
    velmora::FiltreSuivi FiltreDuSuivi() const;
    // What the suivi now holds of these offers. The note being typed stays as
    // typed; a note the person has not touched shows the suivi's.
    void DefinirSuivis(const std::vector<std::pair<std::string, velmora::SuiviOffre>>& suivis);
    // The text of that offer, fetched from the suivi.
    void DefinirTexte(const std::string& numero, const std::string& texte);
    // The person's exclusions: the last run's rows they hide are not shown, and counted in the title.
    void DefinirExclusions(const std::vector<velmora::Exclusion>& exclusions);
    // How many offers of the suivi's view the exclusions hid.
    void DefinirMasqueesDuSuivi(size_t masquees);
    // "Exclusions…": the list, each one removable.
    void GererExclusions();

signals:
    void TitreChange();
    // Entrée or a double-click on a row.
    void OuvertureDemandee(const std::string& numero);
    // A status chosen for the selected offers (menu or keyboard).
    void StatutDemande(const std::vector<std::string>& numeros, velmora::Statut statut);
    // "Marquer comme vues" on the selected offers.
    void VuesDemandees(const std::vector<std::string>& numeros);
    // "Masquer cet employeur", "Masquer les offres contenant…"; "Retirer" in "Exclusions…".
    void ExclusionDemandee(const velmora::Exclusion& exclusion);
    void RetraitExclusionDemande(const std::string& valeur);
    // The note of an offer as typed, over `attendue`, the note the table held when the typing started.
    void NoteModifiee(const std::string& numero, const std::string& attendue, const std::string& note);
    // The view changed between the last run and the whole suivi, or the words searched in it.
    void VueChangee();
    // The person chose another view in the list.
    void VueChoisieChangee(OngletOffres::Vue vue);
    // The selected offer's text is still in the suivi.
    void TexteDemande(const std::string& numero);
    // "Ajouter l'entretien à l'agenda…" on an application.
    void EntretienDemande(const velmora::FicheCandidature& candidature);
    // "Pièces jointes…" on an application.
    void PiecesDemandees(const velmora::FicheCandidature& candidature);

public slots:
    // What the suivi says of the notes: not written yet (raison), written, written by another program meanwhile.
    void NoteEnAttente(const std::string& numero, const QString& raison, const std::string& note);
    void NoteEnregistree(const std::string& numero);
    void NoteEnConflit(const std::string& numero, const std::string& mienne, const std::string& autre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QLabel* LabelVue;
    QComboBox* ComboVue;            // the last run's offers, or every offer of the suivi (with a suivi)
    QLabel* LabelFiltre;
    QLineEdit* EditFiltreOffres;    // filters the rows; over a whole suivi, searches its texts
    QCheckBox* CheckNouvelles;      // "Nouvelles seulement" (with a suivi)
    QCheckBox* CheckSansEcartees;   // "Masquer les écartées" (with a suivi)
    QCheckBox* CheckSansDoublons;   // "Masquer les doublons": an ad posted again shows once (with a suivi)
    QLabel* LabelSalaireMin;
    QSpinBox* SpinSalaireMin;       // "Salaire ≥ … €/mois": the offers paying at least that much a month
    QCheckBox* CheckSansSalaire;    // "inclure les offres sans salaire" (with a minimum)
    QTableView* TableOffres;
    QSplitter* Separation;          // table | offer, dragged by the user
    QLabel* LabelDetailsOffre;      // company, contract, salary, place
    QPlainTextEdit* TexteOffre;
    NoteOffre* Note;                // the selected offer's note (with a suivi)
    QMenu* MenuStatut;              // the table's context menu: the statuses, "Marquer comme vues", the exclusions
    QAction* ActionMarquerVues;
    QAction* ActionMasquerEmployeur;
    QAction* ActionEntretien;       // "Ajouter l'entretien à l'agenda…", for an application with an interview
    QAction* ActionPieces;          // "Pièces jointes…", for an application

    void AfficherOffreChoisie();
    // What the suivi now holds of the shown offer's note, against what the field holds.
    void SuivreLaNote(int ligne);
    void OuvrirMenu(const QPoint& position);
    void SelectionnerLaCourante();
    void AppliquerExclusions();
    int LigneCourante() const;
    std::string NumeroDeLaLigne(int ligne) const;

    void ConstruireMenu();
    void AjusterColonnes();
    // Narrows the widest of `colonnes` by turns until `exces` pixels are gained or they are all at their least.
    void Retrecir(const std::vector<int>& colonnes, int& exces);
    void MontrerColonnesDeCandidature();

    QTimer* ajustement_;  // the columns' widths follow the rows, once they stop arriving
    QTimer* pauseRecherche_;  // words typed over a whole suivi are searched after a pause
    bool largeursChoisies_ = false;  // the person sized the columns: they are no longer fitted to the rows
    bool ajustementEnCours_ = false;
    bool relecture_ = false;  // the rows are being replaced: the offer shown is chosen again after
    bool suivi_ = false;
    std::vector<velmora::Exclusion> exclusions_;
    size_t masqueesDuSuivi_ = 0;
    size_t aRelancer_ = 0;          // follow-ups due today in the open suivi
};
