/*
 * Arranges controls from left to right and starts a new line when the next one would pass the
 * right edge. Disposer does all the line breaking: heightForWidth runs it as a trial to learn the
 * height, and setGeometry runs it again to place the items, so the two agree. Both skip items that
 * report themselves empty, such as hidden widgets.
 */
#include "DispositionEnLignes.h"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

DispositionEnLignes::DispositionEnLignes(QWidget* parent) : QLayout(parent) {}

// The layout owns its items but not the widgets they wrap, which belong to their parent widget.
DispositionEnLignes::~DispositionEnLignes() {
    while (QLayoutItem* element = takeAt(0)) delete element;
}

void DispositionEnLignes::addItem(QLayoutItem* item) { elements_.append(item); }

int DispositionEnLignes::count() const { return static_cast<int>(elements_.size()); }

// value() gives null for an index out of range, which is how Qt's loops over a layout find its
// end.
QLayoutItem* DispositionEnLignes::itemAt(int index) const { return elements_.value(index); }

QLayoutItem* DispositionEnLignes::takeAt(int index) {
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

Qt::Orientations DispositionEnLignes::expandingDirections() const { return Qt::Horizontal; }

int DispositionEnLignes::heightForWidth(int largeur) const { return Disposer(QRect(0, 0, largeur, 0), false); }

QSize DispositionEnLignes::minimumSize() const {
    // As narrow as its widest item: everything else goes to another line.
    QSize taille;
    for (const QLayoutItem* element : elements_) taille = taille.expandedTo(element->minimumSize());
    const QMargins marges = contentsMargins();
    return taille + QSize(marges.left() + marges.right(), marges.top() + marges.bottom());
}

QSize DispositionEnLignes::sizeHint() const {
    // Everything on one line.
    int largeur = 0, hauteur = 0, nombre = 0;
    for (const QLayoutItem* element : elements_) {
        if (element->isEmpty()) continue;
        // The gap is counted before each visible item but the first: widths of 50 and 30 with a
        // gap of 6 give 86.
        largeur += (nombre++ > 0 ? spacing() : 0) + element->sizeHint().width();
        hauteur = std::max(hauteur, element->sizeHint().height());
    }
    const QMargins marges = contentsMargins();
    return {largeur + marges.left() + marges.right(), hauteur + marges.top() + marges.bottom()};
}

void DispositionEnLignes::setGeometry(const QRect& rect) {
    // The base class records the rectangle that geometry() later returns.
    QLayout::setGeometry(rect);
    Disposer(rect, true);
}

int DispositionEnLignes::Disposer(const QRect& rect, bool placer) const {
    const QRect zone = rect.marginsRemoved(contentsMargins());
    const int ecart = std::max(0, spacing());
    // An item as wide as its hint, or as the whole line where that is narrower.
    auto largeurDe = [&](const QLayoutItem* element) { return std::min(element->sizeHint().width(), zone.width()); };
    // The items cut into lines.
    std::vector<std::vector<QLayoutItem*>> lignes(1);
    int x = 0;
    for (QLayoutItem* element : elements_) {
        if (element->isEmpty()) continue;
        const int largeur = largeurDe(element);
        // In a width of 100 with gaps of 6, items of 40 and 50 use 96; a third of 30 would reach
        // 132 and starts a new line. An item is always accepted on an empty line, so a wide one
        // cannot leave a blank line before it.
        if (!lignes.back().empty() && x + ecart + largeur > zone.width()) {
            lignes.emplace_back();
            x = 0;
        }
        x += (lignes.back().empty() ? 0 : ecart) + largeur;
        lignes.back().push_back(element);
    }
    if (lignes.front().empty()) return contentsMargins().top() + contentsMargins().bottom();
    int y = zone.y();
    for (const std::vector<QLayoutItem*>& ligne : lignes) {
        if (ligne.empty()) continue;
        int utilisee = ecart * static_cast<int>(ligne.size() - 1), hauteur = 0;
        QLayoutItem* extensible = nullptr;
        for (QLayoutItem* element : ligne) {
            utilisee += largeurDe(element);
            hauteur = std::max(hauteur, element->sizeHint().height());
            // Only the first expanding item of a line receives the leftover width.
            if (!extensible && (element->expandingDirections() & Qt::Horizontal)) extensible = element;
        }
        const int reste = std::max(0, zone.width() - utilisee);
        int gauche = zone.x();
        for (QLayoutItem* element : ligne) {
            int largeur = largeurDe(element);
            if (element == extensible) largeur += reste;
            if (placer) {
                // Each item centred on the line's height, as a row layout puts it.
                const int h = std::min(element->sizeHint().height(), hauteur);
                element->setGeometry(QRect(gauche, y + (hauteur - h) / 2, largeur, h));
            }
            gauche += largeur + ecart;
        }
        y += hauteur + ecart;
    }
    // The loop adds a gap after the last line too, and it is taken off here: two lines of 20 with
    // a gap of 6 give 52 - 6 = 46, plus the margins.
    return y - ecart - zone.y() + contentsMargins().top() + contentsMargins().bottom();
}

// The outer layout sees one widget, so it never separates the controls inside.
QWidget* GroupeEnLigne(QWidget* parent, std::initializer_list<QWidget*> controles) {
    auto* groupe = new QWidget(parent);
    auto* rangee = new QHBoxLayout(groupe);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);
    for (QWidget* controle : controles) rangee->addWidget(controle);
    return groupe;
}
