#pragma once

// The search's progress bar, whose accessible value is the status line's
// sentence ("Offre 3 sur 12", "Recherche terminée : …"): what a screen
// reader says of it, rather than a bare number.
#include <QProgressBar>

class BarreProgression : public QProgressBar {
    Q_OBJECT

public:
    explicit BarreProgression(QWidget* parent = nullptr);

    const QString& Phrase() const { return phrase_; }
    void DefinirPhrase(const QString& phrase);

private:
    QString phrase_;
};
