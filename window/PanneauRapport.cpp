/*
 * Shows a text in a read-only, fixed-width pane that wraps long lines instead of scrolling
 * sideways, and gives it back with Windows line ends.
 */
#include "PanneauRapport.h"

#include <QScrollBar>

#include "Textes.h"

PanneauRapport::PanneauRapport(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("MemoLog");
    setReadOnly(true);
    setTabChangesFocus(true);
    QFont police;
    police.setFamilies({"Consolas", "Liberation Mono", "DejaVu Sans Mono"});
    police.setPixelSize(12);
    setFont(police);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAccessibleName(QStringLiteral("Rapport"));
}

void PanneauRapport::Definir(const QString& texte) {
    setPlainText(texte);
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

// toPlainText() separates lines with LF alone, hence the conversion.
QString PanneauRapport::TexteAColler() const { return AvecCRLF(toPlainText()); }
