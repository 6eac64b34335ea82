#pragma once
// Builds every output file in memory from the compiled assets: one bundle file per bundle
// (with the 235-byte prefix when `encry` is on), one manifest per group named by
// Version::getFileName(), the version list, the package description and the update
// information. Nothing here touches the disk, so a fault leaves no trace.
//
// Output layout (paths relative to the output folder):
//   Bundles/<channel>/packageassets.json, versions.json, every manifest, shipped bundles
//   Server/updateInfo.json, versions_<text form>.json (= versions.json), versions.json,
//          every manifest, every bundle
//   Resources/LauncherParam.json, when the build names publisher keys or is signed
//
// Signed with a key, the build adds the SHA-256 of every bundle, manifest and version list
// beside its MD5, and "<file>.sig" beside each catalogue file under Server/. Unsigned, the
// output is what it was before signing existed, byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "compile/AssetCompiler.h"
#include "content/trust/SigningKey.h"

namespace pack {

struct OutputFile {
    std::string path;  // relative to the output folder
    std::string bytes;
};

struct CatalogueSummary {
    size_t groups = 0;
    size_t bundles = 0;
    size_t shippedBundles = 0;
    size_t assets = 0;
    std::string versionText;  // the version list's text form, "1.0.3.7"
};

struct BuiltCatalogue {
    std::vector<OutputFile> files;
    CatalogueSummary summary;
};

inline constexpr std::string_view launcherParamPath = "Resources/LauncherParam.json";

// Bundle files start with this many bytes that are not part of the bundle when `encry` is on.
inline constexpr size_t encryPrefixSize = 235;

BuiltCatalogue buildCatalogue(const BuildDescription& description, const AssetPlan& plan,
                              const std::vector<CompiledAsset>& compiled,
                              const content::trust::SigningKey* signingKey = nullptr);

// The prefix written ahead of a bundle's bytes: filler derived from the bundle's name.
std::string encryPrefix(const std::string& bundleName);

}  // namespace pack
