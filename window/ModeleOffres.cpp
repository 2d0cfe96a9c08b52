#include "ModeleOffres.h"

#include <algorithm>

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

QString SansCasseNiAccents(const QString& texte) {
    QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString resultat;
    resultat.reserve(decompose.size());
    for (QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing) resultat.append(c);
    return resultat.toCaseFolded();
}

void ModeleOffres::Remplir(Ligne& l) {
    const velmora::Offre& offre = l.offre;
    const std::string* champs[] = {&offre.identifiant, &offre.intitule, &offre.entreprise, &offre.lieu, &offre.contrat};
    for (int c = 0; c <= Contrat; ++c) l.cellules[c] = EnQString(*champs[c]);
    if (l.cellules[Intitule].isEmpty()) l.cellules[Intitule] = QStringLiteral("Offre ") + EnQString(offre.identifiant);
    // Figures that compare: the pay a month, the day published (counted from the day the texts were read).
    l.salaire = velmora::LireSalaire(offre.salaire);
    l.cellules[Salaire] = l.salaire ? EnQString(velmora::FormaterSalaire(*l.salaire)) : EnQString(offre.salaire);
    const auto lecture = l.suivi ? velmora::JourISO(l.suivi->lueLe) : std::nullopt;
    const auto publiee = velmora::DatePublication(offre, lecture.value_or(velmora::JourLocal(std::chrono::system_clock::now())));
    l.cellules[Publiee] = publiee ? EnQString(velmora::EnFrancais(*publiee)) : QString();
    l.cellules[Etat] = l.texteCharge || !offre.erreur.empty() ? EtatDeLOffre(offre) : QString();
    if (l.suivi) {
        l.cellules[Nouvelle] = l.suivi->nouvelle ? QStringLiteral("Nouvelle") : QString();
        l.cellules[Statut] = EnQString(velmora::LibelleDuStatut(l.suivi->statut));
        if (const auto& c = l.suivi->candidature) {
            // An application says where it stands: its follow-up while it waits, else its outcome.
            const bool attend = c->resultat == velmora::Resultat::EnAttente || c->resultat == velmora::Resultat::Relancee;
            l.cellules[Statut] += QStringLiteral(" · ") + (attend && !c->relance.empty()
                                                              ? QStringLiteral("à relancer le ") + EnQString(velmora::DateAffichee(c->relance))
                                                              : EnQString(std::string(velmora::LibelleDe(c->resultat))));
        }
        l.cellules[VueLe] = EnQString(l.suivi->vueLe);
        l.cellules[DisparueLe] = EnQString(l.suivi->disparueLe);
    }
    QStringList tout(std::begin(l.cellules), std::end(l.cellules));
    if (l.suivi) tout << EnQString(l.suivi->note);
    l.recherche = SansCasseNiAccents(tout.join(QLatin1Char('\n')));
    for (int c = 0; c < NombreDeColonnes; ++c) l.cles[c] = SansCasseNiAccents(l.cellules[c]);
    l.cles[Publiee] = publiee ? EnQString(velmora::EnISO(*publiee)) : QString();
    // In the order of a job hunt; applications by their follow-up day.
    if (l.suivi)
        l.cles[Statut] = QString::number(static_cast<int>(l.suivi->statut)) +
                         (l.suivi->candidature ? EnQString(l.suivi->candidature->relance) : QString());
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
    endInsertRows();
}

void ModeleOffres::Remplacer(std::vector<Ligne> lignes) {
    beginResetModel();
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
            return l.cellules[index.column()];
        case RoleTri:
            if (index.column() == Salaire) return l.salaire ? QVariant(l.salaire->min) : QVariant();
            if (index.column() == Publiee && l.cles[Publiee].isEmpty()) return {};
            return l.cles[index.column()];
        case RoleRecherche:
            return l.recherche;
        case Qt::ToolTipRole:
            // The whole text of a cell that may be cut, the site's own words behind a figure.
            if (index.column() == Salaire) return EnQString(l.offre.salaire);
            if (index.column() == Publiee) return EnQString(l.offre.publiee.empty() ? l.offre.actualisee : l.offre.publiee);
            if (index.column() == Etat && !l.offre.erreur.empty()) return EnQString(l.offre.erreur);
            return l.cellules[index.column()].isEmpty() ? QVariant() : QVariant(l.cellules[index.column()]);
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

bool FiltreOffres::lessThan(const QModelIndex& gauche, const QModelIndex& droite) const {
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
