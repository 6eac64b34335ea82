#pragma once
// The version list ("versions.json"): one manifest per content group, in build order, and
// the lookups that search those manifests. Versions are shared objects: the list and its
// name index may hold different objects under one name (see set()).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"
#include "content/catalogue/Version.h"

namespace content {

class Versions {
public:
    static constexpr std::string_view fileName = "versions.json";

    std::string versionHeader;  // application-compatible version, dotted numbers
    int64_t timestamp = 0;      // last change, as a Windows file time (100 ns since 1601 UTC)

    const std::vector<std::shared_ptr<Version>>& versions() const { return versions_; }

    bool tryGetVersion(std::string_view group, std::shared_ptr<Version>& version) const;
    // The indexed entry, or a new empty version that is not added to the list.
    std::shared_ptr<Version> get(std::string_view groupName) const;
    // Appends when the name is new, maps the name to `version` either way, and stamps the list.
    void set(std::shared_ptr<Version> version);
    // Whether `other` is older than this list.
    bool isNew(const Versions& other) const;

    // First hit in list order; every version's manifest must be attached (a missing one is
    // passed over).
    bool tryGetAsset(std::string_view path, AssetRef& manifestAsset) const;
    bool tryGetAsset(const HashedPath& path, AssetRef& manifestAsset) const;
    // The first manifest that knows the label supplies the whole list.
    bool tryGetAssets(std::string_view label, AssetListRef& list) const;

    // Replaces the file at `path` crash-safely. Logs and returns false on failure.
    bool save(const std::string& path) const;

    // Sorts the list by name (ordinal) in place, then "header.minVer.minVer…".
    std::string ToString();
    // Archival name: "versions_" + ToString() + ".json".
    std::string getFilename();

    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();

private:
    std::vector<std::shared_ptr<Version>> versions_;
    std::unordered_map<std::string, std::shared_ptr<Version>, KeyedStringHash, std::equal_to<>> byName_;
};

// The current wall-clock time as a Windows file time.
int64_t currentFileTime();

}  // namespace content
