#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QClipboard>
#include <QCompleter>
#include <QStandardItemModel>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QShortcut>
#include <QTranslator>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <QStandardItem>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "Communes.h"
#include "Exports.h"
#include "ModeleOffres.h"
#include "Texte.h"

namespace {

QFont Police(const QStringList& familles, int pixels) {
    QFont police;
    police.setFamilies(familles);
    police.setPixelSize(pixels);
    return police;
}

QFont PoliceInterface(int pixels) { return Police({"Segoe UI", "Liberation Sans", "DejaVu Sans"}, pixels); }

// Places a control at its design position; it grows to its content when the
// font in use is wider than the one it was designed with, so nothing is clipped.
template <typename Controle>
Controle* Placer(Controle* controle, int gauche, int haut, int largeur, int hauteur) {
    controle->setGeometry(gauche, haut, std::max(largeur, controle->sizeHint().width()), hauteur);
    return controle;
}

QLabel* Etiquette(QWidget* parent, const QString& texte, int gauche, int haut, int largeur, int hauteur) {
    auto* etiquette = new QLabel(texte, parent);
    return Placer(etiquette, gauche, haut, largeur, hauteur);
}

QPushButton* Bouton(QWidget* parent, const QString& texte, const QFont& police) {
    auto* bouton = new QPushButton(texte, parent);
    bouton->setFont(police);
    return bouton;
}

QLineEdit* Saisie(QWidget* parent, const QString& texte, int gauche, int haut) {
    auto* saisie = new QLineEdit(texte, parent);
    saisie->setGeometry(gauche, haut, 121, 23);
    return saisie;
}

QString EnQString(const std::string& texte) { return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size())); }

std::string EnUTF8(const QString& texte) {
    QByteArray octets = texte.toUtf8();
    return {octets.constData(), static_cast<size_t>(octets.size())};
}

// The memo shows LF line ends; what it holds is copied and exported with CR LF.
QString AvecLF(const std::string& texte) {
    return EnQString(velmora::RemplacerTout(velmora::RemplacerTout(texte, "\r\n", "\n"), "\r", "\n"));
}

}  // namespace

bool ChargerTraductionFrancaise(QCoreApplication& application) {
    auto* traduction = new QTranslator(&application);
    // Beside the program first (the Windows package), then Qt's own folder.
    for (const QString& dossier : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"), dossier))
            return QCoreApplication::installTranslator(traduction);
    delete traduction;
    return false;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Construire();
    OrdonnerTabulation();

    ChoisirFichier = [this](const QString& nomPropose, QString& filtre) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporter"), nomPropose,
                                            QStringLiteral("Texte (*.txt);;Tableur CSV (*.csv);;JSON (*.json)"), &filtre,
                                            QFileDialog::DontConfirmOverwrite);
    };
    OuvrirLien = [](const QUrl& adresse) { QDesktopServices::openUrl(adresse); };
    AfficherMessage = [this](const QString& message) {
        QMessageBox::information(this, QStringLiteral("Velmora 1.0"), message);
    };
    AfficherErreur = [this](const QString& message) {
        QMessageBox::critical(this, QStringLiteral("Velmora 1.0"), message);
    };
    ConfirmerRemplacement = [this](const QString& chemin) {
        return QMessageBox::question(this, QStringLiteral("Velmora 1.0"),
                                     QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?")
                                         .arg(QDir::toNativeSeparators(chemin))) == QMessageBox::Yes;
    };

    connect(ButtonScrap, &QPushButton::clicked, this, &TForm1::ButtonScrapClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &TForm1::ButtonAnnulerClick);
    connect(ButtonAfficher, &QPushButton::clicked, this, &TForm1::ButtonAfficherClick);
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &TForm1::ButtonAnnulerClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(EditCodeCommune, &QLineEdit::textEdited, this, &TForm1::EditCodeCommuneEdited);
    connect(EditCodeCommune, &QLineEdit::textChanged, this, &TForm1::AfficherNomCommune);
    connect(CompleterCommune, qOverload<const QString&>(&QCompleter::activated), this,
            &TForm1::CompleterCommuneActivated);
    AfficherNomCommune();
    Dimensionner();
    EditMetier->setFocus();
}

TForm1::~TForm1() {
    AttendreLaRecherche();
    indexCommunes_.waitForFinished();
}

void TForm1::Construire() {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("Velmora 1.0"));
    setFont(PoliceInterface(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    resize(1047, 742);

    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(441);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setFont(Police({"Consolas", "Liberation Mono", "DejaVu Sans Mono"}, 12));
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OngletsResultat = new QTabWidget(this);
    OngletsResultat->setDocumentMode(true);
    OngletsResultat->addTab(ConstruireOngletOffres(), QString());
    OngletsResultat->addTab(MemoLog, QStringLiteral("Rapport"));
    OngletsResultat->setCurrentWidget(MemoLog);
    NommerOngletOffres();
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(Panel1);
    disposition->addWidget(OngletsResultat);

    Label1 = new QLabel(QStringLiteral("Velmora 1.0"), Panel1);
    Label1->setFont(PoliceInterface(23));
    Placer(Label1, 144, 72, 372, 31);

    const QFont grande = PoliceInterface(18);
    Button4 = Placer(Bouton(Panel1, QStringLiteral("Développeur"), font()), 155, 109, 94, 25);
    Button5 = Placer(Bouton(Panel1, QStringLiteral("Agent administratif"), font()), 290, 109, 135, 25);
    Label2 = Etiquette(Panel1, QStringLiteral("Métier"), 152, 168, 34, 15);
    EditMetier = new QLineEdit(QStringLiteral("Développeur"), Panel1);
    EditMetier->setGeometry(208, 165, 257, 23);
    Label5 = Etiquette(Panel1, QStringLiteral("Code commune"), 152, 213, 86, 15);
    EditCodeCommune = Saisie(Panel1, QStringLiteral("86194"), 264, 210);
    LabelCommune = new QLabel(Panel1);
    LabelCommune->setGeometry(392, 213, 150, 15);
    // Each suggestion shows "Poitiers (86) — 86194" and puts only its code in the field.
    propositionsCommune_ = new QStandardItemModel(this);
    CompleterCommune = new QCompleter(propositionsCommune_, this);
    CompleterCommune->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    CompleterCommune->setCompletionRole(Qt::UserRole);
    CompleterCommune->setMaxVisibleItems(12);
    EditCodeCommune->setCompleter(CompleterCommune);
    Label4 = Etiquette(Panel1, QStringLiteral("Distance (kms)"), 152, 280, 78, 15);
    SpinDistance = new QSpinBox(Panel1);
    SpinDistance->setRange(0, 10000);
    SpinDistance->setSingleStep(1);
    SpinDistance->setValue(20);
    SpinDistance->setGeometry(244, 277, 121, 24);
    Label3 = Etiquette(Panel1, QStringLiteral("Offre n°"), 160, 352, 42, 15);
    EditIdentifiant = Saisie(Panel1, QStringLiteral("4589793"), 232, 349);
    ButtonAfficher = Placer(Bouton(Panel1, QStringLiteral("Afficher"), font()), 361, 348, 80, 25);

    ButtonScrap = Placer(Bouton(Panel1, QStringLiteral("Rechercher les offres par scraping"), grande), 552, 123, 289, 65);
    ButtonAnnuler = Bouton(Panel1, QStringLiteral("Annuler"), grande);
    Placer(ButtonAnnuler, ButtonScrap->geometry().right() + 13, 123, 140, 65);
    ButtonAnnuler->setEnabled(false);
    // A click leaves the keyboard focus where it was.
    ButtonScrap->setFocusPolicy(Qt::TabFocus);
    ButtonAfficher->setFocusPolicy(Qt::TabFocus);
    Button3 = Placer(Bouton(Panel1, QStringLiteral("Exporter en TXT"), grande), 552, 213, 211, 58);
    Button1 = Placer(Bouton(Panel1, QStringLiteral("Copier le résultat dans le presse-papier"), grande), 576, 307, 417, 46);

    LabelProgression = new QLabel(Panel1);
    LabelProgression->setGeometry(552, 360, 441, 18);
    ProgressRecherche = new QProgressBar(Panel1);
    ProgressRecherche->setGeometry(552, 380, 441, 14);
    ProgressRecherche->setTextVisible(false);
    ProgressRecherche->setVisible(false);

    ConstruireFiltres();

    // The names a designer form would give, for tests and accessibility tools.
    for (auto [controle, nom] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Panel1, "Panel1"}, {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"},
             {Label5, "Label5"}, {Button1, "Button1"}, {Button3, "Button3"}, {Button4, "Button4"},
             {Button5, "Button5"}, {ButtonScrap, "ButtonScrap"}, {ButtonAnnuler, "ButtonAnnuler"},
             {EditMetier, "EditMetier"}, {EditCodeCommune, "EditCodeCommune"}, {LabelCommune, "LabelCommune"}, {EditIdentifiant, "EditIdentifiant"}, {ButtonAfficher, "ButtonAfficher"},
             {SpinDistance, "SpinDistance"}, {LabelProgression, "LabelProgression"},
             {PanelFiltres, "PanelFiltres"}, {ButtonContrats, "ButtonContrats"}, {ComboDepuis, "ComboDepuis"},
             {ComboTri, "ComboTri"}, {ComboDomaine, "ComboDomaine"}, {CheckFranceTravail, "CheckFranceTravail"},
             {ProgressRecherche, "ProgressRecherche"}, {MemoLog, "MemoLog"}, {OngletsResultat, "OngletsResultat"},
             {EditFiltreOffres, "EditFiltreOffres"}, {TableOffres, "TableOffres"}, {TexteOffre, "TexteOffre"}})
        controle->setObjectName(nom);
}

// The offers' tab: a filter field, the table, and the selected offer's text beside it.
QWidget* TForm1::ConstruireOngletOffres() {
    auto* page = new QWidget;
    Offres = new ModeleOffres(this);
    OffresFiltrees = new FiltreOffres(this);
    OffresFiltrees->setSourceModel(Offres);
    EditFiltreOffres = new QLineEdit(page);
    EditFiltreOffres->setPlaceholderText(QStringLiteral("Filtrer les offres (intitulé, entreprise, lieu, contrat…)"));
    EditFiltreOffres->setClearButtonEnabled(true);
    TableOffres = new QTableView(page);
    TableOffres->setModel(OffresFiltrees);
    TableOffres->setSortingEnabled(true);
    TableOffres->sortByColumn(-1, Qt::AscendingOrder);  // report order until a header is clicked
    TableOffres->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableOffres->setSelectionMode(QAbstractItemView::SingleSelection);
    TableOffres->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableOffres->setWordWrap(false);
    TableOffres->verticalHeader()->setVisible(false);
    TableOffres->verticalHeader()->setDefaultSectionSize(TableOffres->fontMetrics().height() + 6);
    TableOffres->horizontalHeader()->setStretchLastSection(true);
    for (auto [colonne, largeur] : {std::pair{ModeleOffres::Intitule, 220}, {ModeleOffres::Entreprise, 160},
                                    {ModeleOffres::Lieu, 120}, {ModeleOffres::Contrat, 90}, {ModeleOffres::Salaire, 110}})
        TableOffres->setColumnWidth(colonne, largeur);
    TexteOffre = new QPlainTextEdit(page);
    TexteOffre->setReadOnly(true);
    TexteOffre->setFont(MemoLog->font());
    auto* separation = new QSplitter(Qt::Horizontal, page);
    separation->addWidget(TableOffres);
    separation->addWidget(TexteOffre);
    separation->setStretchFactor(0, 3);
    separation->setStretchFactor(1, 2);
    auto* disposition = new QVBoxLayout(page);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->setSpacing(4);
    disposition->addWidget(EditFiltreOffres);
    disposition->addWidget(separation, 1);

    connect(EditFiltreOffres, &QLineEdit::textChanged, OffresFiltrees, &FiltreOffres::DefinirTexte);
    connect(TableOffres->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TForm1::AfficherOffreChoisie);
    connect(TableOffres, &QTableView::doubleClicked, this, &TForm1::OuvrirOffre);
    TableOffres->installEventFilter(this);  // Entrée opens the current offer
    connect(Offres, &QAbstractItemModel::rowsInserted, this, &TForm1::NommerOngletOffres);
    connect(Offres, &QAbstractItemModel::modelReset, this, &TForm1::NommerOngletOffres);
    return page;
}

void TForm1::NommerOngletOffres() {
    OngletsResultat->setTabText(0, QStringLiteral("Offres (%1)").arg(Offres->rowCount()));
}

void TForm1::AfficherOffreChoisie() {
    const QModelIndex index = OffresFiltrees->mapToSource(TableOffres->currentIndex());
    if (!index.isValid()) {
        TexteOffre->clear();
        return;
    }
    const velmora::Offre& offre = Offres->OffreDeLaLigne(index.row());
    TexteOffre->setPlainText(offre.erreur.empty() ? AvecLF(offre.texte)
                                                  : QStringLiteral("Offre n° %1\nErreur pendant le téléchargement : %2")
                                                        .arg(EnQString(offre.identifiant), EnQString(offre.erreur)));
}

void TForm1::OuvrirOffre(const QModelIndex& index) {
    const QModelIndex source = OffresFiltrees->mapToSource(index);
    if (source.isValid()) OuvrirLien(QUrl(EnQString(Offres->OffreDeLaLigne(source.row()).adresse)));
}

// One row along the bottom of the panel, below every designed control.
void TForm1::ConstruireFiltres() {
    PanelFiltres = new QWidget(Panel1);
    PanelFiltres->setGeometry(8, 404, 1031, 30);
    auto* rangee = new QHBoxLayout(PanelFiltres);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);

    ButtonContrats = new QToolButton(PanelFiltres);
    ButtonContrats->setPopupMode(QToolButton::InstantPopup);
    MenuContrats = new QMenu(ButtonContrats);
    for (const velmora::ValeurFiltre& type : velmora::TypesDeContrat()) {
        QAction* action = MenuContrats->addAction(EnQString(std::string(type.libelle)));
        action->setCheckable(true);
        action->setData(EnQString(std::string(type.code)));
        connect(action, &QAction::toggled, this, &TForm1::AfficherContratsChoisis);
    }
    ButtonContrats->setMenu(MenuContrats);
    AfficherContratsChoisis();

    ComboDepuis = new QComboBox(PanelFiltres);
    ComboDepuis->addItem(QStringLiteral("Toutes"), 0);
    const QString libellesAges[] = {QStringLiteral("1 jour"), QStringLiteral("3 jours"), QStringLiteral("1 semaine"),
                                    QStringLiteral("2 semaines"), QStringLiteral("1 mois")};
    for (size_t i = 0; i < velmora::AgesDePublication().size(); ++i)
        ComboDepuis->addItem(libellesAges[i], velmora::AgesDePublication()[i]);

    ComboTri = new QComboBox(PanelFiltres);
    ComboTri->addItem(QStringLiteral("Pertinence"));
    ComboTri->addItem(QStringLiteral("Date"));

    ComboDomaine = new QComboBox(PanelFiltres);
    ComboDomaine->addItem(QStringLiteral("Tous les domaines"), QString());
    for (const velmora::ValeurFiltre& domaine : velmora::Domaines())
        ComboDomaine->addItem(EnQString(std::string(domaine.libelle)), EnQString(std::string(domaine.code)));
    ComboDomaine->setMinimumContentsLength(22);
    ComboDomaine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboDomaine->view()->setMinimumWidth(ComboDomaine->view()->sizeHintForColumn(0) + 24);

    CheckFranceTravail = new QCheckBox(QStringLiteral("Offres France Travail uniquement"), PanelFiltres);

    auto etiquette = [this](const QString& texte, QWidget* controle) {
        auto* libelle = new QLabel(texte, PanelFiltres);
        libelle->setBuddy(controle);
        return libelle;
    };
    rangee->addWidget(ButtonContrats);
    rangee->addSpacing(8);
    rangee->addWidget(etiquette(QStringLiteral("Publiées depuis"), ComboDepuis));
    rangee->addWidget(ComboDepuis);
    rangee->addSpacing(8);
    rangee->addWidget(etiquette(QStringLiteral("Trier par"), ComboTri));
    rangee->addWidget(ComboTri);
    rangee->addSpacing(8);
    rangee->addWidget(etiquette(QStringLiteral("Domaine"), ComboDomaine));
    rangee->addWidget(ComboDomaine, 1);
    rangee->addSpacing(8);
    rangee->addWidget(CheckFranceTravail);
}

// "Contrats : tous", or the codes of the checked types.
void TForm1::AfficherContratsChoisis() {
    QStringList codes;
    for (QAction* action : MenuContrats->actions())
        if (action->isChecked()) codes << action->data().toString();
    ButtonContrats->setText(QStringLiteral("Contrats : ") +
                            (codes.isEmpty() ? QStringLiteral("tous") : codes.join(QStringLiteral(", "))));
    // Room for the menu arrow, which the style draws over the text's end.
    ButtonContrats->setMinimumWidth(ButtonContrats->fontMetrics().horizontalAdvance(ButtonContrats->text()) + 32);
}

velmora::Filtres TForm1::FiltresChoisis() const {
    velmora::Filtres filtres;
    for (QAction* action : MenuContrats->actions())
        if (action->isChecked()) filtres.typesContrat.push_back(EnUTF8(action->data().toString()));
    filtres.publieesDepuis = ComboDepuis->currentData().toInt();
    filtres.tri = ComboTri->currentIndex() == 1 ? velmora::Tri::Date : velmora::Tri::Pertinence;
    filtres.domaine = EnUTF8(ComboDomaine->currentData().toString());
    filtres.offresFranceTravailUniquement = CheckFranceTravail->isChecked();
    return filtres;
}

// As the screen reads: the left column from the top, the right column, the filter row, the text area.
void TForm1::OrdonnerTabulation() {
    QWidget* ordre[] = {Button4,        Button5,       EditMetier,  EditCodeCommune, SpinDistance,
                        EditIdentifiant, ButtonAfficher, ButtonScrap, ButtonAnnuler,   Button3,
                        Button1,        ButtonContrats, ComboDepuis, ComboTri,        ComboDomaine,
                        CheckFranceTravail, OngletsResultat->findChild<QTabBar*>(), EditFiltreOffres, TableOffres,
                        TexteOffre, MemoLog};
    for (size_t i = 1; i < std::size(ordre); ++i) setTabOrder(ordre[i - 1], ordre[i]);
}

bool TForm1::RechercheEnCours() const { return travailleur_.joinable(); }

void TForm1::ButtonScrapClick() {
    if (RechercheEnCours() || !ResoudreLaCommune()) return;
    const std::string metier = velmora::Rogner(EnUTF8(EditMetier->text()));
    const std::string ville = velmora::Rogner(EnUTF8(EditCodeCommune->text()));
    const int32_t distance = SpinDistance->value();
    const velmora::Filtres filtres = FiltresChoisis();
    Demarrer([ville, metier, distance, filtres, options = OptionsDuTravail()] {
        return velmora::LancerRecherche(velmora::CriteresRecherche(ville, metier, distance, filtres), options);
    }, true);
}

void TForm1::ButtonAfficherClick() {
    if (RechercheEnCours()) return;
    const std::string identifiant = EnUTF8(EditIdentifiant->text());
    Demarrer([identifiant, options = OptionsDuTravail()] { return velmora::LireOffre(identifiant, options); }, false);
}

// A name or a postcode typed without choosing a suggestion becomes its
// commune's code; when several communes match, their list opens and nothing
// starts; when none does, the window says so.
bool TForm1::ResoudreLaCommune() {
    try {
        velmora::ResolutionCommune resolution = velmora::ResoudreCommune(EnUTF8(EditCodeCommune->text()));
        if (!resolution.candidates.empty()) {
            ProposerCommunes(resolution.candidates);
            LabelProgression->setText(QStringLiteral("Plusieurs communes correspondent : choisissez-en une."));
            return false;
        }
        if (EnQString(resolution.code) != EditCodeCommune->text().trimmed()) EditCodeCommune->setText(EnQString(resolution.code));
        return true;
    } catch (const velmora::ErreurGenerale& e) {
        MemoLog->setPlainText(QStringLiteral("ERREUR\n") + EnQString(velmora::Regle()) + "\n" + EnQString(e.what()) + "\n");
        return false;
    }
}

velmora::OptionsRecherche TForm1::OptionsDuTravail() {
    velmora::OptionsRecherche options = OptionsMoteur;
    options.arret = &arret_;
    // A hook set in OptionsMoteur still hears the run, and its answer stands.
    options.crochet = [this, crochet = OptionsMoteur.crochet](const velmora::Progression& progression) {
        // The offer just read becomes a row of the table, in report order.
        std::optional<velmora::Offre> offre;
        if (progression.offreLue) offre = *progression.offreLue;
        QMetaObject::invokeMethod(
            this,
            [this, progression, offre] {
                if (offre && RechercheEnCours()) Offres->Ajouter(*offre);
                AfficherProgression(progression);
            },
            Qt::QueuedConnection);
        return crochet ? crochet(progression) : velmora::Suite::Continuer;
    };
    return options;
}

// Runs `travail` (a search, or one offer) on a thread of its own; its text or its error ends in MemoLog.
void TForm1::Demarrer(std::function<velmora::ResultatRecherche()> travail, bool afficherLesOffres) {
    Offres->Vider();
    derniereRecherche_.reset();
    OngletsResultat->setCurrentIndex(afficherLesOffres ? 0 : 1);
    ButtonAnnuler->setEnabled(true);
    if (ButtonScrap->hasFocus() || ButtonAfficher->hasFocus()) ButtonAnnuler->setFocus();
    ButtonScrap->setEnabled(false);
    ButtonAfficher->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MemoLog->setPlainText(QStringLiteral("Téléchargement des offres détaillées...\n"));
    LabelProgression->clear();
    ProgressRecherche->setRange(0, 0);
    ProgressRecherche->setVisible(true);
    arret_ = false;
    const uint64_t tour = ++tour_;
    travailleur_ = std::thread([this, tour, travail = std::move(travail)] {
        auto resultat = std::make_shared<Resultat>(Executer(travail));
        QMetaObject::invokeMethod(
            this, [this, tour, resultat] { TerminerRecherche(tour, std::move(*resultat)); }, Qt::QueuedConnection);
    });
}

void TForm1::AfficherProgression(const velmora::Progression& p) {
    if (!RechercheEnCours()) return;
    if (p.etape == velmora::Progression::Etape::Attente) {
        LabelProgression->setText(EnQString(velmora::MessageAttente(p.attente)));
    } else if (p.etape == velmora::Progression::Etape::PageDeResultats) {
        LabelProgression->setText(QStringLiteral("Page de résultats %1 — %2 offres trouvées")
                                      .arg(p.pagesLues)
                                      .arg(p.identifiantsTrouves));
    } else {
        LabelProgression->setText(QStringLiteral("Offre %1 sur %2").arg(p.offre).arg(p.totalOffres));
        ProgressRecherche->setRange(0, p.totalOffres);
        ProgressRecherche->setValue(p.offre);
    }
}

TForm1::Resultat TForm1::Executer(const std::function<velmora::ResultatRecherche()>& travail) {
    try {
        velmora::ResultatRecherche recherche = travail();
        std::string rapport = recherche.rapport;
        return {true, std::move(rapport), std::move(recherche)};
    } catch (const velmora::ErreurGenerale& e) {
        return {false, e.what(), std::nullopt};
    } catch (const std::exception& e) {
        return {false, std::string("Erreur inattendue : ") + e.what(), std::nullopt};
    }
}

// A result from a run the window has already given up (closed meanwhile) is dropped.
void TForm1::TerminerRecherche(uint64_t tour, Resultat resultat) {
    if (tour != tour_ || !RechercheEnCours()) return;
    travailleur_.join();
    if (resultat.recherche) {
        // Rows the progress has not added yet (one offer by its number, say).
        for (size_t i = static_cast<size_t>(Offres->rowCount()); i < resultat.recherche->offres.size(); ++i)
            Offres->Ajouter(resultat.recherche->offres[i]);
        derniereRecherche_ = std::move(resultat.recherche);
    }
    if (!resultat.reussi) OngletsResultat->setCurrentWidget(MemoLog);
    if (resultat.reussi) {
        MemoLog->setPlainText(AvecLF(resultat.texte));
        QTextCursor curseur = MemoLog->textCursor();
        curseur.movePosition(QTextCursor::Start);
        MemoLog->setTextCursor(curseur);
        MemoLog->verticalScrollBar()->setValue(0);
    } else {
        MemoLog->setPlainText(QStringLiteral("ERREUR\n") + EnQString(velmora::Regle()) + "\n" +
                              AvecLF(resultat.texte) + "\n");
    }
    ProgressRecherche->setVisible(false);
    LabelProgression->clear();
    QApplication::restoreOverrideCursor();
    ButtonScrap->setEnabled(true);
    ButtonAfficher->setEnabled(true);
    if (ButtonAnnuler->hasFocus()) ButtonScrap->setFocus();
    ButtonAnnuler->setEnabled(false);
}

void TForm1::ButtonAnnulerClick() {
    if (!RechercheEnCours()) return;
    arret_ = true;
    ButtonAnnuler->setEnabled(false);
    LabelProgression->setText(QStringLiteral("Annulation…"));
}

// Stops the run, if any, and waits until its thread has ended.
void TForm1::AttendreLaRecherche() {
    if (!travailleur_.joinable()) return;
    arret_ = true;
    travailleur_.join();
}

void TForm1::closeEvent(QCloseEvent* evenement) {
    if (RechercheEnCours()) {
        AttendreLaRecherche();
        QApplication::restoreOverrideCursor();
    }
    evenement->accept();
}

QString TForm1::TexteDuMemo() const {
    QString texte = MemoLog->toPlainText();
    texte.remove(QLatin1Char('\r'));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texte;
}

void TForm1::Button1Click() {
    if (MemoLog->toPlainText().isEmpty()) {
        AfficherMessage(QStringLiteral("Le mémo est vide."));
        return;
    }
    QGuiApplication::clipboard()->setText(TexteDuMemo());
    AfficherMessage(QStringLiteral("Le contenu a été copié dans le presse-papiers."));
}

// The report as text (what MemoLog shows), or the last run's offers as CSV or JSON.
void TForm1::Button3Click() {
    static const QString filtreTexte = QStringLiteral("Texte (*.txt)");
    static const QString filtreCSV = QStringLiteral("Tableur CSV (*.csv)");
    static const QString filtreJSON = QStringLiteral("JSON (*.json)");
    if (MemoLog->toPlainText().isEmpty()) {
        AfficherMessage(QStringLiteral("Aucune offre à exporter."));
        return;
    }
    const QString nomPropose = QStringLiteral("Offres_") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm")) +
                               QStringLiteral(".txt");
    QString filtre = filtreTexte;
    QString chemin = ChoisirFichier(nomPropose, filtre);
    if (chemin.isEmpty()) return;
    // The kind is the name's extension when it names one, else the chosen filter's.
    QString genre = QFileInfo(chemin).suffix().toLower();
    if (genre != QLatin1String("txt") && genre != QLatin1String("csv") && genre != QLatin1String("json")) {
        genre = filtre == filtreCSV ? QStringLiteral("csv") : filtre == filtreJSON ? QStringLiteral("json") : QStringLiteral("txt");
        if (QFileInfo(chemin).suffix().isEmpty()) chemin += QLatin1Char('.') + genre;
    }
    QByteArray contenu;
    if (genre == QLatin1String("txt")) {
        contenu = QByteArrayLiteral("\xEF\xBB\xBF") + TexteDuMemo().toUtf8();
    } else if (!derniereRecherche_) {
        AfficherMessage(QStringLiteral("Aucune offre à exporter."));
        return;
    } else {
        const std::string octets = genre == QLatin1String("csv") ? velmora::ExporterCSV(*derniereRecherche_)
                                                                 : velmora::ExporterJSON(*derniereRecherche_);
        contenu = QByteArray(octets.data(), static_cast<qsizetype>(octets.size()));
    }
    // The dialog asks nothing itself: one question, on the name really written.
    if (QFileInfo::exists(chemin) && !ConfirmerRemplacement(chemin)) return;

    // Written beside the target and renamed into place: a failure never
    // leaves a truncated or emptied file.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu) != contenu.size() || !fichier.commit()) {
        AfficherErreur(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(chemin, fichier.errorString()));
        return;
    }
    AfficherMessage(QStringLiteral("Export terminé : ") + chemin);
}

// Proposes communes for a name or a postcode being typed; a typed code stays
// as it is. The name index is built on the first need, on a worker thread;
// the suggestions come when it is ready.
void TForm1::EditCodeCommuneEdited(const QString& texte) {
    if (texte.trimmed().size() < 2) return ProposerCommunes({});
    if (!indexCommunes_.isFinished() || !indexCommunesDemande_) {
        if (!indexCommunesDemande_) {
            indexCommunesDemande_ = true;
            connect(&indexCommunes_, &QFutureWatcher<void>::finished, this,
                    [this] { EditCodeCommuneEdited(EditCodeCommune->text()); });
            indexCommunes_.setFuture(QtConcurrent::run([] { velmora::RepertoireCommunes::Integre(); }));
        }
        return;
    }
    ProposerCommunes(velmora::RepertoireCommunes::Integre().Chercher(EnUTF8(texte), 15));
}

// Opens the suggestion list, as wide as its longest line.
void TForm1::ProposerCommunes(const std::vector<const velmora::Commune*>& communes) {
    propositionsCommune_->clear();
    for (const velmora::Commune* commune : communes) {
        auto* ligne = new QStandardItem(EnQString(velmora::PropositionCommune(*commune)));
        ligne->setData(EnQString(commune->code), Qt::UserRole);
        ligne->setEditable(false);
        propositionsCommune_->appendRow(ligne);
    }
    if (communes.empty()) return;
    QAbstractItemView* liste = CompleterCommune->popup();
    const int largeur = std::max(EditCodeCommune->width(), liste->sizeHintForColumn(0) + liste->verticalScrollBar()->sizeHint().width() +
                                                               2 * liste->frameWidth() + 8);
    // The line edit opens the list at its own width too: a minimum width holds either way.
    liste->setMinimumWidth(largeur);
    CompleterCommune->complete(QRect(0, 0, largeur, EditCodeCommune->height()));
}

// The completer hands the chosen commune's code (its completion role); the
// field gets it whether or not it holds the focus. An Entrée that chose starts nothing.
void TForm1::CompleterCommuneActivated(const QString& code) {
    EditCodeCommune->setText(code);
    choixParEntree_ = true;
    QTimer::singleShot(0, this, [this] { choixParEntree_ = false; });
}

void TForm1::AfficherNomCommune() {
    const std::optional<velmora::Commune> commune = velmora::CommuneDuCode(EnUTF8(EditCodeCommune->text()));
    // Long names are shortened with an ellipsis to stay clear of the buttons; the tooltip shows them whole.
    const QString nom = commune ? EnQString(velmora::LibelleCommune(*commune)) : QString();
    LabelCommune->setText(LabelCommune->fontMetrics().elidedText(nom, Qt::ElideRight, LabelCommune->width()));
    LabelCommune->setToolTip(nom);
}

bool TForm1::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == TableOffres && evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            OuvrirOffre(TableOffres->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// Entrée in a search field starts the search; in the offer number, shows that offer.
void TForm1::keyPressEvent(QKeyEvent* evenement) {
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    QWidget* champ = focusWidget();
    if (entree && !choixParEntree_ && (champ == EditMetier || champ == EditCodeCommune || champ == SpinDistance)) {
        ButtonScrapClick();
        return;
    }
    if (entree && champ == EditIdentifiant) {
        ButtonAfficherClick();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

// The design size, or less when the screen is smaller, but never so small
// that a control is cut; the report area takes whatever is left.
void TForm1::Dimensionner() {
    QRect boite;
    for (QWidget* controle : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (controle != PanelFiltres) boite |= controle->geometry();
    const int largeurMinimale = std::max(boite.right() + 1, PanelFiltres->minimumSizeHint().width() + 16) + 8;
    setMinimumSize(largeurMinimale, Panel1->height() + 8 * MemoLog->fontMetrics().lineSpacing());
    if (QScreen* ecran = QGuiApplication::primaryScreen()) {
        // The title bar and borders are not known before showing: keep room for them.
        const QRect disponible = ecran->availableGeometry();
        const QSize taille = QSize(1047, 742).boundedTo(disponible.size() - QSize(16, 48)).expandedTo(minimumSize());
        resize(taille);
        move(disponible.left() + std::max(0, (disponible.width() - taille.width()) / 2),
             disponible.top() + std::max(0, (disponible.height() - 48 - taille.height()) / 2));
    }
}

void TForm1::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    PanelFiltres->setGeometry(8, 404, width() - 16, 30);
}

void TForm1::Button4Click() { EditMetier->setText(QStringLiteral("Développeur")); }

void TForm1::Button5Click() { EditMetier->setText(QStringLiteral("Agent administratif")); }
