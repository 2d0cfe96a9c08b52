#pragma once

// Web addresses, in one place: resolving a link as a browser does, telling
// whether an address is on the site, and encoding query values.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// An http or https address resolved against `base` as a browser does
// (RFC 3986); nullopt when it cannot be resolved or has another scheme.
std::optional<std::string> ResoudreAdresse(const std::string& base, const std::string& reference);

// The address a link of the site's pages leads to: a link that starts with
// "http" (any case) is taken as written, an empty one is `base` itself, any
// other is resolved against `base`, the page it is on (a path from the
// site's root thus follows the site's address); nullopt for a link that
// leads nowhere on the web ("javascript:…").
std::optional<std::string> AdresseDuLien(const std::string& lien, const std::string& base);

// True when `url` is on the host and port of `site` with http or https, and
// not plain http where `site` is https.
bool SurLeSite(const std::string& url, const std::string& site);

// The path of an address ("/a/b" for "https://h/a/b?c#d"); "" when it cannot be read.
std::string CheminDe(const std::string& url);

// The scheme of an address, in lower case ("" when it cannot be read).
std::string SchemaDe(const std::string& url);

// Query-value encoding: A-Z a-z 0-9 and !$'()*-.@_ stay, space becomes "+",
// every other byte becomes %XX.
std::string EncoderURL(std::string_view texte);

}  // namespace velmora
