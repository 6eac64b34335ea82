#pragma once
// How many live requests use each address, directly or as an asset that a loaded asset
// (or label) references. A released asset is unloaded only once its count has dropped to
// 0, so an asset that another loaded asset still references stays.
//
// The referenced addresses of an address or label are looked up once and cached for the
// run. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"

namespace content {

class AssetReferences {
public:
    using Lookup = std::function<std::vector<std::string>(std::string_view)>;

    // Adds 1 to the count of `path` and of each address it references.
    static void retain(std::string_view path, bool label);
    static void retain(const HashedPath& path, bool label);
    // Where a retain put its count: a holder that keeps it releases without looking the
    // address up again. Empty when counting is off.
    struct Link {
        void* node = nullptr;
        uint64_t generation = 0;
    };
    // `record`, when given, is the asset's catalogue record, which spares the default
    // lookup of its references a second catalogue search.
    static Link retainLinked(const HashedPath& path, bool label, const ManifestAsset* record = nullptr);
    // Takes 1 from the count of `path` and of each address it references (an address
    // without a count keeps none) and returns the new count of `path` (0 when it had none).
    // 1 when counting is off.
    static int32_t release(std::string_view path, bool label);
    static int32_t release(const HashedPath& path, bool label);
    // With the link of the matching retain (an empty or outdated link falls back to `path`).
    static int32_t release(const Link& link, const HashedPath& path, bool label);
    // The cached referenced addresses, looked up on first use.
    static const std::vector<std::string>& getDependencies(std::string_view path, bool label);

    // The paths of the assets that the asset references; empty when it is not found.
    static std::vector<std::string> runtimeGet(std::string_view path);
    // The label's own paths, then each member's references; empty when it is not found.
    static std::vector<std::string> runtimeGetByLabel(std::string_view label);

    // Current count; 0 for an address without one.
    static int32_t count(std::string_view path);
    static bool hasCount(std::string_view path);

    static Lookup& getFunc();       // default runtimeGet
    static Lookup& getFuncLabel();  // default runtimeGetByLabel
    static bool enable();
    static void setEnable(bool on);
};

}  // namespace content
