/*
 * Swallows Alt+character presses before a text input can insert them, and turns Ctrl+Entrée into a
 * button click. The first works as an event filter on the application object, so it sees each key
 * press before its target does; the second hangs two shortcuts on one dialog.
 */
#include "Clavier.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace {

class GardeAlt : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::KeyPress) return false;
        const auto* cle = static_cast<QKeyEvent*>(evenement);
        // Shift and the keypad bit are ignored: Alt+Shift+E still counts as Alt alone, while
        // Ctrl+Alt+E differs from Alt and passes through.
        const Qt::KeyboardModifiers modificateurs = cle->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (modificateurs != Qt::AltModifier || cle->text().isEmpty()) return false;
        // A shortcut that exists was taken before the key reached a field: this one names nothing.
        return qobject_cast<QLineEdit*>(objet) || qobject_cast<QAbstractSpinBox*>(objet) ||
               qobject_cast<QPlainTextEdit*>(objet) || qobject_cast<QTextEdit*>(objet);
    }
};

}  // namespace

void GarderLesChampsDesAlt(QObject* proprietaire) {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new GardeAlt(proprietaire));
}

void EnregistrerParCtrlEntree(QDialog& dialogue, QAbstractButton* bouton) {
    for (const QKeySequence& touches : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* raccourci = new QShortcut(touches, &dialogue);
        raccourci->setContext(Qt::WindowShortcut);
        // The button is the connection's context: destroying it drops the connection, so the
        // lambda never runs with a dangling pointer.
        QObject::connect(raccourci, &QShortcut::activated, bouton, [bouton] {
            if (bouton->isEnabled()) bouton->click();
        });
    }
}
