#pragma once

// "Rapport": the last run's report as the engine wrote it, read-only, in a
// fixed font; what "Copier" and "Exporter en TXT" take.
#include <QPlainTextEdit>

class PanneauRapport : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PanneauRapport(QWidget* parent = nullptr);

    // The text shown from its start.
    void Definir(const QString& texte);
    // As a Windows program pastes it (CRLF).
    QString TexteAColler() const;
};
