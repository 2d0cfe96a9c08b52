#include "MisePage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Candidatures.h"
#include "Erreur.h"

namespace velmora::documents {

QString Date(const std::string& jour) { return Q(DateAffichee(jour)); }

void PreparerPage(QPdfWriter& pdf, const QString& titre) {
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(titre);
    pdf.setCreator(QStringLiteral("Velmora"));
}

namespace {

// The names of the signs offers and e-mails use most, for when the
// documents' font has no drawing of them.
constexpr std::pair<char32_t, const char*> NomsDesSignes[] = {
    {0x1F4CD, "repère"},       {0x1F4CC, "punaise"},        {0x1F4DE, "téléphone"},     {0x260E, "téléphone"},
    {0x1F4F1, "téléphone"},    {0x1F4E7, "courriel"},       {0x2709, "courriel"},       {0x1F4E9, "courriel"},
    {0x2705, "coché"},         {0x2714, "coché"},           {0x2611, "coché"},          {0x274C, "croix"},
    {0x274E, "croix"},         {0x1F449, "main qui montre"}, {0x27A1, "flèche"},        {0x1F51C, "flèche"},
    {0x1F4BC, "mallette"},     {0x2B50, "étoile"},          {0x1F31F, "étoile"},        {0x2728, "étincelles"},
    {0x1F680, "fusée"},        {0x1F50E, "loupe"},          {0x1F50D, "loupe"},         {0x1F4B0, "argent"},
    {0x1F4B6, "euros"},        {0x1F551, "horloge"},        {0x23F0, "réveil"},         {0x1F4C5, "calendrier"},
    {0x1F4C6, "calendrier"},   {0x1F3E0, "maison"},         {0x1F3E2, "immeuble"},      {0x1F697, "voiture"},
    {0x1F68C, "bus"},          {0x1F44D, "pouce levé"},     {0x1F60A, "sourire"},       {0x1F642, "sourire"},
    {0x1F600, "sourire"},      {0x1F4AA, "biceps"},         {0x1F3AF, "cible"},         {0x1F525, "flamme"},
    {0x26A1, "éclair"},        {0x2757, "point d'exclamation"}, {0x2753, "point d'interrogation"}, {0x1F4BB, "ordinateur"},
    {0x1F91D, "poignée de main"}, {0x1F44B, "salut"},       {0x2764, "cœur"},           {0x1F499, "cœur"},
    {0x1F4DD, "note"},         {0x1F4C4, "document"},       {0x1F4E2, "haut-parleur"},  {0x1F514, "cloche"},
    {0x1F393, "diplôme"},      {0x1F6E0, "outils"},         {0x1F527, "clé"},           {0x1F9D1, "personne"},
};

bool Invisible(char32_t c) { return c == 0xFE0F || c == 0xFE0E || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF); }

}  // namespace

QString SansSignesAbsents(const QFont& police, const QString& texte) {
    const QFontMetricsF mesure(police);
    QString sortie;
    bool remplace = false;  // what joins or colours a replaced sign goes with it
    for (const char32_t c : texte.toUcs4()) {
        if (c < 0x2000 || mesure.inFontUcs4(c)) {
            remplace = remplace && Invisible(c);
            if (!remplace) sortie += QString::fromUcs4(&c, 1);
            continue;
        }
        if (remplace && Invisible(c)) continue;
        remplace = true;
        if (Invisible(c)) continue;
        const auto connu = std::find_if(std::begin(NomsDesSignes), std::end(NomsDesSignes), [c](const auto& n) { return n.first == c; });
        sortie += connu != std::end(NomsDesSignes) ? QStringLiteral("[%1]").arg(QString::fromUtf8(connu->second))
                                                   : QStringLiteral("[U+%1]").arg(QString::number(static_cast<uint>(c), 16).toUpper());
    }
    return sortie;
}

Mise::Mise(QPdfWriter& pdf, QPainter* peintre, int totalPages, QString pied)
    : pdf_(pdf), peintre_(peintre), total_(totalPages), pied_(std::move(pied)),
      largeur_(pdf.width()), hauteur_(pdf.height() - Points(14)) {
    normale_.setFamily(QStringLiteral("DejaVu Sans"));
    normale_.setPointSizeF(8.5);
    // Any letter spacing turns Qt's ligatures off: "fi" stays two letters, so that pdftotext,
    // a search and a copy find "certifie" (Qt counts in 64ths of a device pixel: 0.02 is the least it sees, and moves nothing).
    normale_.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    grasse_ = normale_;
    grasse_.setBold(true);
    titre_ = grasse_;
    titre_.setPointSizeF(16);
    section_ = grasse_;
    section_.setPointSizeF(11.5);
    petite_ = normale_;
    petite_.setPointSizeF(7.5);
}

double Mise::Points(double points) const { return points * pdf_.resolution() / 72.0; }

const QFont& Mise::De(Police police) const {
    switch (police) {
        case Police::Grasse: return grasse_;
        case Police::Titre: return titre_;
        case Police::Section: return section_;
        case Police::Petite: return petite_;
        case Police::Normale: break;
    }
    return normale_;
}

void Mise::Commencer() {
    ++page_;
    y_ = 0;
    DessinerEntete();
}

void Mise::Finir() { PiedDePage(); }

void Mise::NouvellePage() {
    PiedDePage();
    if (peintre_) pdf_.newPage();
    Commencer();
}

void Mise::Entete(const QString& texte) { entete_ = SansSignesAbsents(grasse_, texte); }

void Mise::Marquer(const QString& titre, int niveau) { signets_.push_back({titre, page_, niveau}); }

void Mise::DessinerEntete() {
    if (entete_.isEmpty()) return;
    const double h = Hauteur(grasse_, entete_, largeur_);
    if (peintre_) {
        peintre_->setFont(grasse_);
        peintre_->setPen(Qt::black);
        peintre_->drawText(QRectF(0, 0, largeur_, h), Qt::TextWordWrap | Qt::AlignLeft, entete_);
        peintre_->setPen(QPen(Qt::black, Points(0.5)));
        peintre_->drawLine(QPointF(0, h + Points(2)), QPointF(largeur_, h + Points(2)));
    }
    y_ = h + Points(8);
}

void Mise::PiedDePage() {
    if (!peintre_) return;
    peintre_->setFont(normale_);
    peintre_->setPen(Qt::black);
    const QRectF bas(0, pdf_.height() - Points(10), largeur_, Points(10));
    peintre_->drawText(bas, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 sur %2").arg(page_).arg(total_));
    peintre_->drawText(bas, Qt::AlignLeft | Qt::AlignVCenter, pied_);
}

void Mise::Garder(double hauteur) {
    if (y_ + hauteur > hauteur_) NouvellePage();
}

QRectF Mise::Reste() const { return QRectF(0, y_, largeur_, std::max(0.0, hauteur_ - y_)); }

QRectF Mise::ResteEnPoints() const {
    const QPageLayout page = pdf_.pageLayout();
    const QRectF papier = page.fullRectPoints();
    const QRectF dessin = page.paintRectPoints();
    const double echelle = 72.0 / pdf_.resolution();
    const QRectF reste = Reste();
    const double gauche = dessin.left() + reste.left() * echelle, haut = dessin.top() + reste.top() * echelle;
    return QRectF(gauche, papier.height() - haut - reste.height() * echelle, reste.width() * echelle, reste.height() * echelle);
}

void ChargerLesPolicesDuProgramme() {
    static bool chargees = false;
    if (std::exchange(chargees, true)) return;
    const QDir dossier(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& nom : dossier.entryList({QStringLiteral("*.ttf")}, QDir::Files)) QFontDatabase::addApplicationFont(dossier.filePath(nom));
}

// An A4 page's long side at 200 dpi: no image is drawn larger, so none is decoded larger.
constexpr int PixelsMaximum = 2339;


namespace {

// Its size as shown (turned as its EXIF orientation says), at most PixelsMaximum on its long side; empty when unreadable.
QSize TailleMontree(QImageReader& lecteur) {
    lecteur.setAutoTransform(true);
    QSize taille = lecteur.size();
    if (!lecteur.canRead() || !taille.isValid() || taille.isEmpty()) return {};
    if (lecteur.transformation() & QImageIOHandler::TransformationRotate90) taille.transpose();
    const int cote = std::max(taille.width(), taille.height());
    if (cote > PixelsMaximum) taille = (QSizeF(taille) * (static_cast<double>(PixelsMaximum) / cote)).toSize().expandedTo(QSize(1, 1));
    return taille;
}

}  // namespace

ImageAPlacer ImageAPlacer::DuFichier(const QString& chemin) {
    ImageAPlacer image;
    image.chemin_ = chemin;
    QImageReader lecteur(chemin);
    image.taille_ = TailleMontree(lecteur);
    return image;
}

ImageAPlacer ImageAPlacer::DesOctets(QByteArray octets) {
    ImageAPlacer image;
    image.octets_ = std::move(octets);
    const std::unique_ptr<QIODevice> source = image.Ouvrir();
    source->open(QIODevice::ReadOnly);
    QImageReader lecteur(source.get());
    image.taille_ = TailleMontree(lecteur);
    return image;
}

std::unique_ptr<QIODevice> ImageAPlacer::Ouvrir() const {
    if (!chemin_.isEmpty()) return std::make_unique<QFile>(chemin_);
    auto tampon = std::make_unique<QBuffer>();
    tampon->setData(octets_);
    return tampon;
}

QImage ImageAPlacer::Lire(QSize auPlus) const {
    const std::unique_ptr<QIODevice> source = Ouvrir();
    if (taille_.isEmpty() || !source->open(QIODevice::ReadOnly)) return {};
    QImageReader lecteur(source.get());
    QSize taille = TailleMontree(lecteur);
    if (taille.isEmpty()) return {};
    if (auPlus.isValid() && (taille.width() > auPlus.width() || taille.height() > auPlus.height()))
        taille = taille.scaled(auPlus, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // The reader scales before it turns: it is given the size before the turn.
    lecteur.setScaledSize(lecteur.transformation() & QImageIOHandler::TransformationRotate90 ? taille.transposed() : taille);
    return lecteur.read();
}

bool Mise::Image(const ImageAPlacer& image) {
    const QRectF reste = Reste();
    const QSize pixels = image.Taille();
    if (pixels.isEmpty() || reste.height() <= 0) return false;
    const double naturelle = pdf_.resolution() / 96.0;  // device units per pixel of a screen image
    const double echelle = std::min({reste.width() / pixels.width(), reste.height() / pixels.height(), 2 * naturelle});
    const QSizeF taille(pixels.width() * echelle, pixels.height() * echelle);
    bool dessinee = true;
    if (peintre_) {
        // Decoded at 200 dpi at most as drawn: a photo of 12 million pixels does not make a dossier of 30 MB.
        const QSize auPlus(static_cast<int>(std::ceil(taille.width() * 200 / pdf_.resolution())),
                           static_cast<int>(std::ceil(taille.height() * 200 / pdf_.resolution())));
        const QImage decodee = image.Lire(auPlus);
        dessinee = !decodee.isNull();
        if (dessinee) peintre_->drawImage(QRectF(QPointF(reste.left() + (reste.width() - taille.width()) / 2, reste.top()), taille), decodee);
    }
    y_ += taille.height();
    return dessinee;
}

void Mise::TexteLong(Police choisie, const QString& brut, double apres) {
    const QFont& police = De(choisie);
    const QString texte = SansSignesAbsents(police, brut);
    const QStringList lignes = Lignes(police, Coupe(police, texte, largeur_), largeur_);
    const double pas = QFontMetricsF(police, &pdf_).lineSpacing();
    for (qsizetype fait = 0; fait < lignes.size();) {
        auto tiennent = static_cast<qsizetype>((hauteur_ - y_) / pas);
        if (tiennent <= 0) {
            NouvellePage();
            continue;
        }
        tiennent = std::min(tiennent, lignes.size() - fait);
        const double h = static_cast<double>(tiennent) * pas;
        if (peintre_) {
            peintre_->setFont(police);
            peintre_->setPen(Qt::black);
            peintre_->drawText(QRectF(0, y_, largeur_, h + pas), Qt::AlignLeft | Qt::AlignTop, lignes.mid(fait, tiennent).join(QLatin1Char('\n')));
        }
        y_ += h;
        fait += tiennent;
    }
    y_ += apres;
}

// The text with each word wider than the cell cut where a reader expects
// it: after a hyphen or a slash, before the "@" or a "." of an address;
// between letters only for a piece that no line holds. A cell shows all
// of its text, and the words that fit stay whole (the lines break between them).
QString Mise::Coupe(const QFont& police, const QString& texte, double largeur) const {
    const QFontMetricsF mesure(police, &pdf_);
    auto large = [&](const QString& t) { return mesure.horizontalAdvance(t) > largeur; };
    QString sortie;
    QString mot;
    auto finirMot = [&] {
        if (!large(mot)) {
            sortie += mot;
            mot.clear();
            return;
        }
        std::vector<QString> morceaux;
        QString morceau;
        for (const QChar c : mot) {
            if ((c == QLatin1Char('@') || c == QLatin1Char('.')) && !morceau.isEmpty()) morceaux.push_back(std::exchange(morceau, {}));
            morceau += c;
            if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('_')) morceaux.push_back(std::exchange(morceau, {}));
        }
        if (!morceau.isEmpty()) morceaux.push_back(morceau);
        QString ligne;
        auto ajouter = [&](const QString& piece) {
            if (!ligne.isEmpty() && large(ligne + piece)) sortie += std::exchange(ligne, {}) + QLatin1Char('\n');
            ligne += piece;
        };
        for (const QString& m : morceaux) {
            if (!large(m)) {
                ajouter(m);
                continue;
            }
            for (const QChar c : m) ajouter(QString(c));
        }
        sortie += ligne;
        mot.clear();
    };
    for (const QChar c : texte) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            finirMot();
            sortie += c;
        } else {
            mot += c;
        }
    }
    finirMot();
    return sortie;
}

double Mise::Hauteur(const QFont& police, const QString& texte, double largeur) const {
    const QFontMetricsF mesure(police, &pdf_);
    return mesure.boundingRect(QRectF(0, 0, largeur, 1e9), Qt::TextWordWrap | Qt::AlignLeft, texte).height();
}

void Mise::Texte(Police choisie, const QString& brut, double apres) {
    const QFont& police = De(choisie);
    const QString texte = SansSignesAbsents(police, brut);
    const double h = Hauteur(police, texte, largeur_);
    if (y_ + h > hauteur_) NouvellePage();
    if (peintre_) {
        peintre_->setFont(police);
        peintre_->setPen(Qt::black);
        peintre_->drawText(QRectF(0, y_, largeur_, h), Qt::TextWordWrap | Qt::AlignLeft, texte);
    }
    y_ += h + apres;
}

// One row of cells, each wrapped in its column; `entete` rows are bold on
// light grey. A row taller than a page (a long note) goes on over the
// next pages, line by line, the header repeated; it never runs over the footer.
// The cell's font: the row's, made smaller (to seven tenths at most) when
// one of its words is wider than the cell, so that a commune's name or a
// date stays whole rather than split at a letter; what still does not fit
// is cut by Coupe.
QFont Mise::PoliceDeCellule(const QFont& police, const QString& texte, double place) const {
    const QFontMetricsF mesure(police, &pdf_);
    double plusLarge = 0;
    for (const QString& mot : texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        plusLarge = std::max(plusLarge, mesure.horizontalAdvance(mot));
    if (plusLarge <= place || plusLarge <= 0) return police;
    QFont reduite = police;
    reduite.setPointSizeF(police.pointSizeF() * std::max(0.7, place / plusLarge * 0.9));  // a margin for the layout's own rounding
    return reduite;
}

void Mise::Rangee(const std::vector<Colonne>& colonnes, const std::vector<QString>& brutes, bool entete) {
    const QFont& police = entete ? grasse_ : normale_;
    std::vector<QString> cellules;
    for (const QString& cellule : brutes) cellules.push_back(SansSignesAbsents(police, cellule));
    const double marge = Points(2.5);
    std::vector<QString> textes;
    std::vector<QFont> polices;
    double h = 0;
    for (size_t i = 0; i < colonnes.size(); ++i) {
        const double place = colonnes[i].part * largeur_ - 2 * marge;
        const QString cellule = i < cellules.size() ? cellules[i] : QString();
        polices.push_back(PoliceDeCellule(police, cellule, place));
        textes.push_back(Coupe(polices.back(), cellule, place));
        h = std::max(h, Hauteur(polices.back(), textes.back(), place));
    }
    h += 2 * marge;
    if (!entete && h > hauteur_ - Points(60)) {
        textes.clear();  // over several pages, in the row's font: its long words cut as that font needs
        for (size_t i = 0; i < colonnes.size(); ++i)
            textes.push_back(Coupe(police, i < cellules.size() ? cellules[i] : QString(), colonnes[i].part * largeur_ - 2 * marge));
        return RangeeSurPlusieursPages(colonnes, textes, marge);
    }
    if (!entete && y_ + h > hauteur_) {
        NouvellePage();
        EnteteDeTableau(colonnes);
    }
    Dessiner(colonnes, textes, h, entete, polices);
}

void Mise::Dessiner(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double h, bool entete,
                    const std::vector<QFont>& polices) {
    if (peintre_) {
        const double marge = Points(2.5);
        double x = 0;
        peintre_->setFont(entete ? grasse_ : normale_);
        for (size_t i = 0; i < colonnes.size(); ++i) {
            if (i < polices.size()) peintre_->setFont(polices[i]);
            const QRectF cellule(x, y_, colonnes[i].part * largeur_, h);
            if (entete) peintre_->fillRect(cellule, QColor(225, 225, 225));
            peintre_->setPen(QPen(Qt::black, Points(0.5)));
            peintre_->drawRect(cellule);
            peintre_->drawText(cellule.adjusted(marge, marge, -marge, -marge), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                               textes[i]);
            x += cellule.width();
        }
    }
    y_ += h;
}

// The lines a text takes in `largeur`, its long words already cut (Coupe): broken between words.
QStringList Mise::Lignes(const QFont& police, const QString& texte, double largeur) const {
    const QFontMetricsF mesure(police, &pdf_);
    QStringList lignes;
    for (const QString& paragraphe : texte.split(QLatin1Char('\n'))) {
        QString ligne;
        for (const QString& mot : paragraphe.split(QLatin1Char(' '))) {
            const QString essai = ligne.isEmpty() ? mot : ligne + QLatin1Char(' ') + mot;
            if (!ligne.isEmpty() && mesure.horizontalAdvance(essai) > largeur) {
                lignes << ligne;
                ligne = mot;
            } else {
                ligne = essai;
            }
        }
        lignes << ligne;
    }
    return lignes;
}

void Mise::RangeeSurPlusieursPages(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double marge) {
    std::vector<QStringList> lignes;
    size_t total = 0;
    for (size_t i = 0; i < colonnes.size(); ++i) {
        lignes.push_back(Lignes(normale_, textes[i], colonnes[i].part * largeur_ - 2 * marge));
        total = std::max(total, static_cast<size_t>(lignes.back().size()));
    }
    const double pas = QFontMetricsF(normale_, &pdf_).lineSpacing();
    for (size_t fait = 0; fait < total;) {
        const auto tiennent = static_cast<size_t>(std::max(0.0, (hauteur_ - y_ - 2 * marge) / pas));
        if (tiennent == 0) {
            NouvellePage();
            EnteteDeTableau(colonnes);
            continue;
        }
        // As many lines as the page holds, measured as they will be drawn.
        std::vector<QString> morceaux;
        double h = 0;
        for (size_t n = std::min(tiennent, total - fait); n > 0; --n) {
            morceaux.clear();
            h = 0;
            for (size_t i = 0; i < lignes.size(); ++i) {
                morceaux.push_back(lignes[i].mid(static_cast<qsizetype>(fait), static_cast<qsizetype>(n)).join(QLatin1Char('\n')));
                h = std::max(h, Hauteur(normale_, morceaux.back(), colonnes[i].part * largeur_ - 2 * marge));
            }
            if (y_ + h + 2 * marge <= hauteur_ || n == 1) {
                fait += n;
                break;
            }
        }
        Dessiner(colonnes, morceaux, h + 2 * marge, false);
        if (fait < total) {
            NouvellePage();
            EnteteDeTableau(colonnes);
        }
    }
}

// A table whose columns have no titles (a form's fields and values) has no header row.
void Mise::EnteteDeTableau(const std::vector<Colonne>& colonnes) {
    if (std::any_of(colonnes.begin(), colonnes.end(), [](const Colonne& c) { return !c.titre.isEmpty(); })) Rangee(colonnes, Titres(colonnes), true);
}

std::vector<QString> Mise::Titres(const std::vector<Colonne>& colonnes) {
    std::vector<QString> titres;
    for (const Colonne& c : colonnes) titres.push_back(c.titre);
    return titres;
}

void Mise::Tableau(const std::vector<Colonne>& colonnes, const std::vector<std::vector<QString>>& lignes, const QString& vide) {
    // A header alone at the foot of a page goes to the next one.
    if (y_ + Points(40) > hauteur_) NouvellePage();
    EnteteDeTableau(colonnes);
    if (lignes.empty() && !vide.isEmpty()) Rangee({{QString(), 1.0}}, {vide}, false);
    for (const std::vector<QString>& ligne : lignes) Rangee(colonnes, ligne, false);
    y_ += Points(12);
}


std::string DessinerEnDeuxPasses(const QString& titre, const std::function<void(Mise&)>& rediger, const QString& pied,
                                 const std::function<void(const Mise&)>& apres) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    int pages = 0;
    std::vector<Signet> prevus;
    {
        QPdfWriter mesure(&tampon);
        PreparerPage(mesure, titre);
        Mise compte(mesure, nullptr, 0, pied);
        rediger(compte);
        pages = compte.Pages();
        prevus = compte.Signets();
    }
    octets.clear();
    tampon.seek(0);
    {
        QPdfWriter pdf(&tampon);
        PreparerPage(pdf, titre);
        QPainter peintre;
        if (!peintre.begin(&pdf)) throw ErreurGenerale("Le document PDF n'a pas pu être préparé.", GenreErreur::Fichier);
        Mise mise(pdf, &peintre, pages, pied);
        mise.Prevoir(std::move(prevus));
        rediger(mise);
        peintre.end();
        if (apres) apres(mise);
    }
    return octets.toStdString();
}

ApplicationGraphique::ApplicationGraphique() {
    if (QGuiApplication::instance()) return;
#ifndef _WIN32
    // Nothing is shown: fonts only, whatever the session has (or has not) for a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    static int argc = 1;
    static char nom[] = "velmora-pdf";
    static char* argv[] = {nom, nullptr};
    // Qt's own notices (a missing runtime folder…) are not the command's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    application_ = std::make_unique<QGuiApplication>(argc, argv);
    ChargerLesPolicesDuProgramme();
}

ApplicationGraphique::~ApplicationGraphique() = default;

}  // namespace velmora::documents
