/*
 * Keeps the shipped bundle hashes twice: as the list that is serialized, and as a set that answers
 * membership tests. Setting the list and finishing a deserialization both rebuild the set, so any
 * new code that changes the list must do the same.
 */
#include "content/catalogue/PackageAssets.h"

#include <fmt/format.h>

#include "content/config/SafeFileName.h"

namespace content {

void PackageAssets::setData(std::vector<std::string> hashes) {
    data_ = std::move(hashes);
    reindex();
}

// The transparent hash and comparison let a string view be looked up without building a string.
bool PackageAssets::contains(std::string_view hash) const { return shipped_.find(hash) != shipped_.end(); }

void PackageAssets::reindex() {
    // Cleared first, or hashes from an earlier list would still count as shipped. Repeated hashes
    // collapse in the set but stay in the list.
    shipped_.clear();
    shipped_.reserve(data_.size());
    for (const auto& hash : data_) shipped_.insert(hash);
}

bool PackageAssets::onDeserialized(std::string& error) {
    // Checked before indexing, so a rejected description leaves the set as it was, although the
    // other fields have already been read.
    if (!isSafeChannel(channel)) {
        error = fmt::format("PackageAssets: unsafe channel \"{}\"", channel);
        return false;
    }
    reindex();
    return true;
}

// The set is left out because it can be derived from "data".
const json::RecordSchema& PackageAssets::jsonSchema() {
    static const json::RecordSchema schema{"PackageAssets",
                                           {
                                               json::field<&PackageAssets::channel>("channel"),
                                               json::field<&PackageAssets::updateInfoURL>("updateInfoURL"),
                                               json::field<&PackageAssets::downloadURL>("downloadURL"),
                                               json::field<&PackageAssets::offlineMode>("offlineMode"),
                                               json::field<&PackageAssets::maxRetryTimes>("maxRetryTimes"),
                                               json::field<&PackageAssets::maxDownloads>("maxDownloads"),
                                               json::field<&PackageAssets::version>("version"),
                                               json::field<&PackageAssets::data_>("data"),
                                               json::field<&PackageAssets::hotUpdate>("hotUpdate"),
                                               json::field<&PackageAssets::encry>("encry"),
                                           }};
    return schema;
}

}  // namespace content
