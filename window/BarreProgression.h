#pragma once

// The search's progress bar, whose accessible value is the status line's
// sentence ("Offre 3 sur 12", "Recherche terminée : …"): what a screen
// reader says of it, rather than a bare number.
#include <QProgressBar>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QPushButton;

class BarreProgression : public QProgressBar {
    Q_OBJECT

public:
    explicit BarreProgression(QWidget* parent = nullptr);

    const QString& Phrase() const { return phrase_; }
    void DefinirPhrase(const QString& phrase);

private:
    QString phrase_;
};

// The status line along the bottom of the window: a sentence, and the
// progress bar while a search runs.
class BarreEtat : public QWidget {
    Q_OBJECT

public:
    explicit BarreEtat(QWidget* parent = nullptr);

    // The sentence; it is also the progress bar's accessible value.
    void Dire(const QString& phrase);
    QString Phrase() const;
    // What stands at the right: the week's hours against the target, and a
    // control's days left to answer ("" for none of each).
    void DireLaSemaine(const QString& phrase);
    void DireLeControle(const QString& phrase);
    // The progress: unknown (0 of 0), `fait` of `total`, or hidden (nullopt).
    void Avancer(std::optional<std::pair<int, int>> etape);
    // "Enregistrer cette recherche dans le suivi", while the suivi open does not hold the search on screen.
    void ProposerDEnregistrer(bool oui);
    QWidget* BoutonEnregistrer() const;

signals:
    void EnregistrementDemande();

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QLabel* LabelProgression;
    BarreProgression* ProgressRecherche;
    QPushButton* ButtonEnregistrerDerniere;
    // "Cette semaine : 9 h 30 sur 15 h · Contrôle : 6 jours pour répondre", at the
    // right whatever the sentence; hidden without a target nor a control.
    QLabel* LabelSemaine;
    QString semaine_, controle_;
    void MontrerADroite();
};
