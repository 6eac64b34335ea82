/*
 * Shows and hides a message box by switching its game object on and off; the message goes through
 * a weakly held label, so a vanished label loses only the text.
 */
#include "engine/ui/Panels.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

void MessageBox::show() {
    if (auto object = gameObject()) object->setActive(true);
}

void MessageBox::show(std::string text) {
    if (auto label = message.lock()) label->setText(std::move(text));
    show();
}

void MessageBox::hide() {
    if (auto object = gameObject()) object->setActive(false);
}

std::string MessageBox::text() const {
    auto label = message.lock();
    return label ? label->text() : std::string();
}

}  // namespace engine::ui
