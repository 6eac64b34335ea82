#pragma once
// The package description ("packageassets.json" in the channel folder of the package
// directory): which bundles ship inside the application and how the content system is set up.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "content/catalogue/KeyedHash.h"
#include "content/config/JsonSchema.h"

namespace content {

class PackageAssets {
public:
    static constexpr std::string_view fileName = "packageassets.json";

    std::string channel;
    std::string updateInfoURL;
    std::string downloadURL;
    bool offlineMode = false;
    uint8_t maxRetryTimes = 0;  // carried, not read by the host
    uint8_t maxDownloads = 0;   // carried, not read by the host
    std::string version;        // application version, dotted numbers
    bool hotUpdate = true;
    bool encry = false;

    // Hashes of the bundles shipped inside the package.
    const std::vector<std::string>& data() const { return data_; }
    void setData(std::vector<std::string> hashes);
    // Exact, case-sensitive.
    bool contains(std::string_view hash) const;

    // The channel becomes a folder name: it must be empty or one safe path segment.
    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();

private:
    void reindex();

    std::vector<std::string> data_;
    // Every bundle of a catalogue is tested against the list: index it.
    std::unordered_set<std::string, KeyedStringHash, std::equal_to<>> shipped_;
};

}  // namespace content
