#pragma once
// What the device says about its user: system language (the engine's numbered list),
// local time zone and region. Read from the process environment (LC_ALL, LC_MESSAGES,
// LANG; TZ, /etc/timezone, /etc/localtime); each fact can be fixed by hand (tests, CLI).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// The engine's language list, in its numbering.
enum class SystemLanguage : int32_t {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
    Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
    French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
    Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
    Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
    Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
    Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};

const char* systemLanguageName(SystemLanguage language);
// From a locale name such as "zh_CN.UTF-8" or "pt-BR"; Unknown when not in the list.
SystemLanguage languageFromLocale(std::string_view locale);
// The region part of a locale name ("zh_CN.UTF-8" -> "CN"); empty when there is none.
std::string regionFromLocale(std::string_view locale);

class DeviceFacts {
public:
    static SystemLanguage systemLanguage();
    static std::string timeZone();  // an IANA identifier such as "Europe/Berlin"; "UTC" when unknown
    static std::string country();   // the region code such as "US"; empty when the locale names none

    static void setSystemLanguage(std::optional<SystemLanguage> language);
    static void setTimeZone(std::optional<std::string> zone);
    static void setCountry(std::optional<std::string> country);
    static void reset();  // back to what the environment says
};

}  // namespace util
