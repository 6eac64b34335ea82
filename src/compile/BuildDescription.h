#pragma once
// The build description ("pack.json" at the top of a source tree): what goes into which
// bundle of which group, which assets get labels, address modes and kinds, and how the
// package is configured (channel, server addresses, switches, versions). docs/PACKING.md
// describes every key. parse() checks the shape and the names; whether the patterns match
// files is the plan's business (AssetPlan).
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "content/config/ContentTypes.h"

namespace pack {

// The description's file at the top of a source tree, unless the packer is given another.
inline constexpr const char* defaultDescriptionName = "pack.json";

struct BundleDescription {
    std::string name;
    std::vector<std::string> assets;  // path patterns, in description order
    bool shipped = true;              // the file goes into the package, its hash into "data"
    std::string packType;             // empty, or a download pack name
    std::optional<content::EBuildPath> buildPath;  // default: LocalPath when shipped
    std::string where;                // for messages
};

struct GroupDescription {
    std::string name;
    std::string maxVer = "1";
    int32_t minVer = 0;
    std::vector<BundleDescription> bundles;
    std::string where;
};

// A value (label, address mode, kind) given to the assets that its patterns match.
struct PatternRule {
    std::string value;
    std::vector<std::string> patterns;
    std::string where;
};

struct ScriptsDescription {
    std::string root = "Assets/Libraries/LuaScripts_64";
    bool bytecode = true;  // the 64-bit chunks as LuaJIT bytecode; false: as source
};

struct BuildDescription {
    std::string file;  // the description's name, for messages

    std::string channel = "taptap";
    std::string versionHeader;  // default: the first two numbers of `version`
    std::string version;        // default: versionHeader
    int64_t timestamp = 0;      // Windows file time, required
    std::string updateInfoURL;
    std::string downloadURL;
    std::string playerDownloadURL;
    bool hotUpdate = false;     // default: true when updateInfoURL is given
    bool offlineMode = false;
    bool encry = false;
    uint8_t maxRetryTimes = 0;
    uint8_t maxDownloads = 0;
    ScriptsDescription scripts;
    std::vector<GroupDescription> groups;
    std::vector<PatternRule> labels;
    std::vector<PatternRule> addressModes;
    std::vector<PatternRule> kinds;
    // The publishers whose signatures the application accepts ("ed25519:" + 64 hexadecimal
    // digits), besides the key the build is signed with.
    std::vector<std::string> publisherKeys;

    // Throws PackError naming the key at fault.
    static BuildDescription parse(const std::string& file, const std::string& text);
};

// The build's names become file names and URL parts: letters, digits, "_", "-" and ".",
// not starting with ".".
bool isPlainName(const std::string& name);

// "2024-05-01T12:00:00Z" as a Windows file time; none when the text is not such a time.
std::optional<int64_t> parseUtcTime(const std::string& text);

}  // namespace pack
