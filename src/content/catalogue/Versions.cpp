/*
 * Keeps the list of content groups with their current manifests and answers searches by group
 * name, asset path or label. Loading fills the list through the JSON schema; onDeserialized() then
 * checks the entries and builds the name index that get() and tryGetVersion() read. Asset and
 * label searches walk the list itself, so they need manifests attached and depend on list order.
 * set() updates the index and, for a new name, the list, while ToString() reorders the list.
 */
#include "content/catalogue/Versions.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "content/catalogue/Manifest.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"
#include "content/config/SafeFileName.h"
#include "engine/time/Time.h"

namespace content {

int64_t currentFileTime() {
    // 100-nanosecond intervals between 1601-01-01 and the Unix epoch.
    constexpr int64_t epochOffset = 116444736000000000;
    auto sinceEpoch = engine::Time::wallNow().time_since_epoch();
    // Counts 10,000,000 ticks to the second: one second past the Unix epoch gives
    // 116444736010000000.
    return epochOffset + std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(sinceEpoch).count();
}

// byName_ is left out of the schema because onDeserialized() rebuilds it from the list.
const json::RecordSchema& Versions::jsonSchema() {
    static const json::RecordSchema schema{"Versions",
                                           {
                                               json::field<&Versions::versionHeader>("versionHeader"),
                                               json::field<&Versions::versions_>("versions"),
                                               json::field<&Versions::timestamp>("timestamp"),
                                           }};
    return schema;
}

// Both checks run before the index is touched, so a refused list leaves byName_ as it was.
bool Versions::onDeserialized(std::string& error) {
    for (size_t i = 0; i < versions_.size(); ++i) {
        if (!isSafeFileName(versions_[i]->file)) {
            error = fmt::format("Versions: version {} has an unsafe file name \"{}\"", i, versions_[i]->file);
            return false;
        }
        // A size of exactly 64 MiB, 67108864 bytes, still passes.
        if (versions_[i]->size > Version::maxSize) {
            error = fmt::format("Versions: version {} names a manifest of {} bytes, more than the {} a manifest may have", i,
                                versions_[i]->size, Version::maxSize);
            return false;
        }
    }
    byName_.clear();
    // When two entries share a name, the later one wins the index, though both stay in the list.
    for (const auto& version : versions_) byName_.insert_or_assign(version->name, version);
    return true;
}

bool Versions::tryGetVersion(std::string_view group, std::shared_ptr<Version>& version) const {
    auto it = byName_.find(group);
    if (it == byName_.end()) {
        version.reset();
        return false;
    }
    version = it->second;
    return true;
}

std::shared_ptr<Version> Versions::get(std::string_view groupName) const {
    auto it = byName_.find(groupName);
    return it != byName_.end() ? it->second : std::make_shared<Version>();
}

void Versions::set(std::shared_ptr<Version> version) {
    if (!version) return;
    // For a known name only the index moves to the new object; the list walks and save() go on
    // using the entry already in the list.
    if (byName_.find(std::string_view(version->name)) == byName_.end()) versions_.push_back(version);
    byName_.insert_or_assign(version->name, version);
    timestamp = currentFileTime();
}

// Equal timestamps count as not new.
bool Versions::isNew(const Versions& other) const { return other.timestamp < timestamp; }

// Hashes the path once here, so that the walk over the manifests can reuse the result.
bool Versions::tryGetAsset(std::string_view path, AssetRef& manifestAsset) const {
    return tryGetAsset(HashedPath(path), manifestAsset);
}

bool Versions::tryGetAsset(const HashedPath& path, AssetRef& manifestAsset) const {
    for (const auto& version : versions_) {
        if (version->manifest && version->manifest->tryGetAsset(path, manifestAsset)) return true;
    }
    manifestAsset.reset();
    return false;
}

bool Versions::tryGetAssets(std::string_view label, AssetListRef& list) const {
    for (const auto& version : versions_) {
        if (version->manifest && version->manifest->tryGetAssets(label, list)) return true;
    }
    list.reset();
    return false;
}

bool Versions::save(const std::string& path) const {
    std::string error;
    if (writeFileAtomically(path, json::toJson(*this), error)) return true;
    contentLog(engine::LogSeverity::Error, fmt::format("save versions failed: {}", error));
    return false;
}

std::string Versions::ToString() {
    std::stable_sort(versions_.begin(), versions_.end(),
                     [](const std::shared_ptr<Version>& a, const std::shared_ptr<Version>& b) { return a->name < b->name; });
    std::string text = versionHeader + ".";
    for (size_t i = 0; i < versions_.size(); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(versions_[i]->minVer);
    }
    return text;
}

std::string Versions::getFilename() { return "versions_" + ToString() + ".json"; }

}  // namespace content
