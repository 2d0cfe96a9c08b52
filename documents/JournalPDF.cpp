/*
 * Turns a journal into the bytes of an A4 PDF. JournalEnPDF sends it twice through the same layout
 * code, so page breaks may depend on measurements only, never on whether a painter is there. Mise
 * keeps a cursor, y_, that goes down the page: a block is measured, moved to a new page if it does
 * not fit, drawn, and then pushes the cursor down. Table rows go from Tableau to Rangee, then to
 * Dessiner, or to RangeeSurPlusieursPages when they are too tall for one page. Fonts need a
 * QGuiApplication, which JournalEnPDFSansFenetre provides when there is none.
 */
#include "JournalPDF.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Erreur.h"

namespace velmora {

namespace {

// fromStdString reads the bytes as UTF-8, so accents come out right only if the journal's strings
// are in UTF-8.
QString Q(const std::string& texte) { return QString::fromStdString(texte); }
QString Date(const std::string& jour) { return Q(DateAffichee(jour)); }

struct Colonne {
    QString titre;
    // The shares of a table add up to 1, so its right edge meets the margin: 0.12 + 0.2 + 0.56 +
    // 0.12 for the activities. Widening one column means narrowing another.
    double part;  // of the table's width
};

// Lays the journal out on A4 pages; with a painter it also draws them. Run
// once without one to count the pages, then again to draw "Page 1 sur 3".
class Mise {
public:
    // Reads the page size from `pdf`, which must therefore have gone through Preparer first. The
    // 14 points taken off the height hold the footer (the last 10) and a gap of 4 above it.
    Mise(QPdfWriter& pdf, QPainter* peintre, int totalPages)
        : pdf_(pdf), peintre_(peintre), total_(totalPages),
          largeur_(pdf.width()), hauteur_(pdf.height() - Points(14)) {
        normale_.setFamily(QStringLiteral("DejaVu Sans"));
        normale_.setPointSizeF(8.5);
        // Each font is copied from the one before, so the family set above reaches all four; a
        // change made after the copies would not.
        grasse_ = normale_;
        grasse_.setBold(true);
        titre_ = grasse_;
        titre_.setPointSizeF(16);
        section_ = grasse_;
        section_.setPointSizeF(11.5);
    }

    // Meaningful once Rediger has returned: the number of the last page begun.
    int Pages() const { return page_; }

    // Runs once per Mise, as y_ and page_ are not reset. A page's footer is drawn on leaving it,
    // and Finir draws the last one.
    void Rediger(const Journal& j) {
        Commencer();
        Texte(titre_, QStringLiteral("Journal de recherche d'emploi"), Points(6));
        if (!j.reglages.nom.empty()) Texte(grasse_, Q(j.reglages.nom), Points(2));
        if (!j.reglages.identifiant.empty())
            Texte(normale_, QStringLiteral("Identifiant France Travail : %1").arg(Q(j.reglages.identifiant)), Points(2));
        Texte(normale_, QStringLiteral("Période : du %1 au %2").arg(Date(j.du), Date(j.au)), Points(2));
        Texte(normale_, QStringLiteral("Établi le %1 avec Velmora.").arg(Date(j.faitLe)), Points(10));

        Texte(section_, QStringLiteral("Candidatures (%1)").arg(j.candidatures.size()), Points(4));
        std::vector<std::vector<QString>> lignes;
        for (const FicheCandidature& c : j.candidatures) lignes.push_back(LigneCandidature(c));
        Tableau({{QStringLiteral("Date"), 0.105}, {QStringLiteral("Employeur"), 0.15}, {QStringLiteral("Poste"), 0.18},
                 {QStringLiteral("Lieu"), 0.11}, {QStringLiteral("Canal"), 0.095}, {QStringLiteral("Contact"), 0.13},
                 {QStringLiteral("Résultat"), 0.125}, {QStringLiteral("Relance"), 0.105}},
                lignes, QStringLiteral("Aucune candidature sur la période."));

        Texte(section_, QStringLiteral("Autres activités (%1)").arg(j.activites.size()), Points(4));
        // The same vector serves all three tables, so it is emptied before each of the next two.
        lignes.clear();
        for (const Activite& a : j.activites) {
            QString libelle = Q(a.libelle);
            if (!a.note.empty()) libelle += QStringLiteral(" — ") + Q(a.note);
            lignes.push_back({Date(a.date), Q(std::string(LibelleDe(a.type))), libelle, Q(DureeAffichee(a.minutes))});
        }
        Tableau({{QStringLiteral("Date"), 0.12}, {QStringLiteral("Type"), 0.2}, {QStringLiteral("Libellé"), 0.56},
                 {QStringLiteral("Durée"), 0.12}},
                lignes, QStringLiteral("Aucune autre activité sur la période."));

        Texte(section_, QStringLiteral("Heures de recherche par semaine (du lundi au dimanche)"), Points(4));
        lignes.clear();
        // With an engagement, each week against its target, said in words (the page may be printed in black and white).
        const bool objectifs = !j.engagements.empty();
        int totalCandidatures = 0, totalActivites = 0;
        // Minutes are added up raw and formatted once for the total row, not added up from the
        // hours shown.
        for (const SemaineJournal& s : Semaines(j)) {
            totalCandidatures += s.minutesCandidatures;
            totalActivites += s.minutesActivites;
            lignes.push_back({QStringLiteral("du %1 au %2").arg(Date(s.lundi), Date(s.dimanche)), QString::number(s.candidatures),
                              Q(HeuresAffichees(s.minutesCandidatures)), Q(HeuresAffichees(s.minutesActivites)), Q(HeuresAffichees(s.Minutes()))});
            // A week may have no target although the journal has engagements. Its cell is then
            // left empty but still present; leaving it out would shift the week's result into the
            // target's column.
            if (objectifs) lignes.back().insert(lignes.back().end(), {s.objectif ? Q(HeuresAffichees(*s.objectif)) : QString(), Q(BilanDeLaSemaine(s))});
        }
        lignes.push_back({QStringLiteral("Total de la période"), QString::number(j.candidatures.size()), Q(HeuresAffichees(totalCandidatures)),
                          Q(HeuresAffichees(totalActivites)), Q(HeuresAffichees(totalCandidatures + totalActivites))});
        // The total row has neither target nor result; two empty cells bring it to seven like the
        // others.
        if (objectifs) lignes.back().insert(lignes.back().end(), {QString(), QString()});
        // Both calls pass an empty message: the total row is there even without a week, so this
        // table always has a line.
        if (objectifs)
            Tableau({{QStringLiteral("Semaine"), 0.21}, {QStringLiteral("Candidatures"), 0.155}, {QStringLiteral("Heures (candidatures)"), 0.165},
                     {QStringLiteral("Heures (activités)"), 0.13}, {QStringLiteral("Total"), 0.08}, {QStringLiteral("Objectif"), 0.1},
                     {QStringLiteral("Bilan"), 0.16}},
                    lignes, {});
        else
            Tableau({{QStringLiteral("Semaine"), 0.34}, {QStringLiteral("Candidatures"), 0.15},
                     {QStringLiteral("Heures (candidatures)"), 0.19}, {QStringLiteral("Heures (activités)"), 0.17},
                     {QStringLiteral("Total"), 0.15}},
                    lignes, {});
        Texte(normale_,
              QStringLiteral("Chaque candidature est comptée pour %1 (durée réglable dans Velmora) ; les activités pour "
                             "leur durée déclarée.")
                  .arg(Q(DureeAffichee(j.reglages.minutesParCandidature))),
              Points(16));
        Certification(j);
        Finir();
    }

private:
    // From typographic points (72 to the inch) to the writer's units: at 300 dpi, 12 points make
    // 50 units.
    double Points(double points) const { return points * pdf_.resolution() / 72.0; }

    // The cells come in the order of the columns given to Tableau in Rediger; change both
    // together.
    std::vector<QString> LigneCandidature(const FicheCandidature& c) const {
        QString resultat = Q(std::string(LibelleDe(c.resultat)));
        // An interview date wins over the date of the follow-up: an application followed up on one
        // day with an interview on another shows only the interview here.
        if (!c.entretien.empty()) resultat += QStringLiteral(" le ") + Q(MomentAffiche(c.entretien));
        else if (c.resultat == Resultat::Relancee && !c.relanceeLe.empty()) resultat += QStringLiteral(" le ") + Date(c.relanceeLe);
        const QString relance = c.relance.empty() ? QString() : Date(c.relance);
        QString poste = Q(c.intitule);
        // The line break puts the number on its own line in the cell; Coupe keeps it and Lignes
        // splits on it.
        if (!c.libre) poste += QStringLiteral("\nOffre n° ") + Q(c.numero);
        if (c.pieces > 0) poste += c.pieces == 1 ? QStringLiteral("\n1 pièce jointe") : QStringLiteral("\n%1 pièces jointes").arg(c.pieces);
        return {Date(c.date), Q(c.employeur), poste, Q(c.lieu), c.canal ? Q(std::string(LibelleDe(*c.canal))) : QString(),
                Q(c.contact), resultat, relance};
    }

    // The closing words an adviser asks for: signed by the person, with the place left to write by hand.
    void Certification(const Journal& j) {
        const double place = Points(70);  // the lines and the room to sign, kept on one page
        if (y_ + place > hauteur_) NouvellePage();
        Texte(grasse_, QStringLiteral("Je certifie l'exactitude des informations ci-dessus."), Points(8));
        Texte(normale_, QStringLiteral("Fait à ………………………………………………, le %1").arg(Date(j.faitLe)), Points(8));
        // The 40 points after the signature may take y_ past the bottom: nothing is laid out after
        // it, and Finir does not look at y_.
        Texte(normale_, QStringLiteral("Signature%1 :").arg(j.reglages.nom.empty() ? QString() : QStringLiteral(" de ") + Q(j.reglages.nom)),
              Points(40));
    }

    // Leaves the writer alone, since its first page is ready without newPage; NouvellePage turns
    // the later ones.
    void Commencer() {
        ++page_;
        y_ = 0;
    }

    void Finir() { PiedDePage(); }

    void PiedDePage() {
        if (!peintre_) return;
        peintre_->setFont(normale_);
        peintre_->setPen(Qt::black);
        // Lies below hauteur_, where the body stops, so it needs no check against y_.
        const QRectF bas(0, pdf_.height() - Points(10), largeur_, Points(10));
        peintre_->drawText(bas, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 sur %2").arg(page_).arg(total_));
        peintre_->drawText(bas, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Journal de recherche d'emploi"));
    }

    // The footer comes first: it belongs to the page being left, and Commencer is about to change
    // the number it prints. Without a painter only the counters move, which keeps the breaks the
    // same in both passes.
    void NouvellePage() {
        PiedDePage();
        if (peintre_) pdf_.newPage();
        Commencer();
    }

    // The text with each word wider than the cell cut where a reader expects
    // it: after a hyphen or a slash, before the "@" or a "." of an address;
    // between letters only for a piece that no line holds. A cell shows all
    // of its text, and the words that fit stay whole (the lines break between them).
    QString Coupe(const QFont& police, const QString& texte, double largeur) const {
        // Measured for the PDF device; without it the widths would be in another resolution than
        // `largeur`.
        const QFontMetricsF mesure(police, &pdf_);
        auto large = [&](const QString& t) { return mesure.horizontalAdvance(t) > largeur; };
        QString sortie;
        QString mot;
        // Ends the word in progress: one that fits is copied as it is, otherwise it is cut into
        // pieces that are then packed into lines.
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
                // Fills each line as far as it goes. If a cell held ten letters of equal width,
                // the pieces above would give "jean-paul", then "@mail.fr". An empty line takes
                // its piece whatever the width, so even a single letter too wide adds no blank
                // line.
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
            // No line break after the last piece, so the next word can still follow on the same
            // line.
            sortie += ligne;
            mot.clear();
        };
        for (const QChar c : texte) {
            // Only spaces and line breaks end a word, and both are copied through, so the caller's
            // own breaks survive.
            if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
                finirMot();
                sortie += c;
            } else {
                mot += c;
            }
        }
        // The last word has no separator after it to end it.
        finirMot();
        return sortie;
    }

    // Height of the wrapped text, with a height of 1e9 standing for no limit. The wrapping flags
    // must match those of drawText in Texte and Dessiner, or the text would take another height
    // than the one reserved.
    double Hauteur(const QFont& police, const QString& texte, double largeur) const {
        const QFontMetricsF mesure(police, &pdf_);
        return mesure.boundingRect(QRectF(0, 0, largeur, 1e9), Qt::TextWordWrap | Qt::AlignLeft, texte).height();
    }

    // The text moves whole to the next page when it does not fit. `apres` is added without a
    // check: if it passes the bottom, the next block turns the page.
    void Texte(const QFont& police, const QString& texte, double apres) {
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
    void Rangee(const std::vector<Colonne>& colonnes, const std::vector<QString>& cellules, bool entete) {
        const QFont& police = entete ? grasse_ : normale_;
        const double marge = Points(2.5);
        std::vector<QString> textes;
        double h = 0;
        for (size_t i = 0; i < colonnes.size(); ++i) {
            const double place = colonnes[i].part * largeur_ - 2 * marge;
            // A row may have fewer cells than there are columns; the missing ones are drawn empty.
            textes.push_back(Coupe(police, i < cellules.size() ? cellules[i] : QString(), place));
            h = std::max(h, Hauteur(police, textes.back(), place));
        }
        // The tallest cell sets the height of the whole row, with a margin above and below.
        h += 2 * marge;
        // The 60 points leave room for the repeated header: a row taller than this might not fit
        // under it even on a fresh page.
        if (!entete && h > hauteur_ - Points(60)) return RangeeSurPlusieursPages(colonnes, textes, marge);
        if (!entete && y_ + h > hauteur_) {
            NouvellePage();
            // The call for the header skips both tests above, so it cannot turn the page again or
            // recurse further. The row's height stays valid, as the columns are the same.
            Rangee(colonnes, Titres(colonnes), true);
        }
        Dessiner(colonnes, textes, h, entete);
    }

    // Expects texts already cut by Coupe, a height that includes both margins, and enough room on
    // the page, which it does not check. y_ moves even without a painter.
    void Dessiner(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double h, bool entete) {
        if (peintre_) {
            const double marge = Points(2.5);
            double x = 0;
            peintre_->setFont(entete ? grasse_ : normale_);
            for (size_t i = 0; i < colonnes.size(); ++i) {
                const QRectF cellule(x, y_, colonnes[i].part * largeur_, h);
                // The grey goes down first, or it would cover the border and the text.
                if (entete) peintre_->fillRect(cellule, QColor(225, 225, 225));
                peintre_->setPen(QPen(Qt::black, Points(0.5)));
                peintre_->drawRect(cellule);
                // Same margin as in Rangee: with another one the text would wrap at a width that
                // was not measured.
                peintre_->drawText(cellule.adjusted(marge, marge, -marge, -marge), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                   textes[i]);
                x += cellule.width();
            }
        }
        y_ += h;
    }

    // The lines a text takes in `largeur`, its long words already cut (Coupe): broken between words.
    QStringList Lignes(const QFont& police, const QString& texte, double largeur) const {
        const QFontMetricsF mesure(police, &pdf_);
        QStringList lignes;
        // An empty text still gives one empty line, so a row never counts zero lines.
        for (const QString& paragraphe : texte.split(QLatin1Char('\n'))) {
            QString ligne;
            for (const QString& mot : paragraphe.split(QLatin1Char(' '))) {
                const QString essai = ligne.isEmpty() ? mot : ligne + QLatin1Char(' ') + mot;
                // The first word of a line is accepted whatever its width, which avoids a blank
                // line before it.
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

    void RangeeSurPlusieursPages(const std::vector<Colonne>& colonnes, const std::vector<QString>& textes, double marge) {
        std::vector<QStringList> lignes;
        size_t total = 0;
        for (size_t i = 0; i < colonnes.size(); ++i) {
            lignes.push_back(Lignes(normale_, textes[i], colonnes[i].part * largeur_ - 2 * marge));
            // The longest cell decides how many lines there are to place; all columns advance
            // together, and the shorter ones end up as empty cells.
            total = std::max(total, static_cast<size_t>(lignes.back().size()));
        }
        const double pas = QFontMetricsF(normale_, &pdf_).lineSpacing();
        for (size_t fait = 0; fait < total;) {
            // A first estimate: with 200 points left, margins of 2.5 and lines of 10, (200 - 5) /
            // 10 gives 19 lines. The floor at zero matters, as a negative value cannot be
            // converted to size_t.
            const auto tiennent = static_cast<size_t>(std::max(0.0, (hauteur_ - y_ - 2 * marge) / pas));
            // No line fits here: turn the page, repeat the header and measure again from the new
            // y_.
            if (tiennent == 0) {
                NouvellePage();
                Rangee(colonnes, Titres(colonnes), true);
                continue;
            }
            // As many lines as the page holds, measured as they will be drawn.
            std::vector<QString> morceaux;
            double h = 0;
            // The real height may exceed the estimate, so one line is taken off until the piece
            // fits.
            for (size_t n = std::min(tiennent, total - fait); n > 0; --n) {
                morceaux.clear();
                h = 0;
                for (size_t i = 0; i < lignes.size(); ++i) {
                    morceaux.push_back(lignes[i].mid(static_cast<qsizetype>(fait), static_cast<qsizetype>(n)).join(QLatin1Char('\n')));
                    h = std::max(h, Hauteur(normale_, morceaux.back(), colonnes[i].part * largeur_ - 2 * marge));
                }
                // A single line is accepted even if it does not fit: `fait` then grows on each
                // drawn piece, and the loop ends.
                if (y_ + h + 2 * marge <= hauteur_ || n == 1) {
                    fait += n;
                    break;
                }
            }
            Dessiner(colonnes, morceaux, h + 2 * marge, false);
            // After the last piece the page is not turned, so the next row follows just under it.
            if (fait < total) {
                NouvellePage();
                Rangee(colonnes, Titres(colonnes), true);
            }
        }
    }

    static std::vector<QString> Titres(const std::vector<Colonne>& colonnes) {
        std::vector<QString> titres;
        for (const Colonne& c : colonnes) titres.push_back(c.titre);
        return titres;
    }

    void Tableau(const std::vector<Colonne>& colonnes, const std::vector<std::vector<QString>>& lignes, const QString& vide) {
        // A header alone at the foot of a page goes to the next one.
        if (y_ + Points(40) > hauteur_) NouvellePage();
        Rangee(colonnes, Titres(colonnes), true);
        // The message gets a single column of share 1, across the full width, instead of wrapping
        // in the first column.
        if (lignes.empty() && !vide.isEmpty()) Rangee({{QString(), 1.0}}, {vide}, false);
        for (const std::vector<QString>& ligne : lignes) Rangee(colonnes, ligne, false);
        y_ += Points(12);
    }

    // hauteur_ is computed with Points(), which reads pdf_: pdf_ must stay declared before it.
    QPdfWriter& pdf_;
    QPainter* peintre_;
    int total_;
    double largeur_, hauteur_;
    // Top of the free space on the current page, in the writer's units.
    double y_ = 0;
    int page_ = 0;
    QFont normale_, grasse_, titre_, section_;
};

// Applied to both writers: a different margin or resolution in one of them would make the page
// count wrong.
void Preparer(QPdfWriter& pdf, const Journal& journal) {
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Journal de recherche d'emploi du %1 au %2").arg(Date(journal.du), Date(journal.au)));
    pdf.setCreator(QStringLiteral("Velmora"));
}

}  // namespace

std::string JournalEnPDF(const Journal& journal) {
    QByteArray octets;
    // The buffer writes straight into `octets`, which must outlive it.
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter mesure(&tampon);
        Preparer(mesure, journal);
        // The total of 0 is never printed, as the footer is skipped without a painter.
        Mise compte(mesure, nullptr, 0);
        compte.Rediger(journal);
        pages = compte.Pages();
    }
    // Both steps are needed: clearing drops whatever the first writer left, and seeking makes the
    // real document start at byte 0.
    octets.clear();
    tampon.seek(0);
    {
        QPdfWriter pdf(&tampon);
        Preparer(pdf, journal);
        QPainter peintre;
        if (!peintre.begin(&pdf)) throw ErreurGenerale("Le journal PDF n'a pas pu être préparé.", GenreErreur::Fichier);
        Mise mise(pdf, &peintre, pages);
        mise.Rediger(journal);
        // Ending the painter completes the document, so it comes before the bytes are read.
        peintre.end();
    }
    return octets.toStdString();
}

std::string JournalEnPDFSansFenetre(const Journal& journal) {
    std::unique_ptr<QGuiApplication> application;
    // An application already running is used as it is. Otherwise the platform and the message
    // handler are set before the constructor, which loads the platform and may already print
    // notices. The one made here lives until this function returns.
    if (!QGuiApplication::instance()) {
#ifndef _WIN32
        // Nothing is shown: fonts only, whatever the session has (or has not) for a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // Static because QGuiApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char nom[] = "velmora-cli";
        static char* argv[] = {nom, nullptr};
        // Qt's own notices (a missing runtime folder…) are not the command's output.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return JournalEnPDF(journal);
}

}  // namespace velmora
