#include "DialoguesCandidature.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

#include "Clavier.h"
#include "Textes.h"

using namespace velmora;

namespace {

QDate EnQDate(const std::string& jour) {
    const QDate date = QDate::fromString(EnQString(jour.substr(0, std::min<size_t>(jour.size(), 10))), Qt::ISODate);
    return date.isValid() ? date : QDate::currentDate();
}

std::string EnJour(const QDate& date) { return EnUTF8(date.toString(Qt::ISODate)); }

// Wide enough for the widest value `modele` and the calendar's button, whatever the style draws
// around them (Windows' own style gave less than the text needs).
void AssezLarge(QAbstractSpinBox* champ, const QString& modele) {
    const int bouton = champ->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, champ);
    champ->setMinimumWidth(champ->fontMetrics().horizontalAdvance(modele) + 2 * bouton + 16);
}

QDateEdit* ChampDate(QWidget* parent, const QString& nom, const std::string& jour) {
    auto* champ = new QDateEdit(EnQDate(jour), parent);
    champ->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    champ->setCalendarPopup(true);
    champ->setObjectName(nom);
    AssezLarge(champ, QStringLiteral("00/00/0000"));
    return champ;
}

// A labelled row whose label gives the field its name and its Alt shortcut.
void Ligne(QFormLayout* formulaire, const QString& libelle, QWidget* champ) {
    auto* etiquette = new QLabel(libelle);
    etiquette->setBuddy(champ);
    champ->setAccessibleName(QString(libelle).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    formulaire->addRow(etiquette, champ);
}

template <class E>
QComboBox* Choix(QWidget* parent, const QString& nom, std::optional<E> valeur, const QString& aucun = {}) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(nom);
    if (!aucun.isEmpty()) combo->addItem(aucun, QString());
    for (E e : ValeursDe<E>()) combo->addItem(EnQString(std::string(LibelleDe(e))), EnQString(std::string(NomDe(e))));
    if (valeur) combo->setCurrentIndex(combo->findData(EnQString(std::string(NomDe(*valeur)))));
    return combo;
}

template <class E>
std::optional<E> ValeurDe(const QComboBox* combo) {
    return ValeurNommee<E>(EnUTF8(combo->currentData().toString()));
}

// Save (its text with its Alt shortcut, "&Enregistrer") and Annuler; Ctrl+Entrée saves from any field.
QDialogButtonBox* Boutons(QDialog& dialogue, const QString& valider) {
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
    boutons->button(QDialogButtonBox::Ok)->setText(valider);
    boutons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Ctrl+Entrée"));
    EnregistrerParCtrlEntree(dialogue, boutons->button(QDialogButtonBox::Ok));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    return boutons;
}

// "Pièces jointes : lettre.pdf, cv.pdf  [Joindre…]": the files a form joins once it is saved.
class PiecesAJoindre {
public:
    PiecesAJoindre(QDialog& dialogue, QFormLayout* formulaire, const QString& nom, std::vector<QString> deja,
                   std::function<std::vector<QString>()> choisir)
        : choisies_(std::move(deja)), choisir_(std::move(choisir)) {
        auto* joindre = new QPushButton(QStringLiteral("Joindre…"), &dialogue);
        joindre->setObjectName(QStringLiteral("BoutonJoindre") + nom);
        joindre->setAccessibleName(QStringLiteral("Joindre des pièces"));
        liste_ = new QLabel(&dialogue);
        liste_->setObjectName(QStringLiteral("LabelPieces") + nom);
        liste_->setWordWrap(true);
        auto* rangee = new QHBoxLayout;
        rangee->addWidget(liste_, 1);
        rangee->addWidget(joindre);
        auto* etiquette = new QLabel(QStringLiteral("&Pièces jointes :"));
        etiquette->setBuddy(joindre);
        formulaire->addRow(etiquette, rangee);
        Montrer();
        QObject::connect(joindre, &QPushButton::clicked, &dialogue, [this] {
            for (const QString& chemin : choisir_())
                if (std::find(choisies_.begin(), choisies_.end(), chemin) == choisies_.end()) choisies_.push_back(chemin);
            Montrer();
        });
    }
    const std::vector<QString>& Choisies() const { return choisies_; }

private:
    void Montrer() {
        QStringList noms;
        for (const QString& chemin : choisies_) noms << QFileInfo(chemin).fileName();
        liste_->setText(noms.isEmpty() ? QStringLiteral("aucune") : noms.join(QStringLiteral(", ")));
        liste_->setAccessibleName(QStringLiteral("Pièces jointes : ") + liste_->text());
    }

    std::vector<QString> choisies_;
    std::function<std::vector<QString>()> choisir_;
    QLabel* liste_;
};

// The name and identifier a document prints (`ou`: where), and its format: the rows the journal's and the dossier's forms share.
class ChampsDuDocument {
public:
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
    std::string Nom() const { return EnUTF8(nom_->text().trimmed()); }
    std::string Identifiant() const { return EnUTF8(identifiant_->text().trimmed()); }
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
    ChoixPeriode(QDialog& dialogue, QFormLayout* formulaire, const std::string& duPropose, const std::string& auPropose) {
        ceMois_ = new QRadioButton(QStringLiteral("Ce &mois-ci"), &dialogue);
        auto* periode = new QRadioButton(QStringLiteral("&Période :"), &dialogue);
        const QDate aujourdhui = QDate::currentDate();
        du_ = ChampDate(&dialogue, QStringLiteral("DateDu"), duPropose.empty() ? EnJour(QDate(aujourdhui.year(), aujourdhui.month(), 1)) : duPropose);
        au_ = ChampDate(&dialogue, QStringLiteral("DateAu"), auPropose.empty() ? EnJour(aujourdhui) : auPropose);
        du_->setAccessibleName(QStringLiteral("Du"));
        au_->setAccessibleName(QStringLiteral("Au"));
        auto* bornes = new QHBoxLayout;
        bornes->addWidget(new QLabel(QStringLiteral("du")));
        bornes->addWidget(du_);
        bornes->addWidget(new QLabel(QStringLiteral("au")));
        bornes->addWidget(au_);
        ceMois_->setChecked(true);
        formulaire->addRow(ceMois_);
        formulaire->addRow(periode, bornes);
        for (QWidget* borne : {static_cast<QWidget*>(du_), static_cast<QWidget*>(au_)}) {
            borne->setEnabled(false);
            QObject::connect(periode, &QRadioButton::toggled, borne, &QWidget::setEnabled);
        }
    }

    // The first day and the last ("2026-12-01"); this month is this month so far, the days to come holding nothing yet.
    std::pair<std::string, std::string> Choisie() const {
        const QDate aujourdhui = QDate::currentDate();
        if (ceMois_->isChecked()) return {EnJour(QDate(aujourdhui.year(), aujourdhui.month(), 1)), EnJour(aujourdhui)};
        return {EnJour(std::min(du_->date(), au_->date())), EnJour(std::max(du_->date(), au_->date()))};
    }

private:
    QRadioButton* ceMois_;
    QDateEdit* du_;
    QDateEdit* au_;
};

}  // namespace

bool DialogueCandidature(QWidget* parent, FicheCandidature& fiche, const ReglagesJournal& reglages, std::vector<QString>& pieces,
                         const std::function<std::vector<QString>()>& choisirFichiers) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueCandidature"));
    const bool nouvelleLibre = fiche.libre && fiche.numero.empty();
    dialogue.setWindowTitle(nouvelleLibre ? QStringLiteral("Ajouter une candidature — ") + TitreFenetre()
                                          : QStringLiteral("Candidature — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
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
    QDateEdit* date = ChampDate(&dialogue, QStringLiteral("DateCandidature"), fiche.date);
    // An application is a thing done: today at the latest, five years back at most.
    date->setDateRange(QDate::currentDate().addYears(-5), QDate::currentDate());
    Ligne(formulaire, QStringLiteral("&Date de candidature :"), date);
    QComboBox* canal = Choix<Canal>(&dialogue, QStringLiteral("ComboCanal"), fiche.canal, QStringLiteral("(non précisé)"));
    Ligne(formulaire, QStringLiteral("&Canal :"), canal);
    auto* contact = new QLineEdit(EnQString(fiche.contact), &dialogue);
    contact->setPlaceholderText(QStringLiteral("nom, courriel ou téléphone"));
    Ligne(formulaire, QStringLiteral("C&ontact :"), contact);
    auto* relancer = new QCheckBox(QStringLiteral("À &relancer le"), &dialogue);
    relancer->setChecked(!fiche.relance.empty());
    QDateEdit* relance = ChampDate(&dialogue, QStringLiteral("DateRelance"),
                                   fiche.relance.empty() ? JourDeRelance(fiche.date, reglages.delaiRelance) : fiche.relance);
    relance->setAccessibleName(QStringLiteral("À relancer le"));
    relance->setMinimumDate(date->date());
    // The next follow-up `delai` days after a day, on a working day.
    auto relanceApres = [delai = reglages.delaiRelance](const QDate& jour) {
        return EnQDate(JourDeRelance(EnUTF8(jour.toString(Qt::ISODate)), delai));
    };
    relance->setEnabled(relancer->isChecked());
    formulaire->addRow(relancer, relance);
    QComboBox* resultat = Choix<Resultat>(&dialogue, QStringLiteral("ComboResultat"), std::optional(fiche.resultat));
    Ligne(formulaire, QStringLiteral("R&ésultat :"), resultat);
    auto* entretien = new QDateTimeEdit(&dialogue);
    entretien->setObjectName(QStringLiteral("DateEntretien"));
    entretien->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    entretien->setCalendarPopup(true);
    AssezLarge(entretien, QStringLiteral("00/00/0000 00:00"));
    entretien->setDateRange(QDate::currentDate().addYears(-5), QDate::currentDate().addYears(2));
    entretien->setDateTime(fiche.entretien.size() == 16
                               ? QDateTime::fromString(EnQString(fiche.entretien), QStringLiteral("yyyy-MM-dd HH:mm"))
                               : QDateTime(QDate::currentDate().addDays(1), QTime(9, 0)));
    Ligne(formulaire, QStringLiteral("Entret&ien le :"), entretien);
    auto* note = new QPlainTextEdit(EnQString(fiche.note), &dialogue);
    note->setTabChangesFocus(true);
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 4 + 12);
    Ligne(formulaire, QStringLiteral("No&te :"), note);

    auto entretienPossible = [=] { entretien->setEnabled(ValeurDe<Resultat>(resultat) == Resultat::Entretien); };
    entretienPossible();
    QObject::connect(relancer, &QCheckBox::toggled, relance, &QWidget::setEnabled);
    QObject::connect(resultat, &QComboBox::currentIndexChanged, &dialogue, [=] {
        entretienPossible();
        // A follow-up made today: the next one is proposed one delay later.
        if (ValeurDe<Resultat>(resultat) == Resultat::Relancee) {
            relancer->setChecked(true);
            relance->setDate(relanceApres(QDate::currentDate()));
        }
    });
    QObject::connect(date, &QDateEdit::dateChanged, &dialogue, [=](const QDate& jour) {
        relance->setMinimumDate(jour);
        if (ValeurDe<Resultat>(resultat) == Resultat::EnAttente) relance->setDate(relanceApres(jour));
    });

    // The letter and CV sent, the e-mail, the employer's reply: kept in the suivi with the application.
    PiecesAJoindre aJoindre(dialogue, formulaire, QStringLiteral("Candidature"), pieces, choisirFichiers);
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"));
    if (nouvelleLibre) {
        auto complet = [=] {
            boutons->button(QDialogButtonBox::Ok)->setEnabled(!employeur->text().trimmed().isEmpty() && !intitule->text().trimmed().isEmpty());
        };
        complet();
        QObject::connect(employeur, &QLineEdit::textChanged, &dialogue, complet);
        QObject::connect(intitule, &QLineEdit::textChanged, &dialogue, complet);
    }
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    disposition->addWidget(boutons);
    (nouvelleLibre ? static_cast<QWidget*>(employeur) : static_cast<QWidget*>(canal))->setFocus();
    if (dialogue.exec() != QDialog::Accepted) return false;

    if (nouvelleLibre) {
        fiche.employeur = EnUTF8(employeur->text().trimmed());
        fiche.intitule = EnUTF8(intitule->text().trimmed());
        fiche.lieu = EnUTF8(lieu->text().trimmed());
        fiche.lien = EnUTF8(lien->text().trimmed());
    }
    fiche.date = EnJour(date->date());
    fiche.canal = ValeurDe<Canal>(canal);
    fiche.contact = EnUTF8(contact->text().trimmed());
    fiche.relance = relancer->isChecked() ? EnJour(relance->date()) : std::string();
    fiche.resultat = ValeurDe<Resultat>(resultat).value_or(Resultat::EnAttente);
    fiche.entretien = fiche.resultat == Resultat::Entretien ? EnUTF8(entretien->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                                            : fiche.entretien;
    fiche.note = EnUTF8(note->toPlainText());
    pieces = aJoindre.Choisies();
    return true;
}

bool DialogueActivite(QWidget* parent, Activite& activite, std::vector<QString>& pieces,
                      const std::function<std::vector<QString>()>& choisirFichiers) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueActivite"));
    dialogue.setWindowTitle(QStringLiteral("Ajouter une activité — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
    QComboBox* type = Choix<TypeActivite>(&dialogue, QStringLiteral("ComboType"), std::optional(activite.type));
    Ligne(formulaire, QStringLiteral("&Type :"), type);
    QDateEdit* date = ChampDate(&dialogue, QStringLiteral("DateActivite"), activite.date);
    Ligne(formulaire, QStringLiteral("&Date :"), date);
    auto* duree = new QTimeEdit(QTime(activite.minutes / 60, activite.minutes % 60), &dialogue);
    duree->setObjectName(QStringLiteral("DureeActivite"));
    duree->setDisplayFormat(QStringLiteral("H 'h' mm"));
    duree->setMinimumTime(QTime(0, 5));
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
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"));
    auto complet = [=] { boutons->button(QDialogButtonBox::Ok)->setEnabled(!libelle->text().trimmed().isEmpty()); };
    complet();
    QObject::connect(libelle, &QLineEdit::textChanged, &dialogue, complet);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    disposition->addWidget(boutons);
    type->setFocus();
    if (dialogue.exec() != QDialog::Accepted) return false;
    activite.type = ValeurDe<TypeActivite>(type).value_or(TypeActivite::Autre);
    activite.date = EnJour(date->date());
    activite.minutes = duree->time().hour() * 60 + duree->time().minute();
    activite.libelle = EnUTF8(libelle->text().trimmed());
    activite.note = EnUTF8(note->toPlainText());
    pieces = aJoindre.Choisies();
    return true;
}

bool DialogueJournal(QWidget* parent, ChoixJournal& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueJournal"));
    dialogue.setWindowTitle(QStringLiteral("Journal de recherche d'emploi — ") + TitreFenetre());
    auto* formulaire = new QFormLayout;
    const ChoixPeriode periode(dialogue, formulaire, choix.du, choix.au);
    const ChampsDuDocument champs(dialogue, formulaire, QStringLiteral("Journal"), QStringLiteral("le journal"), choix.reglages.nom,
                                  choix.reglages.identifiant, {QStringLiteral("PDF (à imprimer ou envoyer)"), QStringLiteral("CSV (tableur)")},
                                  choix.pdf ? 0 : 1);
    auto* parCandidature = new QSpinBox(&dialogue);
    parCandidature->setRange(5, 480);
    parCandidature->setSingleStep(15);
    parCandidature->setSuffix(QStringLiteral(" min"));
    parCandidature->setValue(choix.reglages.minutesParCandidature);
    Ligne(formulaire, QStringLiteral("&Temps compté par candidature :"), parCandidature);
    auto* delai = new QSpinBox(&dialogue);
    delai->setRange(1, 90);
    delai->setSuffix(QStringLiteral(" jours"));
    delai->setValue(choix.reglages.delaiRelance);
    Ligne(formulaire, QStringLiteral("&Relancer une candidature après :"), delai);
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer le journal…"));
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    disposition->addWidget(boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    std::tie(choix.du, choix.au) = periode.Choisie();
    choix.reglages.nom = champs.Nom();
    choix.reglages.identifiant = champs.Identifiant();
    choix.reglages.minutesParCandidature = parCandidature->value();
    choix.reglages.delaiRelance = delai->value();
    choix.pdf = champs.Format() == 0;
    return true;
}

bool DialogueDossier(QWidget* parent, ChoixDossier& choix) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueDossier"));
    dialogue.setWindowTitle(QStringLiteral("Dossier pour un contrôle — ") + TitreFenetre());
    auto* explication = new QLabel(QStringLiteral("Un seul PDF à renvoyer avec le questionnaire d'un contrôle : le journal, chaque "
                                                  "candidature avec l'offre telle qu'elle était, et les pièces jointes en annexe."));
    explication->setWordWrap(true);
    auto* formulaire = new QFormLayout;
    const ChoixPeriode periode(dialogue, formulaire, choix.du, choix.au);
    const ChampsDuDocument champs(dialogue, formulaire, QStringLiteral("Dossier"), QStringLiteral("la page de garde"), choix.nom,
                                  choix.identifiant,
                                  {QStringLiteral("PDF (un seul document)"), QStringLiteral("ZIP (le PDF et les pièces originales)")},
                                  choix.zip ? 1 : 0);
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer le dossier…"));
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(explication);
    disposition->addLayout(formulaire);
    disposition->addWidget(boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    std::tie(choix.du, choix.au) = periode.Choisie();
    choix.nom = champs.Nom();
    choix.identifiant = champs.Identifiant();
    choix.zip = champs.Format() == 1;
    return true;
}

ChangementCandidature ChangementEntre(const FicheCandidature& avant, const FicheCandidature& apres) {
    ChangementCandidature c;
    if (apres.date != avant.date) c.date = apres.date;
    if (apres.canal != avant.canal && apres.canal) c.canal = apres.canal;
    if (apres.contact != avant.contact) c.contact = apres.contact;
    if (apres.relance != avant.relance) c.relance = apres.relance;
    if (apres.resultat != avant.resultat) c.resultat = apres.resultat;
    if (apres.entretien != avant.entretien) c.entretien = apres.entretien;
    if (apres.note != avant.note) c.note = apres.note;
    return c;
}

std::optional<SuiviPropose> DialogueProposerSuivi(QWidget* parent) {
    QMessageBox boite(QMessageBox::Question, TitreFenetre(),
                      QStringLiteral("Vos candidatures, vos activités et le journal de recherche d'emploi se tiennent dans "
                                     "un suivi, un fichier à vous.\n\nCréer un suivi, ou en ouvrir un ?"),
                      QMessageBox::NoButton, parent);
    QPushButton* nouveau = boite.addButton(QStringLiteral("&Nouveau suivi…"), QMessageBox::AcceptRole);
    QPushButton* ouvrir = boite.addButton(QStringLiteral("&Ouvrir un suivi…"), QMessageBox::ActionRole);
    boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    boite.setDefaultButton(nouveau);
    boite.exec();
    if (boite.clickedButton() == nouveau) return SuiviPropose::Nouveau;
    if (boite.clickedButton() == ouvrir) return SuiviPropose::Ouvrir;
    return std::nullopt;
}

bool DialogueEngagement(QWidget* parent, velmora::Engagement& engagement, std::string& nom, std::string& identifiant) {
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("DialogueEngagement"));
    dialogue.setWindowTitle(QStringLiteral("Mon engagement"));
    auto* formulaire = new QFormLayout;
    auto* heures = new QTimeEdit(QTime(engagement.minutes / 60, engagement.minutes % 60), &dialogue);
    heures->setObjectName(QStringLiteral("HeuresEngagement"));
    heures->setDisplayFormat(QStringLiteral("HH' h 'mm"));
    heures->setTimeRange(QTime(0, 0), QTime(velmora::MinutesEngagementMaximum / 60, 0));
    AssezLarge(heures, QStringLiteral("00 h 00"));
    Ligne(formulaire, QStringLiteral("&Heures par semaine :"), heures);
    QDateEdit* depuis = ChampDate(&dialogue, QStringLiteral("DateEngagement"), engagement.depuis);
    Ligne(formulaire, QStringLiteral("À &partir du :"), depuis);
    auto* champNom = new QLineEdit(EnQString(nom), &dialogue);
    champNom->setObjectName(QStringLiteral("NomEngagement"));
    Ligne(formulaire, QStringLiteral("&Nom :"), champNom);
    auto* champIdentifiant = new QLineEdit(EnQString(identifiant), &dialogue);
    champIdentifiant->setObjectName(QStringLiteral("IdentifiantEngagement"));
    Ligne(formulaire, QStringLiteral("&Identifiant France Travail :"), champIdentifiant);
    auto* explication = new QLabel(QStringLiteral("Les heures d'activité par semaine de votre contrat d'engagement (0 : dispense). "
                                                  "Un changement vaut à partir de sa date : les semaines d'avant gardent le leur."),
                                   &dialogue);
    explication->setWordWrap(true);
    QDialogButtonBox* boutons = Boutons(dialogue, QStringLiteral("&Enregistrer"));
    auto* pile = new QVBoxLayout(&dialogue);
    pile->addLayout(formulaire);
    pile->addWidget(explication);
    pile->addWidget(boutons);
    if (dialogue.exec() != QDialog::Accepted) return false;
    engagement.minutes = heures->time().hour() * 60 + heures->time().minute();
    engagement.depuis = EnJour(depuis->date());
    nom = EnUTF8(champNom->text());
    identifiant = EnUTF8(champIdentifiant->text());
    return true;
}
