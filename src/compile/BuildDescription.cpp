/*
 * Turns the text of a build description into a BuildDescription whose values have been checked.
 * parse walks the root object key by key and hands groups, rules, labels and keys to the helpers
 * above it, which report a bad value through the JSON node it came from, so that the message names
 * the file and the key's path. A failure throws, so the first fault ends the parse and no partly
 * filled description gets out. Absent optional keys keep the defaults of the structs, except where
 * parse derives one value from another, as it does for the two versions and hotUpdate.
 */
#include "compile/BuildDescription.h"

#include <fmt/format.h>

#include "compile/JsonInput.h"
#include "compile/PackError.h"
#include "content/config/SafeFileName.h"
#include "content/trust/PublisherKey.h"

namespace pack {
namespace {

constexpr const char* packTypes[] = {"AllContentPack", "OtherContentPack", "NewbieContentPack"};
constexpr const char* addressModeNames[] = {"LoadByPath", "LoadByName", "LoadDependencies", "LoadBylabel"};
constexpr const char* kindNames[] = {"text", "template", "scene", "data"};

// Digits in groups separated by single dots: "1.0" and "10" pass, while ".1", "1." and "1..0"
// fail. The number of groups and leading zeros are not checked.
bool isDottedNumbers(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    char previous = '.';
    for (char c : text) {
        if (c == '.' && previous == '.') return false;
        if (c != '.' && (c < '0' || c > '9')) return false;
        previous = c;
    }
    return true;
}

// "1.2.3" is cut before its second dot and gives "1.2"; "1.2" and "1" have no second dot and come
// back whole.
std::string firstTwoNumbers(const std::string& version) {
    size_t first = version.find('.');
    if (first == std::string::npos) return version;
    size_t second = version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second);
}

// The array's size is deduced, so a name added to one of the tables above is accepted here and
// shows up in listOf's message without further edits. The comparison is exact, case included.
template <size_t N>
bool oneOf(const std::string& value, const char* const (&names)[N]) {
    for (const char* name : names)
        if (value == name) return true;
    return false;
}

template <size_t N>
std::string listOf(const char* const (&names)[N]) {
    std::string list;
    for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// asStringList accepts an empty array, so the demand for at least one pattern has to be made here,
// for bundles and rules alike.
std::vector<std::string> patternList(const JsonNode& node) {
    auto patterns = node.asStringList();
    if (patterns.empty()) node.fail("expected at least one path pattern");
    return patterns;
}

// Unknown keys are refused first: a misspelt optional key such as "shiped" stops the build instead
// of leaving the default in force unnoticed.
BundleDescription parseBundle(const JsonNode& node) {
    node.expectObject({"name", "assets", "shipped", "packType", "buildPath"});
    BundleDescription bundle;
    bundle.where = node.location();
    auto name = node.required("name");
    bundle.name = name.asString();
    if (!isPlainName(bundle.name))
        name.fail(fmt::format("the bundle name \"{}\" is not a plain file name (letters, digits, '_', '-', '.')",
                              bundle.name));
    bundle.assets = patternList(node.required("assets"));
    bundle.shipped = node.boolOr("shipped", true);
    // An empty text is accepted and leaves the same value as omitting the key.
    if (auto packType = node.member("packType")) {
        bundle.packType = packType->asString();
        if (!bundle.packType.empty() && !oneOf(bundle.packType, packTypes))
            packType->fail(fmt::format("unknown pack type \"{}\" (expected empty or one of: {})", bundle.packType,
                                       listOf(packTypes)));
    }
    // Without the key the optional stays unset, which keeps "not given" apart from an explicit
    // LocalPath.
    if (auto buildPath = node.member("buildPath")) {
        std::string value = buildPath->asString();
        if (value == "RemotePath") bundle.buildPath = content::EBuildPath::RemotePath;
        else if (value == "LocalPath") bundle.buildPath = content::EBuildPath::LocalPath;
        else buildPath->fail(fmt::format("unknown build path \"{}\" (expected RemotePath or LocalPath)", value));
    }
    return bundle;
}

GroupDescription parseGroup(const JsonNode& node) {
    node.expectObject({"name", "maxVer", "minVer", "bundles"});
    GroupDescription group;
    group.where = node.location();
    auto name = node.required("name");
    group.name = name.asString();
    if (!isPlainName(group.name))
        name.fail(fmt::format("the group name \"{}\" is not a plain file name (letters, digits, '_', '-', '.')",
                              group.name));
    // Without the key the struct's "1" stays. An empty text does not fall back to it but fails,
    // since isPlainName refuses empty names.
    if (auto maxVer = node.member("maxVer")) {
        group.maxVer = maxVer->asString();
        if (!isPlainName(group.maxVer)) maxVer->fail("maxVer becomes part of a file name: use letters, digits, '_', '-', '.'");
    }
    if (auto minVer = node.member("minVer")) group.minVer = minVer->asInt32();
    // Kept in a variable so that the complaint about an empty list points at the list itself, for
    // example "groups[0].bundles", and not at the group.
    auto bundles = node.required("bundles");
    for (const auto& bundle : bundles.elements()) group.bundles.push_back(parseBundle(bundle));
    if (group.bundles.empty()) bundles.fail("a group needs at least one bundle");
    return group;
}

template <size_t N>
std::vector<PatternRule> parseRules(const JsonNode& node, const char* const (&allowed)[N], const char* what) {
    std::vector<PatternRule> rules;
    for (const auto& [value, patterns] : node.members()) {
        if (!oneOf(value, allowed))
            patterns.fail(fmt::format("unknown {} \"{}\" (expected one of: {})", what, value, listOf(allowed)));
        rules.push_back(PatternRule{value, patternList(patterns), patterns.location()});
    }
    return rules;
}

// Unlike parseRules there is no table to check against: a label is free text, limited to being
// non-empty and without control characters.
std::vector<PatternRule> parseLabels(const JsonNode& node) {
    std::vector<PatternRule> rules;
    for (const auto& [label, patterns] : node.members()) {
        if (label.empty()) patterns.fail("a label needs a name");
        // The bytes must be unsigned here: where char is signed, the bytes of a UTF-8 sequence
        // (0x80 and up) would be negative and count as below 0x20.
        for (unsigned char c : label)
            if (c < 0x20 || c == 0x7f) patterns.fail("a label name holds a control character");
        rules.push_back(PatternRule{label, patternList(patterns), patterns.location()});
    }
    return rules;
}

// Written as given into the application's launcher parameters, so a key that does not parse
// fails the build rather than every update of the devices it ships to.
std::vector<std::string> parsePublisherKeys(const JsonNode& node) {
    std::vector<std::string> keys;
    for (const auto& element : node.elements()) {
        std::string why;
        auto key = content::trust::PublisherKey::parse(element.asString(), &why);
        if (!key) element.fail(why);
        // Stores the parsed key's own text; an element that does not parse has already thrown with
        // the parser's reason in `why`.
        keys.push_back(key->text());
    }
    return keys;
}

// The JSON type picks the reading: a text is converted by parseUtcTime, a number is taken as a
// file time already. Zero is allowed, and is also what "1601-01-01T00:00:00Z" converts to.
int64_t parseTimestamp(const JsonNode& node) {
    if (node.value().IsString()) {
        auto time = parseUtcTime(node.asString());
        if (!time) node.fail("expected a UTC time such as \"2024-05-01T12:00:00Z\" or a Windows file time");
        return *time;
    }
    int64_t value = node.asInt64();
    if (value < 0) node.fail("a Windows file time is not negative");
    return value;
}

}  // namespace

// Spells out the ASCII ranges, so the answer does not depend on the locale. Refusing a leading dot
// also refuses "." and "..".
bool isPlainName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

std::optional<int64_t> parseUtcTime(const std::string& text) {
    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    // Equal lengths keep text[i] within bounds in the loop below, where a 'd' in the shape stands
    // for any digit and other characters must match exactly.
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    // Needs no error path, because the shape check has proved that these positions hold digits:
    // number(5, 2) on "2024-05-01T12:00:00Z" gives 5.
    auto number = [&](size_t at, size_t digits) {
        int value = 0;
        for (size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A year before 1601 would give a negative file time. Second 60 is refused too, so a leap
    // second does not parse.
    if (year < 1601 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // The month has to be checked before this line, since it indexes daysIn. 2024-02-29 passes,
    // 1900-02-29 does not.
    if (day > daysIn[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    // Days since 1970-01-01 (civil calendar), then shifted to 1601-01-01.
    int y = month <= 2 ? year - 1 : year;
    // January and February were counted to the year before, so years start in March and the leap
    // day falls at the end. The calendar repeats every 400 years, which are 146097 days.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yearOfEra = y - era * 400;
    // Days before the month, counted from March, plus the day: May is month 2, (153 * 2 + 2) / 5 =
    // 61, the length of March and April together.
    int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For 2024-05-01 the era is 5 and dayOfEra
    // 8760 + 6 - 0 + 61 = 8827, so days = 730485 + 8827 - 719468 = 19844.
    int64_t days = int64_t(era) * 146097 + dayOfEra - 719468;
    int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    constexpr int64_t secondsFrom1601To1970 = 11644473600;
    // A file time counts steps of 100 nanoseconds, ten million to the second. The largest year the
    // shape allows, 9999, still fits in 64 bits.
    return (seconds + secondsFrom1601To1970) * 10000000;
}

BuildDescription BuildDescription::parse(const std::string& file, const std::string& text) {
    // The nodes below point into this document, so it has to stay alive until parsing ends. The
    // description receives its own strings and numbers and does not depend on it afterwards.
    auto document = JsonDocument::parse(file, text);
    JsonNode root = document->root();
    root.expectObject({"channel", "versionHeader", "version", "timestamp", "updateInfoURL", "downloadURL",
                       "playerDownloadURL", "hotUpdate", "offlineMode", "encry", "maxRetryTimes", "maxDownloads",
                       "scripts", "groups", "labels", "addressModes", "kinds", "publisherKeys"});
    BuildDescription description;
    description.file = file;
    if (auto channel = root.member("channel")) {
        description.channel = channel->asString();
        // isPlainName refuses an empty text, so an empty channel skips that test and is judged by
        // isSafeChannel alone.
        if (!content::isSafeChannel(description.channel) ||
            (!description.channel.empty() && !isPlainName(description.channel)))
            channel->fail(fmt::format("the channel \"{}\" is not a plain folder name", description.channel));
    }
    if (auto header = root.member("versionHeader")) {
        description.versionHeader = header->asString();
        if (!isDottedNumbers(description.versionHeader)) header->fail("expected dotted numbers such as \"1.0\"");
    }
    if (auto version = root.member("version")) {
        description.version = version->asString();
        if (!isDottedNumbers(description.version)) version->fail("expected dotted numbers such as \"1.0.0\"");
    }
    // An empty text means "not given" here, because isDottedNumbers refuses an empty value. The
    // order matters: with neither key both become "1.0"; version "1.4.2" alone gives the header
    // "1.4"; header "2.0" alone gives the version "2.0".
    if (description.versionHeader.empty() && description.version.empty()) description.versionHeader = "1.0";
    if (description.versionHeader.empty()) description.versionHeader = firstTwoNumbers(description.version);
    if (description.version.empty()) description.version = description.versionHeader;

    // Fetched with member() and not required(), so that the message can explain the accepted forms
    // and why the key matters.
    auto timestamp = root.member("timestamp");
    if (!timestamp)
        root.fail("the key \"timestamp\" is required (a UTC time such as \"2024-05-01T12:00:00Z\", or a Windows file "
                  "time): the host keeps a downloaded version list only when it is newer than the package's");
    description.timestamp = parseTimestamp(*timestamp);

    description.updateInfoURL = root.stringOr("updateInfoURL", "");
    description.downloadURL = root.stringOr("downloadURL", "");
    description.playerDownloadURL = root.stringOr("playerDownloadURL", "");
    // The update needs a server: without its address the package runs on its own.
    description.hotUpdate = root.boolOr("hotUpdate", !description.updateInfoURL.empty());
    description.offlineMode = root.boolOr("offlineMode", false);
    description.encry = root.boolOr("encry", false);
    if (auto retries = root.member("maxRetryTimes")) description.maxRetryTimes = retries->asUInt8();
    if (auto downloads = root.member("maxDownloads")) description.maxDownloads = downloads->asUInt8();

    if (auto scripts = root.member("scripts")) {
        scripts->expectObject({"root", "bytecode"});
        if (auto scriptRoot = scripts->member("root")) {
            description.scripts.root = scriptRoot->asString();
            // One trailing slash is dropped before the check, so "Assets/Lua/" is stored as
            // "Assets/Lua". A lone "/" is left as it is for isSafeFileName to judge.
            if (description.scripts.root.size() > 1 && description.scripts.root.back() == '/')
                description.scripts.root.pop_back();
            if (!content::isSafeFileName(description.scripts.root))
                scriptRoot->fail(fmt::format("\"{}\" is not a folder inside the source tree", description.scripts.root));
        }
        description.scripts.bytecode = scripts->boolOr("bytecode", true);
    }

    auto groups = root.required("groups");
    for (const auto& group : groups.elements()) description.groups.push_back(parseGroup(group));
    if (description.groups.empty()) groups.fail("a build needs at least one group");

    if (auto labels = root.member("labels")) description.labels = parseLabels(*labels);
    if (auto modes = root.member("addressModes")) description.addressModes = parseRules(*modes, addressModeNames, "address mode");
    if (auto kinds = root.member("kinds")) description.kinds = parseRules(*kinds, kindNames, "kind");
    if (auto keys = root.member("publisherKeys")) description.publisherKeys = parsePublisherKeys(*keys);
    return description;
}

}  // namespace pack
