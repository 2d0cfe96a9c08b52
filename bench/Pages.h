#pragma once

#include <string>

// Pages for the benchmarks, generated to a given size.
std::string PageDeDetailRealiste(size_t taille);
std::string PageDeResultatsRealiste(size_t offres);

// Hostile pages of about `taille` bytes.
std::string PageMainsSansFermeture(size_t taille);        // "<main>" repeated, no "</main>"
std::string PageScriptsSansFermeture(size_t taille);      // "<script>" repeated, no "</script>"
std::string PageChevronsOuvrants(size_t taille);          // "<" repeated, no ">"
std::string PageReferencesImbriquees(size_t taille);      // "&amp;amp;amp;…lt;" one deep chain
std::string PageReferencesImbriqueesCourtes(size_t taille);  // many chains of 50 layers
std::string PageBlancsSansFinDeLigne(size_t taille);      // spaces and tabs, no line end
std::string PageMarqueurSansOuvreur(size_t taille);       // next-page marker, no href= before it
std::string PageItemsSansFermeture(size_t taille);        // results-list items opened, never closed
std::string PageItemGeantSansFermeture(size_t taille);    // one item whose title never ends
