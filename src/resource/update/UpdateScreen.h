#pragma once
// The plain layout of the update screens, for when no designed screen is given: child
// objects holding the widgets the screens write to, arranged as a progress panel (bar,
// percentage, status line), a hidden message box with its one button, and the version
// texts. A terminal display presents exactly these.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Panels.h"
#include "engine/ui/Widgets.h"

namespace resource {

struct ProgressWidgets {
    std::shared_ptr<engine::GameObject> object;
    std::shared_ptr<engine::ui::ProgressBar> bar;
    std::shared_ptr<engine::ui::Text> valueLabel;
    std::shared_ptr<engine::ui::Text> caption;
    std::shared_ptr<engine::ui::RectArea> area;
};

struct MessageBoxWidgets {
    std::shared_ptr<engine::GameObject> object;  // inactive until shown
    std::shared_ptr<engine::ui::Text> message;
    std::shared_ptr<engine::ui::Button> button;
};

// Children of `parent`, named after their part.
ProgressWidgets addProgressPanel(engine::GameObject& parent, float barWidth);
MessageBoxWidgets addMessageBox(engine::GameObject& parent, std::string buttonLabel);
std::shared_ptr<engine::ui::Text> addText(engine::GameObject& parent, const std::string& name);

}  // namespace resource
