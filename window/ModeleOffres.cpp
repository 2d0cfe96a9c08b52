#include "ModeleOffres.h"

#include <algorithm>
#include <array>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "Candidatures.h"
#include "Textes.h"


QString EtatDeLOffre(const velmora::Offre& offre) {
    if (offre.erreur.empty()) return offre.texte.empty() ? QStringLiteral("Texte non extrait") : QString();
    switch (offre.genreErreur) {
        case velmora::GenreErreur::OffreRetiree: return QStringLiteral("Offre retirée du site");
        case velmora::GenreErreur::SiteMuet: return QStringLiteral("Le site n'a pas répondu");
        case velmora::GenreErreur::PageIllisible: return QStringLiteral("Page illisible");
        default: return QStringLiteral("Échec du téléchargement");
    }
}

namespace {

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

const std::array<QString, FinDuLatin>& Latin() {
    static const std::array<QString, FinDuLatin> table = [] {
        std::array<QString, FinDuLatin> t;
        for (char16_t c = 0; c < FinDuLatin; ++c) t[c] = SansCasseNiAccentsLent(QString(QChar(c)));
        return t;
    }();
    return table;
}

}  // namespace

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
        qsizetype fin = i;
        while (fin < texte.size() && texte[fin].unicode() >= FinDuLatin) ++fin;
        resultat += SansCasseNiAccentsLent(texte.mid(i, fin - i));
        i = fin;
    }
    return resultat;
}

QString SansCasseNiAccentsDeReference(const QString& texte) { return SansCasseNiAccentsLent(texte); }

void ModeleOffres::Remplir(Ligne& l) { l.salaire = velmora::LireSalaire(l.offre.salaire); }

namespace {

// The day the offer was published, counted from the day its texts were read.
std::optional<std::chrono::year_month_day> Publication(const ModeleOffres::Ligne& l) {
    const auto lecture = l.suivi ? velmora::JourISO(l.suivi->lueLe) : std::nullopt;
    return velmora::DatePublication(l.offre, lecture.value_or(velmora::JourLocal(std::chrono::system_clock::now())));
}

}  // namespace

QString ModeleOffres::Cellule(const Ligne& l, int colonne) {
    const velmora::Offre& offre = l.offre;
    switch (colonne) {
        case Numero: return EnQString(offre.identifiant);
        case Intitule: return offre.intitule.empty() ? QStringLiteral("Offre ") + EnQString(offre.identifiant) : EnQString(offre.intitule);
        case Entreprise: return EnQString(offre.entreprise);
        case Lieu: return EnQString(offre.lieu);
        case Contrat: return EnQString(offre.contrat);
        // Figures that compare: the pay a month, the day published.
        case Salaire: return l.salaire ? EnQString(velmora::FormaterSalaire(*l.salaire)) : EnQString(offre.salaire);
        case Publiee: {
            const auto publiee = Publication(l);
            return publiee ? EnQString(velmora::EnFrancais(*publiee)) : QString();
        }
        case Etat: return l.texteCharge || !offre.erreur.empty() ? EtatDeLOffre(offre) : QString();
    }
    if (!l.suivi) return {};
    switch (colonne) {
        case Nouvelle: return l.suivi->nouvelle ? QStringLiteral("Nouvelle") : QString();
        case Statut: {
            QString statut = EnQString(velmora::LibelleDuStatut(l.suivi->statut));
            if (const auto& c = l.suivi->candidature) {
                // An application says where it stands: its follow-up while it waits, else its outcome.
                const bool attend = c->resultat == velmora::Resultat::EnAttente || c->resultat == velmora::Resultat::Relancee;
                statut += QStringLiteral(" · ") + (attend && !c->relance.empty()
                                                      ? QStringLiteral("à relancer le ") + EnQString(velmora::DateAffichee(c->relance))
                                                      : EnQString(std::string(velmora::LibelleDe(c->resultat))));
            }
            return statut;
        }
        case VueLe: return EnQString(l.suivi->vueLe);
        case DisparueLe: return EnQString(l.suivi->disparueLe);
        default: return {};
    }
}

QString ModeleOffres::Cle(const Ligne& l, int colonne) {
    if (colonne == Publiee) {
        const auto publiee = Publication(l);
        return publiee ? EnQString(velmora::EnISO(*publiee)) : QString();
    }
    // In the order of a job hunt; applications by their follow-up day.
    if (colonne == Statut && l.suivi)
        return QString::number(static_cast<int>(l.suivi->statut)) +
               (l.suivi->candidature ? EnQString(l.suivi->candidature->relance) : QString());
    return SansCasseNiAccents(Cellule(l, colonne));
}

QString ModeleOffres::Recherche(const Ligne& l) {
    QStringList tout;
    for (int c = 0; c < NombreDeColonnes; ++c) tout << Cellule(l, c);
    if (l.suivi) tout << EnQString(l.suivi->note);
    return SansCasseNiAccents(tout.join(QLatin1Char('\n')));
}

const std::vector<QString>& ModeleOffres::Cles(int colonne) const {
    std::vector<QString>& cles = colonne < NombreDeColonnes ? cles_[colonne] : recherches_;
    if (cles.size() != lignes_.size()) {
        cles.clear();
        cles.reserve(lignes_.size());
        for (const Ligne& l : lignes_) cles.push_back(colonne < NombreDeColonnes ? Cle(l, colonne) : Recherche(l));
    }
    return cles;
}

const QString& ModeleOffres::TexteRecherche(int ligne) const { return Cles(NombreDeColonnes)[static_cast<size_t>(ligne)]; }

void ModeleOffres::SuivreLaLigne(size_t ligne) {
    for (int c = 0; c <= NombreDeColonnes; ++c) {
        std::vector<QString>& cles = c < NombreDeColonnes ? cles_[c] : recherches_;
        if (cles.empty() || ligne > cles.size()) {  // not worked out yet: it will be, whole, when asked for
            cles.clear();
            continue;
        }
        const QString cle = c < NombreDeColonnes ? Cle(lignes_[ligne], c) : Recherche(lignes_[ligne]);
        if (ligne < cles.size()) cles[ligne] = cle;
        else cles.push_back(cle);  // a row added while sorted
    }
}

void ModeleOffres::OublierLesCles() {
    for (std::vector<QString>& cles : cles_) std::vector<QString>().swap(cles);
    std::vector<QString>().swap(recherches_);
}

ModeleOffres::Ligne ModeleOffres::Preparer(velmora::Offre offre, std::optional<velmora::SuiviOffre> suivi, bool texteCharge) {
    Ligne l;
    l.offre = std::move(offre);
    l.suivi = std::move(suivi);
    l.texteCharge = texteCharge;
    Remplir(l);
    return l;
}

void ModeleOffres::Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi) {
    const int ligne = static_cast<int>(lignes_.size());
    beginInsertRows({}, ligne, ligne);
    if (!offre.erreur.empty()) ++enEchec_;
    lignes_.push_back(Preparer(offre, suivi ? std::optional(*suivi) : std::nullopt));
    lignes_.back().masquee = masque_.Cache(offre);
    masquees_ += lignes_.back().masquee;
    lignesParNumero_.try_emplace(offre.identifiant, ligne);
    SuivreLaLigne(lignes_.size() - 1);
    endInsertRows();
}

void ModeleOffres::Remplacer(std::vector<Ligne> lignes) {
    beginResetModel();
    OublierLesCles();
    lignes_ = std::move(lignes);
    masquees_ = 0;
    for (Ligne& l : lignes_) masquees_ += (l.masquee = masque_.Cache(l.offre));
    lignesParNumero_.clear();
    for (size_t i = 0; i < lignes_.size(); ++i) lignesParNumero_.try_emplace(lignes_[i].offre.identifiant, static_cast<int>(i));
    enEchec_ = static_cast<int>(std::count_if(lignes_.begin(), lignes_.end(), [](const Ligne& l) { return !l.offre.erreur.empty(); }));
    endResetModel();
}

void ModeleOffres::DefinirTexte(int ligne, const std::string& texte) {
    Ligne& l = lignes_[static_cast<size_t>(ligne)];
    l.offre.texte = texte;
    l.texteCharge = true;
}

void ModeleOffres::Vider() {
    beginResetModel();
    lignes_.clear();
    lignesParNumero_.clear();
    OublierLesCles();
    enEchec_ = 0;
    masquees_ = 0;
    endResetModel();
}

bool ModeleOffres::DefinirSuivi(const std::string& numero, const velmora::SuiviOffre& suivi) {
    const int ligne = LigneDuNumero(numero);
    if (ligne < 0) return false;
    Ligne& l = lignes_[static_cast<size_t>(ligne)];
    l.suivi = suivi;
    Remplir(l);
    SuivreLaLigne(static_cast<size_t>(ligne));
    emit dataChanged(index(ligne, 0), index(ligne, NombreDeColonnes - 1));
    return true;
}

void ModeleOffres::DefinirMasque(velmora::Masque masque) {
    masque_ = std::move(masque);
    masquees_ = 0;
    for (Ligne& l : lignes_) masquees_ += (l.masquee = masque_.Cache(l.offre));
}

int ModeleOffres::Nouvelles() const {
    return static_cast<int>(std::count_if(lignes_.begin(), lignes_.end(), [](const Ligne& l) { return l.suivi && l.suivi->nouvelle; }));
}

int ModeleOffres::LigneDuNumero(const std::string& numero) const {
    const auto it = lignesParNumero_.find(numero);
    return it == lignesParNumero_.end() ? -1 : it->second;
}

int ModeleOffres::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lignes_.size());
}

int ModeleOffres::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NombreDeColonnes; }

QVariant ModeleOffres::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Ligne& l = lignes_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Cellule(l, index.column());
        case RoleTri: {
            if (index.column() == Salaire) return l.salaire ? QVariant(l.salaire->min) : QVariant();
            const QString& cle = Cles(index.column())[static_cast<size_t>(index.row())];
            if (index.column() == Publiee && cle.isEmpty()) return {};
            return cle;
        }
        case RoleRecherche:
            return TexteRecherche(index.row());
        case Qt::ToolTipRole:
            // The whole text of a cell that may be cut, the site's own words behind a figure.
            if (index.column() == Salaire) return EnQString(l.offre.salaire);
            if (index.column() == Publiee) return EnQString(l.offre.publiee.empty() ? l.offre.actualisee : l.offre.publiee);
            if (index.column() == Etat && !l.offre.erreur.empty()) return EnQString(l.offre.erreur);
            if (const QString cellule = Cellule(l, index.column()); !cellule.isEmpty()) return cellule;
            return {};
        case Qt::ForegroundRole:
            if (l.suivi && !l.suivi->disparueLe.empty()) return QBrush(QColor(Qt::gray));
            return {};
        case Qt::FontRole:
            if (l.suivi && l.suivi->nouvelle) {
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titres[NombreDeColonnes] = {"N°",         "Intitulé", "Entreprise", "Lieu",   "Contrat",
                                                         "Salaire",    "Publiée le", "État",     "Nouvelle", "Statut",
                                                         "Vue le",     "Disparue le"};
    return QString::fromUtf8(titres[section]);
}

FiltreOffres::FiltreOffres(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(ModeleOffres::RoleTri); }

void FiltreOffres::DefinirTexte(const QString& texte) {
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

void FiltreOffres::DefinirSalaireMinimum(int euros, bool sansChiffre) {
    salaireMinimum_ = euros;
    sansChiffre_ = sansChiffre;
    invalidateRowsFilter();
}

bool ModeleOffres::Avant(int ligneA, int ligneB, int colonne, Qt::SortOrder ordre) const {
    const Ligne& a = lignes_[static_cast<size_t>(ligneA)];
    const Ligne& b = lignes_[static_cast<size_t>(ligneB)];
    if (colonne == Salaire) {
        if (a.salaire.has_value() != b.salaire.has_value()) return (ordre == Qt::AscendingOrder) == a.salaire.has_value();
        return a.salaire && a.salaire->min < b.salaire->min;
    }
    const std::vector<QString>& cles = Cles(colonne);
    const QString& cleA = cles[static_cast<size_t>(ligneA)];
    const QString& cleB = cles[static_cast<size_t>(ligneB)];
    if (colonne == Publiee && cleA.isEmpty() != cleB.isEmpty()) return (ordre == Qt::AscendingOrder) == !cleA.isEmpty();
    return cleA < cleB;
}

bool FiltreOffres::lessThan(const QModelIndex& gauche, const QModelIndex& droite) const {
    // Straight from the rows' keys: a sort of 100,000 rows asks this two million times.
    if (const auto* offres = qobject_cast<const ModeleOffres*>(sourceModel()); offres && sortRole() == ModeleOffres::RoleTri)
        return offres->Avant(gauche.row(), droite.row(), gauche.column(), sortOrder());
    const QVariant a = gauche.data(sortRole());
    const QVariant b = droite.data(sortRole());
    if (a.isValid() != b.isValid()) return (sortOrder() == Qt::AscendingOrder) == a.isValid();
    return QSortFilterProxyModel::lessThan(gauche, droite);
}

bool FiltreOffres::filterAcceptsRow(int ligne, const QModelIndex& parent) const {
    const auto* offres = qobject_cast<const ModeleOffres*>(sourceModel());
    if (!offres) return sourceModel()->index(ligne, 0, parent).data(ModeleOffres::RoleRecherche).toString().contains(texte_);
    const std::optional<velmora::SuiviOffre>& suivi = offres->SuiviDeLaLigne(ligne);
    if (nouvellesSeulement_ && !(suivi && suivi->nouvelle)) return false;
    if (sansEcartees_ && suivi && suivi->statut == velmora::Statut::Ecartee) return false;
    if (offres->Masquee(ligne)) return false;
    if (salaireMinimum_ > 0) {
        const auto& salaire = offres->SalaireDeLaLigne(ligne);
        if (salaire ? salaire->max < salaireMinimum_ : !sansChiffre_) return false;
    }
    return texte_.isEmpty() || offres->TexteRecherche(ligne).contains(texte_);
}
