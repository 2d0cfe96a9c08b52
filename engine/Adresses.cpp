/*
 * Resolves links, compares sites and encodes text for web addresses, leaving the parsing to
 * libcurl. Analyser gives an owned handle, or null for an address curl refuses, and Partie copies
 * one part out of it. Bad addresses come back as an empty string, nullopt or false; only a failed
 * allocation throws. No state is kept between calls.
 */
#include "Adresses.h"

#include <curl/curl.h>

#include <memory>
#include <new>

#include "Texte.h"

namespace velmora {

namespace {

struct LibererUrl {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, LibererUrl>;

// The part of a parsed address, or "" when it has none.
std::string Partie(CURLU* url, CURLUPart partie, unsigned drapeaux = 0) {
    // curl allocates this text: it is copied, then given back with curl_free.
    char* texte = nullptr;
    if (curl_url_get(url, partie, &texte, drapeaux) != CURLUE_OK || !texte) return {};
    std::string copie = texte;
    curl_free(texte);
    return copie;
}

Url Analyser(const std::string& url) {
    Url analyse(curl_url());
    if (!analyse) throw std::bad_alloc();
    // The flag lets schemes curl cannot fetch be parsed too, so that callers see the scheme and
    // decide. An address without a scheme fails and gives null.
    if (curl_url_set(analyse.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) analyse.reset();
    return analyse;
}

bool SchemaWeb(const std::string& schema) { return schema == "http" || schema == "https"; }

// The scheme a reference starts with, in lower case ("" for a relative reference).
std::string SchemaEcrit(std::string_view reference) {
    auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    size_t i = 0;
    while (i < reference.size() && (lettre(reference[i]) || (reference[i] >= '0' && reference[i] <= '9') ||
                                    reference[i] == '+' || reference[i] == '-' || reference[i] == '.'))
        ++i;
    if (i == 0 || i == reference.size() || reference[i] != ':' || !lettre(reference[0])) return {};
    return MinusculesASCII(reference.substr(0, i));
}

}  // namespace

std::string SchemaDe(const std::string& url) {
    Url u = Analyser(url);
    return u ? Partie(u.get(), CURLUPART_SCHEME) : std::string();
}

std::optional<std::string> ResoudreAdresse(const std::string& base, const std::string& reference) {
    // "mailto:x" is refused here, whatever the base.
    if (const std::string schema = SchemaEcrit(reference); !schema.empty() && !SchemaWeb(schema)) return std::nullopt;
    Url url = Analyser(base);
    // An empty reference or a fragment alone names the page itself; curl would drop its last segment.
    if (url && (reference.empty() || reference.front() == '#')) {
        curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
        if (!SchemaWeb(Partie(url.get(), CURLUPART_SCHEME))) return std::nullopt;
        return Partie(url.get(), CURLUPART_URL);
    }
    if (!url || curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    if (!SchemaWeb(Partie(url.get(), CURLUPART_SCHEME))) return std::nullopt;
    std::string resolue = Partie(url.get(), CURLUPART_URL);
    if (resolue.empty()) return std::nullopt;
    return resolue;
}

bool SurLeSite(const std::string& url, const std::string& site) {
    Url u = Analyser(url);
    Url s = Analyser(site);
    if (!u || !s) return false;
    const std::string schemaU = Partie(u.get(), CURLUPART_SCHEME), schemaS = Partie(s.get(), CURLUPART_SCHEME);
    // An https site does not accept an http address, while an http site accepts an https one.
    if (!SchemaWeb(schemaU) || (schemaS == "https" && schemaU != "https")) return false;
    const std::string hoteU = MinusculesASCII(Partie(u.get(), CURLUPART_HOST));
    const std::string hoteS = MinusculesASCII(Partie(s.get(), CURLUPART_HOST));
    if (hoteU.empty() || hoteU != hoteS) return false;
    // An https site reached over https keeps its port; the scheme's default port counts as written.
    if (schemaU != schemaS) return true;
    return Partie(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT) == Partie(s.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

std::string CheminDe(const std::string& url) {
    Url u = Analyser(url);
    return u ? Partie(u.get(), CURLUPART_PATH) : std::string();
}


// A link starting with http, in either case, comes back as written, without parsing. An empty one
// gives the base with its fragment, which ResoudreAdresse would remove.
std::optional<std::string> AdresseDuLien(const std::string& lien, const std::string& base) {
    if (lien.size() >= 4 && MajusculesASCII(lien.substr(0, 4)) == "HTTP") return lien;
    if (lien.empty()) return base;  // the page itself
    return ResoudreAdresse(base, lien);
}

// Encodes one value, not a whole address, since "/" becomes "%2F". It works byte by byte: "é" in
// UTF-8 gives "%C3%A9". A space becomes "+", so a real "+" is written "%2B".
std::string EncoderURL(std::string_view texte) {
    static constexpr std::string_view inchanges = "!$'()*-.@_";
    static constexpr char hexa[] = "0123456789ABCDEF";
    std::string sortie;
    sortie.reserve(texte.size() * 3);
    for (char c : texte) {
        // Unsigned, because a negative char would give a negative index into `hexa`.
        auto octet = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            inchanges.find(c) != std::string_view::npos) {
            sortie.push_back(c);
        } else if (c == ' ') {
            sortie.push_back('+');
        } else {
            sortie.push_back('%');
            sortie.push_back(hexa[octet >> 4]);
            sortie.push_back(hexa[octet & 0x0F]);
        }
    }
    return sortie;
}

}  // namespace velmora
