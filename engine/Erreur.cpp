/*
 * Turns system error numbers into French reasons and into the program's own kinds of error, and
 * each kind into the action offered to the person. An ENOSPC, for instance, becomes DisquePlein
 * through GenreSysteme, then LibererDeLaPlace through ActionDe. The functions keep no state.
 */
#include "Erreur.h"

#include <cerrno>

namespace velmora {

std::string RaisonSysteme(int numero) {
    switch (numero) {
        case ENOENT: return "le fichier ou le dossier n'existe pas";
        case ENOTDIR: return "un élément du chemin n'est pas un dossier";
        case EISDIR: return "c'est un dossier";
        case EACCES:
        case EPERM: return "accès refusé";
        case EROFS: return "le disque est en lecture seule";
        case ENOSPC: return "le disque est plein";
#ifdef EDQUOT
        case EDQUOT: return "le quota de disque est atteint";
#endif
        case EFBIG: return "le fichier est trop grand";
        case EEXIST: return "le fichier existe déjà";
        case ENAMETOOLONG: return "le nom est trop long";
        case EMFILE:
        case ENFILE: return "trop de fichiers ouverts";
        case EIO: return "erreur de lecture ou d'écriture du disque";
        case EBUSY: return "le fichier est occupé";
#ifdef ETXTBSY
        case ETXTBSY: return "le fichier est occupé";
#endif
#ifdef ELOOP
        case ELOOP: return "trop de liens symboliques";
#endif
        case EXDEV: return "le fichier et sa destination sont sur des disques différents";
        case ENODEV:
        case ENXIO: return "le disque n'est plus là";
        case EINVAL: return "nom ou opération refusé par le système";
        // An unlisted number is still shown, so that the message can be looked up.
        default: return "erreur système n° " + std::to_string(numero);
    }
}

std::string RaisonSysteme(const std::error_code& erreur) {
    // A Windows error code that has an errno equivalent gets its words too.
    const std::error_condition condition = erreur.default_error_condition();
    // Only a generic condition holds an errno value. Windows code 5, access denied, maps to
    // EACCES; read directly as an errno it would be EIO, a disk error.
    if (condition.category() == std::generic_category()) return RaisonSysteme(condition.value());
    return "erreur système n° " + std::to_string(erreur.value());
}

Action ActionDe(GenreErreur genre) {
    // Without a default, a compiler that checks enum switches can point out a kind added later and
    // not handled here.
    switch (genre) {
        case GenreErreur::Saisie: return Action::CorrigerUneValeur;
        case GenreErreur::Annulee: return Action::Annule;
        case GenreErreur::Reessayer:
        case GenreErreur::Site:
        case GenreErreur::SiteMuet:
        case GenreErreur::OffreRetiree:
        case GenreErreur::PageIllisible:
        case GenreErreur::Suivi: return Action::Reessayer;
        case GenreErreur::SuiviOccupe: return Action::Attendre;
        case GenreErreur::Fichier:
        case GenreErreur::SuiviLectureSeule:
        case GenreErreur::SuiviAbsent:
        case GenreErreur::SuiviRefuse:
        case GenreErreur::DestinationRefusee: return Action::ChoisirUnAutreFichier;
        case GenreErreur::SuiviEndommage: return Action::Reparer;
        case GenreErreur::DisquePlein: return Action::LibererDeLaPlace;
        case GenreErreur::Interne: break;
    }
    // Reached by Interne and by any value outside the enumeration.
    return Action::FauteDuProgramme;
}

GenreErreur GenreSysteme(int numero) {
    switch (numero) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        // A file too large counts as a full disk, so the advice is to free space; other numbers,
        // such as EACCES or EROFS, lead to choosing another file.
        case EFBIG: return GenreErreur::DisquePlein;
        default: return GenreErreur::Fichier;
    }
}

}  // namespace velmora
