#pragma once
// The loading screen that the scripts drive: a bar from 0 to 100 with its percentage, the
// catalogue's version, the game's name and type, and an optional title picture from the
// application's built-in pictures. When it starts it shows the version, fits the title to
// the screen and runs the bar to 20 over 5 seconds; the scripts take it from there.
//
// One per process (the content system's single-instance component; bound for the scripts
// with its accessor). When made without a screen, it builds a plain one. Main thread only.
#include <memory>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widgets.h"
#include "host/single/SingletonComponent.h"

namespace resource {

class LoadingComponent : public host::ContentSingletonComponent<LoadingComponent> {
public:
    static constexpr const char* kTypeName = "LoadingComponent";
    const char* typeName() const override { return kTypeName; }

    std::shared_ptr<engine::ui::Text> pro_text;
    std::shared_ptr<engine::ui::ProgressBar> slider;
    std::shared_ptr<engine::ui::Text> version_text;
    std::shared_ptr<engine::ui::Text> gameNameTex;
    std::shared_ptr<engine::ui::Text> gameTypeTex;
    std::shared_ptr<engine::ui::Image> title;

    float value() const;
    // Sets the bar and shows "{0:f0}%" of it.
    void setValue(float value);
    // Stops a running animation and animates the bar to `a` over `dur` seconds, showing the
    // percentage at every step.
    std::shared_ptr<engine::Tween> DOValue(float a, float dur);
    // The catalogue's version text.
    void updateversion();
    // On screens narrower than 9:16 the title shrinks with the screen's aspect.
    void updateTitleSize();
    // The built-in picture "UI/loading/<name>" at its natural size, shown.
    void setTitle(const std::string& name);

    std::string gameName() const;
    void setGameName(const std::string& text);
    std::string gameType() const;
    void setGameType(const std::string& text);
    bool gameNameVisible() const;
    void setGameNameVisible(bool visible);

    const std::shared_ptr<engine::Tween>& animation() const { return animation_; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void buildPlainScreen();

    std::shared_ptr<engine::Tween> animation_;
};

}  // namespace resource
