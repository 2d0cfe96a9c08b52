/*
 * Builds the modal forms in which the person edits an application, an activity, the period of a
 * journal or dossier, a weekly commitment or a control. Each form fills its fields from a struct
 * taken by reference, runs exec(), and writes back once it is accepted, so a cancelled form leaves
 * the caller's values as they were. The helpers at the top make the rows, the buttons and the
 * checks. Saving goes through the check given to Boutons, and the code after exec() dereferences
 * optionals on the strength of that check: a new field read with `*` needs a refusal of its own.
 * ChangementEntre stands apart and shows nothing: it compares two states of an application.
 */
#include "DialoguesCandidature.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

#include "ChampDate.h"
#include "Clavier.h"
#include "Texte.h"
#include "Textes.h"

using namespace velmora;

namespace {

// ISO form, "2026-12-01": year first and zeros kept, so two days compare as strings in the order
// of the calendar. The checks and ChoixPeriode::Choisie rely on it.
std::string EnJour(const QDate& date) { return EnUTF8(date.toString(Qt::ISODate)); }

// The object name lets a field be found from outside the form. `genre` is a plain day unless the
// caller asks for Moment, as the interview does for its day and hour.
ChampDate* Date(QWidget* parent, const QString& nom, const std::string& valeur, ChampDate::Genre genre = ChampDate::Genre::Jour) {
    auto* champ = new ChampDate(valeur, parent, genre);
    champ->setObjectName(nom);
    return champ;
}

// What a form refuses when it is saved: the field, and the sentence the command line says for the same value.
using Refus = std::optional<std::pair<ChampDate*, QString>>;

// A day typed in `champ` that must read, and (`passe`) be done: today at the latest, five years back at most.
Refus RefusDuJour(ChampDate* champ, const char* quoi, bool passe) {
    const std::optional<std::string> jour = champ->Valeur();
    // Unreadable text is quoted back as typed, less the spaces around it, so the person sees what
    // to correct.
    if (!jour)
        return std::pair{champ, QStringLiteral("La date %1 « %2 » n'est pas une date : tapez-la JJ/MM/AAAA (par exemple 02/12/2026).")
                                    .arg(QString::fromUtf8(quoi), champ->Texte().trimmed())};
    // Without `passe` any day that reads is accepted, those to come included: a follow-up or the
    // end of a period may lie ahead.
    if (!passe) return std::nullopt;
    if (const std::optional<std::string> refus = JourPasseRefuse(*jour, Aujourdhui(), quoi)) return std::pair{champ, EnQString(*refus)};
    return std::nullopt;
}

// The first refusal of `verifications`, in the order of the form.
Refus PremierRefus(std::initializer_list<std::function<Refus()>> verifications) {
    // The checks run one by one and stop at the first refusal, so a later one may dereference a
    // field that an earlier one has found readable. Moving a comparison of two days above the
    // checks of those days would dereference an empty optional.
    for (const auto& v : verifications)
        if (Refus r = v()) return r;
    return std::nullopt;
}

// A labelled row whose label gives the field its name and its Alt shortcut.
void Ligne(QFormLayout* formulaire, const QString& libelle, QWidget* champ) {
    // Made without a parent: the layout gives it one when it is installed in the dialog.
    auto* etiquette = new QLabel(libelle);
    etiquette->setBuddy(champ);
    // The mnemonic, the colon and the line break are taken out of a copy of the label:
    // "Commen&taire pour le dossier\n(imprimé ; votre note reste privée) :" is read as
    // "Commentaire pour le dossier (imprimé ; votre note reste privée)". trimmed() drops the space
    // left before the colon.
    champ->setAccessibleName(QString(libelle).remove(QLatin1Char('&')).remove(QLatin1Char(':')).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed());
    formulaire->addRow(etiquette, champ);
}

// A combo of the values of E, in the order of ValeursDe. The person sees LibelleDe; the item's
// data holds NomDe, which ValeurDe turns back into a value, so neither the wording nor the
// position of an item matters when reading. A non-empty `aucun` adds a first item that stands for
// no choice.
template <class E>
QComboBox* Choix(QWidget* parent, const QString& nom, std::optional<E> valeur, const QString& aucun = {}) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(nom);
    if (!aucun.isEmpty()) combo->addItem(aucun, QString());
    for (E e : ValeursDe<E>()) combo->addItem(EnQString(std::string(LibelleDe(e))), EnQString(std::string(NomDe(e))));
    // With no value the combo stays on its first item, which is `aucun` when there is one.
    if (valeur) combo->setCurrentIndex(combo->findData(EnQString(std::string(NomDe(*valeur)))));
    return combo;
}

// The other half of Choix: reads the name kept in the current item's data. The result is an
// optional, so callers that need a plain value supply their own fallback.
template <class E>
std::optional<E> ValeurDe(const QComboBox* combo) {
    return ValeurNommee<E>(EnUTF8(combo->currentData().toString()));
}

// `fait` runs when the person has made a choice in `combo`: Entrée, or the
// field left. Passing over an item (typing a name's first letters, the
// arrows) is not a choice; the form calls `fait` itself when it is saved.
class ChoixFait : public QObject {
public:
    // Parented to the combo, so it is destroyed with it and needs no other owner.
    ChoixFait(QComboBox* combo, std::function<void()> fait) : QObject(combo), fait_(std::move(fait)) { combo->installEventFilter(this); }

protected:
    // Watches without consuming: returning false lets the combo handle the same event afterwards.
    // One choice can call `fait_` twice, on Entrée and again when the field is left, so the
    // callback has to bear being repeated.
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::FocusOut) fait_();
        if (evenement->type() == QEvent::KeyPress) {
            const int touche = static_cast<QKeyEvent*>(evenement)->key();
            if (touche == Qt::Key_Return || touche == Qt::Key_Enter) fait_();
        }
        return false;
    }

private:
    std::function<void()> fait_;
};

// The pointer is not kept because the combo owns the filter.
void SurChoixFait(QComboBox* combo, std::function<void()> fait) { new ChoixFait(combo, std::move(fait)); }

// Save (its text with its Alt shortcut, "&Enregistrer") and Annuler; Ctrl+Entrée saves from any field.
// Saving asks `verifier` first: a value refused is said above the buttons
// (and to a screen reader), its field marked and given the cursor, and the
// form stays open with everything typed in it.
QDialogButtonBox* Boutons(QDialog& dialogue, const QString& valider, std::function<Refus()> verifier = {}) {
    // The box belongs to the dialog, but the caller still has to place it with AjouterBoutons,
    // once the form's layout exists.
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
    boutons->button(QDialogButtonBox::Ok)->setText(valider);
    boutons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Ctrl+Entrée"));
    EnregistrerParCtrlEntree(dialogue, boutons->button(QDialogButtonBox::Ok));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    auto* message = new QLabel(&dialogue);
    message->setObjectName(QStringLiteral("MessageRefus"));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
    // Hidden until the first refusal, so the form opens without an empty line above the buttons.
    message->hide();
    // The label travels with the box as a property, so Boutons can return a single pointer and
    // AjouterBoutons still finds it. It is stored as a QObject*, a type QVariant carries without
    // registration.
    boutons->setProperty("messageRefus", QVariant::fromValue(static_cast<QObject*>(message)));
    // `verifier` is captured by copy because this function returns before any click. The dialog is
    // captured by reference and is also the connection's context, so the connection ends with it.
    QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, [&dialogue, message, verifier] {
        // Without a `verifier` there is nothing to refuse and the form is accepted at once.
        if (const Refus refus = verifier ? verifier() : Refus()) {
            message->setText(refus->second);
            message->setAccessibleName(refus->second);
            message->show();
            // The field is null when the refused value is not in a ChampDate (a duration, the
            // weekly hours). The form's own check has then already put the cursor in the right
            // field, and just the sentence is shown here.
            if (refus->first) {
                refus->first->Marquer(refus->second);
                refus->first->setFocus();
            }
            return;
        }
        // The one place where a save closes the form: what follows exec() can count on `verifier`
        // having just passed on the same values.
        dialogue.accept();
    });
    QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    return boutons;
}

// The buttons under a form, with the line that says what it refused above them.
void AjouterBoutons(QVBoxLayout* disposition, QDialogButtonBox* boutons) {
    // Expects a box made by Boutons: the label is read back from the property set there. Added
    // first, it sits above the buttons.
    disposition->addWidget(qobject_cast<QLabel*>(boutons->property("messageRefus").value<QObject*>()));
    disposition->addWidget(boutons);
}

// "Pièces jointes : lettre.pdf, cv.pdf  [Joindre…]": the files a form joins once it is saved.
class PiecesAJoindre {
public:
    // `deja` holds the paths chosen before the form opened, `gardees` the names of pieces the
    // suivi already has; the latter are shown but not given back. The click handler captures
    // `this`, so the object must stay where it was built and live until exec() returns: the forms
    // keep it as a local declared after the dialog.
    PiecesAJoindre(QDialog& dialogue, QFormLayout* formulaire, const QString& nom, std::vector<QString> deja,
                   std::function<std::vector<QString>()> choisir, std::vector<std::string> gardees = {})
        : choisies_(std::move(deja)), gardees_(std::move(gardees)), choisir_(std::move(choisir)) {
        auto* joindre = new QPushButton(QStringLiteral("Joindre…"), &dialogue);
        joindre->setObjectName(QStringLiteral("BoutonJoindre") + nom);
        joindre->setAccessibleName(QStringLiteral("Joindre des pièces"));
        liste_ = new QLabel(&dialogue);
        liste_->setObjectName(QStringLiteral("LabelPieces") + nom);
        liste_->setWordWrap(true);
        auto* rangee = new QHBoxLayout;
        rangee->addWidget(liste_, 1);
        rangee->addWidget(joindre);
        auto* etiquette = new QLabel(QStringLiteral("Pièces &jointes :"));  // Alt+P is the post's
        etiquette->setBuddy(joindre);
        formulaire->addRow(etiquette, rangee);
        Montrer();
        QObject::connect(joindre, &QPushButton::clicked, &dialogue, [this] {
            // A path already in the list is skipped, so choosing cv.pdf twice joins it once. The
            // whole path is compared: two files named cv.pdf in different folders are both kept.
            for (const QString& chemin : choisir_())
                if (std::find(choisies_.begin(), choisies_.end(), chemin) == choisies_.end()) choisies_.push_back(chemin);
            Montrer();
        });
    }
    // Full paths of the files still to be joined: those given at the start, then those picked in
    // the form. The pieces already in the suivi are not among them.
    const std::vector<QString>& Choisies() const { return choisies_; }

private:
    // Rebuilds the whole text from both lists, so it has to be called after each change to
    // choisies_. Pieces already kept come first; the new ones show their file name with "(à
    // joindre)", and "aucune" is shown when both lists are empty.
    void Montrer() {
        QStringList noms;
        for (const std::string& nom : gardees_) noms << EnQString(NomAffichable(nom));
        for (const QString& chemin : choisies_) noms << QFileInfo(chemin).fileName() + QStringLiteral(" (à joindre)");
        // One a line: the row grows with them (a wrapped line was cut by the row's height at 150 %).
        liste_->setText(noms.isEmpty() ? QStringLiteral("aucune") : noms.join(QLatin1Char('\n')));
        // The accessible name repeats the contents, since the row's label has the button as its
        // buddy and not this list.
        liste_->setAccessibleName(QStringLiteral("Pièces jointes : ") + liste_->text());
    }

    // In the order chosen; this is also the order Choisies gives back.
    std::vector<QString> choisies_;
    std::vector<std::string> gardees_;  // already in the suivi
    // Called at each click on "Joindre…"; an empty result leaves the list as it was.
    std::function<std::vector<QString>()> choisir_;
    QLabel* liste_;
};

// The name and identifier a document prints (`ou`: where), and its format: the rows the journal's and the dossier's forms share.
class ChampsDuDocument {
public:
    // `document` ends each object name (EditNomJournal, EditNomDossier), which keeps the two
    // forms' fields apart. `format` is a position in `formats`, and Format() gives back the same
    // kind of number, so the caller decides what each position means.
    ChampsDuDocument(QDialog& dialogue, QFormLayout* formulaire, const QString& document, const QString& ou, const std::string& nom,
                     const std::string& identifiant, const QStringList& formats, int format) {
        nom_ = new QLineEdit(EnQString(nom), &dialogue);
        nom_->setObjectName(QStringLiteral("EditNom") + document);
        nom_->setPlaceholderText(QStringLiteral("facultatif : imprimé sur ") + ou);
        Ligne(formulaire, QStringLiteral("&Nom :"), nom_);
        identifiant_ = new QLineEdit(EnQString(identifiant), &dialogue);
        identifiant_->setObjectName(QStringLiteral("EditIdentifiant") + document);
        identifiant_->setPlaceholderText(QStringLiteral("facultatif : imprimé sous le nom"));
        Ligne(formulaire, QStringLiteral("&Identifiant France Travail :"), identifiant_);
        format_ = new QComboBox(&dialogue);
        format_->setObjectName(QStringLiteral("ComboFormat") + document);
        format_->addItems(formats);
        format_->setCurrentIndex(format);
        Ligne(formulaire, QStringLiteral("&Format :"), format_);
    }
    // Spaces around the name are dropped, so a field holding nothing but spaces gives an empty
    // name.
    std::string Nom() const { return EnUTF8(nom_->text().trimmed()); }
    std::string Identifiant() const { return EnUTF8(identifiant_->text().trimmed()); }
    // A position in the list given to the constructor: reordering that list means changing the
    // comparisons made by the caller too.
    int Format() const { return format_->currentIndex(); }

private:
    QLineEdit* nom_;
    QLineEdit* identifiant_;
    QComboBox* format_;
};

// "Ce mois-ci", or a period from one day to another (the days typed in
// either order): the rows of a form that makes a document of a period.
class ChoixPeriode {
public:
    // An empty `duPropose` means no period to propose: "Ce mois-ci" is ticked, and the bounds
    // still get sensible days in case the person switches. On 9 December 2026 they would read 1
    // December and 9 December.
    ChoixPeriode(QDialog& dialogue, QFormLayout* formulaire, const std::string& duPropose, const std::string& auPropose) {
        ceMois_ = new QRadioButton(QStringLiteral("Ce &mois-ci"), &dialogue);
        periode_ = new QRadioButton(QStringLiteral("&Période :"), &dialogue);
        const QDate aujourdhui = QDate::currentDate();
        du_ = Date(&dialogue, QStringLiteral("DateDu"), duPropose.empty() ? EnJour(QDate(aujourdhui.year(), aujourdhui.month(), 1)) : duPropose);
        au_ = Date(&dialogue, QStringLiteral("DateAu"), auPropose.empty() ? EnJour(aujourdhui) : auPropose);
        du_->setAccessibleName(QStringLiteral("Du"));
        au_->setAccessibleName(QStringLiteral("Au"));
        auto* bornes = new QHBoxLayout;
        bornes->addWidget(new QLabel(QStringLiteral("du")));
        bornes->addWidget(du_);
        bornes->addWidget(new QLabel(QStringLiteral("au")));
        bornes->addWidget(au_);
        // A period proposed (the last one used) is shown as such; else this month.
        (duPropose.empty() ? ceMois_ : periode_)->setChecked(true);
        formulaire->addRow(ceMois_);
        formulaire->addRow(periode_, bornes);
        // The first state is set by hand because the radio button was ticked before the signal was
        // connected; from then on `toggled` keeps both bounds in step with "Période".
        for (QWidget* borne : {static_cast<QWidget*>(du_), static_cast<QWidget*>(au_)}) {
            borne->setEnabled(periode_->isChecked());
            QObject::connect(periode_, &QRadioButton::toggled, borne, &QWidget::setEnabled);
        }
    }

    // A bound that is no day, when a period is chosen.
    Refus Verifier() const {
        // With "Ce mois-ci" the bounds are not used, so something unreadable left in them does not
        // hold up the save.
        if (ceMois_->isChecked()) return std::nullopt;
        // Days to come are accepted, and the order of the two bounds is not checked, since Choisie
        // puts them in order.
        return PremierRefus({[this] { return RefusDuJour(du_, "de début", false); }, [this] { return RefusDuJour(au_, "de fin", false); }});
    }

    // The first day and the last ("2026-12-01"); this month is this month so far, the days to come holding nothing yet.
    std::pair<std::string, std::string> Choisie() const {
        // The date is read again here, not kept from the constructor: a form left open past
        // midnight uses the new day.
        const QDate aujourdhui = QDate::currentDate();
        if (ceMois_->isChecked()) return {EnJour(QDate(aujourdhui.year(), aujourdhui.month(), 1)), EnJour(aujourdhui)};
        // Meant to be called once Verifier has passed; both bounds then hold a day and the
        // fallbacks do not come into play.
        const std::string du = du_->Valeur().value_or(""), au = au_->Valeur().value_or("");
        // Comparing the strings compares the days: from 2026-12-15 to 2026-12-01 comes back as
        // 2026-12-01, 2026-12-15.
        return {std::min(du, au), std::max(du, au)};
    }

private:
    QRadioButton* ceMois_;
    QRadioButton* periode_;
    ChampDate* du_;
    ChampDate* au_;
};

}  // namespace

// Serves both a new application typed by hand and one that already has an offer. `pieces` goes in
// as the files proposed and comes back as the files to join; `dejaJointes` is for display. Returns
// true when `fiche` and `pieces` have been updated, false when cancelled, both then untouched.
bool DialogueCandidature(QWidget* parent, FicheCandidature& fiche, const ReglagesJournal& reglages, std::vector<QString>& pieces,
                         const std::vector<std::string>& dejaJointes, const std::function<std::vector<QString>()>& choisirFichiers) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueCandidature"));
    // An application of the person's own that has no number yet. Then alone can the employer, the
    // post, the place and the link be typed; otherwise the offer is shown as a label.
    const bool nouvelleLibre = fiche.libre && fiche.numero.empty();
    dialogue.setWindowTitle(nouvelleLibre ? QStringLiteral("Ajouter une candidature — ") + TitreFenetre()
                                          : QStringLiteral("Candidature — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
    // These stay null for an application whose offer is already known: each use has to be behind
    // `nouvelleLibre`.
    QLineEdit *employeur = nullptr, *intitule = nullptr, *lieu = nullptr, *lien = nullptr;
    if (nouvelleLibre) {
        employeur = new QLineEdit(EnQString(fiche.employeur), &dialogue);
        intitule = new QLineEdit(EnQString(fiche.intitule), &dialogue);
        lieu = new QLineEdit(EnQString(fiche.lieu), &dialogue);
        lien = new QLineEdit(EnQString(fiche.lien), &dialogue);
        Ligne(formulaire, QStringLiteral("E&mployeur :"), employeur);
        Ligne(formulaire, QStringLiteral("&Poste :"), intitule);
        Ligne(formulaire, QStringLiteral("&Lieu :"), lieu);
        Ligne(formulaire, QStringLiteral("Lie&n de l'offre :"), lien);
    } else {
        auto* offre = new QLabel(EnQString(fiche.intitule + (fiche.employeur.empty() ? "" : " — " + fiche.employeur)), &dialogue);
        offre->setWordWrap(true);
        formulaire->addRow(QStringLiteral("Offre :"), offre);
    }
    ChampDate* date = Date(&dialogue, QStringLiteral("DateCandidature"), fiche.date);
    Ligne(formulaire, QStringLiteral("&Date de candidature :"), date);
    QComboBox* canal = Choix<Canal>(&dialogue, QStringLiteral("ComboCanal"), fiche.canal, QStringLiteral("(non précisé)"));
    Ligne(formulaire, QStringLiteral("&Canal :"), canal);
    auto* contact = new QLineEdit(EnQString(fiche.contact), &dialogue);
    contact->setPlaceholderText(QStringLiteral("nom, courriel ou téléphone"));
    Ligne(formulaire, QStringLiteral("C&ontact :"), contact);
    auto* relancer = new QCheckBox(QStringLiteral("À &relancer le"), &dialogue);
    // An empty follow-up day means none is planned. The field beside it still shows the day
    // JourDeRelance proposes, but greyed, and that day is not saved unless the box is ticked.
    relancer->setChecked(!fiche.relance.empty());
    ChampDate* relance = Date(&dialogue, QStringLiteral("DateRelance"),
                              fiche.relance.empty() ? JourDeRelance(fiche.date, reglages.delaiRelance) : fiche.relance);
    relance->setAccessibleName(QStringLiteral("À relancer le"));
    // The next follow-up `delai` days after a day, on a working day.
    auto relanceApres = [delai = reglages.delaiRelance](const std::string& jour) { return JourDeRelance(jour, delai); };
    // Set by hand for the opening state; the connection to the box is made further down and reacts
    // to changes alone.
    relance->setEnabled(relancer->isChecked());
    formulaire->addRow(relancer, relance);
    QComboBox* resultat = Choix<Resultat>(&dialogue, QStringLiteral("ComboResultat"), std::optional(fiche.resultat));
    Ligne(formulaire, QStringLiteral("R&ésultat :"), resultat);
    // A full moment such as "2026-12-10 14:30" has 16 characters: 10 for the day, a space, 5 for
    // the hour. Anything else, an empty value included, is replaced by a proposal at 09:00.
    ChampDate* entretien = Date(&dialogue, QStringLiteral("DateEntretien"),
                                fiche.entretien.size() == 16 ? fiche.entretien : JourPlus(Aujourdhui(), 1) + " 09:00", ChampDate::Genre::Moment);
    Ligne(formulaire, QStringLiteral("Entret&ien le :"), entretien);
    // Printed for the adviser, and said so beside it: the note under the offer stays the person's own.
    auto* commentaire = new QPlainTextEdit(EnQString(fiche.commentaire), &dialogue);
    commentaire->setObjectName(QStringLiteral("EditCommentaire"));
    // Tab moves to the next field instead of typing a tab, so the form can be filled from the
    // keyboard.
    commentaire->setTabChangesFocus(true);
    commentaire->setFixedHeight(commentaire->fontMetrics().lineSpacing() * 2 + 12);  // the form fits 1366×768 at 150 %
    commentaire->setPlaceholderText(QStringLiteral("ce que le conseiller lira"));
    const QString prive = QStringLiteral("Imprimé dans le journal et le dossier. Votre note sous l'offre reste privée : elle n'y est jamais imprimée.");
    commentaire->setToolTip(prive);
    commentaire->setAccessibleDescription(prive);
    Ligne(formulaire, QStringLiteral("Commen&taire pour le dossier\n(imprimé ; votre note reste privée) :"), commentaire);

    // The moment of the interview can be typed while the outcome is Entretien. The captures are
    // pointers, so the copies of this lambda act on the same widgets.
    auto entretienPossible = [=] { entretien->setEnabled(ValeurDe<Resultat>(resultat) == Resultat::Entretien); };
    entretienPossible();
    QObject::connect(relancer, &QCheckBox::toggled, relance, &QWidget::setEnabled);
    // This follows each change of item, even one passed over, because greying a field loses
    // nothing; moving the follow-up day waits for a real choice.
    QObject::connect(resultat, &QComboBox::currentIndexChanged, &dialogue, entretienPossible);
    // What an outcome does to the follow-up happens once it is chosen (Entrée, the field left, the form
    // saved), never while typing its first letters passes over "Relancée" on the way to "Refus".
    auto resultatApplique = std::make_shared<std::optional<Resultat>>(fiche.resultat);
    // The last outcome applied is held through a shared_ptr because this lambda is copied, into
    // the combo's filter and into the check made on saving. With a value in each copy, "Relancée"
    // applied on leaving the field would be applied again on saving, and overwrite a day the
    // person had corrected in between.
    auto appliquerResultat = [=] {
        const std::optional<Resultat> choisi = ValeurDe<Resultat>(resultat);
        // Starts from the outcome the form was opened with, so opening and saving an application
        // already at "Relancée" does not move its follow-up.
        if (choisi == *resultatApplique) return;
        *resultatApplique = choisi;
        // A follow-up made today: the next one is proposed one delay later.
        if (choisi == Resultat::Relancee) {
            // Ticking the box also enables the field, through the `toggled` connection above.
            relancer->setChecked(true);
            relance->Definir(relanceApres(Aujourdhui()));
        }
    };
    SurChoixFait(resultat, appliquerResultat);
    // While the outcome is still EnAttente, a new application day moves the follow-up with it,
    // replacing the day shown there. With another outcome the follow-up is left as it is.
    QObject::connect(date, &ChampDate::Choisie, &dialogue, [=](const std::string& jour) {
        if (ValeurDe<Resultat>(resultat) == Resultat::EnAttente) relance->Definir(relanceApres(jour));
    });

    // The letter and CV sent, the e-mail, the employer's reply: kept in the suivi with the application.
    PiecesAJoindre aJoindre(dialogue, formulaire, QStringLiteral("Candidature"), pieces, choisirFichiers, dejaJointes);
    // The outcome is applied before anything is checked: Ctrl+Entrée can save while the cursor is
    // still in the combo, and "Relancée" may then tick the follow-up and set its day, which the
    // checks below must see.
    auto verifier = [=]() -> Refus {
        appliquerResultat();
        return PremierRefus({[=] { return RefusDuJour(date, "de candidature", true); },
                             [=]() -> Refus {
                                 // An unticked follow-up is not saved, so whatever its field holds
                                 // is not checked.
                                 if (!relancer->isChecked()) return std::nullopt;
                                 if (Refus r = RefusDuJour(relance, "de relance", false)) return r;
                                 // Both optionals hold a value here: the application day passed
                                 // the check before this one, the follow-up the line above. The
                                 // same day is accepted; an application on 2026-12-15 with a
                                 // follow-up on 2026-12-10 is refused.
                                 if (*relance->Valeur() < *date->Valeur())
                                     return std::pair{relance, QStringLiteral("La date de relance (%1) précède la candidature (%2) : "
                                                                              "on relance après avoir candidaté.")
                                                                   .arg(relance->Texte().trimmed(), date->Texte().trimmed())};
                                 return std::nullopt;
                             },
                             [=]() -> Refus {
                                 // The moment is checked for the outcome Entretien alone: with
                                 // another one its field is greyed and not saved.
                                 if (ValeurDe<Resultat>(resultat) != Resultat::Entretien || entretien->Valeur()) return std::nullopt;
                                 return std::pair{entretien, QStringLiteral("Le moment de l'entretien « %1 » n'est pas une date et une "
                                                                            "heure : tapez-le JJ/MM/AAAA HH:MM (par exemple 10/12/2026 14:30).")
                                                                 .arg(entretien->Texte().trimmed())};
                             }});
    };
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"), verifier);
    if (nouvelleLibre) {
        // A new application needs an employer and a post, and spaces do not count. The button is
        // greyed until both are there, so `verifier` has no sentence for them.
        auto complet = [=] {
            boutons->button(QDialogButtonBox::Ok)->setEnabled(!employeur->text().trimmed().isEmpty() && !intitule->text().trimmed().isEmpty());
        };
        // Run once for the opening state, since textChanged does not fire for the text given to
        // the constructors.
        complet();
        QObject::connect(employeur, &QLineEdit::textChanged, &dialogue, complet);
        QObject::connect(intitule, &QLineEdit::textChanged, &dialogue, complet);
    }
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    AjouterBoutons(disposition, boutons);
    (nouvelleLibre ? static_cast<QWidget*>(employeur) : static_cast<QWidget*>(canal))->setFocus();
    // Nothing has been written to `fiche` or `pieces` up to here.
    if (dialogue.exec() != QDialog::Accepted) return false;

    if (nouvelleLibre) {
        fiche.employeur = EnUTF8(employeur->text().trimmed());
        fiche.intitule = EnUTF8(intitule->text().trimmed());
        fiche.lieu = EnUTF8(lieu->text().trimmed());
        fiche.lien = EnUTF8(lien->text().trimmed());
    }
    // The day is present because the form could be accepted only through `verifier`, which refuses
    // an unreadable one. The same goes for the follow-up and the interview below, each under the
    // condition it was checked with.
    fiche.date = *date->Valeur();
    fiche.canal = ValeurDe<Canal>(canal);
    fiche.contact = EnUTF8(contact->text().trimmed());
    // Unticking the box clears the follow-up, even though the greyed field still shows a day.
    fiche.relance = relancer->isChecked() ? *relance->Valeur() : std::string();
    fiche.resultat = ValeurDe<Resultat>(resultat).value_or(Resultat::EnAttente);
    // Unless the outcome is Entretien the old moment is kept: an interview already held stays
    // recorded when the outcome moves on to a refusal, and the moment merely proposed by the form
    // is not saved.
    fiche.entretien = fiche.resultat == Resultat::Entretien ? *entretien->Valeur() : fiche.entretien;
    fiche.commentaire = EnUTF8(commentaire->toPlainText());
    pieces = aJoindre.Choisies();
    return true;
}

// Fills an activity from the form. `pieces` goes in as the files proposed and comes back as the
// files to join; it and `activite` change when the result is true.
bool DialogueActivite(QWidget* parent, Activite& activite, std::vector<QString>& pieces,
                      const std::function<std::vector<QString>()>& choisirFichiers) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueActivite"));
    dialogue.setWindowTitle(QStringLiteral("Ajouter une activité — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
    QComboBox* type = Choix<TypeActivite>(&dialogue, QStringLiteral("ComboType"), std::optional(activite.type));
    Ligne(formulaire, QStringLiteral("&Type :"), type);
    ChampDate* date = Date(&dialogue, QStringLiteral("DateActivite"), activite.date);
    Ligne(formulaire, QStringLiteral("&Date :"), date);
    // Typed as the command line reads it ("2h30", "45min", "1:30"): no part of it moves on its own.
    auto* duree = new QLineEdit(EnQString(DureeAffichee(activite.minutes)).remove(QLatin1Char(' ')), &dialogue);
    duree->setObjectName(QStringLiteral("DureeActivite"));
    duree->setPlaceholderText(QStringLiteral("2h30, 45min, 1:30"));
    Ligne(formulaire, QStringLiteral("D&urée :"), duree);
    auto* libelle = new QLineEdit(EnQString(activite.libelle), &dialogue);
    libelle->setObjectName(QStringLiteral("EditLibelle"));
    libelle->setPlaceholderText(QStringLiteral("par exemple : atelier CV à l'agence"));
    Ligne(formulaire, QStringLiteral("&Libellé :"), libelle);
    auto* note = new QPlainTextEdit(EnQString(activite.note), &dialogue);
    note->setTabChangesFocus(true);
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 3 + 12);
    Ligne(formulaire, QStringLiteral("&Note :"), note);
    // The proofs of it (an attestation, a convocation), kept in the suivi with it.
    PiecesAJoindre aJoindre(dialogue, formulaire, QStringLiteral("Activite"), pieces, choisirFichiers);
    // The checks are written out here instead of going through PremierRefus because a refused
    // duration also has to move the cursor.
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"), [=]() -> Refus {
        if (Refus r = RefusDuJour(date, "de l'activité", true)) return r;
        if (DureeSaisie(EnUTF8(duree->text()))) return std::nullopt;
        // Done here since Boutons can give the cursor to a ChampDate alone; selecting the text
        // lets the person type straight over it.
        duree->setFocus();
        duree->selectAll();
        // The null is cast so that the pair has the type Refus expects; it tells Boutons to show
        // the sentence without marking a field.
        return std::pair{static_cast<ChampDate*>(nullptr),
                         QStringLiteral("Durée invalide : « %1 » (attendu : 2h30, 45min ou 1:30, une journée au plus).").arg(duree->text())};
    });
    // The label is the one field that must not be empty; greying the button says so before any
    // save is tried.
    auto complet = [=] { boutons->button(QDialogButtonBox::Ok)->setEnabled(!libelle->text().trimmed().isEmpty()); };
    complet();
    QObject::connect(libelle, &QLineEdit::textChanged, &dialogue, complet);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    AjouterBoutons(disposition, boutons);
    type->setFocus();
    if (dialogue.exec() != QDialog::Accepted) return false;
    activite.type = ValeurDe<TypeActivite>(type).value_or(TypeActivite::Autre);
    activite.date = *date->Valeur();
    // The same text has just been read by the check, so the optional holds a value.
    activite.minutes = *DureeSaisie(EnUTF8(duree->text()));
    activite.libelle = EnUTF8(libelle->text().trimmed());
    activite.note = EnUTF8(note->toPlainText());
    pieces = aJoindre.Choisies();
    return true;
}

// Gathers the choices for a journal and writes no file itself. The two settings at the bottom, the
// time counted per application and the follow-up delay, go back to the caller with the period and
// the format.
bool DialogueJournal(QWidget* parent, ChoixJournal& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueJournal"));
    dialogue.setWindowTitle(QStringLiteral("Journal de recherche d'emploi — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
    const ChoixPeriode periode(dialogue, formulaire, choix.du, choix.au);
    // The order of the formats is a convention kept in three places: this list, the starting
    // position just after it (PDF at 0, CSV at 1) and the test on Format() once the form is
    // accepted.
    const ChampsDuDocument champs(dialogue, formulaire, QStringLiteral("Journal"), QStringLiteral("le journal"), choix.reglages.nom,
                                  choix.reglages.identifiant, {QStringLiteral("PDF (à imprimer ou envoyer)"), QStringLiteral("CSV (tableur)")},
                                  choix.pdf ? 0 : 1);
    auto* parCandidature = new QSpinBox(&dialogue);
    // The range is set before the value, because a QSpinBox brings a value into its range:
    // settings holding 3 minutes would be shown as 5, and saved as 5 if the form is accepted.
    parCandidature->setRange(5, 480);
    // The step is for the arrows; any whole number from 5 to 480 can still be typed.
    parCandidature->setSingleStep(15);
    parCandidature->setSuffix(QStringLiteral(" min"));
    parCandidature->setValue(choix.reglages.minutesParCandidature);
    Ligne(formulaire, QStringLiteral("&Temps compté par candidature :"), parCandidature);
    auto* delai = new QSpinBox(&dialogue);
    delai->setRange(1, 90);
    delai->setSuffix(QStringLiteral(" jours"));
    delai->setValue(choix.reglages.delaiRelance);
    Ligne(formulaire, QStringLiteral("&Relancer une candidature après :"), delai);
    // `periode` is captured by reference: it is a local that outlives exec(), during which the
    // check runs.
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer le journal…"), [&periode] { return periode.Verifier(); });
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    AjouterBoutons(disposition, boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    // The bounds come back in order, so choix.du is not after choix.au whichever way they were
    // typed.
    std::tie(choix.du, choix.au) = periode.Choisie();
    choix.reglages.nom = champs.Nom();
    choix.reglages.identifiant = champs.Identifiant();
    choix.reglages.minutesParCandidature = parCandidature->value();
    choix.reglages.delaiRelance = delai->value();
    choix.pdf = champs.Format() == 0;
    return true;
}

// The same period and document rows as the journal's form, without its settings. It gathers the
// choices and makes no document itself.
bool DialogueDossier(QWidget* parent, ChoixDossier& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueDossier"));
    dialogue.setWindowTitle(QStringLiteral("Dossier pour un contrôle — ") + TitreFenetre());
    auto* explication = new QLabel(QStringLiteral("Un seul PDF à renvoyer avec le questionnaire d'un contrôle : le journal, chaque "
                                                  "candidature avec l'offre telle qu'elle était, et les pièces jointes en annexe."));
    explication->setWordWrap(true);
    auto* formulaire = new QFormLayout;
    const ChoixPeriode periode(dialogue, formulaire, choix.du, choix.au);
    // Here the PDF is at 0 and the ZIP at 1: the starting position and the test on Format() after
    // exec() have to follow any change to this list.
    const ChampsDuDocument champs(dialogue, formulaire, QStringLiteral("Dossier"), QStringLiteral("la page de garde"), choix.nom,
                                  choix.identifiant,
                                  {QStringLiteral("PDF (un seul document)"), QStringLiteral("ZIP (le PDF et les pièces originales)")},
                                  choix.zip ? 1 : 0);
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer le dossier…"), [&periode] { return periode.Verifier(); });
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(explication);
    disposition->addLayout(formulaire);
    AjouterBoutons(disposition, boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    std::tie(choix.du, choix.au) = periode.Choisie();
    choix.nom = champs.Nom();
    choix.identifiant = champs.Identifiant();
    choix.zip = champs.Format() == 1;
    return true;
}

// Sets in the result the fields that differ, so that an edit carries what the person touched: if
// the contact alone has changed, c.contact alone is assigned. The employer, the post, the place
// and the link are not compared; the form does not let them be changed once the application
// exists.
ChangementCandidature ChangementEntre(const FicheCandidature& avant, const FicheCandidature& apres) {
    ChangementCandidature c;
    if (apres.date != avant.date) c.date = apres.date;
    if (apres.canal != avant.canal && apres.canal) c.canal = apres.canal;
    if (apres.contact != avant.contact) c.contact = apres.contact;
    // A follow-up that was unticked arrives as an empty day, which differs from the old one and is
    // assigned like any other change.
    if (apres.relance != avant.relance) c.relance = apres.relance;
    if (apres.resultat != avant.resultat) c.resultat = apres.resultat;
    if (apres.entretien != avant.entretien) c.entretien = apres.entretien;
    if (apres.note != avant.note) c.note = apres.note;
    if (apres.commentaire != avant.commentaire) c.commentaire = apres.commentaire;
    return c;
}

// Asks by a message box and reports the answer; creating or opening the suivi is left to the
// caller.
std::optional<SuiviPropose> DialogueProposerSuivi(QWidget* parent) {
    QMessageBox boite(QMessageBox::Question, TitreFenetre(),
                      QStringLiteral("Vos candidatures, vos activités et le journal de recherche d'emploi se tiennent dans "
                                     "un suivi, un fichier à vous.\n\nCréer un suivi, ou en ouvrir un ?"),
                      QMessageBox::NoButton, parent);
    QPushButton* nouveau = boite.addButton(QStringLiteral("&Nouveau suivi…"), QMessageBox::AcceptRole);
    QPushButton* ouvrir = boite.addButton(QStringLiteral("&Ouvrir un suivi…"), QMessageBox::ActionRole);
    boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Entrée creates a new suivi unless the person moves to another button.
    boite.setDefaultButton(nouveau);
    boite.exec();
    // The answer is told by the button's pointer, not by exec()'s result, since these are custom
    // buttons. "Annuler" has the reject role, so Escape and closing the box count as that button
    // and end in nullopt.
    if (boite.clickedButton() == nouveau) return SuiviPropose::Nouveau;
    if (boite.clickedButton() == ouvrir) return SuiviPropose::Ouvrir;
    return std::nullopt;
}

// Edits the commitment and the list of periods already recorded. Removals are gathered aside and
// handed over in choix.retirees on saving; choix.periodes is not changed here, so the caller has
// to apply them.
bool DialogueEngagement(QWidget* parent, ChoixEngagement& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueEngagement"));
    dialogue.setWindowTitle(QStringLiteral("Mon engagement"));
    auto* formulaire = new QFormLayout;
    const int minutes = choix.engagement.minutes;
    // Whole hours are shown bare and the others with two digits of minutes: 900 gives "15", 750
    // gives "12h30" and 725 gives "12h05", the zero coming from the padding.
    auto* heures = new QLineEdit(minutes % 60 == 0 ? QString::number(minutes / 60)
                                                   : QStringLiteral("%1h%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')),
                                 &dialogue);
    heures->setObjectName(QStringLiteral("HeuresEngagement"));
    heures->setPlaceholderText(QStringLiteral("15, 12h30 ou 12,5"));
    Ligne(formulaire, QStringLiteral("&Heures par semaine :"), heures);
    ChampDate* depuis = Date(&dialogue, QStringLiteral("DateEngagement"), choix.engagement.depuis);
    Ligne(formulaire, QStringLiteral("À &partir du :"), depuis);
    auto* champNom = new QLineEdit(EnQString(choix.nom), &dialogue);
    champNom->setObjectName(QStringLiteral("NomEngagement"));
    Ligne(formulaire, QStringLiteral("&Nom :"), champNom);
    auto* champIdentifiant = new QLineEdit(EnQString(choix.identifiant), &dialogue);
    champIdentifiant->setObjectName(QStringLiteral("IdentifiantEngagement"));
    Ligne(formulaire, QStringLiteral("&Identifiant France Travail :"), champIdentifiant);
    // The periods kept, each removable: a day typed wrong once is never there for good.
    auto* periodes = new QListWidget(&dialogue);
    periodes->setObjectName(QStringLiteral("ListePeriodes"));
    // A period of 0 minutes is an exemption and is worded as such instead of as "0" hours.
    for (const velmora::Engagement& e : choix.periodes) {
        auto* ligne = new QListWidgetItem(EnQString((e.minutes == 0 ? std::string("dispense d'heures") : HeuresAffichees(e.minutes) + " par semaine") +
                                                    " depuis le " + DateAffichee(e.depuis)),
                                          periodes);
        // The item carries the raw start day beside its readable text. That day is what identifies
        // a period to remove, so the wording can change freely.
        ligne->setData(Qt::UserRole, EnQString(e.depuis));
    }
    periodes->setMaximumHeight(periodes->fontMetrics().lineSpacing() * 5 + 8);
    auto* retirer = new QPushButton(QStringLiteral("&Retirer la période"), &dialogue);
    retirer->setObjectName(QStringLiteral("BoutonRetirerPeriode"));
    // In a QDialog a push button is auto-default, and Entrée in a field could press it; here that
    // would risk removing a period.
    retirer->setAutoDefault(false);
    retirer->setEnabled(false);
    auto* rangee = new QHBoxLayout;
    rangee->addWidget(periodes, 1);
    rangee->addWidget(retirer, 0, Qt::AlignTop);
    auto* etiquette = new QLabel(QStringLiteral("Pério&des enregistrées :"));
    etiquette->setBuddy(periodes);
    periodes->setAccessibleName(QStringLiteral("Périodes enregistrées"));
    formulaire->addRow(etiquette, rangee);
    std::vector<std::string> retirees;
    // The row is -1 when no item is current, in particular once the last period is gone: the
    // button is then greyed again.
    QObject::connect(periodes, &QListWidget::currentRowChanged, retirer, [=](int rang) { retirer->setEnabled(rang >= 0); });
    // `retirees` is captured by reference so that the clicks fill the local read after exec(). If
    // the form is cancelled the list is dropped and no period is lost.
    QObject::connect(retirer, &QPushButton::clicked, &dialogue, [periodes, &retirees] {
        if (QListWidgetItem* ligne = periodes->currentItem()) {
            // The day is read before the item is deleted, as it is stored in the item. Deleting a
            // QListWidgetItem also takes it off the list.
            retirees.push_back(EnUTF8(ligne->data(Qt::UserRole).toString()));
            delete ligne;
        }
    });
    auto* explication = new QLabel(QStringLiteral("Les heures d'activité par semaine de votre contrat d'engagement (0 : dispense). "
                                                  "Un changement vaut à partir de sa date : les semaines d'avant gardent le leur."),
                                   &dialogue);
    explication->setWordWrap(true);
    // The hours come first, and their refusal has a null field; that null is how the wrapper below
    // recognises it. The start day may lie ahead, so `passe` is false.
    auto verifier = [=]() -> Refus {
        if (!velmora::HeuresHebdomadairesSaisies(EnUTF8(heures->text())))
            return std::pair{static_cast<ChampDate*>(nullptr),
                             QStringLiteral("Heures invalides : « %1 » (attendu : de 0 à 35, par exemple 15, 12h30 ou 12,5).").arg(heures->text())};
        return RefusDuJour(depuis, "d'engagement", false);
    };
    // Adds to `verifier` what Boutons cannot do for a plain QLineEdit. A refused day keeps its
    // ChampDate and is marked by Boutons in the usual way.
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"), [=]() -> Refus {
        Refus refus = verifier();
        if (refus && !refus->first) {  // the hours' field is no date field: marked and focused here
            heures->setFocus();
            heures->selectAll();
        }
        return refus;
    });
    auto* pile = new QVBoxLayout(&dialogue);
    pile->addLayout(formulaire);
    pile->addWidget(explication);
    AjouterBoutons(pile, boutons);
    heures->setFocus();
    if (dialogue.exec() != QDialog::Accepted) return false;
    // Both values were read by the check just before the form closed, so neither optional is
    // empty.
    choix.engagement.minutes = *velmora::HeuresHebdomadairesSaisies(EnUTF8(heures->text()));
    choix.engagement.depuis = *depuis->Valeur();
    choix.nom = EnUTF8(champNom->text());
    choix.identifiant = EnUTF8(champIdentifiant->text());
    choix.retirees = retirees;
    return true;
}

// Records a control: the day it arrived, the period asked for and the day of the reply, if any.
// `choix` is replaced as a whole on saving.
bool DialogueControle(QWidget* parent, ChoixControle& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueControle"));
    dialogue.setWindowTitle(QStringLiteral("Contrôle de la recherche d'emploi"));
    auto* formulaire = new QFormLayout;
    ChampDate* recu = Date(&dialogue, QStringLiteral("DateControle"), choix.recu);
    Ligne(formulaire, QStringLiteral("&Reçu le :"), recu);
    ChampDate* du = Date(&dialogue, QStringLiteral("DuControle"), choix.du);
    Ligne(formulaire, QStringLiteral("Période demandée, &du :"), du);
    ChampDate* au = Date(&dialogue, QStringLiteral("AuControle"), choix.au);
    Ligne(formulaire, QStringLiteral("&au :"), au);
    ChampDate* reponse = Date(&dialogue, QStringLiteral("ReponseControle"), choix.reponse);
    Ligne(formulaire, QStringLiteral("Réponse &envoyée le :"), reponse);
    auto* explication = new QLabel(QStringLiteral("Vous avez 10 jours pour répondre à partir du jour où le contrôle est arrivé dans votre "
                                                  "espace : la veille vous le rappelle, et « Dossier pour un contrôle… » s'ouvre sur "
                                                  "la période demandée. Laissez « Réponse envoyée le » vide tant que vous n'avez pas répondu."),
                                   &dialogue);
    explication->setWordWrap(true);
    // The order counts: the comparison of the two bounds dereferences both, which is sound because
    // their own checks have come before it.
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"), [=]() -> Refus {
        return PremierRefus({[=] { return RefusDuJour(recu, "de réception", true); },
                             [=] { return RefusDuJour(du, "de début", false); },
                             [=] { return RefusDuJour(au, "de fin", false); },
                             [=]() -> Refus {
                                 // Unlike ChoixPeriode, which swaps the bounds, this form refuses
                                 // them: from 2026-12-15 to 2026-12-01 is sent back to "au". A
                                 // period of a single day passes.
                                 if (*au->Valeur() < *du->Valeur())
                                     return std::pair{au, QStringLiteral("La période finit avant de commencer : « au » doit suivre « du »." )};
                                 return std::nullopt;
                             },
                             [=]() -> Refus { return reponse->Texte().trimmed().isEmpty() ? Refus() : RefusDuJour(reponse, "de réponse", true); }});
    });
    auto* pile = new QVBoxLayout(&dialogue);
    pile->addLayout(formulaire);
    pile->addWidget(explication);
    AjouterBoutons(pile, boutons);
    recu->setFocus();
    if (dialogue.exec() != QDialog::Accepted) return false;
    // Given in the order of the struct's members: received, from, to, reply. An empty reply field,
    // or one holding just spaces, is saved as an empty string, meaning not yet answered; it is
    // tested the same way in the check, so the last optional is dereferenced only when it was
    // found readable.
    choix = {*recu->Valeur(), *du->Valeur(), *au->Valeur(), reponse->Texte().trimmed().isEmpty() ? std::string() : *reponse->Valeur()};
    return true;
}
