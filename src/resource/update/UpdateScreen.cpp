/*
 * Builds small trees of named child objects and the widgets on them, for screens that come without
 * a layout. Each part starts in addChild, and the returned structs hold the same widgets that the
 * panel and message box components are given, so a caller's change to a widget is seen by both.
 */
#include "resource/update/UpdateScreen.h"

#include "engine/core/Transform.h"

namespace resource {
namespace {

std::shared_ptr<engine::GameObject> addChild(engine::GameObject& parent, const std::string& name) {
    auto child = engine::GameObject::create(name);
    child->transform()->setParent(parent.transform(), false);
    return child;
}

}  // namespace

ProgressWidgets addProgressPanel(engine::GameObject& parent, float barWidth) {
    ProgressWidgets widgets;
    widgets.object = addChild(parent, "Progress");
    widgets.bar = widgets.object->addComponent<engine::ui::ProgressBar>();
    widgets.area = widgets.object->addComponent<engine::ui::RectArea>();
    widgets.area->width = barWidth;
    widgets.area->height = 24;
    widgets.valueLabel = addText(*widgets.object, "Value");
    widgets.caption = addText(*widgets.object, "Tips");
    // Linked last, once the bar and both texts exist. The caption starts with no text set here;
    // the caller writes it.
    auto panel = widgets.object->addComponent<engine::ui::ProgressPanel>();
    panel->bar = widgets.bar;
    panel->caption = widgets.caption;
    panel->valueLabel = widgets.valueLabel;
    return widgets;
}

MessageBoxWidgets addMessageBox(engine::GameObject& parent, std::string buttonLabel) {
    MessageBoxWidgets widgets;
    widgets.object = addChild(parent, "MessageBox");
    auto box = widgets.object->addComponent<engine::ui::MessageBox>();
    widgets.message = addText(*widgets.object, "Message");
    auto buttonObject = addChild(*widgets.object, "Button");
    widgets.button = buttonObject->addComponent<engine::ui::Button>();
    widgets.button->setLabel(std::move(buttonLabel));
    box->message = widgets.message;
    box->button = widgets.button;
    // Wired while active and then hidden; whoever shows the box activates widgets.object.
    widgets.object->setActive(false);
    return widgets;
}

std::shared_ptr<engine::ui::Text> addText(engine::GameObject& parent, const std::string& name) {
    return addChild(parent, name)->addComponent<engine::ui::Text>();
}

}  // namespace resource
