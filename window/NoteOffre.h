#pragma once

// The note of the offer shown, under its text: the one place where the note
// being typed lives. It is saved after a short pause in the typing and at
// once when the offer changes; a note the file has not taken yet stays on
// its way and says so; a note another program changed meanwhile asks which
// to keep, without taking the focus.
#include <QWidget>

#include <map>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class NoteOffre : public QWidget {
    Q_OBJECT

public:
    explicit NoteOffre(QWidget* parent = nullptr);

    // The field, for the order Tab visits; shown with a suivi only.
    QWidget* Champ() const;
    void AfficherChamp(bool oui);

    // The offer shown (its number, "" for none) and its note in the suivi (none without a suivi):
    // the note typed so far is saved first.
    void Montrer(const std::string& numero, const std::optional<std::string>& noteDuSuivi);
    // What the suivi now holds of the shown offer's note. The note being typed
    // stays as typed; a note the person has not touched shows the suivi's.
    void NoteDuSuivi(const std::string& numero, const std::string& note);
    // Saves the note being typed now, rather than at the end of its pause.
    void Enregistrer();
    // The note of that offer (`note`) could not be written yet, for `raison`; or was at last (raison "").
    void DefinirEnAttente(const std::string& numero, const QString& raison, const std::string& note = {});
    // The note `mienne` of that offer was not written: another program wrote
    // `autre` meanwhile. The bar asks which to keep, when the person wants.
    void MontrerConflit(const std::string& numero, const std::string& mienne, const std::string& autre);
    enum class Choix { LaMienne, LAutre, LesDeux };
    // What a button of that bar does: the note kept is written over the other program's.
    void Resoudre(Choix choix);
    const std::string& Numero() const { return numero_; }
    // An offer the suivi holds is shown: its note can be typed.
    bool Modifiable() const { return !numero_.empty() && suivie_; }

signals:
    // The note of an offer as typed, over `attendue`, the note the suivi held when the typing started.
    void NoteModifiee(const std::string& numero, const std::string& attendue, const std::string& note);

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QLabel* LabelNote;
    QPlainTextEdit* EditNote;
    QLabel* LabelNoteEnAttente;     // "Note non enregistrée : …" while the file refuses it
    QWidget* BandeauConflit;        // another program changed the note: the three choices
    QLabel* LabelConflit;
    QPushButton* ButtonGarderLaMienne;
    QPushButton* ButtonGarderLAutre;
    QPushButton* ButtonGarderLesDeux;

    void MontrerEnAttente();
    void MontrerBandeau();
    // The offer whose conflict the bar shows: the offer shown, else the first.
    std::string NumeroDuConflit() const;

    QTimer* pause_;
    std::string numero_;      // the offer shown; "" for none
    bool suivie_ = false;     // the suivi holds it: its note can be typed
    std::string base_;        // the suivi's note when the person last saw it in the field
    std::optional<std::string> envoyee_;  // the last note sent to be saved, until the suivi says it holds it
    // By offer number: why its note is not written yet, and that note.
    std::map<std::string, std::pair<QString, std::string>> enAttente_;
    struct Conflit {
        std::string mienne, autre;
    };
    std::map<std::string, Conflit> conflits_;  // by offer number, until the person chooses
};
