#pragma once

// "Pièces jointes…": the proofs kept with one application, and Joindre…,
// Ouvrir, Enregistrer sous…, Retirer. The dialog asks through ActionsPieces,
// which read and write the suivi off the window's thread and answer later.
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "Candidatures.h"

class QObject;
class QWidget;

struct ActionsPieces {
    // Reads answer `demandeur` (the dialog): an answer that comes after it closed is dropped.
    std::function<void(QObject* demandeur, std::function<void(std::vector<velmora::PieceJointe>)> fin)> lister;
    // The files at these paths joined (all or none); `fin` once written.
    std::function<void(const std::vector<QString>& chemins, std::function<void()> fin)> joindre;
    std::function<void(const std::string& nom, std::function<void()> fin)> retirer;
    // The piece's bytes.
    std::function<void(QObject* demandeur, const std::string& nom, std::function<void(std::string contenu)> fin)> lire;
    // Where to save a piece proposed under `nom`; "" when cancelled (tests put their own).
    std::function<QString(const QString& nom)> choisirDestination;
    // The files to join; none when cancelled (tests put their own).
    std::function<std::vector<QString>()> choisirFichiers;
    // Opens a file with the desktop's program; false when none could.
    std::function<bool(const QString& chemin)> ouvrir;
    std::function<void(const QString& message)> erreur;
    QString suiviOuvert;  // "Enregistrer sous…" never writes over it nor its side files
};

// Where "Ouvrir" puts its copies: one folder of this process's own in the
// temporary folder, so that they can all go when the window closes.
QString DossierDesPiecesOuvertes();
// Removes this process's copies, and those of a Velmora that ended without
// removing its own (a crash, a kill); never fails.
void EffacerLesPiecesOuvertes();

// Modal; `titre`: "Pièces jointes — candidature ENTREPRISE C2".
void DialoguePieces(QWidget* parent, const QString& titre, const ActionsPieces& actions);
