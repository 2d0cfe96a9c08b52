#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Exclusions.h"
#include "FaitsOffre.h"
#include "LigneOffre.h"
#include "Offres.h"

// The offers of the last run (or of a whole suivi), one row each, for a
// QTableView: N°, Intitulé, Entreprise, Lieu, Contrat, Salaire (a monthly
// figure, the site's words as its tooltip), Publiée le (a date), État,
// and what the suivi knows (Nouvelle, Statut, Vue le, Disparue le) when a
// suivi is open. A failed offer says why in plain words in État, the
// technical message in its tooltip; a new offer is in bold; a gone one is
// greyed, and its "Disparue le" says so in words too.
class ModeleOffres : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Colonne {
        Numero, Intitule, Entreprise, Lieu, Contrat, Salaire, Publiee, Etat, Nouvelle, Statut, VueLe, DisparueLe,
        // An application's own (the view "Mes candidatures"): sent on, through, its outcome, its follow-up, its
        // interview, to whom (the last two shown by "À relancer" too).
        CandidatureLe, Canal, Resultat, RelanceLe, Entretien, Contact,
        // The same ad posted again: "n° 215PYFY (3 fois)" beside each repeat, "3 fois" beside the first.
        MemeAnnonce,
        NombreDeColonnes
    };
    static bool ColonneDeCandidature(int colonne) { return colonne >= CandidatureLe && colonne <= Contact; }
    // Sort key of a cell (a number for Salaire, none when the offer gives no
    // figure or date: it then sorts last), and a row's text for the filter.
    static constexpr int RoleTri = Qt::UserRole + 1;
    static constexpr int RoleRecherche = Qt::UserRole + 2;

    using Ligne = LigneOffre;
    static Ligne Preparer(const velmora::Offre& offre, const std::optional<velmora::SuiviOffre>& suivi, bool texteCharge = true) {
        return Ligne(offre, suivi, texteCharge);
    }

    using QAbstractTableModel::QAbstractTableModel;

    void Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi = nullptr);
    // Every row at once (a whole suivi): one reset rather than a signal per row.
    void Remplacer(std::vector<Ligne> lignes);
    // The offer's text, once fetched from the suivi.
    void DefinirTexte(int ligne, const std::string& texte);
    // What the suivi now knows of the offer with that number; false when the table does not show it.
    bool DefinirSuivi(const std::string& numero, const velmora::SuiviOffre& suivi);
    bool TexteCharge(int ligne) const { return lignes_[static_cast<size_t>(ligne)].texteCharge; }
    void Vider();
    // A row's offer and what the suivi knows of it, made whole from the row.
    velmora::Offre OffreDeLaLigne(int ligne) const { return lignes_[static_cast<size_t>(ligne)].Offre(); }
    // Nothing for a row that is not there (-1: no offer shown).
    std::optional<velmora::SuiviOffre> SuiviDeLaLigne(int ligne) const {
        return ligne >= 0 && ligne < rowCount() ? lignes_[static_cast<size_t>(ligne)].Suivi() : std::nullopt;
    }
    std::string_view NumeroDeLaLigne(int ligne) const { return lignes_[static_cast<size_t>(ligne)][Ligne::Champ::Identifiant]; }
    const Ligne& DonneesDeLaLigne(int ligne) const { return lignes_[static_cast<size_t>(ligne)]; }
    // The row of an offer by its number; -1 when absent.
    int LigneDuNumero(const std::string& numero) const;
    // Every cell of a row, without case or accents, for the filter.
    const QString& TexteRecherche(int ligne) const;
    int EnEchec() const { return enEchec_; }
    // The exclusions the rows are judged by (none over a view of the suivi, which judges them itself).
    void DefinirMasque(velmora::Masque masque);
    int Masquees() const { return masquees_; }
    // The rows new for the person, filtered out or not.
    int Nouvelles() const;
    // The same ad posted again: the earliest offer of its group ("" when it is the first or alone), and
    // how many offers of the table the group holds.
    std::string_view PremiereDeLAnnonce(int ligne) const;
    int FoisDeLAnnonce(int ligne) const;
    // How many rows repeat an ad another row of the table holds.
    int Doublons() const;
    // Whether row `ligneA` sorts before `ligneB` by `colonne`'s key, a row
    // without one last in either order.
    bool Avant(int ligneA, int ligneB, int colonne, Qt::SortOrder ordre) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Whether the person's exclusions hide the row.
    bool Masquer(const Ligne& l) const;
    static QString Cellule(const Ligne& l, int colonne);
    static QString Cle(const Ligne& l, int colonne);
    static QString Recherche(const Ligne& l);
    // The rows' sort keys of a column, or their filter texts: whole, or empty until asked for.
    const std::vector<QString>& Cles(int colonne) const;
    // Row `ligne` changed (or was added): the keys and texts already worked out follow.
    void SuivreLaLigne(size_t ligne);
    // Row `ligne` made again from these, still hidden or not by the exclusions.
    void Refaire(size_t ligne, const velmora::Offre& offre, const std::optional<velmora::SuiviOffre>& suivi, bool texteCharge);
    void OublierLesCles();
    // The number an ad goes by (its first offer's), and the rows of each ad, counted once for the table.
    static std::string_view AnnonceDe(const Ligne& l);
    const std::unordered_map<std::string, int>& Annonces() const;
    QString CelluleDAnnonce(int ligne) const;

    std::vector<Ligne> lignes_;
    std::vector<int> parNumero_;  // the rows in the order of their numbers, a number's rows in their order
    int enEchec_ = 0;
    velmora::Masque masque_;
    int masquees_ = 0;
    mutable std::vector<QString> cles_[NombreDeColonnes];
    mutable std::vector<QString> recherches_;
    mutable std::optional<std::unordered_map<std::string, int>> annonces_;  // worked out again after any change of a row
};

// Why an offer failed, in plain words ("Offre retirée du site", "Le site n'a
// pas répondu", "Page illisible"), "Texte non extrait" for an offer read
// without text, "" for an offer read well.
QString EtatDeLOffre(const velmora::Offre& offre);
QString EtatDeLOffre(std::string_view erreur, velmora::GenreErreur genre, bool avecTexte);

// Lower case, accents removed: what the filter compares.
QString SansCasseNiAccents(const QString& texte);
// The same worked out whole by Unicode's decomposition, for comparison.
QString SansCasseNiAccentsDeReference(const QString& texte);

// Narrows the rows to those whose cells hold the typed text, ignoring case and
// accents, and, with a suivi, to the new ones or those not set aside.
class FiltreOffres : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FiltreOffres(QObject* parent = nullptr);
    void DefinirTexte(const QString& texte);
    void DefinirNouvellesSeulement(bool oui);
    void DefinirSansEcartees(bool oui);
    // Hides an offer that repeats an earlier one's ad (the earliest stays).
    void DefinirSansDoublons(bool oui);
    // Only the offers paying at least `euros` a month (0: all), and, with
    // `sansChiffre`, those whose pay gives no figure.
    void DefinirSalaireMinimum(int euros, bool sansChiffre);
    bool Filtre() const { return !texte_.isEmpty() || nouvellesSeulement_ || sansEcartees_ || sansDoublons_ || salaireMinimum_ > 0; }
    // The rows are judged again (the exclusions changed).
    void Rafraichir() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int ligne, const QModelIndex& parent) const override;
    // A row without a key (no pay figure, no date) comes last in either order.
    bool lessThan(const QModelIndex& gauche, const QModelIndex& droite) const override;

private:
    int salaireMinimum_ = 0;
    bool sansChiffre_ = false;
    QString texte_;
    bool nouvellesSeulement_ = false;
    bool sansEcartees_ = false;
    bool sansDoublons_ = false;
};
