#pragma once
// The values the platform services hand to the scripts and the enumerations they share.
// The scripts' table reaches the services as a ScriptPeer, so no Lua type appears here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Sign-in platform.
enum class PLAT : int32_t { Vela = 0, GOOGLE = 1, IOS = 2 };
const char* platName(PLAT plat);

enum class AdvType : int32_t { Banner = 0, Video = 1, Inter = 2 };
const char* advTypeName(AdvType type);

enum class LoadingType : int32_t { None = 0, Loading = 1, Loaded = 2 };

enum class AdvBannerPosition : int32_t {
    None = -1, TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4,
    CenterRight = 5, BottomLeft = 6, BottomCenter = 7, BottomRight = 8,
};

// A value the scripts receive. An opaque value is something the scripts handed in
// (a UI event context) and get back unchanged; only the binding knows what it holds.
struct OpaqueValue {
    std::shared_ptr<const void> value;
};
using ServiceArg = std::variant<std::monostate, bool, double, std::string, OpaqueValue>;
using ServiceArgs = std::vector<ServiceArg>;

// One function of the scripts' table; empty when the table has none.
using ScriptCallback = std::function<void(const ServiceArgs&)>;

// The scripts' callback table.
class ScriptPeer {
public:
    virtual ~ScriptPeer() = default;
    virtual ScriptCallback function(const std::string& name) const = 0;
};

}  // namespace platform
