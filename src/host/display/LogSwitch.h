#pragma once
// Switches the engine log off and on again, as content may ask (FrameRate.enableLog).
// While off, every line is dropped; switching on restores the sink that was in place.
namespace host {

class LogSwitch {
public:
    static void setEnabled(bool enabled);
    static bool enabled();
};

}  // namespace host
