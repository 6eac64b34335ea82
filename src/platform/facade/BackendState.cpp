// The back-ends, the ad settings and the phone facts: one part of the platform's state.
#include "platform/PlatformParts.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/PhoneData.h"
#include "platform/facade/ServiceBackends.h"

namespace platform {
namespace {

// The values here hold until the host or a test sets others: no back-ends, no notch and a scale of
// 1. An empty realHeight differs from 0: it means that no height was reported.
struct BackendState {
    ServiceBackends backends;
    AdSettings ads;
    int liuHai = 0;
    std::optional<int> realHeight;
    int safeAreaBottom = 0;
    float uiScale = 1;
};
// Constant initialization keeps this independent of the order in which other files' statics are
// built. The accessors below need the part made by parts::backends().
constinit engine::Owned<BackendState> owned{"the platform service back-ends", "platform::PlatformRuntime"};

}  // namespace

engine::OwnedPart parts::backends() { return owned.create(); }

// A reference into the state: writing through it changes what later callers see.
ServiceBackends& ServiceBackends::current() { return owned.current().backends; }
AdSettings& AdSettings::current() { return owned.current().ads; }

int PhoneData::liuHai() { return owned.current().liuHai; }
std::optional<int> PhoneData::realHeight() { return owned.current().realHeight; }
int PhoneData::safeAreaBottomInset() { return owned.current().safeAreaBottom; }
float PhoneData::uiContentScaleFactor() { return owned.current().uiScale; }
void PhoneData::setLiuHai(int pixels) { owned.current().liuHai = pixels; }
void PhoneData::setRealHeight(std::optional<int> pixels) { owned.current().realHeight = pixels; }
void PhoneData::setSafeAreaBottomInset(int pixels) { owned.current().safeAreaBottom = pixels; }
void PhoneData::setUiContentScaleFactor(float scale) { owned.current().uiScale = scale; }

}  // namespace platform
