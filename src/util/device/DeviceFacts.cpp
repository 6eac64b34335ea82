/*
 * Answers which language, time zone and region the user has, taking a value fixed by hand first
 * and the process environment otherwise. Language and region are both parsed from the same locale
 * name, while the time zone has its own chain of sources ending in "UTC". Nothing read from the
 * environment is cached, so each query looks again. The fixed values sit in one process-wide
 * record that is accessed without locking.
 */
#include "util/device/DeviceFacts.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace util {
namespace {

// Indexed by the numeric value of SystemLanguage, so the order must match the enumerators exactly;
// inserting a name in the middle would shift all later ones.
constexpr std::array<const char*, 43> names = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
    "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
    "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};

// ISO 639-1 codes of the list (Chinese is split by region below).
constexpr std::array<std::pair<const char*, SystemLanguage>, 39> codes = {{
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
}};

// None means "ask the environment". An empty string is still a fixed value, so setting the country
// to "" reports no region whatever the locale says.
struct Overrides {
    std::optional<SystemLanguage> language;
    std::optional<std::string> zone;
    std::optional<std::string> country;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

std::string localeName() {
    // The first variable that is set and not empty wins, in the usual POSIX order of precedence;
    // an empty LC_ALL does not hide LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

// Checks the form only, not whether such a zone exists. "Etc/GMT+5" passes, while a POSIX rule
// such as "CET-1CEST,M3.5.0,M10.5.0/3" fails on its commas and dots.
bool validZoneName(const std::string& zone) {
    if (zone.empty() || zone.size() > 64) return false;
    for (char c : zone)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+')) return false;
    return true;
}

std::string zoneFromSystem() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // TZ may carry a leading colon, which is dropped: ":Europe/Paris" becomes "Europe/Paris".
        // A value that fails the check does not end the search; the system files are tried next.
        std::string zone = tz[0] == ':' ? tz + 1 : tz;
        if (validZoneName(zone)) return zone;
    }
    std::ifstream file("/etc/timezone");
    std::string line;
    if (file && std::getline(file, line) && validZoneName(line)) return line;
    std::error_code ec;
    // With the error code, a missing /etc/localtime or one that is a regular file does not throw
    // but leads on to "UTC".
    auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    if (!ec) {
        auto at = target.find("zoneinfo/");
        // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Berlin" gives
        // "Europe/Berlin".
        if (at != std::string::npos && validZoneName(target.substr(at + 9))) return target.substr(at + 9);
    }
    return "UTC";
}

}  // namespace

// A negative value becomes a very large index in the cast, so the one comparison covers both ends
// of the range.
const char* systemLanguageName(SystemLanguage language) {
    auto index = static_cast<size_t>(language);
    return index < names.size() ? names[index] : "Unknown";
}

SystemLanguage languageFromLocale(std::string_view locale) {
    std::string lang;
    for (char c : locale) {
        // Only the part before the first separator names the language: "pt_BR.UTF-8" gives "pt".
        // The locale "C" gives "c", which matches no code and ends as Unknown.
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "zh") {
        std::string region = regionFromLocale(locale);
        // The search for "Hant" is needed for "zh-Hant", which has a script but no region. A plain
        // "zh" meets none of the conditions and counts as simplified.
        bool traditional = region == "TW" || region == "HK" || region == "MO" || locale.find("Hant") != std::string_view::npos;
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    for (const auto& [code, language] : codes)
        if (lang == code) return language;
    // Vietnamese has no entry in the codes table, so it is matched here.
    if (lang == "vi") return SystemLanguage::Vietnamese;
    return SystemLanguage::Unknown;
}

// For "zh-Hant-TW" the first piece is "HANT"; its four letters send the rest, "Hant-TW", through
// the function again, which yields "TW".
std::string regionFromLocale(std::string_view locale) {
    auto start = locale.find_first_of("_-");
    if (start == std::string_view::npos) return "";
    std::string region;
    for (size_t i = start + 1; i < locale.size(); ++i) {
        char c = locale[i];
        if (c == '.' || c == '@' || c == '_' || c == '-') break;
        region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A script subtag ("zh-Hant-TW") is four letters; the region follows it.
    if (region.size() == 4) return regionFromLocale(locale.substr(start + 1));
    // The length test also discards false finds: in "en.UTF-8" the first dash belongs to the
    // encoding and leaves "8", which is too short. Three characters allow numeric areas, as in
    // "es_419".
    return region.size() == 2 || region.size() == 3 ? region : "";
}

SystemLanguage DeviceFacts::systemLanguage() {
    if (overrides().language) return *overrides().language;
    return languageFromLocale(localeName());
}

std::string DeviceFacts::timeZone() {
    if (overrides().zone) return *overrides().zone;
    return zoneFromSystem();
}

std::string DeviceFacts::country() {
    if (overrides().country) return *overrides().country;
    return regionFromLocale(localeName());
}

// Passing none to a setter removes the fixed value, and the next query reads the environment
// again.
void DeviceFacts::setSystemLanguage(std::optional<SystemLanguage> language) { overrides().language = language; }
void DeviceFacts::setTimeZone(std::optional<std::string> zone) { overrides().zone = std::move(zone); }
void DeviceFacts::setCountry(std::optional<std::string> country) { overrides().country = std::move(country); }
void DeviceFacts::reset() { overrides() = {}; }

}  // namespace util
