/*
 * Checks how search criteria become a site address and a readable line of filters, and how bad
 * values are refused. Everything goes through the CriteresRecherche constructor, which cleans and
 * validates its arguments, so an object that exists can be asked for its address and its line.
 * Both tests are tables, and a new filter needs a case in each.
 */
#include <gtest/gtest.h>

#include "Criteres.h"
#include "Erreur.h"

using namespace velmora;

namespace {

constexpr std::string_view Site = "https://site.test";

TEST(CriteresRecherche, AdresseEtLigneDesFiltres) {
    struct Cas {
        // The cases name the members they set, and C++ requires those names in declaration order,
        // so reordering Filtres stops this table from compiling.
        Filtres filtres;
        std::string requete;  // after "/offres/recherche?"
        // Empty when every filter has its default value, as in the first case.
        std::string ligne;
    } cas[] = {
        {{}, "lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true&rayon=20&tri=0", ""},
        {{.typesContrat = {"cdi", " CDD ", "CDI", ""}},
         "lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true&rayon=20&tri=0&typeContrat=CDI,CDD",
         "Filtres : CDI, CDD"},
        {{.publieesDepuis = 1}, "emission=1&lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true&rayon=20&tri=0",
         "Filtres : publiées depuis 1 jour"},
        {{.tri = Tri::Date}, "lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=true&rayon=20&tri=1",
         "Filtres : tri par date"},
        {{.offresFranceTravailUniquement = true},
         "lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=false&rayon=20&tri=0",
         "Filtres : offres France Travail uniquement"},
        // Every filter: the keys in the order the site writes them.
        {{.typesContrat = {"SAI"}, .publieesDepuis = 3, .tri = Tri::Date, .domaine = "g",
          .offresFranceTravailUniquement = true},
         "domaine=G&emission=3&lieux=86194&motsCles=D%C3%A9veloppeur&offresPartenaires=false&rayon=20&tri=1"
         "&typeContrat=SAI",
         "Filtres : SAI ; publiées depuis 3 jours ; tri par date ; domaine Hôtellerie - Restauration / Tourisme / "
         "Animation ; offres France Travail uniquement"},
    };
    for (const auto& c : cas) {
        // The spaces around the code and the tab after the keyword must not reach the address.
        // Contract types get the same cleaning: "cdi", " CDD ", "CDI" and "" become CDI,CDD,
        // trimmed, in capitals, without the repeat or the empty entry, in order of first
        // appearance.
        CriteresRecherche criteres(" 86194 ", "Développeur\t", 20, c.filtres);
        // Asking for France Travail offers only is written as its opposite,
        // offresPartenaires=false. The é of the keyword is encoded from its two UTF-8 bytes, as
        // %C3%A9.
        EXPECT_EQ(criteres.AdresseDeRecherche(Site), std::string(Site) + "/offres/recherche?" + c.requete);
        EXPECT_EQ(criteres.LigneDesFiltres(), c.ligne);
    }
}

// One bad value refuses the whole object: "STAGE" is rejected even though the valid "CDI" comes
// before it.
TEST(CriteresRecherche, ValeursRefuseesAvecLaListeDesValeursPermises) {
    struct Cas {
        std::string ville;
        int32_t distance;
        Filtres filtres;
        std::string message;
    } cas[] = {
        {"86194", 20, {.typesContrat = {"CDI", "STAGE"}},
         "Type de contrat inconnu : « STAGE ». Valeurs possibles : CDI, CDD, MIS, DIN, SAI, E2, FS, FV."},
        {"86194", 20, {.publieesDepuis = 2},
         "Durée de publication non proposée par le site : 2 jour(s). Valeurs possibles : 1, 3, 7, 14, 31."},
        {"86194", 20, {.domaine = "Z9"},
         "Domaine inconnu : « Z9 ». Valeurs possibles : M, B, C, F, D, E, M14, M13, A, G, C15, H, M18, I, M17, M15, "
         "J, M16, K, L, L14, N."},
        // The place, the keyword and the radius are checked first.
        {"", 20, {.domaine = "Z9"}, "Le code INSEE de la ville est obligatoire."},
        {"86194", 101, {.domaine = "Z9"}, "La distance doit être comprise entre 0 et 100 km."},
    };
    for (const auto& c : cas) {
        try {
            // The object is dropped at once, since only the exception matters. In the last two
            // cases the domain is wrong as well, so the message received shows which check ran
            // first; 101 is just above the limit of 100 km.
            CriteresRecherche(c.ville, "Développeur", c.distance, c.filtres);
            // Reached only when the constructor accepted the values.
            ADD_FAILURE() << c.message;
        } catch (const ErreurGenerale& e) {
            // The message is compared in full, so adding or reordering an allowed value means
            // updating the text here.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
