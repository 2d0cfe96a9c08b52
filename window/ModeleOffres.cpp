/*
 * Holds the offers as table rows, works out their cells, sort keys and filter text, and sorts and
 * filters them through a proxy. Rows arrive one by one or as a whole set; an index sorted by
 * number finds them again, and counters follow failures and hidden rows. Keys, filter texts and
 * the count of rows per ad are caches filled on first request, so a change to the rows must update
 * or drop them before the views are told. The proxy reads rows and keys straight from the model
 * instead of through QVariant.
 */
#include "ModeleOffres.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <cstring>
#include <numeric>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "Candidatures.h"
#include "Textes.h"


// An error wins over the text: a failed offer shows its reason whether or not it has text. With no
// error, "" means all went well, and only a missing text is reported.
QString EtatDeLOffre(std::string_view erreur, velmora::GenreErreur genre, bool avecTexte) {
    if (erreur.empty()) return avecTexte ? QString() : QStringLiteral("Texte non extrait");
    switch (genre) {
        case velmora::GenreErreur::OffreRetiree: return QStringLiteral("Offre retirée du site");
        case velmora::GenreErreur::SiteMuet: return QStringLiteral("Le site n'a pas répondu");
        case velmora::GenreErreur::PageIllisible: return QStringLiteral("Page illisible");
        default: return QStringLiteral("Échec du téléchargement");
    }
}

QString EtatDeLOffre(const velmora::Offre& offre) { return EtatDeLOffre(offre.erreur, offre.genreErreur, !offre.texte.empty()); }

namespace {

// Decomposition splits "É" into "E" and a combining accent; the accent is dropped as a non-spacing
// mark and folding gives "e".
QString SansCasseNiAccentsLent(const QString& texte) {
    QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString resultat;
    resultat.reserve(decompose.size());
    for (QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing) resultat.append(c);
    return resultat.toCaseFolded();
}

// Below U+0250 (Latin letters, French's whole alphabet) every character is a
// starter that decomposes and folds on its own: each is looked up, worked
// out once. Runs of other characters go through the whole computation; a cut
// before a starter changes nothing of what it gives.
constexpr char16_t FinDuLatin = 0x250;

// Built on the first call, 592 entries; a static local is initialised once even when several
// threads arrive together.
const std::array<QString, FinDuLatin>& Latin() {
    static const std::array<QString, FinDuLatin> table = [] {
        std::array<QString, FinDuLatin> t;
        for (char16_t c = 0; c < FinDuLatin; ++c) t[c] = SansCasseNiAccentsLent(QString(QChar(c)));
        return t;
    }();
    return table;
}

}  // namespace

// "É" comes straight from the table as "e". In "e" followed by U+0301, the "e" comes from the
// table and the accent starts a run of its own that yields nothing: both spellings give the same
// text.
QString SansCasseNiAccents(const QString& texte) {
    const std::array<QString, FinDuLatin>& latin = Latin();
    QString resultat;
    resultat.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size();) {
        if (const char16_t c = texte[i].unicode(); c < FinDuLatin) {
            resultat += latin[c];
            ++i;
            continue;
        }
        // The run is taken whole, so surrogate pairs are not split and marks stay with the
        // characters before them in the run.
        qsizetype fin = i;
        while (fin < texte.size() && texte[fin].unicode() >= FinDuLatin) ++fin;
        resultat += SansCasseNiAccentsLent(texte.mid(i, fin - i));
        i = fin;
    }
    return resultat;
}

// The whole text without table or runs: what SansCasseNiAccents must equal for any input.
QString SansCasseNiAccentsDeReference(const QString& texte) { return SansCasseNiAccentsLent(texte); }

namespace {

using Champ = ModeleOffres::Ligne::Champ;

// The day the offer was published, counted from the day its texts were read.
std::optional<std::chrono::year_month_day> Publication(const ModeleOffres::Ligne& l) {
    // Without a readable reading day, or for an offer outside the suivi, today stands in for it.
    const auto lecture = l.suivie ? velmora::JourISO(l[Champ::LueLe]) : std::nullopt;
    return velmora::DatePublication(l[Champ::Publiee], l[Champ::Actualisee],
                                    lecture.value_or(velmora::JourLocal(std::chrono::system_clock::now())));
}

}  // namespace

// Three stages: columns the offer alone fills, then those needing the suivi, then those needing an
// application; a row lacking what a stage needs gives "". MemeAnnonce also ends as "", because it
// depends on the other rows: data() asks CelluleDAnnonce for it.
QString ModeleOffres::Cellule(const Ligne& l, int colonne) {
    switch (colonne) {
        case Numero: return EnQString(l[Champ::Identifiant]);
        case Intitule:
            return l[Champ::Intitule].empty() ? QStringLiteral("Offre ") + EnQString(l[Champ::Identifiant]) : EnQString(l[Champ::Intitule]);
        case Entreprise: return EnQString(l[Champ::Entreprise]);
        case Lieu: return EnQString(l[Champ::Lieu]);
        case Contrat: return EnQString(l[Champ::Contrat]);
        // Figures that compare: the pay a month, the day published.
        case Salaire: return l.salaire ? EnQString(velmora::FormaterSalaire(*l.salaire)) : EnQString(l[Champ::Salaire]);
        case Publiee: {
            const auto publiee = Publication(l);
            return publiee ? EnQString(velmora::EnFrancais(*publiee)) : QString();
        }
        case Etat:
            // While the text is still in the suivi its absence proves nothing, so the cell stays
            // empty instead of saying "Texte non extrait"; an error is known already and is shown.
            return l.texteCharge || !l[Champ::Erreur].empty() ? EtatDeLOffre(l[Champ::Erreur], l.genreErreur, !l[Champ::Texte].empty())
                                                              : QString();
    }
    if (!l.suivie) return {};
    switch (colonne) {
        case Nouvelle: return l.nouvelle ? QStringLiteral("Nouvelle") : QString();
        case Statut: {
            QString statut = EnQString(velmora::LibelleDuStatut(l.statut));
            // A waiting application with no follow-up day falls back to the label of its outcome.
            if (const auto& c = l.candidature) {
                // An application says where it stands: its follow-up while it waits, else its outcome.
                const bool attend = c->resultat == velmora::Resultat::EnAttente || c->resultat == velmora::Resultat::Relancee;
                statut += QStringLiteral(" · ") + (attend && !c->relance.empty()
                                                      ? QStringLiteral("à relancer le ") + EnQString(velmora::DateAffichee(c->relance))
                                                      : EnQString(std::string(velmora::LibelleDe(c->resultat))));
            }
            return statut;
        }
        case VueLe: return EnQString(velmora::DateAffichee(l[Champ::VueLe]));
        case DisparueLe: return EnQString(velmora::DateAffichee(l[Champ::DisparueLe]));
        default: break;
    }
    const velmora::FicheCandidature* c = l.candidature.get();
    if (!c) return {};
    switch (colonne) {
        case CandidatureLe: return EnQString(velmora::DateAffichee(c->date));
        case Canal: return c->canal ? EnQString(std::string(velmora::LibelleDe(*c->canal))) : QString();
        case Resultat: {
            QString resultat = EnQString(std::string(velmora::LibelleDe(c->resultat)));
            // A follow-up is dated by relanceeLe, other outcomes by resultatLe. Waiting has no
            // date to give, and an interview has its own column for its moment.
            const std::string& jour = c->resultat == velmora::Resultat::Relancee ? c->relanceeLe : c->resultatLe;
            if (c->resultat != velmora::Resultat::EnAttente && c->resultat != velmora::Resultat::Entretien && !jour.empty())
                resultat += QStringLiteral(" le ") + EnQString(velmora::DateAffichee(jour));
            return resultat;
        }
        case RelanceLe: return EnQString(velmora::DateAffichee(c->relance));
        case Entretien: return c->entretien.empty() ? QString() : EnQString(velmora::MomentAffiche(c->entretien));
        case Contact: return EnQString(c->contact);
        default: return {};
    }
}

// Keys are compared as text, so days stay in ISO form: "2026-02-10" comes before "2026-12-02",
// which the displayed form would not ensure. For a status, its rank comes first and the follow-up
// day decides between equal ranks. Columns with no case of their own use their cell without case
// or accents.
QString ModeleOffres::Cle(const Ligne& l, int colonne) {
    if (colonne == Publiee) {
        const auto publiee = Publication(l);
        return publiee ? EnQString(velmora::EnISO(*publiee)) : QString();
    }
    // Days as they sort: "2026-12-02".
    if (l.suivie && (colonne == VueLe || colonne == DisparueLe)) return EnQString(l[colonne == VueLe ? Champ::VueLe : Champ::DisparueLe]);
    // An application without that day gives an empty key, which sorts before the dated ones in
    // ascending order.
    if (l.candidature && (colonne == CandidatureLe || colonne == RelanceLe || colonne == Entretien)) {
        const std::string& jour = colonne == CandidatureLe ? l.candidature->date : colonne == RelanceLe ? l.candidature->relance : l.candidature->entretien;
        return EnQString(jour);
    }
    // In the order of a job hunt; applications by their follow-up day.
    if (colonne == Statut && l.suivie)
        return QString::number(static_cast<int>(l.statut)) + (l.candidature ? EnQString(l.candidature->relance) : QString());
    return SansCasseNiAccents(Cellule(l, colonne));
}

// Cells are joined by line breaks so that a search cannot match the end of one cell with the start
// of the next. The note has no column, but is searched too.
QString ModeleOffres::Recherche(const Ligne& l) {
    QStringList tout;
    for (int c = 0; c < NombreDeColonnes; ++c) tout << Cellule(l, c);
    if (l.suivie) tout << EnQString(l[Champ::Note]);
    return SansCasseNiAccents(tout.join(QLatin1Char('\n')));
}

// `colonne` may equal NombreDeColonnes, which stands for the filter texts. A cache whose size
// differs from the number of rows is rebuilt whole, so clearing one is enough to invalidate it.
// The reference holds until the next change to the rows.
const std::vector<QString>& ModeleOffres::Cles(int colonne) const {
    std::vector<QString>& cles = colonne < NombreDeColonnes ? cles_[colonne] : recherches_;
    if (cles.size() != lignes_.size()) {
        cles.clear();
        cles.reserve(lignes_.size());
        for (size_t i = 0; i < lignes_.size(); ++i) {
            // With offer 12 posted again as 15, row 12 gets "12 0" and row 15 "12 1"; an offer
            // posted once gets "", which Avant puts last.
            const Ligne& l = lignes_[i];
            // An ad's rows together, its first offer first; the offers posted once after them.
            if (colonne == MemeAnnonce)
                cles.push_back(FoisDeLAnnonce(static_cast<int>(i)) > 1
                                   ? EnQString(AnnonceDe(l)) + (PremiereDeLAnnonce(static_cast<int>(i)).empty() ? QStringLiteral(" 0") : QStringLiteral(" 1"))
                                   : QString());
            else
                cles.push_back(colonne < NombreDeColonnes ? Cle(l, colonne) : Recherche(l));
        }
    }
    return cles;
}

const QString& ModeleOffres::TexteRecherche(int ligne) const { return Cles(NombreDeColonnes)[static_cast<size_t>(ligne)]; }

// Brings the caches up to date after one row was added or changed, without recomputing the others.
// The row must already be in lignes_. A rank equal to the cache's size is a new row and is
// appended.
void ModeleOffres::SuivreLaLigne(size_t ligne) {
    annonces_.reset();
    for (int c = 0; c <= NombreDeColonnes; ++c) {
        std::vector<QString>& cles = c < NombreDeColonnes ? cles_[c] : recherches_;
        // Not worked out yet: it will be, whole, when asked for. An ad's key hangs on the other rows too.
        if (cles.empty() || ligne > cles.size() || c == MemeAnnonce) {
            // An empty cache differs in size from the rows, so Cles rebuilds it on the next
            // request.
            cles.clear();
            continue;
        }
        const QString cle = c < NombreDeColonnes ? Cle(lignes_[ligne], c) : Recherche(lignes_[ligne]);
        if (ligne < cles.size()) cles[ligne] = cle;
        else cles.push_back(cle);  // a row added while sorted
    }
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void ModeleOffres::OublierLesCles() {
    annonces_.reset();
    for (std::vector<QString>& cles : cles_) std::vector<QString>().swap(cles);
    std::vector<QString>().swap(recherches_);
}

// Rows are only added at the end, so the row numbers held in parNumero_ stay right.
void ModeleOffres::Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi) {
    const int ligne = static_cast<int>(lignes_.size());
    beginInsertRows({}, ligne, ligne);
    if (!offre.erreur.empty()) ++enEchec_;
    lignes_.push_back(Ligne(offre, suivi ? std::optional(*suivi) : std::nullopt, true));
    lignes_.back().masquee = masque_.Cache(offre);
    masquees_ += lignes_.back().masquee;
    // After the rows of the same number: the first row of a number is the one found.
    const auto place = std::upper_bound(parNumero_.begin(), parNumero_.end(), std::string_view(offre.identifiant),
                                        [this](std::string_view numero, int l) { return numero < NumeroDeLaLigne(l); });
    // The comparison reads numbers through lignes_, and parNumero_ must stay sorted for
    // LigneDuNumero's binary search.
    parNumero_.insert(place, ligne);
    // Before endInsertRows: a proxy told of the row may ask for its keys at once, and a cache one
    // short would be rebuilt whole for each row added.
    SuivreLaLigne(lignes_.size() - 1);
    endInsertRows();
}

// Takes the whole set under one model reset, so views drop their old indexes. Caches, hidden
// flags, index and counters are all worked out anew; the flags the rows arrive with are
// overwritten.
void ModeleOffres::Remplacer(std::vector<Ligne> lignes) {
    beginResetModel();
    OublierLesCles();
    lignes_ = std::move(lignes);
    masquees_ = 0;
    for (Ligne& l : lignes_) masquees_ += (l.masquee = Masquer(l));
    parNumero_.resize(lignes_.size());
    std::iota(parNumero_.begin(), parNumero_.end(), 0);
    // Stable, so rows of the same number keep their order, as in Ajouter: numbers B, A, B give the
    // index 1, 0, 2, and B is found at row 0.
    std::stable_sort(parNumero_.begin(), parNumero_.end(), [this](int a, int b) { return NumeroDeLaLigne(a) < NumeroDeLaLigne(b); });
    enEchec_ = static_cast<int>(std::count_if(lignes_.begin(), lignes_.end(), [](const Ligne& l) { return !l[Champ::Erreur].empty(); }));
    endResetModel();
}

void ModeleOffres::DefinirTexte(int ligne, const std::string& texte) {
    const Ligne& l = lignes_[static_cast<size_t>(ligne)];
    // A copy, because Refaire replaces the row that `l` refers to.
    velmora::Offre offre = l.Offre();
    offre.texte = texte;
    Refaire(static_cast<size_t>(ligne), offre, l.Suivi(), true);
}

// A row's texts share one block, so changing a field means making the row again. The number and
// the error must stay the same: parNumero_ and enEchec_ are not touched here. The hidden flag is
// carried over, since the new row does not know the mask. Column keys are left to the caller.
void ModeleOffres::Refaire(size_t ligne, const velmora::Offre& offre, const std::optional<velmora::SuiviOffre>& suivi, bool texteCharge) {
    annonces_.reset();
    const bool masquee = lignes_[ligne].masquee;
    lignes_[ligne] = Ligne(offre, suivi, texteCharge);
    lignes_[ligne].masquee = masquee;
}

// The mask is kept and applies to the rows that come next.
void ModeleOffres::Vider() {
    beginResetModel();
    lignes_.clear();
    parNumero_.clear();
    OublierLesCles();
    enEchec_ = 0;
    masquees_ = 0;
    endResetModel();
}

// False when no row has that number; with several, only the first is changed.
bool ModeleOffres::DefinirSuivi(const std::string& numero, const velmora::SuiviOffre& suivi) {
    const int ligne = LigneDuNumero(numero);
    if (ligne < 0) return false;
    const Ligne& l = lignes_[static_cast<size_t>(ligne)];
    Refaire(static_cast<size_t>(ligne), l.Offre(), suivi, l.texteCharge);
    // Keys first: a sorting proxy reads them as soon as dataChanged reaches it.
    SuivreLaLigne(static_cast<size_t>(ligne));
    emit dataChanged(index(ligne, 0), index(ligne, NombreDeColonnes - 1));
    return true;
}

// The mask is stored as well as applied, so that rows added or replaced later are tested against
// it.
void ModeleOffres::DefinirMasque(velmora::Masque masque) {
    masque_ = std::move(masque);
    masquees_ = 0;
    for (Ligne& l : lignes_) masquees_ += (l.masquee = Masquer(l));
}

// Offre() builds a whole offer from the row; an empty mask skips that cost for every row.
bool ModeleOffres::Masquer(const Ligne& l) const { return !masque_.Vide() && masque_.Cache(l.Offre()); }

int ModeleOffres::Nouvelles() const {
    return static_cast<int>(std::count_if(lignes_.begin(), lignes_.end(), [](const Ligne& l) { return l.suivie && l.nouvelle; }));
}

// "" for the ad's first offer and for an offer with no known double, so a non-empty answer means
// the row is a repost.
std::string_view ModeleOffres::PremiereDeLAnnonce(int ligne) const {
    const Ligne& l = lignes_[static_cast<size_t>(ligne)];
    const std::string_view premiere = l[Ligne::Champ::DoublonDe];
    return premiere == l[Ligne::Champ::Identifiant] ? std::string_view() : premiere;
}

// What groups the rows of an ad: the number of its first offer, or the offer's own when DoublonDe
// is empty.
std::string_view ModeleOffres::AnnonceDe(const Ligne& l) {
    return l[Ligne::Champ::DoublonDe].empty() ? l[Ligne::Champ::Identifiant] : l[Ligne::Champ::DoublonDe];
}

const std::unordered_map<std::string, int>& ModeleOffres::Annonces() const {
    // Offer 12 with 15 and 18 as its doubles gives one entry, 12 with 3. The first offer need not
    // be among the rows to be the key.
    if (!annonces_) {
        annonces_.emplace();
        for (const Ligne& l : lignes_) ++(*annonces_)[std::string(AnnonceDe(l))];
    }
    return *annonces_;
}

int ModeleOffres::FoisDeLAnnonce(int ligne) const {
    const auto trouvee = Annonces().find(std::string(AnnonceDe(lignes_[static_cast<size_t>(ligne)])));
    return trouvee == Annonces().end() ? 1 : trouvee->second;
}

// Rows beyond the first of each ad: ads seen 3, 1 and 2 times give 2 + 0 + 1 = 3.
int ModeleOffres::Doublons() const {
    int doublons = 0;
    for (const auto& [annonce, fois] : Annonces()) doublons += fois - 1;
    return doublons;
}

// With 12 posted again as 15, row 12 shows "2 fois" and row 15 "n° 12 (2 fois)"; a single offer
// shows nothing.
QString ModeleOffres::CelluleDAnnonce(int ligne) const {
    const int fois = FoisDeLAnnonce(ligne);
    if (fois < 2) return {};
    const std::string_view premiere = PremiereDeLAnnonce(ligne);
    return premiere.empty() ? QStringLiteral("%1 fois").arg(fois) : QStringLiteral("n° %1 (%2 fois)").arg(EnQString(premiere)).arg(fois);
}

// lower_bound stops at the first entry not below the number, which may belong to another one:
// hence the equality test before giving the row, or -1.
int ModeleOffres::LigneDuNumero(const std::string& numero) const {
    const auto it = std::lower_bound(parNumero_.begin(), parNumero_.end(), std::string_view(numero),
                                     [this](int l, std::string_view cherche) { return NumeroDeLaLigne(l) < cherche; });
    return it != parNumero_.end() && NumeroDeLaLigne(*it) == numero ? *it : -1;
}

// A flat table: rows have no children, so a valid parent has neither rows nor columns.
int ModeleOffres::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lignes_.size());
}

int ModeleOffres::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NombreDeColonnes; }

QVariant ModeleOffres::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Ligne& l = lignes_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == MemeAnnonce ? CelluleDAnnonce(index.row()) : Cellule(l, index.column());
        case RoleTri: {
            // A number, so that pay compares by its lower bound and not as text; an invalid value
            // marks a row with nothing to compare, as for the two columns below.
            if (index.column() == Salaire) return l.salaire ? QVariant(l.salaire->min) : QVariant();
            const QString& cle = Cles(index.column())[static_cast<size_t>(index.row())];
            if ((index.column() == Publiee || index.column() == MemeAnnonce) && cle.isEmpty()) return {};
            return cle;
        }
        case RoleRecherche:
            return TexteRecherche(index.row());
        case Qt::ToolTipRole:
            // The whole text of a cell that may be cut, the site's own words behind a figure.
            if (index.column() == Salaire) return EnQString(l[Champ::Salaire]);
            if (index.column() == Publiee) return EnQString(l[Champ::Publiee].empty() ? l[Champ::Actualisee] : l[Champ::Publiee]);
            if (index.column() == Etat && !l[Champ::Erreur].empty()) return EnQString(l[Champ::Erreur]);
            if (index.column() == MemeAnnonce) return CelluleDAnnonce(index.row());
            if (const QString cellule = Cellule(l, index.column()); !cellule.isEmpty()) return cellule;
            return {};
        case Qt::ForegroundRole:
            if (l.suivie && !l[Champ::DisparueLe].empty()) return QBrush(QColor(Qt::gray));
            return {};
        case Qt::FontRole:
            if (l.suivie && l.nouvelle) {
                QFont gras;
                gras.setBold(true);
                return gras;
            }
            return {};
        default:
            return {};
    }
}

QVariant ModeleOffres::headerData(int section, Qt::Orientation orientation, int role) const {
    // A header cut by a narrow column says itself whole in its tooltip.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // Read by column number: the titles must stay in the order of the columns, one for each.
    static const char* const titres[NombreDeColonnes] = {"N°",         "Intitulé", "Entreprise", "Lieu",   "Contrat",
                                                         "Salaire",    "Publiée le", "État",     "Nouvelle", "Statut",
                                                         "Vue le",     "Disparue le", "Candidature le", "Canal", "Résultat",
                                                         "À relancer le", "Entretien", "Contact", "Même annonce"};
    return QString::fromUtf8(titres[section]);
}

// lessThan takes its direct path only under this role.
FiltreOffres::FiltreOffres(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(ModeleOffres::RoleTri); }

void FiltreOffres::DefinirTexte(const QString& texte) {
    // Normalised as the rows' filter texts are, so "Développeur" and "developpeur" find the same
    // rows.
    const QString normalise = SansCasseNiAccents(texte.trimmed());
    if (normalise == texte_) return;
    texte_ = normalise;
    invalidateRowsFilter();
}

void FiltreOffres::DefinirNouvellesSeulement(bool oui) {
    nouvellesSeulement_ = oui;
    invalidateRowsFilter();
}

void FiltreOffres::DefinirSansEcartees(bool oui) {
    sansEcartees_ = oui;
    invalidateRowsFilter();
}

void FiltreOffres::DefinirSansDoublons(bool oui) {
    sansDoublons_ = oui;
    invalidateRowsFilter();
}

// 0 or less turns the pay filter off; `sansChiffre` then has no effect.
void FiltreOffres::DefinirSalaireMinimum(int euros, bool sansChiffre) {
    salaireMinimum_ = euros;
    sansChiffre_ = sansChiffre;
    invalidateRowsFilter();
}

// Rows without a value go last in both directions. For a descending sort the proxy swaps the two
// rows it compares, so the answer is turned over with the order to keep them at the end.
bool ModeleOffres::Avant(int ligneA, int ligneB, int colonne, Qt::SortOrder ordre) const {
    const Ligne& a = lignes_[static_cast<size_t>(ligneA)];
    const Ligne& b = lignes_[static_cast<size_t>(ligneB)];
    if (colonne == Salaire) {
        if (a.salaire.has_value() != b.salaire.has_value()) return (ordre == Qt::AscendingOrder) == a.salaire.has_value();
        // Two rows without pay are equal: false both ways, as a sort requires.
        return a.salaire && a.salaire->min < b.salaire->min;
    }
    const std::vector<QString>& cles = Cles(colonne);
    const QString& cleA = cles[static_cast<size_t>(ligneA)];
    const QString& cleB = cles[static_cast<size_t>(ligneB)];
    if ((colonne == Publiee || colonne == MemeAnnonce) && cleA.isEmpty() != cleB.isEmpty()) return (ordre == Qt::AscendingOrder) == !cleA.isEmpty();
    return cleA < cleB;
}

bool FiltreOffres::lessThan(const QModelIndex& gauche, const QModelIndex& droite) const {
    // Straight from the rows' keys: a sort of 100,000 rows asks this two million times.
    if (const auto* offres = qobject_cast<const ModeleOffres*>(sourceModel()); offres && sortRole() == ModeleOffres::RoleTri)
        return offres->Avant(gauche.row(), droite.row(), gauche.column(), sortOrder());
    // Another source or sort role goes through the model's data, with the same rule for missing
    // values.
    const QVariant a = gauche.data(sortRole());
    const QVariant b = droite.data(sortRole());
    if (a.isValid() != b.isValid()) return (sortOrder() == Qt::AscendingOrder) == a.isValid();
    return QSortFilterProxyModel::lessThan(gauche, droite);
}

// The tests on the row's own fields come first; the text comes last, because its first use works
// out the filter text of every row.
bool FiltreOffres::filterAcceptsRow(int ligne, const QModelIndex& parent) const {
    const auto* offres = qobject_cast<const ModeleOffres*>(sourceModel());
    if (!offres) return sourceModel()->index(ligne, 0, parent).data(ModeleOffres::RoleRecherche).toString().contains(texte_);
    const ModeleOffres::Ligne& l = offres->DonneesDeLaLigne(ligne);
    if (nouvellesSeulement_ && !(l.suivie && l.nouvelle)) return false;
    if (sansEcartees_ && l.suivie && l.statut == velmora::Statut::Ecartee) return false;
    if (sansDoublons_ && !offres->PremiereDeLAnnonce(ligne).empty()) return false;
    if (l.masquee) return false;
    if (salaireMinimum_ > 0) {
        // The upper bound decides: with a minimum of 2000, pay from 1800 to 2200 is kept and pay
        // from 1500 to 1900 is not. Offers with no figure pass only when sansChiffre_ is set.
        const auto& salaire = l.salaire;
        if (salaire ? salaire->max < salaireMinimum_ : !sansChiffre_) return false;
    }
    return texte_.isEmpty() || offres->TexteRecherche(ligne).contains(texte_);
}
