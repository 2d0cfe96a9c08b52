#include "ModeleOffres.h"

#include <QBrush>
#include <QColor>
#include <QRegularExpression>

namespace {

QString EnQString(const std::string& texte) { return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())); }

// "Publié aujourd'hui" 0, "hier" 1, "il y a 3 jours" 3; an unknown wording sorts last.
int AgeEnJours(const QString& publiee) {
    const QString texte = SansCasseNiAccents(publiee);
    if (texte.contains(QStringLiteral("aujourd"))) return 0;
    if (texte.contains(QStringLiteral("hier"))) return 1;
    static const QRegularExpression nombre(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch m = nombre.match(texte);
    return m.hasMatch() ? m.captured(1).toInt() : 100000;
}

}  // namespace

QString SansCasseNiAccents(const QString& texte) {
    QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString resultat;
    resultat.reserve(decompose.size());
    for (QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing) resultat.append(c);
    return resultat.toCaseFolded();
}

void ModeleOffres::Ajouter(const velmora::Offre& offre) {
    const int ligne = static_cast<int>(lignes_.size());
    beginInsertRows({}, ligne, ligne);
    Ligne l{offre, {}, {}, {}, 0};
    const std::string* champs[NombreDeColonnes] = {&offre.intitule, &offre.entreprise, &offre.lieu,
                                                   &offre.contrat,  &offre.salaire,    &offre.publiee};
    for (int c = 0; c < NombreDeColonnes; ++c) l.cellules[c] = EnQString(*champs[c]);
    if (l.cellules[Intitule].isEmpty()) l.cellules[Intitule] = QStringLiteral("Offre ") + EnQString(offre.identifiant);
    QStringList tout(std::begin(l.cellules), std::end(l.cellules));
    l.recherche = SansCasseNiAccents(tout.join(QLatin1Char('\n')));
    l.ageEnJours = AgeEnJours(l.cellules[Publiee]);
    for (int c = 0; c < NombreDeColonnes; ++c) l.cles[c] = SansCasseNiAccents(l.cellules[c]);
    lignes_.push_back(std::move(l));
    endInsertRows();
}

void ModeleOffres::Vider() {
    beginResetModel();
    lignes_.clear();
    endResetModel();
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
            return l.cellules[index.column()];
        case RoleTri:
            return index.column() == Publiee ? QVariant(l.ageEnJours) : QVariant(l.cles[index.column()]);
        case RoleRecherche:
            return l.recherche;
        case Qt::ForegroundRole:
            return l.offre.erreur.empty() ? QVariant() : QVariant(QBrush(QColor(128, 128, 128)));
        case Qt::ToolTipRole:
            return l.offre.erreur.empty() ? QVariant() : QVariant(EnQString(l.offre.erreur));
        default:
            return {};
    }
}

QVariant ModeleOffres::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titres[NombreDeColonnes] = {"Intitulé", "Entreprise", "Lieu", "Contrat", "Salaire", "Publiée"};
    return QString::fromUtf8(titres[section]);
}

FiltreOffres::FiltreOffres(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(ModeleOffres::RoleTri); }

void FiltreOffres::DefinirTexte(const QString& texte) {
    const QString normalise = SansCasseNiAccents(texte.trimmed());
    if (normalise == texte_) return;
    texte_ = normalise;
    invalidateRowsFilter();
}

bool FiltreOffres::filterAcceptsRow(int ligne, const QModelIndex& parent) const {
    if (texte_.isEmpty()) return true;
    if (const auto* offres = qobject_cast<const ModeleOffres*>(sourceModel())) return offres->TexteRecherche(ligne).contains(texte_);
    return sourceModel()->index(ligne, 0, parent).data(ModeleOffres::RoleRecherche).toString().contains(texte_);
}
