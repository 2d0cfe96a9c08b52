// The window's panels alone, each built without the main window: what the
// person sees of each, and what each says in values.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FormulaireRecherche.h"
#include "AccesPanneaux.h"
#include "PanneauRecherches.h"
#include "RangeeFiltres.h"

using namespace velmora;

namespace {

QRect Place(QWidget* controle, QWidget* dans) { return QRect(controle->mapTo(dans, QPoint(0, 0)), controle->size()); }

// The form in its scrolled view, with the filter row under it, as the window holds it.
struct FormulaireSeul {
    QWidget fenetre;
    FormulaireRecherche* formulaire = new FormulaireRecherche;
    RangeeFiltres* filtres = Pair(*formulaire).PanelFiltres;
    DefilementFormulaire* defilement;
    FormulaireSeul() {
        defilement = new DefilementFormulaire(formulaire, &fenetre);
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->addWidget(defilement);
        pile->addStretch(1);
    }
};

// Wide, the commands stand beside the fields, as designed; narrow, under
// them. At every width no control covers another, and the filters come last.
TEST(PanneauFormulaire, DeuxColonnesOuUneSelonLaLargeur) {
    FormulaireSeul f;
    f.fenetre.resize(1100, 700);
    f.fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.fenetre));
    for (const int largeur : {1100, 900, 600}) {
        f.fenetre.resize(largeur, 900);
        ASSERT_TRUE(QTest::qWaitFor([&f] { return f.formulaire->width() == f.defilement->viewport()->width(); }))
            << largeur << ": " << f.formulaire->width() << " dans " << f.defilement->viewport()->width();
        FormulaireRecherche* formulaire = f.formulaire;
        const auto acces = Pair(*formulaire);
        const auto* p = &acces;
        const bool cote = Place(p->ButtonScrap, formulaire).left() > Place(p->EditMetier, formulaire).right();
        EXPECT_EQ(cote, !formulaire->EnUneColonne()) << largeur;
        if (formulaire->EnUneColonne()) {
            EXPECT_GT(Place(p->ButtonScrap, formulaire).top(), Place(p->EditIdentifiant, formulaire).bottom()) << largeur;
        }
        EXPECT_EQ(largeur >= 900, !formulaire->EnUneColonne()) << largeur;
        std::vector<QWidget*> controles = formulaire->Controles();
        controles.push_back(p->LabelCommune);
        for (size_t i = 0; i < controles.size(); ++i)
            for (size_t j = i + 1; j < controles.size(); ++j)
                EXPECT_FALSE(Place(controles[i], formulaire).intersects(Place(controles[j], formulaire)))
                    << largeur << " " << controles[i]->objectName().toStdString() << " / " << controles[j]->objectName().toStdString();
        EXPECT_GE(Place(f.filtres, formulaire).top(), Place(p->Button1, formulaire).bottom()) << largeur;
        EXPECT_GE(Place(f.filtres, formulaire).top(), Place(p->EditIdentifiant, formulaire).bottom()) << largeur;
    }
}

// The filters the row shows, and back, whatever was chosen.
TEST(PanneauFiltres, CeQuiEstChoisiRevientTelQuel) {
    RangeeFiltres rangee;
    QSignalSpy modifies(&rangee, &RangeeFiltres::Modifies);
    Filtres aucun;
    Filtres tous;
    tous.typesContrat = {"CDI", "MIS"};
    tous.publieesDepuis = 7;
    tous.tri = Tri::Date;
    tous.domaine = "M";
    tous.offresFranceTravailUniquement = true;
    for (const Filtres& f : {tous, aucun}) {
        rangee.Definir(f);
        const Filtres lus = rangee.Filtres();
        EXPECT_EQ(lus.typesContrat, f.typesContrat);
        EXPECT_EQ(lus.publieesDepuis, f.publieesDepuis);
        EXPECT_EQ(lus.tri, f.tri);
        EXPECT_EQ(lus.domaine, f.domaine);
        EXPECT_EQ(lus.offresFranceTravailUniquement, f.offresFranceTravailUniquement);
    }
    EXPECT_GT(modifies.count(), 0);
    EXPECT_EQ(Pair(rangee).ButtonContrats->text(), "Contrats : tous");
    // Narrow, the row takes more lines rather than cutting a control.
    EXPECT_GT(rangee.heightForWidth(300), rangee.heightForWidth(2000));
}

// "Mes recherches" lists the saved searches and says which one the person picked, by value.
TEST(PanneauMesRecherches, LaRechercheChoisieEstDiteEnValeur) {
    PanneauRecherches panneau;
    std::vector<std::string> choisies;
    QObject::connect(&panneau, &PanneauRecherches::RechercheChoisie, &panneau,
                     [&choisies](const RechercheSuivie& r) { choisies.push_back(r.criteres.Metier()); });
    RechercheSuivie cuisine{"Cuisine", CriteresRecherche("86066", "Cuisinier", 5, {}), 3, 1, std::nullopt};
    RechercheSuivie dev{"Dév", CriteresRecherche("86194", "Développeur", 20, {}), 8, 0, std::nullopt};
    panneau.Afficher({cuisine, dev});
    panneau.show();
    ASSERT_EQ(Pair(panneau).ListeRecherches->topLevelItemCount(), 2);
    EXPECT_FALSE(Pair(panneau).ButtonLancer->isEnabled());  // nothing picked yet
    Pair(panneau).ListeRecherches->setCurrentItem(Pair(panneau).ListeRecherches->topLevelItem(0));
    EXPECT_EQ(panneau.NomChoisi(), "Cuisine");
    EXPECT_TRUE(Pair(panneau).ButtonLancer->isEnabled());
    EXPECT_EQ(choisies, std::vector<std::string>{"Cuisinier"});
    panneau.DefinirOccupe(true);
    EXPECT_FALSE(Pair(panneau).ButtonLancer->isEnabled());
    EXPECT_FALSE(Pair(panneau).ButtonToutLancer->isEnabled());
}

}  // namespace
