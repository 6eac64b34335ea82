#pragma once
// Enumerations stored in catalogue files as plain integers.
#include <cstdint>
#include <string_view>

namespace content {

enum class Platform : int32_t { Android = 0, Windows = 1 };

enum class EBuildPath : int32_t { RemotePath = 0, LocalPath = 1 };

// Only LoadByPath and LoadByName assets are reachable by address or label.
enum class EAddressMode : int32_t { LoadByPath = 0, LoadByName = 1, LoadDependencies = 2, LoadBylabel = 3 };

// The enumerator's name, as used when a platform is formatted into a path.
std::string_view platformName(Platform platform);

}  // namespace content
