#pragma once
// What the phone's native helper reports: the screen notch and the physical screen height,
// plus the safe-area inset and the UI's content scale that banner placement needs. Headless
// there is no notch; the CLI and tests set the facts they want. Kept by PlatformRuntime.
#include <optional>

namespace platform {

class PhoneData {
public:
    static int liuHai();                          // pixels; 0 without an activity
    static std::optional<int> realHeight();       // none: the engine's screen height
    static int safeAreaBottomInset();             // pixels
    static float uiContentScaleFactor();          // 1 by default

    static void setLiuHai(int pixels);
    static void setRealHeight(std::optional<int> pixels);
    static void setSafeAreaBottomInset(int pixels);
    static void setUiContentScaleFactor(float scale);
};

}  // namespace platform
