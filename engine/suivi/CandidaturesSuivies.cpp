// The suivi's applications and activities: the records an adviser may ask
// for, kept beside the offers they came from.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "FaitsOffre.h"
#include "SchemaSuivi.h"
#include "Interne.h"
#include "Texte.h"

namespace velmora {

namespace {

using namespace interne;

// Keeps the person's applications and activities in the SQLite file and gathers them into a
// journal for a period. An application either belongs to an offer or stands alone with a C number;
// one SELECT reads both kinds, and LireFiche turns each row into a record. Changes to an
// application are validated first, then written inside a transaction that undoes its work unless
// Valider is reached, then read back. Free applications, activities, commitments and journal
// settings have writers of their own. JournalDe calls the readers in turn, and CetteSemaine
// derives the current week from its result.
constexpr std::string_view SelectCandidatures =
    "SELECT coalesce(c.numero, o.numero), c.offre IS NULL, c.date, c.canal, c.contact, c.relance, c.resultat, "
    "c.entretien, c.relanceeLe, coalesce(o.entreprise, c.employeur), coalesce(o.intitule, c.intitule), "
    "coalesce(o.lieu, c.lieu), coalesce(o.adresse, c.lien), coalesce(o.note, c.note), o.statut, c.resultatLe, "
    "(SELECT count(*) FROM piece p WHERE p.candidature = c.id), c.texteOffre, c.commentaire "
    "FROM candidature c LEFT JOIN offre o ON o.id = c.offre ";

// Reads by column position, so the indexes here and the order of SelectCandidatures must change
// together. The row may come from an offer or from a free application: the coalesce calls have
// already preferred the offer's number, employer, title, place and note over the application's
// own.
FicheCandidature LireFiche(const Instruction& ligne) {
    FicheCandidature f;
    f.numero = ligne.Texte(0);
    f.libre = ligne.Entier(1) != 0;
    f.date = ligne.Texte(2);
    f.canal = ValeurNommee<Canal>(ligne.Texte(3));
    f.contact = ligne.Texte(4);
    f.relance = ligne.Texte(5);
    // A stored word that names no known result reads as still waiting, while an unknown canal on
    // the line for column 3 simply stays absent.
    f.resultat = ValeurNommee<Resultat>(ligne.Texte(6)).value_or(Resultat::EnAttente);
    f.entretien = ligne.Texte(7);
    f.relanceeLe = ligne.Texte(8);
    f.resultatLe = ligne.Texte(15);
    f.employeur = ligne.Texte(9);
    f.intitule = ligne.Texte(10);
    f.lieu = ligne.Texte(11);
    // An offer's address is stored empty when it is the one its number gives, so AdresseLue
    // rebuilds it. A free application has no such page, and its link is taken as stored, even when
    // empty.
    f.lien = f.libre ? ligne.Texte(12) : AdresseLue(f.numero, ligne.Texte(12));
    f.note = TexteLisible(ligne.Texte(13));
    // Without an offer the LEFT JOIN leaves the status column null, so the status is set for
    // offers alone.
    if (!f.libre) f.statut = StatutNomme(ligne.Texte(14));
    f.pieces = static_cast<size_t>(ligne.Entier(16));
    f.texteOffre = ligne.Texte(17);
    f.commentaire = TexteLisible(ligne.Texte(18));
    return f;
}

std::vector<FicheCandidature> LireFiches(Instruction& lignes) {
    std::vector<FicheCandidature> fiches;
    while (lignes.Suivante()) fiches.push_back(LireFiche(lignes));
    return fiches;
}

// The number of days before a follow-up. A setting that is missing, is not a number or overflows
// an int gives 7; a readable one is brought into range, so "0" gives 1 and "900" gives 365.
int DelaiRelance(BaseSQLite& base) {
    const std::optional<std::string> valeur = schema::LireReglage(base, "journal_delai_relance");
    try {
        return valeur ? std::clamp(std::stoi(*valeur), 1, 365) : 7;
    } catch (const std::exception&) {
        return 7;
    }
}

// Text typed by the person, as the file keeps it (raises Saisie for what is not text).
std::string Saisi(std::string_view texte) { return Rogner(NoteAEnregistrer(texte)); }

// An absent or empty day passes: absent means unchanged, and whether empty may clear the field is
// for the caller to decide. The word in quoi completes the message shown to the person.
void VerifierJour(const std::optional<std::string>& jour, const char* quoi) {
    if (jour && !jour->empty() && !JourISO(*jour))
        throw ErreurGenerale(std::string("La date ") + quoi + " n'est pas une date (JJ/MM/AAAA) : rien n'a été changé.",
                             GenreErreur::Saisie);
}

ErreurGenerale NiOffreNiCandidature(const std::string& chemin, std::string_view numero) {
    return ErreurGenerale("Le suivi " + Guillemets(chemin) + " ne contient ni l'offre ni la candidature n° " +
                              NumeroNormalise(numero) + ".",
                          GenreErreur::Saisie);
}

// The column name is joined into the SQL text because a name cannot be bound as a parameter. It
// must therefore be a literal from this code and never text that was typed; the value itself is
// bound.
void Changer(BaseSQLite& base, int64_t id, const char* colonne, const std::optional<std::string>& valeur) {
    Instruction(base, std::string("UPDATE candidature SET ") + colonne + " = ?2 WHERE id = ?1").Lier(1, id).Lier(2, valeur).Executer();
}

// Applies a change to the application `id`, as it is now (`avant`).
void Appliquer(BaseSQLite& base, int64_t id, const FicheCandidature& avant, ChangementCandidature c) {
    const int delai = DelaiRelance(base);
    // An interview given without a result implies one. The change is held by value so that implied
    // fields can be filled in here, before the blocks below write them.
    if (c.entretien && !c.entretien->empty() && !c.resultat) c.resultat = Resultat::Entretien;
    if (c.date) {
        // With a delay of 7, an application of 2026-03-02 followed up on 2026-03-09 counts as
        // having the default day, so moving it to 2026-03-05 computes a new one. A follow-up set
        // by hand to 2026-03-20 stays. The test uses today's delay setting: a default made under
        // another delay may no longer be recognised and then stays too.
        Changer(base, id, "date", *c.date);
        // A follow-up that was the default one moves with the day of the application.
        if (!c.relance && (avant.relance == JourDeRelance(avant.date, delai) || avant.relance == JourPlus(avant.date, delai)))
            c.relance = JourDeRelance(*c.date, delai);
    }
    // Marking a follow-up as done records today and plans the next one from today, unless the
    // caller or the date step above has already chosen a day. This has to run before relance is
    // written below.
    if (c.resultat == Resultat::Relancee) {
        const std::string aujourdhui = Aujourdhui();
        Changer(base, id, "relanceeLe", aujourdhui);
        if (!c.relance) c.relance = JourDeRelance(aujourdhui, delai);
    }
    if (c.canal) Changer(base, id, "canal", std::string(NomDe(*c.canal)));
    if (c.contact) Changer(base, id, "contact", Saisi(*c.contact));
    // An empty day removes the follow-up: it is stored as no value rather than as empty text,
    // which would sort before every date and count as due in Relances.
    if (c.relance) Changer(base, id, "relance", c.relance->empty() ? std::nullopt : std::optional(*c.relance));
    if (c.resultat) {
        Changer(base, id, "resultat", std::string(NomDe(*c.resultat)));
        // Saving the same result again keeps the day it was first reached, unless a day is given
        // with it. A new result takes the given day or else today, and going back to waiting
        // clears the day.
        if (*c.resultat != avant.resultat || c.resultatLe)
            Changer(base, id, "resultatLe", *c.resultat == Resultat::EnAttente ? std::nullopt : std::optional(c.resultatLe.value_or(Aujourdhui())));
    }
    if (c.entretien) Changer(base, id, "entretien", c.entretien->empty() ? std::nullopt : std::optional(*c.entretien));
    if (c.commentaire) Changer(base, id, "commentaire", NoteAEnregistrer(*c.commentaire));
    // The note of an application to an offer is the offer's own. SelectCandidatures prefers
    // o.note, so a note written to the application's row would stay hidden behind it.
    if (c.note) {
        if (avant.libre)
            Changer(base, id, "note", NoteAEnregistrer(*c.note));
        else
            EcrireNote(base, avant.numero, NoteAEnregistrer(*c.note));
    }
}

// The checks that may refuse return a reason or nothing. Nothing lets the change go on; a reason
// becomes an input error, with suite telling the person what was left undone.
void Refuser(const std::optional<std::string>& raison, std::string_view suite) {
    if (raison) throw ErreurGenerale(*raison + " " + std::string(suite), GenreErreur::Saisie);
}

// The days of a change, plausible for an application sent on `date` (its
// day after the change): sent no later than today nor over five years back,
// followed up on or after it, an interview within two years.
void VerifierChangement(const ChangementCandidature& c, const std::string& date) {
    VerifierJour(c.date, "de candidature");
    // VerifierJour lets an empty day through, but an application must keep a date, so emptiness is
    // refused here.
    if (c.date && c.date->empty()) throw ErreurGenerale("La date de candidature est vide : rien n'a été changé.", GenreErreur::Saisie);
    const std::string aujourdhui = Aujourdhui();
    if (c.date) Refuser(JourPasseRefuse(*c.date, aujourdhui, "de candidature"), "Rien n'a été changé.");
    VerifierJour(c.resultatLe, "du résultat");
    if (c.resultatLe) Refuser(JourPasseRefuse(*c.resultatLe, aujourdhui, "du résultat"), "Rien n'a été changé.");
    VerifierJour(c.relance, "de relance");
    // ISO days compare as text in calendar order: "2026-02-28" comes before "2026-03-01". An empty
    // day is the request to remove the follow-up, so it skips the comparison.
    if (c.relance && !c.relance->empty() && *c.relance < date)
        throw ErreurGenerale("Le jour de relance (" + DateAffichee(*c.relance) + ") précède la candidature (" + DateAffichee(date) +
                                 ") : rien n'a été changé.",
                             GenreErreur::Saisie);
    // The stored form has exactly 16 characters, such as "2026-05-04 14:30"; "2026-05-04 9:30" has
    // 15 and is refused. The day is checked on its first ten characters, and the hour by
    // formatting the moment for display and reading it back as if typed.
    if (c.entretien && !c.entretien->empty() &&
        (c.entretien->size() != 16 || !JourISO(c.entretien->substr(0, 10)) || !MomentSaisi(MomentAffiche(*c.entretien))))
        throw ErreurGenerale("La date de l'entretien n'est pas une date et une heure (JJ/MM/AAAA HH:MM) : rien n'a été changé.",
                             GenreErreur::Saisie);
    if (c.entretien && !c.entretien->empty()) {
        const std::string jour = c.entretien->substr(0, 10);
        // Two years are counted as 732 days, so leap years cannot make the limit fall short of two
        // calendar years.
        if (jour > JourPlus(aujourdhui, 2 * 366))
            throw ErreurGenerale("L'entretien du " + DateAffichee(jour) + " est dans plus de deux ans : rien n'a été changé.",
                                 GenreErreur::Saisie);
        // A past interview may still be recorded, within the limits set for past days. Today and
        // later days skip this check, since it is made for days already gone.
        if (jour < aujourdhui) Refuser(JourPasseRefuse(jour, aujourdhui, "de l'entretien"), "Rien n'a été changé.");
    }
}

}  // namespace

namespace interne {

// Gives the offer with this internal id an application dated today, with the default follow-up. ON
// CONFLICT makes a repeated call harmless: the existing row keeps its date, follow-up and text.
// The offer's text is copied as it stands now, so that later changes to the offer do not alter
// what was applied to. The number is left null, and readers take the offer's.
void AssurerCandidature(BaseSQLite& base, int64_t offre) {
    const FicheCandidature fiche = CandidatureDuJour(Aujourdhui(), DelaiRelance(base));
    Instruction(base,
                "INSERT INTO candidature (offre, date, relance, creeeLe, texteOffre) "
                "VALUES (?1, ?2, ?3, ?4, (SELECT texte FROM offre_texte WHERE offre = ?1)) ON CONFLICT (offre) DO NOTHING")
        .Lier(1, offre)
        .Lier(2, fiche.date)
        .Lier(3, fiche.relance)
        .Lier(4, Maintenant())
        .Executer();
}

// Builds the record from a JSON column and an offer already in memory, without another query. The
// array holds ten values in a fixed order, which must match the query that produces it. Empty,
// malformed or differently sized JSON gives a null pointer. The copied offer text is not filled
// in; CandidatureDe reads it.
std::shared_ptr<const FicheCandidature> CandidatureDeColonne(const std::string& json, const Offre& offre,
                                                            const SuiviOffre& suivi) {
    if (json.empty()) return nullptr;
    // With exceptions turned off, a parse failure gives a discarded value, which is not an array
    // and so falls into the refusal below.
    const nlohmann::json valeurs = nlohmann::json::parse(json, nullptr, false);
    if (!valeurs.is_array() || valeurs.size() != 10) return nullptr;
    // A null or a value of another type reads as empty text, which is how an unset column is shown
    // in a record.
    auto texte = [&](size_t i) { return valeurs[i].is_string() ? valeurs[i].get<std::string>() : std::string(); };
    auto f = std::make_shared<FicheCandidature>();
    f->numero = offre.identifiant;
    f->date = texte(0);
    f->canal = ValeurNommee<Canal>(texte(1));
    f->contact = texte(2);
    f->relance = texte(3);
    f->resultat = ValeurNommee<Resultat>(texte(4)).value_or(Resultat::EnAttente);
    f->entretien = texte(5);
    f->relanceeLe = texte(6);
    f->resultatLe = texte(7);
    f->pieces = valeurs[8].is_number_unsigned() ? valeurs[8].get<size_t>() : 0;
    f->commentaire = texte(9);
    f->employeur = offre.entreprise;
    f->intitule = offre.intitule;
    f->lieu = offre.lieu;
    f->lien = offre.adresse;
    f->note = suivi.note;
    f->statut = suivi.statut;
    return f;
}

}  // namespace interne

// Creates the application when there is none. One that exists is changed without touching the
// offer's status.
FicheCandidature Suivi::Postuler(std::string_view numero, const ChangementCandidature& changement) {
    return EcrireCandidature(numero, changement, false);
}

// Sets the offer's status to Candidature as well, even when the application already exists.
FicheCandidature Suivi::MarquerCandidature(std::string_view numero, const ChangementCandidature& changement) {
    return EcrireCandidature(numero, changement, true);
}

FicheCandidature Suivi::EcrireCandidature(std::string_view numero, const ChangementCandidature& changement, bool marquer) {
    // This first reading serves validation alone: a follow-up is compared with the new date if one
    // is given, else with the recorded one, else with today. Bad input is thus refused before a
    // transaction opens.
    std::optional<FicheCandidature> avant = CandidatureDe(numero);
    VerifierChangement(changement, changement.date.value_or(avant ? avant->date : Aujourdhui()));
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    // Read again inside the transaction, because another program may have written to the file
    // since the first reading, and Appliquer compares the change with the present state.
    avant = CandidatureDe(numero);
    if (!avant || marquer) {
        // An application without an offer of the suivi has no status to set.
        if (!EcrireStatut(base, numero, Statut::Candidature) && !avant) throw NiOffreNiCandidature(chemin_, numero);
        // Setting the status is expected to have created the application row. If none can be read
        // by now, the check below throws and the status change is undone with the transaction.
        avant = CandidatureDe(numero);
    }
    Instruction cherche(base, "SELECT c.id FROM candidature c LEFT JOIN offre o ON o.id = c.offre WHERE c.numero = ?1 OR o.numero = ?1");
    if (!avant || !cherche.Lier(1, NumeroNormalise(numero)).Suivante()) throw NiOffreNiCandidature(chemin_, numero);
    const int64_t id = cherche.Entier(0);
    // The id is copied out first; ending the statement then keeps an open read from lasting
    // through the updates and the commit.
    cherche.Terminer();
    if (!changement.Vide()) Appliquer(base, id, *avant, changement);
    transaction.Valider();
    // Read back after the commit, so that the caller sees the values filled in on the way, such as
    // a moved follow-up or the day of the result.
    return *CandidatureDe(numero);
}

// Records an application that has no offer in the file and returns its number. Employer and title
// are tested after Saisi, so what counts is the cleaned text, and that same text is stored.
std::string Suivi::AjouterCandidature(const CandidatureLibre& c) {
    const std::string employeur = Saisi(c.employeur), intitule = Saisi(c.intitule);
    if (employeur.empty() || intitule.empty())
        throw ErreurGenerale("Une candidature sans offre du suivi a besoin d'un employeur et d'un intitulé : rien n'a été enregistré.",
                             GenreErreur::Saisie);
    VerifierJour(c.date, "de candidature");
    const std::string date = c.date.empty() ? Aujourdhui() : c.date;
    Refuser(JourPasseRefuse(date, Aujourdhui(), "de candidature"), "Rien n'a été enregistré.");
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    // The highest number is found by value, not as text: as text "C9999" would sort after
    // "C10000". Applications to offers have a null number and are left out. Reading it in the
    // transaction of the insert ties the number to the row that takes it.
    Instruction dernier(base, "SELECT coalesce(max(CAST(substr(numero, 2) AS INTEGER)), 0) FROM candidature WHERE numero IS NOT NULL");
    dernier.Suivante();
    char numero[24];
    // After C0012 comes 13, written C0013; an empty table gives 0 and so C0001. Four digits are a
    // minimum, so C9999 is followed by C10000. The buffer holds the letter, the 19 digits of the
    // largest 64-bit value and the final zero.
    std::snprintf(numero, sizeof numero, "C%04lld", static_cast<long long>(dernier.Entier(0) + 1));
    dernier.Terminer();
    Instruction(base,
                "INSERT INTO candidature (numero, date, canal, contact, relance, employeur, intitule, lieu, lien, note, creeeLe, commentaire) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
        .Lier(1, numero)
        .Lier(2, date)
        .Lier(3, c.canal ? std::optional(std::string(NomDe(*c.canal))) : std::nullopt)
        .Lier(4, Saisi(c.contact))
        .Lier(5, JourDeRelance(date, DelaiRelance(base)))
        .Lier(6, employeur)
        .Lier(7, intitule)
        .Lier(8, Saisi(c.lieu))
        .Lier(9, Saisi(c.lien))
        .Lier(10, NoteAEnregistrer(c.note))
        .Lier(11, Maintenant())
        .Lier(12, NoteAEnregistrer(c.commentaire))
        .Executer();
    transaction.Valider();
    return numero;
}

// Records an activity with its attached files and returns its number. The fields are checked
// before the transaction opens; the files are written within it, so a file that raises an error
// leaves no activity behind.
std::string Suivi::AjouterActivite(const Activite& a, const std::vector<FichierAJoindre>& pieces) {
    const std::string libelle = Saisi(a.libelle);
    if (libelle.empty()) throw ErreurGenerale("L'activité n'a pas de libellé : rien n'a été enregistré.", GenreErreur::Saisie);
    if (!JourISO(a.date)) throw ErreurGenerale("La date de l'activité n'est pas une date (JJ/MM/AAAA) : rien n'a été enregistré.", GenreErreur::Saisie);
    Refuser(JourPasseRefuse(a.date, Aujourdhui(), "de l'activité"), "Rien n'a été enregistré.");
    // One day is the upper bound: 1440 minutes pass, while 0 and 1441 are refused.
    if (a.minutes <= 0 || a.minutes > 24 * 60)
        throw ErreurGenerale("La durée de l'activité doit aller d'une minute à 24 heures : rien n'a été enregistré.", GenreErreur::Saisie);
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    Instruction(base, "INSERT INTO activite (type, date, minutes, libelle, note, creeeLe) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Lier(1, NomDe(a.type))
        .Lier(2, a.date)
        .Lier(3, int64_t{a.minutes})
        .Lier(4, libelle)
        .Lier(5, NoteAEnregistrer(a.note))
        .Lier(6, Maintenant())
        .Executer();
    // The number comes from the row's id, so it exists only after the insert, and it must be taken
    // before another insert changes the last id. Activites computes it the same way.
    const std::string numero = NumeroDActivite(base.DerniereLigne());
    EcrirePieces(base, chemin_, numero, pieces);
    transaction.Valider();
    return numero;
}

// Finds an application by its own C number or by its offer's number, normalised first so that
// "c0013" finds C0013. An offer without an application gives nothing, just as an unknown number
// does.
std::optional<FicheCandidature> Suivi::CandidatureDe(std::string_view numero) {
    Instruction ligne(etat_->base, std::string(SelectCandidatures) + "WHERE c.numero = ?1 OR o.numero = ?1");
    if (!ligne.Lier(1, NumeroNormalise(numero)).Suivante()) return std::nullopt;
    return LireFiche(ligne);
}

// Finds an application made through another copy of the same advertisement. Copies share a key,
// the number in doublonDe or else their own: if B is a duplicate of A, both have key A, so asking
// about B finds an application to A, and the reverse. The offer itself is excluded, and the
// earliest application wins.
std::optional<FicheCandidature> Suivi::CandidatureALaMemeAnnonce(std::string_view numero) {
    Instruction autre(etat_->base,
                      "SELECT o2.numero FROM offre o "
                      "JOIN offre o2 ON coalesce(o2.doublonDe, o2.numero) = coalesce(o.doublonDe, o.numero) AND o2.id <> o.id "
                      "JOIN candidature c ON c.offre = o2.id WHERE o.numero = ?1 ORDER BY c.date, c.id LIMIT 1");
    if (!autre.Lier(1, NumeroNormalise(numero)).Suivante()) return std::nullopt;
    const std::string sienne = autre.Texte(0);
    autre.Terminer();
    return CandidatureDe(sienne);
}

// Both bounds are inclusive, and an empty one leaves that side open. Applications of the same day
// come in the order of their ids.
std::vector<FicheCandidature> Suivi::Candidatures(std::string_view du, std::string_view au) {
    Instruction lignes(etat_->base, std::string(SelectCandidatures) +
                                        "WHERE (coalesce(?1, '') = '' OR c.date >= ?1) AND (coalesce(?2, '') = '' OR c.date <= ?2) ORDER BY c.date, c.id");
    lignes.Lier(1, du).Lier(2, au);
    return LireFiches(lignes);
}

// Lists follow-ups due by this day, overdue ones included. A null relance fails the comparison and
// drops out, as do applications whose result is settled. The two words in the SQL must stay the
// ones NomDe writes for those results.
std::vector<FicheCandidature> Suivi::Relances(std::string_view au) {
    Instruction lignes(etat_->base, std::string(SelectCandidatures) +
                                        "WHERE c.relance <= ?1 AND c.resultat IN ('en-attente', 'relancee') "
                                        "ORDER BY c.relance, c.date, c.id");
    lignes.Lier(1, au);
    return LireFiches(lignes);
}

std::vector<Activite> Suivi::Activites(std::string_view du, std::string_view au) {
    std::vector<Activite> activites;
    Instruction lignes(etat_->base, "SELECT type, date, minutes, libelle, note, id FROM activite "
                                    "WHERE (coalesce(?1, '') = '' OR date >= ?1) AND (coalesce(?2, '') = '' OR date <= ?2) ORDER BY date, id");
    lignes.Lier(1, du).Lier(2, au);
    // An activity of unknown type is kept as Autre rather than dropped, so its minutes still reach
    // the journal.
    while (lignes.Suivante())
        activites.push_back({ValeurNommee<TypeActivite>(lignes.Texte(0)).value_or(TypeActivite::Autre), lignes.Texte(1),
                             static_cast<int>(lignes.Entier(2)), lignes.Texte(3), TexteLisible(lignes.Texte(4)), NumeroDActivite(lignes.Entier(5))});
    return activites;
}

ReglagesJournal Suivi::ReglagesDuJournal() {
    ReglagesJournal r;
    BaseSQLite& base = etat_->base;
    r.delaiRelance = DelaiRelance(base);
    // A missing or unreadable value leaves the default that ReglagesJournal starts with. A
    // readable one is held between 1 and 1440 minutes.
    if (const std::optional<std::string> minutes = schema::LireReglage(base, "journal_minutes_candidature")) {
        try {
            r.minutesParCandidature = std::clamp(std::stoi(*minutes), 1, 24 * 60);
        } catch (const std::exception&) {
        }
    }
    r.nom = TexteLisible(schema::LireReglage(base, "journal_nom").value_or(""));
    r.identifiant = TexteLisible(schema::LireReglage(base, "journal_identifiant").value_or(""));
    return r;
}

// Writes the four settings together: if a name or identifier is refused by Saisi, the numbers
// already written are undone. The numbers are clamped to the limits used on reading, so what is
// stored is what will be read.
void Suivi::DefinirReglagesDuJournal(const ReglagesJournal& r) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    schema::EcrireReglage(base, "journal_delai_relance", std::to_string(std::clamp(r.delaiRelance, 1, 365)));
    schema::EcrireReglage(base, "journal_minutes_candidature", std::to_string(std::clamp(r.minutesParCandidature, 1, 24 * 60)));
    schema::EcrireReglage(base, "journal_nom", Saisi(r.nom));
    schema::EcrireReglage(base, "journal_identifiant", Saisi(r.identifiant));
    transaction.Valider();
}

Journal Suivi::JournalDe(std::string_view du, std::string_view au) {
    Journal journal;
    journal.du = du;
    journal.au = au;
    journal.faitLe = Aujourdhui();
    journal.reglages = ReglagesDuJournal();
    journal.candidatures = Candidatures(du, au);
    journal.activites = Activites(du, au);
    journal.engagements = Engagements();
    // The control is attached if it was received within the period or if it covers exactly that
    // period. For March 2026, one received on 2026-03-10 qualifies whatever its dates, and so does
    // one received in April that runs from 2026-03-01 to 2026-03-31.
    if (std::optional<Controle> c = ControleRecu(); c && ((c->recu >= du && c->recu <= au) || (c->du == du && c->au == au)))
        journal.controle = std::move(c);
    return journal;
}

// Sorting by text gives date order, because ChangerEngagement accepts only ten-character ISO days.
std::vector<Engagement> Suivi::Engagements() {
    std::vector<Engagement> engagements;
    Instruction lignes(etat_->base, "SELECT depuis, minutes FROM engagement ORDER BY depuis");
    while (lignes.Suivante()) engagements.push_back({lignes.Texte(0), static_cast<int>(lignes.Entier(1))});
    return engagements;
}

void Suivi::ChangerEngagement(const ChangementEngagement& changement) {
    BaseSQLite& base = etat_->base;
    Transaction transaction(base);
    // Removals come first, so a single change can remove a day and set it anew. Zero deleted rows
    // means no commitment starts that day; the error then undoes the earlier removals too.
    for (const std::string& jour : changement.retirees)
        if (Instruction(base, "DELETE FROM engagement WHERE depuis = ?1").Lier(1, jour).Executer() == 0)
            throw ErreurGenerale("Aucun engagement ne commence le " + DateAffichee(jour) + " : rien n'a été changé.", GenreErreur::Saisie);
    if (const std::optional<Engagement>& e = changement.engagement) {
        // The exact length matters because depuis is the key: removal, conflict detection and
        // sorting all work on the text itself.
        if (!JourISO(e->depuis) || e->depuis.size() != 10)
            throw ErreurGenerale("La date d'engagement « " + e->depuis + " » n'est pas une date (JJ/MM/AAAA).", GenreErreur::Saisie);
        if (e->minutes < 0 || e->minutes > MinutesEngagementMaximum)
            throw ErreurGenerale("Les heures d'engagement vont de 0 (dispense) à 35 heures par semaine.", GenreErreur::Saisie);
        // A second commitment from the same day replaces the minutes instead of adding a row.
        Instruction(base, "INSERT INTO engagement (depuis, minutes, creeLe) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT (depuis) DO UPDATE SET minutes = excluded.minutes, creeLe = excluded.creeLe")
            .Lier(1, e->depuis)
            .Lier(2, static_cast<int64_t>(e->minutes))
            .Lier(3, interne::Maintenant())
            .Executer();
    }
    // An absent field leaves the setting alone, while an empty text that is present overwrites it.
    if (changement.nom) schema::EcrireReglage(base, "journal_nom", Saisi(*changement.nom));
    if (changement.identifiant) schema::EcrireReglage(base, "journal_identifiant", Saisi(*changement.identifiant));
    transaction.Valider();
}

SemaineJournal Suivi::CetteSemaine() {
    const std::string aujourdhui = Aujourdhui();
    const std::chrono::weekday jour{std::chrono::sys_days{*JourISO(aujourdhui)}};
    // iso_encoding runs from 1 for Monday to 7 for Sunday. On Wednesday 2026-03-04 it is 3, so two
    // days are taken off, giving Monday 2026-03-02; on a Monday nothing is. The cast comes before
    // the minus sign because negating an unsigned value would wrap around.
    const std::string lundi = JourPlus(aujourdhui, -static_cast<int>(jour.iso_encoding() - 1));
    const std::vector<SemaineJournal> semaines = Semaines(JournalDe(lundi, aujourdhui));
    return semaines.empty() ? SemaineJournal{} : semaines.back();
}

// Chooses the text to show for a number. For an offer it is the current text, followed by the copy
// kept with the application if that copy exists and differs. For a free application it is a text
// made from its record, and an unknown number gives an empty string.
std::string Suivi::TexteAMontrer(const std::string& numero) {
    const std::optional<FicheCandidature> candidature = CandidatureDe(numero);
    if (const std::optional<OffreSuivie> offre = OffreNumero(numero)) {
        if (!candidature || candidature->texteOffre.empty() || candidature->texteOffre == offre->offre.texte) return offre->offre.texte;
        return offre->offre.texte + "\n\n——— L'offre le jour de votre candidature (" + DateAffichee(candidature->date) + ") ———\n\n" +
               candidature->texteOffre;
    }
    return candidature && candidature->libre ? TexteDeLaCandidature(*candidature) : std::string();
}

}  // namespace velmora
