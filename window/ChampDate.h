#pragma once

// A day (or a day and a time) typed as people type it: "31/12/2026",
// "2/1/2027", "31122026". The text stays exactly as typed while it is
// typed — no part is corrected on its own, no range clamps it — and is
// read when the form is saved: a text that is no day is refused then, the
// field marked and the form left open. Alt+Bas or F4 opens a calendar.
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QToolButton;

class ChampDate : public QWidget {
    Q_OBJECT

public:
    enum class Genre { Jour, Moment };  // "JJ/MM/AAAA", or "JJ/MM/AAAA HH:MM"

    // `valeur` as the suivi keeps it ("2026-12-02", "2026-12-10 14:30"); "" leaves it empty.
    ChampDate(const std::string& valeur, QWidget* parent, Genre genre = Genre::Jour);
    ~ChampDate() override;

    void Definir(const std::string& valeur);
    // What the text reads as ("2026-12-02", "2026-12-10 14:30"); nothing for a text that is none.
    std::optional<std::string> Valeur() const;
    QString Texte() const;
    // Marks the field as refused, `raison` said to a screen reader and as its tooltip; "" marks it sound.
    void Marquer(const QString& raison);
    void OuvrirCalendrier();

signals:
    // The person chose a day: the field left with a text that reads, or a day picked in the calendar.
    void Choisie(const std::string& valeur);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Annoncer();

    Genre genre_;
    QLineEdit* edition_;
    QToolButton* calendrier_;
    QString dernierChoix_;
};
