#pragma once

// Keys the window and its dialogs share.
#include <QObject>

class QAbstractButton;
class QDialog;

// An Alt+letter that no control answers to never types its letter into a
// text field (Alt+E over a button without a shortcut typed "e" into the
// name). Alt with Ctrl is AltGr on Windows ("@", "€"): left alone. Watches
// the whole application while `proprietaire` lives.
void GarderLesChampsDesAlt(QObject* proprietaire);

// Ctrl+Entrée (either Entrée key) presses `bouton`, from any field of
// `dialogue`, a note included (where Entrée alone adds a line).
void EnregistrerParCtrlEntree(QDialog& dialogue, QAbstractButton* bouton);
