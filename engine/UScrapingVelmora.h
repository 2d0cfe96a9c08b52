#pragma once

// Public face of the scraping engine: page readers, offer text, the run.
#include <string>
#include <string_view>
#include <vector>

#include "Erreur.h"

namespace velmora {

// The site's base address: scheme and host, no trailing slash.
inline constexpr std::string_view SiteBase = "https://candidat.francetravail.fr";

// --- Results pages ---------------------------------------------------------

// Distinct offer identifiers linked from the page, upper case, in page order.
std::vector<std::string> ExtraireIdentifiants(std::string_view HTML);

// Absolute address of the next results page, or "" when the page has none.
std::string TrouverUrlPageSuivante(std::string_view HTML, std::string_view siteBase = SiteBase);

// --- Offer text --------------------------------------------------------------

// The offer's plain text, from its heading to the end of its description.
std::string ExtrairePartieUtileDetail(std::string_view HTML, std::string_view Identifiant);

// HTML to tidy plain text with CR LF line breaks.
std::string NettoyerHTML(std::string_view HTML);

// Encoded and escaped line breaks become CR LF; character references are decoded.
std::string PreserverRetoursChariot(std::string_view Valeur);

// Every line trimmed, runs of blank lines reduced to one, trailing blank lines dropped.
std::string ReduireLignesVides(std::string_view Valeur);

}  // namespace velmora
