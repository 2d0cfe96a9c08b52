#include "BarreProgression.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class BarreAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarreAccessible(BarreProgression* barre) : QAccessibleWidget(barre, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Barre()->Phrase() : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Barre()->value(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Barre()->maximum(); }
    QVariant minimumValue() const override { return Barre()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    BarreProgression* Barre() const { return static_cast<BarreProgression*>(widget()); }
};

QAccessibleInterface* Fabrique(const QString& classe, QObject* objet) {
    if (classe == QLatin1String("BarreProgression"))
        if (auto* barre = qobject_cast<BarreProgression*>(objet)) return new BarreAccessible(barre);
    return nullptr;
}

}  // namespace

BarreProgression::BarreProgression(QWidget* parent) : QProgressBar(parent) {
    static const bool installee = [] {
        QAccessible::installFactory(Fabrique);
        return true;
    }();
    (void)installee;
}

void BarreProgression::DefinirPhrase(const QString& phrase) {
    if (phrase == phrase_) return;
    phrase_ = phrase;
    QAccessibleValueChangeEvent evenement(this, value());
    QAccessible::updateAccessibility(&evenement);
}
