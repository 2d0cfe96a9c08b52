#pragma once

// The page layout the documents share (the journal, the control's dossier):
// A4 pages at 300 dpi, text and tables that wrap and go on over the next
// pages, a footer "Page 3 sur 12", and the places a document records as it
// goes (its outline). Run once without a painter to count the pages, then
// again with one to draw them.
#include <QFont>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QGuiApplication;
class QIODevice;
class QImage;
class QPainter;

namespace velmora::documents {

struct Colonne {
    QString titre;
    double part;  // of the table's width
};

// A place of the document its outline leads to.
struct Signet {
    QString titre;
    int page;    // from 1
    int niveau;  // 0 for a part, 1 for what is within it
};

enum class Police { Normale, Grasse, Titre, Section, Petite };

// UTF-8 as Qt's text; a day "2026-12-02" as people read it, "02/12/2026".
inline QString Q(const std::string& texte) { return QString::fromStdString(texte); }
QString Date(const std::string& jour);

// The writer's page: A4, margins, 300 dpi, the document's title and maker.
void PreparerPage(QPdfWriter& pdf, const QString& titre);

// The documents' font shipped beside the program (its "fonts" folder: DejaVu
// Sans in the Windows zip and installer, where Windows has none), loaded for
// Qt; nothing when the folder is absent (Linux: the system's). Once, from the
// thread of the QGuiApplication.
void ChargerLesPolicesDuProgramme();

// An image piece, decoded only when a page draws it and at the size it is
// drawn (200 dpi over A4 at most: a phone's 12-megapixel photo is 48 MB
// decoded, a tenth of that here), turned as its EXIF orientation says (as
// viewers show it). Read from its file, so that a dossier holds one decoded
// image at a time whatever the number of photos.
// `texte` with every sign `police` cannot draw (an emoji, where DejaVu Sans
// has none) replaced by its name in brackets ("[téléphone]", "[U+1F9A9]"
// for one not named here), never a box; the same on every system, whatever
// other fonts it has.
QString SansSignesAbsents(const QFont& police, const QString& texte);

class ImageAPlacer {
public:
    static ImageAPlacer DuFichier(const QString& chemin);
    static ImageAPlacer DesOctets(QByteArray octets);
    // Its size as shown, at most PixelsMaximum on its long side; empty when it is not an image that can be read.
    QSize Taille() const { return taille_; }
    // Decoded, no larger than `auPlus` (nor than Taille()); null when it cannot be read.
    QImage Lire(QSize auPlus = {}) const;

private:
    std::unique_ptr<QIODevice> Ouvrir() const;
    QString chemin_;
    QByteArray octets_;
    QSize taille_;
};

class Mise {
public:
    // `pied`: the document's name at the left of every footer.
    Mise(QPdfWriter& pdf, QPainter* peintre, int totalPages, QString pied);

    int Pages() const { return page_; }
    int Page() const { return page_; }
    const std::vector<Signet>& Signets() const { return signets_; }
    // The drawing pass knows where the counting pass put each place (a table of contents on the first page); empty while counting.
    const std::vector<Signet>& Prevus() const { return prevus_; }
    void Prevoir(std::vector<Signet> signets) { prevus_ = std::move(signets); }
    double Points(double points) const;
    double Largeur() const { return largeur_; }
    const QFont& De(Police police) const;

    // The first page; the last one's footer.
    void Commencer();
    void Finir();
    void NouvellePage();
    // What the page's top says on every page from here on ("Annexe 3 — lettre.pdf"); "" for nothing.
    void Entete(const QString& texte);
    void Marquer(const QString& titre, int niveau);

    // A paragraph kept on one page (a title, a line).
    void Texte(Police police, const QString& texte, double apres);
    // A text of any length, its lines going on over the next pages.
    void TexteLong(Police police, const QString& texte, double apres);
    // Columns without titles make a table without a header row.
    void Tableau(const std::vector<Colonne>& colonnes, const std::vector<std::vector<QString>>& lignes, const QString& vide);
    // Starts a new page unless `hauteur` still fits on this one.
    void Garder(double hauteur);
    // The rest of this page, below what is drawn (device units).
    QRectF Reste() const;
    // An image scaled to fit the rest of the page, never enlarged more than
    // twice; false when it could not be decoded (nothing drawn).
    bool Image(const ImageAPlacer& image);
    // The rest of this page in PDF points (origin at the page's bottom left).
    QRectF ResteEnPoints() const;

private:
    QString Coupe(const QFont& police, const QString& texte, double largeur) const;
    double Hauteur(const QFont& police, const QString& texte, double largeur) const;
    QStringList Lignes(const QFont& police, const QString& texte, double largeur) const;
    void Rangee(const std::vector<Colonne>& colonnes, const std::vector<QString>& cellules, bool entete);
    void Dessiner(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double h, bool entete,
                  const std::vector<QFont>& polices = {});
    QFont PoliceDeCellule(const QFont& police, const QString& texte, double place) const;
    void RangeeSurPlusieursPages(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double marge);
    void PiedDePage();
    void DessinerEntete();
    void EnteteDeTableau(const std::vector<Colonne>& colonnes);
    static std::vector<QString> Titres(const std::vector<Colonne>& colonnes);

    QPdfWriter& pdf_;
    QPainter* peintre_;
    int total_;
    QString pied_, entete_;
    double largeur_, hauteur_;
    double y_ = 0;
    int page_ = 0;
    std::vector<Signet> signets_, prevus_;
    QFont normale_, grasse_, titre_, section_, petite_;
};

// Lays a document out once to count its pages, then draws it with "Page 1 sur N";
// `apres`, when given, receives the drawing pass's layout (its outline).
std::string DessinerEnDeuxPasses(const QString& titre, const std::function<void(Mise&)>& rediger, const QString& pied,
                                 const std::function<void(const Mise&)>& apres = {});

// The QGuiApplication a document needs for its fonts, made off screen by a
// program without a window (velmora-pdf) when there is none.
class ApplicationGraphique {
public:
    ApplicationGraphique();
    ~ApplicationGraphique();
    ApplicationGraphique(const ApplicationGraphique&) = delete;
    ApplicationGraphique& operator=(const ApplicationGraphique&) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace velmora::documents
