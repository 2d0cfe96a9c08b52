#pragma once

// What the offers' table holds: the last run's offers with what the suivi
// knows of them, or a view of the whole suivi, read again when the file
// changes; an offer opened in the browser. No widget of its own.
#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LigneOffre.h"
#include "UScrapingVelmora.h"

struct DialoguesFenetre;
class OngletOffres;
class Scene;
class SessionRecherche;

class PresentateurOffres : public QObject {
    Q_OBJECT

public:
    PresentateurOffres(SessionRecherche& session, DialoguesFenetre& dialogues, OngletOffres& onglet, Scene& scene,
                       QObject* parent = nullptr);

    // The last run's result (the table's rows without a view of the suivi; the CSV and JSON exports).
    void DefinirDerniere(std::optional<velmora::ResultatRecherche> resultat);
    const velmora::ResultatRecherche* Derniere() const { return derniere_ ? &*derniere_ : nullptr; }

    // The whole suivi in the table, or the words searched in it; back to the last run's offers.
    void ChargerVue(bool premierEcran = true);
    // The file changed: what is on screen read again (a view of the suivi
    // replaced once, whole); `nouveau`: another file, its view shown anew.
    void RelireLeSuivi(bool nouveau = false);
    // An offer opened in the browser becomes "lue" unless it has a later status.
    void OuvrirOffre(const std::string& numero);
    // The offers in front: the new ones of the whole suivi; the follow-ups due.
    void MontrerLesNouvelles();
    void MontrerLesRelances();
    // Once the suivi's view is read: "3 nouvelles offres depuis votre dernière visite."
    void DireLesNouvellesQuandLues();

signals:
    void Information(const QString& message);

private:
    void Charge(const std::shared_ptr<std::vector<LigneOffre>>& lignes, size_t masquees);

    SessionRecherche& session_;
    DialoguesFenetre& dialogues_;
    OngletOffres& onglet_;
    Scene& scene_;
    std::optional<velmora::ResultatRecherche> derniere_;
    bool direLesNouvelles_ = false;
};
