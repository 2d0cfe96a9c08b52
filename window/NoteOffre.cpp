/*
 * Edits one offer's note and sends each changed text out through the signal NoteModifiee, together
 * with the text it is meant to replace. The outcome comes back by number through NoteDuSuivi,
 * DefinirEnAttente or MontrerConflit, so an answer may concern an offer no longer shown. Two
 * strings steer the saving: base_, the note the suivi is known to hold, and envoyee_, the last
 * text sent and not yet confirmed. While the shown offer is in conflict nothing is sent for it
 * until Resoudre settles the matter.
 */
#include "NoteOffre.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "Textes.h"

NoteOffre::NoteOffre(QWidget* parent) : QWidget(parent) {
    LabelNote = new QLabel(QStringLiteral("N&ote :"), this);
    EditNote = new QPlainTextEdit(this);
    EditNote->setTabChangesFocus(true);
    EditNote->setPlaceholderText(QStringLiteral("Vos remarques sur cette offre (enregistrées au fil de la frappe)"));
    EditNote->setMaximumHeight(70);
    EditNote->setEnabled(false);
    LabelNote->setBuddy(EditNote);
    LabelNoteEnAttente = new QLabel(this);
    LabelNoteEnAttente->setWordWrap(true);
    LabelNoteEnAttente->setTextFormat(Qt::PlainText);
    LabelNoteEnAttente->hide();

    auto* bandeau = new QFrame(this);
    bandeau->setFrameShape(QFrame::StyledPanel);
    // The frame shape is set through the local pointer because the member is a plain QWidget,
    // which has no such setting.
    BandeauConflit = bandeau;
    BandeauConflit->setObjectName(QStringLiteral("BandeauConflit"));
    LabelConflit = new QLabel(BandeauConflit);
    LabelConflit->setWordWrap(true);
    // The label quotes a note written elsewhere: as plain text, a "<b>" in it shows as typed
    // instead of being read as markup.
    LabelConflit->setTextFormat(Qt::PlainText);
    ButtonGarderLaMienne = new QPushButton(QStringLiteral("Garder la mienne"), BandeauConflit);
    ButtonGarderLAutre = new QPushButton(QStringLiteral("Garder l'autre"), BandeauConflit);
    ButtonGarderLesDeux = new QPushButton(QStringLiteral("Garder les deux"), BandeauConflit);
    auto* choix = new QHBoxLayout;
    choix->addStretch(1);
    for (auto [bouton, choisi] : {std::pair{ButtonGarderLaMienne, Choix::LaMienne}, {ButtonGarderLAutre, Choix::LAutre},
                                  {ButtonGarderLesDeux, Choix::LesDeux}}) {
        // Reached with Tab or the mouse, never by a key typed in the note.
        bouton->setAutoDefault(false);
        bouton->setFocusPolicy(Qt::TabFocus);
        choix->addWidget(bouton);
        connect(bouton, &QPushButton::clicked, this, [this, choisi = choisi] { Resoudre(choisi); });
    }
    auto* pileBandeau = new QVBoxLayout(BandeauConflit);
    pileBandeau->setContentsMargins(6, 4, 6, 4);
    pileBandeau->addWidget(LabelConflit);
    pileBandeau->addLayout(choix);
    BandeauConflit->hide();

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(4);
    pile->addWidget(BandeauConflit);
    pile->addWidget(LabelNote);
    pile->addWidget(EditNote);
    pile->addWidget(LabelNoteEnAttente);

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(300);
    connect(pause_, &QTimer::timeout, this, &NoteOffre::Enregistrer);
    // Each change restarts the single-shot timer: keys at 0, 100 and 200 ms give one save, at
    // about 500 ms.
    connect(EditNote, &QPlainTextEdit::textChanged, this, [this] {
        if (Modifiable()) pause_->start();
    });
    EditNote->setObjectName("EditNote");
}

void NoteOffre::Montrer(const std::string& numero, const std::optional<std::string>& noteDuSuivi) {
    // Must come first: it reads the number, the base and the field of the offer being left, all
    // replaced below.
    Enregistrer();
    numero_ = numero;
    suivie_ = noteDuSuivi.has_value();
    base_ = noteDuSuivi.value_or(std::string());
    envoyee_.reset();
    EditNote->setEnabled(Modifiable());
    {
        const QSignalBlocker chargement(EditNote);  // loading a note is not typing one
        EditNote->setPlainText(EnQString(base_));
        // A note the file has not taken yet is shown as typed, and stays on its way.
        if (const auto attente = enAttente_.find(numero); attente != enAttente_.end()) {
            EditNote->setPlainText(EnQString(attente->second.second));
            // Marked as already sent, so that Enregistrer does not send the same words again
            // unless they are edited.
            envoyee_ = attente->second.second;
        }
        // A note in conflict comes back as the person typed it, until they choose.
        if (const auto conflit = conflits_.find(numero); conflit != conflits_.end()) EditNote->setPlainText(EnQString(conflit->second.mienne));
    }
    MontrerEnAttente();
    MontrerBandeau();
}

void NoteOffre::NoteDuSuivi(const std::string& numero, const std::string& enregistree) {
    if (numero != numero_ || !suivie_) return;
    const std::string saisie = EnUTF8(EditNote->toPlainText());
    if (enregistree == saisie || enregistree == envoyee_) {
        // The field is left alone here. With "ab" sent and "abc" typed since, the suivi's "ab"
        // becomes the base, and the next save sends "abc" over "ab".
        base_ = enregistree;  // saved, by this window or to the same words
        if (enregistree == envoyee_) envoyee_.reset();
    } else if (saisie == base_) {
        // Untouched since it was shown: the field follows what another program wrote.
        const QSignalBlocker chargement(EditNote);
        EditNote->setPlainText(EnQString(enregistree));
        base_ = enregistree;
    }
    // Otherwise the person is typing over an older note: saving it will ask which to keep.
}

void NoteOffre::Enregistrer() {
    pause_->stop();
    if (!Modifiable() || conflits_.contains(numero_)) return;  // in conflict: written once the person has chosen
    const std::string note = EnUTF8(EditNote->toPlainText());
    // Compared with the last text sent, or with the base when nothing is on its way, so an
    // unchanged text is not sent twice.
    if (note == envoyee_.value_or(base_)) return;
    // Set before the signal: a slot connected directly may call NoteDuSuivi before emit returns,
    // and that compares with this value.
    envoyee_ = note;
    emit NoteModifiee(numero_, base_, note);
}

void NoteOffre::DefinirEnAttente(const std::string& numero, const QString& raison, const std::string& note) {
    if (raison.isEmpty())
        enAttente_.erase(numero);
    else
        enAttente_[numero] = {raison, note};
    MontrerEnAttente();
}

void NoteOffre::MontrerEnAttente() {
    // Looked up for the shown offer alone; another offer's entry stays in the map and is seen when
    // Montrer comes back to it.
    const auto it = enAttente_.find(numero_);
    LabelNoteEnAttente->setVisible(it != enAttente_.end());
    if (it != enAttente_.end())
        LabelNoteEnAttente->setText(QStringLiteral("Note non enregistrée, nouvel essai dans un moment : ") + it->second.first);
}

void NoteOffre::MontrerConflit(const std::string& numero, const std::string& mienne, const std::string& autre) {
    conflits_[numero] = {mienne, autre};
    MontrerBandeau();
}

std::string NoteOffre::NumeroDuConflit() const {
    if (conflits_.empty()) return {};
    // The map is sorted by text, not by value: of "9" and "10", "10" comes first.
    return conflits_.contains(numero_) ? numero_ : conflits_.begin()->first;
}

void NoteOffre::MontrerBandeau() {
    const std::string numero = NumeroDuConflit();
    BandeauConflit->setVisible(!numero.empty());
    if (numero.empty()) return;
    const Conflit& conflit = conflits_.at(numero);
    const QString offre = numero == numero_ ? QStringLiteral("cette offre") : QStringLiteral("l'offre n° %1").arg(EnQString(numero));
    // Both values go into a single arg call, which replaces the markers in one pass: a "%1" inside
    // the quoted note stays as written.
    LabelConflit->setText(QStringLiteral("Un autre programme a changé la note de %1 pendant que vous écriviez. Sa note : « %2 ». "
                                         "Votre texte reste tel que vous le tapez ; choisissez quand vous voulez.")
                              .arg(offre, EnQString(conflit.autre)));
    BandeauConflit->setAccessibleName(LabelConflit->text());
}

void NoteOffre::Resoudre(Choix choix) {
    const std::string numero = NumeroDuConflit();
    if (numero.empty()) return;
    // A copy, since the entry is erased on the next line. Erasing before the signal lets a new
    // conflict raised by a slot during it stay in the map.
    const Conflit conflit = conflits_.at(numero);
    conflits_.erase(numero);
    const bool affichee = Modifiable() && numero == numero_;
    // What is typed now, if the offer is shown: the keys typed since the conflict count too.
    const std::string mienne = affichee ? EnUTF8(EditNote->toPlainText()) : conflit.mienne;
    // Keeping both puts the other program's text first: "B" from it and "A" typed here give "B", a
    // line break, then "A".
    const std::string gardee = choix == Choix::LaMienne ? mienne : choix == Choix::LAutre ? conflit.autre : conflit.autre + "\n" + mienne;
    if (affichee) {
        // The field is rewritten only if its text changes, as setPlainText would also lose the
        // cursor position and the undo history.
        if (gardee != mienne) {
            const QSignalBlocker chargement(EditNote);
            EditNote->setPlainText(EnQString(gardee));
            EditNote->moveCursor(QTextCursor::End);
        }
        // The suivi now holds the other program's text, so later saves must expect that one,
        // whichever text is kept.
        base_ = conflit.autre;
        envoyee_.reset();
        if (gardee != conflit.autre) envoyee_ = gardee;
        EditNote->setFocus(Qt::OtherFocusReason);
    }
    // Keeping the other's note needs no writing, as the suivi already has it.
    if (gardee != conflit.autre) emit NoteModifiee(numero, conflit.autre, gardee);
    // Shows the next conflict, if another offer still has one, or hides the bar.
    MontrerBandeau();
}

QWidget* NoteOffre::Champ() const { return EditNote; }

// The waiting message and the conflict bar keep their own visibility, so a conflict can still be
// settled with the field hidden.
void NoteOffre::AfficherChamp(bool oui) {
    LabelNote->setVisible(oui);
    EditNote->setVisible(oui);
}
