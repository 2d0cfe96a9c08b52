#pragma once

// Encoded line breaks and character references, and their fixed point.
//
// One normalisation pass is Normaliser(Remplacer(texte)): Remplacer rewrites
// every occurrence of the encoded line breaks, of the character references
// and of the escaped line breaks; Normaliser turns line ends into CR LF,
// trims every line, reduces blank lines and trims the text. Every occurrence
// that Remplacer rewrites is a run of ASCII letters, digits and "&#;$\",
// and Normaliser only ever touches characters up to U+0020, so it neither
// creates nor breaks an occurrence. Only its first step matters between
// passes: a decoded CR or LF beside a line break counts differently once that
// break has become CR LF. Passes until nothing changes thus give Normaliser
// of (Remplacer, then line ends to CR LF) applied until nothing changes.
#include <string>
#include <string_view>

namespace velmora::retours {

// The plain forms: one whole-text scan per rewriting step, the reference for tests.
std::string Remplacer(std::string_view texte);
std::string Normaliser(std::string_view texte);

// Normaliser(Remplacer(texte)), with one scan for all the steps that start
// with "&" and one for those that start with "\".
std::string Passe(std::string_view texte);

// Passes until a pass changes nothing (at least one), in time near-linear in
// the text's size however deeply references are nested ("&amp;amp;amp;…").
std::string PointFixe(std::string_view texte);

// The same in place: `texte` ends as the result; `tampon` is scratch memory.
// The usual page touches no memory but theirs.
void PointFixe(std::string& texte, std::string& tampon);

// The same with the plain forms, one whole-text pass after another.
std::string PointFixeParPasses(std::string_view texte);

}  // namespace velmora::retours
