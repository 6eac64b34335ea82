#pragma once
// Small named integer and text preferences kept across runs in the data directory
// ("preferences.json", replaced crash-safely on each change). A file that does not parse is
// set aside as "preferences.json.bad" and the preferences start empty.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Preferences {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static std::optional<std::string> GetString(const std::string& key);
    static void SetInt(const std::string& key, int32_t value);
    static void SetString(const std::string& key, const std::string& value);
    static std::string path();
};

}  // namespace platform
