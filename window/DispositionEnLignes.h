#pragma once

// A row of controls that goes on to a second line (and more) where the width
// runs out, as words do: nothing is cut or squeezed on a narrow window or
// with large text. On each line the width left over goes to the first item
// that expands horizontally (a search field), as in a row layout.
#include <QLayout>
#include <QList>
#include <QWidget>

#include <initializer_list>

class DispositionEnLignes : public QLayout {
public:
    explicit DispositionEnLignes(QWidget* parent = nullptr);
    ~DispositionEnLignes() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (placing them only when `placer`); the height used.
    int Disposer(const QRect& rect, bool placer) const;

    QList<QLayoutItem*> elements_;
};

// Controls that keep together on one line of such a row (a label and its field).
QWidget* GroupeEnLigne(QWidget* parent, std::initializer_list<QWidget*> controles);
