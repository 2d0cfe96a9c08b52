#pragma once

// The search form (Panel1): the title, the presets, the job, the commune,
// the radius and the offer number on the left; the suivi and the commands on
// the right; the site's filters below.
// Laid out, never placed: the two columns go one under the other where the
// width does not hold both side by side (a small screen, a large scale).
#include <QScrollArea>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Commandes.h"
#include "Criteres.h"

class ChampCommune;
class RangeeFiltres;
class QGridLayout;
class QKeyEvent;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class FormulaireRecherche : public QWidget {
    Q_OBJECT

public:
    explicit FormulaireRecherche(QWidget* parent = nullptr);

    // Its buttons do the window's commands (the same actions as the menus).
    void Lier(const ActionsDesCommandes& actions, QMenu* menuSuivi);

    // What the person typed, read as criteria; refused, the field concerned
    // has the focus and `refus` says why (`refusADire`: in a message box too).
    struct Saisie {
        std::optional<velmora::CriteresRecherche> criteres;
        QString refus;
        bool refusADire = false;
    };
    Saisie Lire();
    // The filters the row shows.
    velmora::Filtres Filtres() const;
    // The form as this search was made.
    void Remplir(const velmora::CriteresRecherche& criteres);
    void DefinirMetier(const QString& metier);
    QString Metier() const;
    // The offer number typed beside "Afficher".
    std::string NumeroDOffre() const;
    // "Développeur · Poitiers (86) · 20 km · CDI, CDD · 1 semaine": what the form would search.
    QString Resume() const;
    // "Suivi : recherche.velmora", or "Aucun suivi ouvert" for "".
    void DefinirSuivi(const QString& chemin);
    // A run starts or ends: the focus goes from the command pressed to the one that now applies.
    void PasserLeFocus(bool occupe);
    // The folding button takes the focus (after unfolding).
    void FocaliserLeRepli();
    // The commune list opened by a name that matches several.
    bool ListeOuverte() const;
    void FermerListe();

    // As the screen reads: the left column from the top, then the right column, then the filter row.
    std::vector<QWidget*> Controles() const;

    // The columns side by side when `largeur` holds them both, else one under the other.
    void Disposer(int largeur);
    bool EnUneColonne() const { return uneColonne_; }

signals:
    // Entrée in the job, the commune or the radius; in the offer number.
    void RechercheDemandee();
    void OffreDemandee();
    // What the form would search changed (its summary follows).
    void Modifie();
    // A commune chosen in the list it opened.
    void CommuneChoisie();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* ButtonScrap;
    QPushButton* ButtonAnnuler;
    QLineEdit* EditMetier;
    QLineEdit* EditCodeCommune;
    QLabel* LabelCommune;           // name of the commune whose code is in EditCodeCommune
    QLineEdit* EditIdentifiant;
    QPushButton* ButtonAfficher;    // shows the offer whose number is in EditIdentifiant
    QSpinBox* SpinDistance;
    QToolButton* ButtonSuivi;       // the tracking file's menu
    QLabel* LabelSuivi;             // the open tracking file's name
    QToolButton* ButtonReplier;     // folds the form into one line
    QToolButton* ButtonAPropos;     // "À propos de Velmora" (F1)
    ChampCommune* commune_;
    RangeeFiltres* filtres_;        // the site's filters, in one row under the columns

    QWidget* gauche_;
    QWidget* droite_;
    QGridLayout* colonnes_;
    bool uneColonne_ = false;
};

// The form in a view that scrolls where the window is smaller than the form
// (a small screen, a large scale): every control stays reachable, and Tab
// brings the focused one into view. Where there is room it shows the whole
// form and nothing else.
class DefilementFormulaire : public QScrollArea {
public:
    DefilementFormulaire(FormulaireRecherche* formulaire, QWidget* parent);
    // The whole form, as the width it has lays it out.
    QSize sizeHint() const override;
    // A few lines of it: the results keep the rest of a short window.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    FormulaireRecherche* formulaire_;
};

// The form folded into one line: what it would search, and a button to unfold it.
class BandeauResume : public QWidget {
    Q_OBJECT

public:
    explicit BandeauResume(QWidget* parent = nullptr);

    // Its button unfolds the form (the window's "Formulaire replié").
    void Lier(const ActionsDesCommandes& actions);
    void Resumer(const QString& resume);
    void FocaliserLeDepli();
    QWidget* BoutonDeplier() const;

private:
    friend class AccesFenetre;  // the tests' peers
    template <class> friend struct AccesPanneau;

    QLabel* LabelResume;
    QToolButton* ButtonDeplier;
};
