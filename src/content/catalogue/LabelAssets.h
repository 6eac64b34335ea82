#pragma once
// "labelassets.json": assets grouped by label. The host offers the lookup but loads no such
// file itself.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"

namespace content {

class LabelAssets : public std::enable_shared_from_this<LabelAssets> {
public:
    static constexpr std::string_view fileName = "labelassets.json";

    LabelAssets() = default;
    // The label index points into the array.
    LabelAssets(const LabelAssets&) = delete;
    LabelAssets& operator=(const LabelAssets&) = delete;

    const std::vector<ManifestAsset>& assets() const { return assets_; }
    void setAssets(std::vector<ManifestAsset> assets);

    // Array order within each label.
    bool tryGetAssets(std::string_view label, AssetListRef& list) const;

    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();

private:
    void reindex();

    std::vector<ManifestAsset> assets_;
    std::unordered_map<std::string, AssetList, KeyedStringHash, std::equal_to<>> byLabel_;
};

}  // namespace content
