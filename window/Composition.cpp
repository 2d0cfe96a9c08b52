#include "Composition.h"

#include "DialoguePieces.h"
#include "SessionRecherche.h"
#include "Unit1.h"
#include "VeilleSuivi.h"

Composition::Composition(const velmora::OptionsRecherche& options)
    : session_(std::make_unique<SessionRecherche>()), veille_(std::make_unique<VeilleSuivi>(session_.get())) {
    EffacerLesPiecesOuvertes();  // what a Velmora that stopped without closing left
    session_->OptionsMoteur = options;
    fenetre_ = std::make_unique<TForm1>(*session_, *veille_);
}

// The note being typed written, then the run and the suivi ended before the
// window and the watch they speak to; the watch's icon goes last.
Composition::~Composition() {
    fenetre_->EnregistrerNote();
    session_.reset();
    fenetre_.reset();
    veille_.reset();
    EffacerLesPiecesOuvertes();
}
