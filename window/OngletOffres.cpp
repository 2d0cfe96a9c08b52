/*
 * Builds the offers' tab and carries each action in it to the table, the pane beside it or a
 * signal. Rows go into the source model Offres, pass through the proxy OffresFiltrees and reach
 * the table, so a row number of the table must be mapped back before it is used on Offres. A
 * change of current row fills the pane, and typed words go either to the proxy or, over a view of
 * the suivi, out through VueChangee for others to search. TitreChange is the common signal that
 * some count may have moved; the tab listens to it too, to refresh the table's accessible name and
 * its optional columns. Opening an offer or setting a status is only asked for by signal, never
 * done here.
 */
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

namespace {

// The splitter's state and the column widths are stored under these keys, so a renamed key means
// the layout a person saved is no longer found.
const QString CleSeparation = QStringLiteral("offres/separation");
const QString CleColonnes = QStringLiteral("offres/colonnes");

// Qt takes the first of these families that is installed. The size is in pixels, not points.
QFont PoliceFixe() {
    QFont police;
    police.setFamilies({"Consolas", "Liberation Mono", "DejaVu Sans Mono"});
    police.setPixelSize(12);
    return police;
}

// The keys that set a status on the selected rows: 1 to 5, in the order of a job hunt.
std::optional<velmora::Statut> StatutDeLaTouche(int touche) {
    const auto statuts = velmora::TousLesStatuts();
    // The upper bound follows the number of statuses, so the index below stays in range: Qt::Key_3
    // minus Qt::Key_1 is 2, the third status. A key outside the range gives no status.
    if (touche >= Qt::Key_1 && touche < Qt::Key_1 + static_cast<int>(statuts.size()))
        return statuts[static_cast<size_t>(touche - Qt::Key_1)];
    return std::nullopt;
}

}  // namespace

// The order of construction matters: the table needs its model before its selection model can be
// connected, the saved widths are put back before resizes are listened to, and AfficherSuivi comes
// last because it touches nearly every widget made here.
OngletOffres::OngletOffres(QWidget* parent) : QWidget(parent) {
    Offres = new ModeleOffres(this);
    OffresFiltrees = new FiltreOffres(this);
    OffresFiltrees->setSourceModel(Offres);

    ComboVue = new QComboBox(this);
    // These entries must stay in the order of the enum Vue: VueChoisie and Montrer convert between
    // the list's index and the enum by a plain cast.
    ComboVue->addItems({QStringLiteral("Dernière recherche"), QStringLiteral("Tout le suivi"), QStringLiteral("Disparues"),
                        QStringLiteral("Masquées"), QStringLiteral("À relancer"), QStringLiteral("Mes candidatures")});
    LabelVue = new QLabel(QStringLiteral("Aff&icher :"), this);
    LabelVue->setBuddy(ComboVue);
    EditFiltreOffres = new QLineEdit(this);
    EditFiltreOffres->setPlaceholderText(QStringLiteral("intitulé, entreprise, lieu, contrat…"));
    EditFiltreOffres->setClearButtonEnabled(true);
    LabelFiltre = new QLabel(QStringLiteral("Fil&trer les offres :"), this);
    LabelFiltre->setBuddy(EditFiltreOffres);
    CheckNouvelles = new QCheckBox(QStringLiteral("Nou&velles seulement"), this);
    CheckSansEcartees = new QCheckBox(QStringLiteral("Masquer les écartées"), this);
    CheckSansDoublons = new QCheckBox(QStringLiteral("Masquer les doublons"), this);
    CheckSansDoublons->setToolTip(QStringLiteral("Une annonce publiée plusieurs fois n'apparaît qu'une fois : la première."));
    SpinSalaireMin = new QSpinBox(this);
    SpinSalaireMin->setRange(0, 20000);
    SpinSalaireMin->setSingleStep(100);
    SpinSalaireMin->setSuffix(QStringLiteral(" €/mois"));
    // At its minimum, 0, the box shows this word instead of a number, which reads as no minimum.
    SpinSalaireMin->setSpecialValueText(QStringLiteral("tous"));
    SpinSalaireMin->setAccessibleDescription(QStringLiteral("Salaire brut par mois au moins, sur 12 mois"));
    LabelSalaireMin = new QLabel(QStringLiteral("Sa&laire ≥"), this);
    LabelSalaireMin->setBuddy(SpinSalaireMin);
    CheckSansSalaire = new QCheckBox(QStringLiteral("inclure les offres sans salaire"), this);
    // The box starts at 0, where this choice has no meaning; the salary lambda below enables it
    // once a minimum is set.
    CheckSansSalaire->setEnabled(false);

    TableOffres = new QTableView(this);
    TableOffres->setAccessibleName(QStringLiteral("Offres"));
    TableOffres->setModel(OffresFiltrees);
    TableOffres->setSortingEnabled(true);
    // This has to come after setSortingEnabled(true), which itself sorts at once by the header's
    // current column.
    TableOffres->sortByColumn(-1, Qt::AscendingOrder);  // report order until a header is clicked
    TableOffres->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableOffres->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableOffres->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableOffres->setTabKeyNavigation(false);  // Tab leaves the table, the arrows move in it
    TableOffres->setWordWrap(false);
    TableOffres->setContextMenuPolicy(Qt::CustomContextMenu);
    TableOffres->verticalHeader()->setVisible(false);
    // One height for all rows, taken from the font. LignesVisibles divides by this same default
    // size.
    TableOffres->verticalHeader()->setDefaultSectionSize(TableOffres->fontMetrics().height() + 6);
    QHeaderView* entetes = TableOffres->horizontalHeader();
    entetes->setStretchLastSection(false);
    entetes->setMinimumSectionSize(50);  // what fitting the columns to the rows goes down to
    // Narrow enough that the title keeps most of the width of a 1366-pixel screen.
    for (auto [colonne, largeur] : {std::pair{ModeleOffres::Numero, 62}, {ModeleOffres::Entreprise, 120}, {ModeleOffres::Lieu, 100},
                                    {ModeleOffres::Contrat, 55}, {ModeleOffres::Salaire, 110}, {ModeleOffres::Publiee, 80},
                                    {ModeleOffres::Etat, 100}, {ModeleOffres::Nouvelle, 65}, {ModeleOffres::Statut, 80},
                                    {ModeleOffres::VueLe, 75}, {ModeleOffres::DisparueLe, 85}})
        TableOffres->setColumnWidth(colonne, largeur);
    entetes->setResizeContentsPrecision(200);  // widths from the first rows' texts, not from every row
    // Starting a running single-shot timer begins its wait again, so a burst of rows or of resizes
    // leads to one fitting, 250 ms after the last of them.
    ajustement_ = new QTimer(this);
    ajustement_->setSingleShot(true);
    ajustement_->setInterval(250);
    connect(ajustement_, &QTimer::timeout, this, &OngletOffres::AjusterColonnes);
    // The title takes the width left: it is what one reads first.
    entetes->setSectionResizeMode(ModeleOffres::Intitule, QHeaderView::Stretch);

    LabelDetailsOffre = new QLabel(this);
    LabelDetailsOffre->setWordWrap(true);
    // The offer's details are shown literally; by default a QLabel guesses the format and could
    // render tags found in them as rich text.
    LabelDetailsOffre->setTextFormat(Qt::PlainText);
    LabelDetailsOffre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TexteOffre = new QPlainTextEdit(this);
    TexteOffre->setReadOnly(true);
    // Without this, Tab could be kept by the text field instead of moving the focus on to the
    // note.
    TexteOffre->setTabChangesFocus(true);
    TexteOffre->setFont(PoliceFixe());
    TexteOffre->setAccessibleName(QStringLiteral("Texte de l'offre"));
    Note = new NoteOffre(this);
    connect(Note, &NoteOffre::NoteModifiee, this, &OngletOffres::NoteModifiee);

    auto* offre = new QWidget(this);
    auto* pile = new QVBoxLayout(offre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(4);
    pile->addWidget(LabelDetailsOffre);
    pile->addWidget(TexteOffre, 1);
    pile->addWidget(Note);
    Separation = new QSplitter(Qt::Horizontal, this);
    Separation->addWidget(TableOffres);
    Separation->addWidget(offre);
    Separation->setStretchFactor(0, 7);
    Separation->setStretchFactor(1, 3);
    Separation->setChildrenCollapsible(false);
    // Where the person left the pane and the columns, from one start to the next.
    Separation->restoreState(QSettings().value(CleSeparation).toByteArray());
    connect(Separation, &QSplitter::splitterMoved, this, [this] { QSettings().setValue(CleSeparation, Separation->saveState()); });
    // On a first start there is no value, the list is empty, and the default widths set above
    // remain.
    const QVariantList largeurs = QSettings().value(CleColonnes).toList();
    // A saved list may be shorter or longer than the present columns: missing entries keep their
    // defaults and extra ones are ignored. A width of 0 stands for a column hidden when the list
    // was saved, and is skipped too.
    for (int colonne = 0; colonne < std::min<int>(static_cast<int>(largeurs.size()), ModeleOffres::NombreDeColonnes); ++colonne)
        if (colonne != ModeleOffres::Intitule && largeurs[colonne].toInt() > 0) TableOffres->setColumnWidth(colonne, largeurs[colonne].toInt());
    largeursChoisies_ = !largeurs.isEmpty();
    // Connected only now, so that the widths just restored are not taken for a resize by the
    // person. Widths changed later by code are told apart by ajustementEnCours_, and a column
    // being shown or hidden by a width of 0 before or after.
    connect(TableOffres->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int colonne, int avant, int largeur) {
        // Not a column shown or hidden with the suivi, nor the title that takes what is left.
        if (ajustementEnCours_ || avant == 0 || largeur == 0 || colonne == ModeleOffres::Intitule) return;
        largeursChoisies_ = true;  // sized by the person: kept as they are, here and at the next start
        QVariantList choisies;
        // The list is indexed by column, so a hidden one still needs its entry: widths 62, hidden,
        // 100 are saved as 62, 0, 100, and the third is found at its place on the next start.
        for (int c = 0; c < ModeleOffres::NombreDeColonnes; ++c) choisies << (TableOffres->isColumnHidden(c) ? 0 : TableOffres->columnWidth(c));
        QSettings().setValue(CleColonnes, choisies);
    });

    // The view and its filters on one line where there is room, on more where
    // there is not; a label stays with its field, the filter field takes what is left.
    auto* haut = new DispositionEnLignes;
    haut->setSpacing(6);
    haut->addWidget(GroupeEnLigne(this, {LabelVue, ComboVue}));
    QWidget* filtre = GroupeEnLigne(this, {LabelFiltre, EditFiltreOffres});
    filtre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    EditFiltreOffres->setMinimumWidth(EditFiltreOffres->fontMetrics().averageCharWidth() * 16);
    haut->addWidget(filtre);
    haut->addWidget(CheckNouvelles);
    haut->addWidget(CheckSansEcartees);
    haut->addWidget(CheckSansDoublons);
    haut->addWidget(GroupeEnLigne(this, {LabelSalaireMin, SpinSalaireMin}));
    haut->addWidget(CheckSansSalaire);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->setSpacing(4);
    disposition->addLayout(haut);
    disposition->addWidget(Separation, 1);

    ConstruireMenu();

    // Each letter restarts the 200 ms: five letters typed 50 ms apart give a single VueChangee,
    // 200 ms after the fifth.
    pauseRecherche_ = new QTimer(this);
    pauseRecherche_->setSingleShot(true);
    pauseRecherche_->setInterval(200);
    connect(pauseRecherche_, &QTimer::timeout, this, &OngletOffres::VueChangee);
    connect(EditFiltreOffres, &QLineEdit::textChanged, this, [this](const QString& texte) {
        // The last run's rows are in memory and are filtered at each letter; a view of the suivi
        // has to be read again, so it waits for the pause.
        if (ToutLeSuivi()) return pauseRecherche_->start();
        OffresFiltrees->DefinirTexte(texte);
    });
    connect(ComboVue, &QComboBox::currentIndexChanged, this, [this] {
        MontrerColonnesDeCandidature();
        // Letters no menu owns (Alt+F is Fichier, Alt+H Affichage).
        LabelFiltre->setText(ToutLeSuivi() ? QStringLiteral("Chercher dans le s&uivi :") : QStringLiteral("Fil&trer les offres :"));
        // Over a whole suivi the words go to its full-text index, not to the rows shown.
        OffresFiltrees->DefinirTexte(ToutLeSuivi() ? QString() : EditFiltreOffres->text());
        // The signals come after the text, the columns and the exclusions are settled, so whoever
        // answers VueChangee by reading FiltreDuSuivi or refilling the table finds the tab already
        // in the new view.
        AppliquerExclusions();
        emit VueChoisieChangee(VueChoisie());
        emit VueChangee();
    });
    connect(CheckNouvelles, &QCheckBox::toggled, OffresFiltrees, &FiltreOffres::DefinirNouvellesSeulement);
    connect(CheckSansEcartees, &QCheckBox::toggled, OffresFiltrees, &FiltreOffres::DefinirSansEcartees);
    connect(CheckSansDoublons, &QCheckBox::toggled, OffresFiltrees, &FiltreOffres::DefinirSansDoublons);
    // Both salary controls share this lambda because the filter takes the two values together. It
    // ignores the signals' arguments and reads the widgets instead.
    auto salaire = [this] {
        CheckSansSalaire->setEnabled(SpinSalaireMin->value() > 0);
        OffresFiltrees->DefinirSalaireMinimum(SpinSalaireMin->value(), CheckSansSalaire->isChecked());
        emit TitreChange();
    };
    connect(SpinSalaireMin, &QSpinBox::valueChanged, this, salaire);
    connect(CheckSansSalaire, &QCheckBox::toggled, this, salaire);
    // "État" only when an offer failed, "Même annonce" only when an ad of the table was posted again.
    connect(this, &OngletOffres::TitreChange, this, [this] {
        // Runs at each TitreChange, so both optional columns follow the counts of the model
        // without a signal of their own.
        TableOffres->setAccessibleName(Resume());  // what a screen reader says of the results
        TableOffres->setColumnHidden(ModeleOffres::Etat, Offres->EnEchec() == 0);
        // The column needs all three: an open suivi, a view other than the applications, and at
        // least one ad posted again among the rows.
        TableOffres->setColumnHidden(ModeleOffres::MemeAnnonce, !suivi_ || MesCandidatures() || Offres->Doublons() == 0);
    });
    // A filter that hides nothing still changes the title ("2 sur 2").
    for (QCheckBox* case_ : {CheckNouvelles, CheckSansEcartees, CheckSansDoublons}) connect(case_, &QCheckBox::toggled, this, &OngletOffres::TitreChange);
    // Qt calls slots in the order they were connected. Coming after the connections that apply the
    // filters, this one announces the title once the proxy's row count is up to date.
    connect(EditFiltreOffres, &QLineEdit::textChanged, this, &OngletOffres::TitreChange);
    // setModel gives the table a new selection model, so this connection holds only for the model
    // set above; another call to setModel would need it made again.
    connect(TableOffres->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &OngletOffres::AfficherOffreChoisie);
    // The index belongs to the proxy. With a sort or a filter, the first row shown may be row 12
    // of Offres, and NumeroDeLaLigne expects the latter.
    connect(TableOffres, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const QModelIndex source = OffresFiltrees->mapToSource(index); source.isValid())
            emit OuvertureDemandee(NumeroDeLaLigne(source.row()));
    });
    connect(TableOffres, &QTableView::customContextMenuRequested, this, [this](const QPoint& position) {
        if (!NumerosChoisis().empty()) OuvrirMenu(TableOffres->viewport()->mapToGlobal(position));
    });
    TableOffres->installEventFilter(this);  // Entrée opens the current offer; 1 to 5 set a status
    TableOffres->viewport()->installEventFilter(this);  // a table resized shares its width again
    EditFiltreOffres->installEventFilter(this);  // Échap clears it first
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(OffresFiltrees, signal, this, &OngletOffres::TitreChange);
    // Rows filtered away with the selection: the row now shown in the pane is the one selected.
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(OffresFiltrees, signal, this, &OngletOffres::SelectionnerLaCourante, Qt::QueuedConnection);
    // A sort also ends here. The queued connection lets the view and its selection model finish
    // their own update first, so SelectionnerLaCourante judges the final selection.
    connect(OffresFiltrees, &QAbstractItemModel::layoutChanged, this, &OngletOffres::SelectionnerLaCourante, Qt::QueuedConnection);
    // Listens to the source model and not to the proxy: rows that come back when a filter is
    // loosened do not set off a new fitting. qOverload picks the start() without argument, which
    // keeps the interval of 250 ms.
    connect(Offres, &QAbstractItemModel::rowsInserted, ajustement_, qOverload<>(&QTimer::start));
    connect(Offres, &QAbstractItemModel::modelReset, ajustement_, qOverload<>(&QTimer::start));
    connect(OffresFiltrees, &QAbstractItemModel::modelReset, this, &OngletOffres::TitreChange);
    connect(OffresFiltrees, &QAbstractItemModel::layoutChanged, this, &OngletOffres::TitreChange);
    for (auto [controle, nom] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {EditFiltreOffres, "EditFiltreOffres"}, {TableOffres, "TableOffres"}, {TexteOffre, "TexteOffre"},
             {ComboVue, "ComboVue"}, {CheckNouvelles, "CheckNouvelles"}, {CheckSansEcartees, "CheckSansEcartees"}, {CheckSansDoublons, "CheckSansDoublons"},
             {SpinSalaireMin, "SpinSalaireMin"}, {CheckSansSalaire, "CheckSansSalaire"}})
        controle->setObjectName(nom);
    // The tab begins without a suivi. The columns this hides report a new width of 0, which the
    // resize handler ignores.
    AfficherSuivi(false);
}

// Switches the tab between its two states. suivi_ is set first because the handlers set off
// further down, such as the one of TitreChange, read it.
void OngletOffres::AfficherSuivi(bool oui) {
    suivi_ = oui;
    for (int colonne : {ModeleOffres::Nouvelle, ModeleOffres::Statut, ModeleOffres::VueLe, ModeleOffres::DisparueLe})
        TableOffres->setColumnHidden(colonne, !oui);
    MontrerColonnesDeCandidature();
    for (QWidget* controle : std::initializer_list<QWidget*>{LabelVue, ComboVue, CheckNouvelles, CheckSansEcartees, CheckSansDoublons})
        controle->setVisible(oui);
    Note->AfficherChamp(oui);
    // The toggles are now out of sight, so they are unchecked: one left on would go on hiding rows
    // with no visible way to turn it off. The view goes back to the last run for the same reason,
    // and ComboVue signals it only if the index really changes.
    if (!oui) {
        aRelancer_ = 0;
        CheckNouvelles->setChecked(false);
        CheckSansEcartees->setChecked(false);
        CheckSansDoublons->setChecked(false);
        Montrer(Vue::DerniereRecherche);
    }
}

// Empties the pane by hand along with the rows, since a model that is reset drops the current row
// without emitting currentRowChanged.
void OngletOffres::Vider() {
    Note->Montrer({}, std::nullopt);
    Offres->Vider();
    TexteOffre->clear();
    LabelDetailsOffre->clear();
}

// Swaps all the rows while keeping the person's place. What identifies that place (number,
// visibility, scroll) is read first, as the old indexes mean nothing afterwards; then the offer is
// looked up again by its number, not by its row.
void OngletOffres::Remplacer(std::vector<ModeleOffres::Ligne> lignes) {
    const std::string courant = NumeroCourant();
    const QRect place = TableOffres->visualRect(TableOffres->currentIndex());
    // A row only partly in view counts as visible.
    const bool enVue = !courant.empty() && TableOffres->viewport()->rect().intersects(place);
    const int defilement = TableOffres->verticalScrollBar()->value();
    // Done while the old rows are still there, so a note in the middle of being typed is handed
    // over before its offer is replaced.
    EnregistrerNote();
    relecture_ = true;
    Offres->Remplacer(std::move(lignes));
    const bool garde = !courant.empty() && Offres->LigneDuNumero(courant) >= 0;
    if (garde) Choisir(courant);
    // Lowered before the first row is chosen below: that is a real change of offer and not the
    // same one read again.
    relecture_ = false;
    if (!garde) {
        ChoisirPremiere(false);
        // With no row shown, ChoisirPremiere does nothing and no change of row is signalled, so
        // the pane is refreshed here.
        if (LigneCourante() < 0) AfficherOffreChoisie();
    } else {
        // The same offer read again, not a new choice: the pane and the note field stay as they are.
        const int ligne = LigneCourante();
        // The new rows may come without their texts; the text is then asked for by signal and
        // arrives later through DefinirTexte.
        if (!Offres->TexteCharge(ligne)) emit TexteDemande(courant);
        SuivreLaNote(ligne);
        // In view if it was, else the table where the person scrolled it; once the new rows are laid out.
        QTimer::singleShot(0, TableOffres, [this, enVue, defilement] {
            if (enVue) TableOffres->scrollTo(TableOffres->currentIndex());
            else TableOffres->verticalScrollBar()->setValue(defilement);
        });
    }
    emit TitreChange();
}

// Adds one row as it arrives. The first one that passes the filters becomes current, so the pane
// is not left empty, without taking the focus; later ones leave the person's choice alone. `suivi`
// may be null.
void OngletOffres::Ajouter(const velmora::Offre& offre, const velmora::SuiviOffre* suivi) {
    Offres->Ajouter(offre, suivi);
    if (!TableOffres->currentIndex().isValid()) ChoisirPremiere(false);
    emit TitreChange();
}

QString OngletOffres::Titre() const {
    const int total = Offres->rowCount();
    // A filter takes precedence over failures: 20 rows of which 3 are shown and 2 failed give "3
    // sur 20". Without the filter the same rows give "18, 2 en échec".
    QString compte = OffresFiltrees->Filtre() ? QStringLiteral("%1 sur %2").arg(OffresFiltrees->rowCount()).arg(total)
                     : Offres->EnEchec() > 0  ? QStringLiteral("%1, %2 en échec").arg(total - Offres->EnEchec()).arg(Offres->EnEchec())
                                              : QString::number(total);
    if (const int nouvelles = Offres->Nouvelles(); suivi_ && nouvelles > 0)
        compte += nouvelles == 1 ? QStringLiteral(", 1 nouvelle") : QStringLiteral(", %1 nouvelles").arg(nouvelles);
    // The hidden offers are counted in two places: by the model for the last run, and by
    // DefinirMasqueesDuSuivi for a view of the suivi, whose hidden rows are not in the table. The
    // view "Masquées" shows them, so it counts 0.
    const size_t masquees = ToutLeSuivi() ? (VueChoisie() == Vue::Masquees ? 0 : masqueesDuSuivi_) : static_cast<size_t>(Offres->Masquees());
    if (masquees > 0) compte += masquees == 1 ? QStringLiteral(", 1 masquée") : QStringLiteral(", %1 masquées").arg(masquees);
    if (aRelancer_ > 0) compte += QStringLiteral(", %1 à relancer").arg(aRelancer_);
    return QStringLiteral("Offres (%1)").arg(compte);
}

void OngletOffres::DefinirRelances(size_t dues) {
    aRelancer_ = dues;
    emit TitreChange();
}

QString OngletOffres::Resume() const {
    const int total = Offres->rowCount();
    // "%2" appears twice, so one argument puts both words in the plural: 3 gives "3 offres lues",
    // while 0 and 1 stay singular, as in French.
    QString texte = QStringLiteral("Offres : %1 offre%2 lue%2").arg(total).arg(total > 1 ? "s" : "");
    if (Offres->EnEchec() > 0) texte += QStringLiteral(", %1 en échec").arg(Offres->EnEchec());
    return texte;
}

// After a filter or a sort the table can have a current row with nothing selected. Only that case
// is repaired, so a selection of several rows is not cut down to one.
void OngletOffres::SelectionnerLaCourante() {
    const QModelIndex courant = TableOffres->currentIndex();
    if (courant.isValid() && !TableOffres->selectionModel()->hasSelection())
        TableOffres->selectionModel()->select(courant, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Counts whole rows only: a height of 300 with rows of 22 gives 13. The minimum of 1 avoids a
// division by zero.
int OngletOffres::LignesVisibles() const {
    return TableOffres->viewport()->height() / std::max(1, TableOffres->verticalHeader()->defaultSectionSize());
}

// The index is the proxy's, so "first" follows the sort and the filters. Making it current also
// fills the pane, through currentRowChanged.
void OngletOffres::ChoisirPremiere(bool focus) {
    if (OffresFiltrees->rowCount() == 0) return;
    TableOffres->setCurrentIndex(OffresFiltrees->index(0, 0));
    if (focus) TableOffres->setFocus(Qt::OtherFocusReason);
}

std::vector<QWidget*> OngletOffres::Controles() const {
    return {ComboVue, EditFiltreOffres, CheckNouvelles, CheckSansEcartees, CheckSansDoublons, SpinSalaireMin, CheckSansSalaire, TableOffres, TexteOffre, Note->Champ()};
}

// A combo box without a current entry returns -1, which is read here as the last run.
OngletOffres::Vue OngletOffres::VueChoisie() const { return static_cast<Vue>(std::max(0, ComboVue->currentIndex())); }

void OngletOffres::Montrer(Vue vue) { ComboVue->setCurrentIndex(static_cast<int>(vue)); }

// True for the five other views, "Masquées", "À relancer" and "Mes candidatures" included.
bool OngletOffres::ToutLeSuivi() const { return VueChoisie() != Vue::DerniereRecherche; }

bool OngletOffres::MesCandidatures() const { return VueChoisie() == Vue::MesCandidatures; }

// The words are read from the field itself, because the proxy's text is emptied over the suivi. A
// view sets only its own criterion: "Tout le suivi" leaves out the hidden offers and adds no other
// condition, and the date of the follow-ups is filled in for "À relancer" alone.
velmora::FiltreSuivi OngletOffres::FiltreDuSuivi() const {
    velmora::FiltreSuivi filtre;
    filtre.texte = EnUTF8(EditFiltreOffres->text());
    filtre.disparues = VueChoisie() == Vue::Disparues;
    filtre.masquees = VueChoisie() == Vue::Masquees ? velmora::VueMasquees::Seules : velmora::VueMasquees::Sans;
    if (VueChoisie() == Vue::ARelancer) filtre.relancesAu = velmora::Aujourdhui();
    filtre.candidatures = MesCandidatures();
    return filtre;
}

bool OngletOffres::eventFilter(QObject* objet, QEvent* evenement) {
    // The event is only noticed, not consumed; the viewport still handles its own resize.
    if (objet == TableOffres->viewport() && evenement->type() == QEvent::Resize) ajustement_->start();
    // Échap in a filter that holds text clears it; an empty one lets Échap go on (to stop a run).
    if (objet == EditFiltreOffres && (evenement->type() == QEvent::ShortcutOverride || evenement->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape && !EditFiltreOffres->text().isEmpty()) {
        // Échap arrives twice. Accepting the ShortcutOverride tells Qt the field wants the key, so
        // no shortcut takes it and it comes back as a KeyPress; only then is the text cleared.
        evenement->accept();
        if (evenement->type() == QEvent::KeyPress) EditFiltreOffres->clear();
        return true;
    }
    if (objet == TableOffres && evenement->type() == QEvent::KeyPress) {
        const auto* cle = static_cast<QKeyEvent*>(evenement);
        const int touche = cle->key();
        // The key is consumed even when no row is current, so the table does not act on it.
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            if (const int ligne = LigneCourante(); ligne >= 0) emit OuvertureDemandee(NumeroDeLaLigne(ligne));
            return true;
        }
        // With a suivi the digit is consumed even if no offer is selected. Without one it goes on
        // to the table like any other key.
        if (const auto statut = StatutDeLaTouche(touche); statut && suivi_) {
            if (auto numeros = NumerosChoisis(); !numeros.empty()) emit StatutDemande(numeros, *statut);
            return true;
        }
        // The Menu key and Shift+F10, as everywhere on the desktop.
        const bool menu = touche == Qt::Key_Menu || (touche == Qt::Key_F10 && cle->modifiers() == Qt::ShiftModifier);
        // There is no mouse position here, so the menu opens at the centre of the current cell,
        // converted from the viewport's coordinates to the screen's.
        if (menu && TableOffres->currentIndex().isValid()) {
            OuvrirMenu(TableOffres->viewport()->mapToGlobal(TableOffres->visualRect(TableOffres->currentIndex()).center()));
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}
