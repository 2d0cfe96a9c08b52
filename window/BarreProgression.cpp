/*
 * Shows the state of a search along the window's bottom and gives assistive tools the same
 * sentence as the screen. Dire sends one sentence to both the label and the bar; the bar stores it
 * and raises an accessibility event, and a reader that asks for the bar's value gets it through
 * BarreAccessible. Avancer moves or hides the bar apart from the sentence, and the texts at the
 * right are joined from two stored parts whenever either changes.
 */
#include "BarreProgression.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

class BarreAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarreAccessible(BarreProgression* barre) : QAccessibleWidget(barre, QAccessible::ProgressBar) {}

    // The value interface is a second base class, at its own address within the object: the cast
    // adjusts the pointer before it becomes void*, which a plain this would not do.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Barre()->Phrase() : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Barre()->value(); }
    // The interface requires a setter, but the progress is read-only for assistive tools.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Barre()->maximum(); }
    QVariant minimumValue() const override { return Barre()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The downcast holds because the constructor accepts nothing but a BarreProgression.
    BarreProgression* Barre() const { return static_cast<BarreProgression*>(widget()); }
};

// Qt offers class names and objects to its factories; nullptr leaves every other widget to the
// next one.
QAccessibleInterface* Fabrique(const QString& classe, QObject* objet) {
    if (classe == QLatin1String("BarreProgression"))
        if (auto* barre = qobject_cast<BarreProgression*>(objet)) return new BarreAccessible(barre);
    return nullptr;
}

}  // namespace

BarreProgression::BarreProgression(QWidget* parent) : QProgressBar(parent) {
    // The static's initialiser runs once per process, at the first bar built, however many follow.
    static const bool installee = [] {
        QAccessible::installFactory(Fabrique);
        return true;
    }();
    (void)installee;
}

void BarreProgression::DefinirPhrase(const QString& phrase) {
    if (phrase == phrase_) return;
    // Stored before the event goes out, so that a reader asking for the value in response gets the
    // new sentence.
    phrase_ = phrase;
    QAccessibleValueChangeEvent evenement(this, value());
    QAccessible::updateAccessibility(&evenement);
}

BarreEtat::BarreEtat(QWidget* parent) : QWidget(parent) {
    LabelProgression = new QLabel(this);
    LabelProgression->setObjectName("LabelProgression");
    // Plain text: a sentence holding characters such as < is shown as is, not read as markup.
    LabelProgression->setTextFormat(Qt::PlainText);
    ProgressRecherche = new BarreProgression(this);
    ProgressRecherche->setObjectName("ProgressRecherche");
    ProgressRecherche->setTextVisible(false);
    ProgressRecherche->setFixedWidth(220);
    ProgressRecherche->setAccessibleName(QStringLiteral("Progression de la recherche"));
    ProgressRecherche->setVisible(false);
    ButtonEnregistrerDerniere = new QPushButton(QStringLiteral("Enregistrer cette recherche dans le suivi"), this);
    ButtonEnregistrerDerniere->setObjectName("ButtonEnregistrerDerniere");
    ButtonEnregistrerDerniere->setVisible(false);
    LabelSemaine = new QLabel(this);
    LabelSemaine->setObjectName("LabelSemaine");
    LabelSemaine->setTextFormat(Qt::PlainText);
    LabelSemaine->setVisible(false);
    auto* disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(8, 2, 8, 2);
    disposition->addWidget(LabelProgression, 1);
    disposition->addWidget(ButtonEnregistrerDerniere);
    disposition->addWidget(ProgressRecherche);
    disposition->addWidget(LabelSemaine);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(ButtonEnregistrerDerniere, &QPushButton::clicked, this, &BarreEtat::EnregistrementDemande);
}

QString BarreEtat::Phrase() const { return LabelProgression->text(); }

// (3, 12) gives a range of 0 to 12 with 3 reached; (0, 0) gives Qt's busy indicator. The range
// comes before the value because QProgressBar ignores a value outside its current range: going
// from 12 steps to 40, a value of 20 set first would be lost.
void BarreEtat::Avancer(std::optional<std::pair<int, int>> etape) {
    ProgressRecherche->setVisible(etape.has_value());
    if (!etape) return;
    ProgressRecherche->setRange(0, etape->second);
    ProgressRecherche->setValue(etape->first);
}

void BarreEtat::ProposerDEnregistrer(bool oui) { ButtonEnregistrerDerniere->setVisible(oui); }

QWidget* BarreEtat::BoutonEnregistrer() const { return ButtonEnregistrerDerniere; }

void BarreEtat::DireLaSemaine(const QString& phrase) {
    semaine_ = phrase;
    MontrerADroite();
}

void BarreEtat::DireLeControle(const QString& phrase) {
    controle_ = phrase;
    MontrerADroite();
}

// Empty parts are left out before joining, so the separator appears just between two texts; with
// both empty the label is hidden.
void BarreEtat::MontrerADroite() {
    QStringList dits;
    for (const QString& d : {semaine_, controle_})
        if (!d.isEmpty()) dits << d;
    const QString phrase = dits.join(QStringLiteral(" · "));
    LabelSemaine->setText(phrase);
    LabelSemaine->setAccessibleName(phrase);
    LabelSemaine->setVisible(!phrase.isEmpty());
}

void BarreEtat::Dire(const QString& phrase) {
    LabelProgression->setText(phrase);
    ProgressRecherche->DefinirPhrase(phrase);
}
