/*
 * Edits a day, or a day with its time, as text or through a calendar, and converts between the
 * value's own form and the one shown. Definir fills the field without announcing anything; typing
 * or picking a day ends in Annoncer, which emits Choisie when the text has changed and can be
 * read. dernierChoix_ is the shared memory that keeps one change from being said twice. Valeur
 * parses the current text anew at each call, and Marquer shows or clears the reason a text is
 * refused.
 */
#include "ChampDate.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

#include "Candidatures.h"
#include "Textes.h"

namespace {

// "31122026" and "31122026 1430" read as the same day typed with its slashes.
QString AvecSeparateurs(QString texte) {
    texte = texte.trimmed();
    const QString jour = texte.section(QLatin1Char(' '), 0, 0);
    // Everything after the first space, trimmed, so extra spaces before the time do no harm.
    const QString reste = texte.section(QLatin1Char(' '), 1).trimmed();
    QString lu = jour;
    // Just eight digits are cut: "31122026" becomes "31/12/2026". Any other form passes unchanged
    // to the parser that Valeur calls.
    if (jour.size() == 8 && std::all_of(jour.begin(), jour.end(), [](QChar c) { return c.isDigit(); }))
        lu = jour.left(2) + QLatin1Char('/') + jour.mid(2, 2) + QLatin1Char('/') + jour.mid(4);
    QString heure = reste;
    // Likewise "1430" becomes "14:30", while "930", with three digits, stays as typed.
    if (reste.size() == 4 && std::all_of(reste.begin(), reste.end(), [](QChar c) { return c.isDigit(); }))
        heure = reste.left(2) + QLatin1Char(':') + reste.mid(2);
    return heure.isEmpty() ? lu : lu + QLatin1Char(' ') + heure;
}

}  // namespace

ChampDate::ChampDate(const std::string& valeur, QWidget* parent, Genre genre) : QWidget(parent), genre_(genre) {
    edition_ = new QLineEdit(this);
    edition_->setPlaceholderText(genre == Genre::Jour ? QStringLiteral("JJ/MM/AAAA") : QStringLiteral("JJ/MM/AAAA HH:MM"));
    edition_->setToolTip(QStringLiteral("Tapez la date (JJ/MM/AAAA) ; Alt+Bas ou F4 ouvre le calendrier."));
    calendrier_ = new QToolButton(this);
    calendrier_->setText(QStringLiteral("…"));
    calendrier_->setToolTip(QStringLiteral("Calendrier (Alt+Bas, F4)"));
    calendrier_->setAccessibleName(QStringLiteral("Ouvrir le calendrier"));
    calendrier_->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field; the calendar has its keys
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(2);
    rangee->addWidget(edition_, 1);
    rangee->addWidget(calendrier_);
    setFocusProxy(edition_);  // a label's buddy, setFocus and Tab reach the text
    setFocusPolicy(edition_->focusPolicy());  // an Alt letter of a label gives the focus only to a field that takes it
    // The width is measured in the field's own font on a model one digit longer than a full entry,
    // which leaves some room.
    const QString modele = genre == Genre::Jour ? QStringLiteral("00/00/00000") : QStringLiteral("00/00/0000 00:000");
    edition_->setMinimumWidth(edition_->fontMetrics().horizontalAdvance(modele) + 16);
    edition_->installEventFilter(this);
    connect(calendrier_, &QToolButton::clicked, this, &ChampDate::OuvrirCalendrier);
    connect(edition_, &QLineEdit::editingFinished, this, &ChampDate::Annoncer);
    // textEdited comes from the person's typing and not from setText, so code that sets the text
    // clears the mark itself.
    connect(edition_, &QLineEdit::textEdited, this, [this] { Marquer({}); });
    Definir(valeur);
}

// The text field is destroyed after this object's members, and says it lost the focus as it goes: it no longer speaks to us.
ChampDate::~ChampDate() {
    edition_->removeEventFilter(this);
    disconnect(edition_, nullptr, this, nullptr);
}

// A day keeps at most the first ten characters, dropping any time that follows. A moment is
// reformatted when it has exactly 16 characters; any other length is shown as received.
void ChampDate::Definir(const std::string& valeur) {
    const QString v = EnQString(valeur);
    if (genre_ == Genre::Jour)
        edition_->setText(EnQString(velmora::DateAffichee(valeur.substr(0, std::min<size_t>(valeur.size(), 10)))));
    else
        edition_->setText(valeur.size() == 16 ? EnQString(velmora::MomentAffiche(valeur)) : v);
    // Recorded as already announced: leaving the field untouched after loading emits nothing.
    dernierChoix_ = edition_->text();
    Marquer({});
}

std::optional<std::string> ChampDate::Valeur() const {
    const std::string texte = EnUTF8(AvecSeparateurs(edition_->text()));
    return genre_ == Genre::Jour ? velmora::DateSaisie(texte) : velmora::MomentSaisi(texte);
}

QString ChampDate::Texte() const { return edition_->text(); }

// An empty reason is the reset: it removes the frame and the description and restores the usual
// tooltip.
void ChampDate::Marquer(const QString& raison) {
    // Said in words and as a frame: never by colour alone.
    edition_->setStyleSheet(raison.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #b00020; }"));
    edition_->setAccessibleDescription(raison);
    edition_->setToolTip(raison.isEmpty() ? QStringLiteral("Tapez la date (JJ/MM/AAAA) ; Alt+Bas ou F4 ouvre le calendrier.") : raison);
}

// The field left: what it reads as is the person's choice, said once per change.
void ChampDate::Annoncer() {
    // editingFinished comes on Entrée and again when the focus leaves; comparing texts makes the
    // second one silent. An unreadable text is remembered too, but nothing is emitted for it.
    if (edition_->text() == dernierChoix_) return;
    dernierChoix_ = edition_->text();
    if (const std::optional<std::string> valeur = Valeur()) emit Choisie(*valeur);
}

void ChampDate::OuvrirCalendrier() {
    QMenu menu(this);
    auto* calendrier = new QCalendarWidget(&menu);
    calendrier->setGridVisible(true);
    const std::optional<std::string> valeur = Valeur();
    // The calendar opens on the day in the field, or on today when the text gives none.
    const QDate jour = valeur ? QDate::fromString(EnQString(valeur->substr(0, 10)), Qt::ISODate) : QDate::currentDate();
    calendrier->setSelectedDate(jour.isValid() ? jour : QDate::currentDate());
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendrier);
    menu.addAction(action);
    connect(calendrier, &QCalendarWidget::activated, &menu, &QMenu::close);
    connect(calendrier, &QCalendarWidget::clicked, &menu, &QMenu::close);
    // Closing the menu without a pick must leave the text alone, and selectedDate cannot tell the
    // two apart, since a date is selected from the start. The lambdas may hold this local by
    // reference: exec blocks until the menu closes, and the calendar is destroyed with the menu on
    // return.
    bool choisi = false;
    connect(calendrier, &QCalendarWidget::clicked, this, [&] { choisi = true; });
    connect(calendrier, &QCalendarWidget::activated, this, [&] { choisi = true; });
    calendrier->setFocus();
    menu.exec(edition_->mapToGlobal(QPoint(0, edition_->height())));
    if (!choisi) return edition_->setFocus();
    const QString texteJour = calendrier->selectedDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A moment keeps its time: only its day is picked.
    const QString heure = genre_ == Genre::Moment ? AvecSeparateurs(edition_->text()).section(QLatin1Char(' '), 1).trimmed() : QString();
    // With "31122026 1430" in the field, picking 5 January 2027 gives "05/01/2027 14:30"; with no
    // time typed, a moment gets 09:00.
    edition_->setText(heure.isEmpty() ? (genre_ == Genre::Moment ? texteJour + QStringLiteral(" 09:00") : texteJour)
                                      : texteJour + QLatin1Char(' ') + heure);
    edition_->setFocus();
    Marquer({});
    // setText does not raise editingFinished, so the pick is announced here; picking the day
    // already shown changes no text and emits nothing.
    Annoncer();
}

// The keys go to the inner text field, which has the focus, so they are caught by a filter on it.
// Returning true keeps F4 and Alt+Bas from reaching the field as well.
bool ChampDate::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == edition_ && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_F4 || (touche->key() == Qt::Key_Down && (touche->modifiers() & Qt::AltModifier))) {
            OuvrirCalendrier();
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}
