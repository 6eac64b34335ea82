/*
 * Builds UI objects from a small package compiled in memory and checks how they load, nest, react
 * to the pointer and give up their resources. The fixture puts the package and its media into fake
 * content, and most tests create the Main component from it and run frames, since textures, sounds
 * and input take effect as frames pass. Hit tests and taps go through UiStage, so an object must
 * be on the stage to be found there, while click() also works off it. Timers and native images in
 * a graph are covered with the same frame stepping.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiStage.h"
#include "engine/ui/UiTimers.h"
#include "engine/ui/UiToolkit.h"
#include "support/EngineTest.h"
#include "support/FakeUiContent.h"
#include "support/MediaFiles.h"

using namespace engine::ui;

namespace {

const char* kMainSource = R"({
  "resources": [ { "name": "atlas0", "file": "atlas0.png" }, { "name": "tap", "file": "tap.wav" } ],
  "components": [
    { "name": "Card", "width": 200, "height": 100, "children": [
        { "type": "text", "name": "label", "width": 200, "height": 40, "text": "Card", "key": "card.title" } ] },
    { "name": "Main", "width": 1080, "height": 1920, "children": [
        { "type": "image", "name": "bg", "width": 1080, "height": 1920, "resource": "atlas0", "touchable": false },
        { "type": "button", "name": "play", "x": 440, "y": 1500, "width": 200, "height": 90, "title": "Play", "sound": "tap" },
        { "type": "graph", "name": "model", "x": 240, "y": 500, "width": 600, "height": 800 },
        { "type": "loader", "name": "icon", "x": 10, "y": 10, "width": 64, "height": 64, "url": "ui://Main/atlas0" },
        { "type": "component", "name": "card", "x": 100, "y": 100, "component": "Card" } ] } ] })";

class UiObjectsTest : public EngineTest {
protected:
    // The content is filled before addPackage asks for it, and the frame gives the load a chance
    // to deliver the package before the test body starts.
    UiObjectsTest() {
        // The screen has the size of the Main component, so screen and stage units match one to
        // one and the tests only need to flip y.
        engine::Screen::setSize(1080, 1920);
        std::string error;
        content.files["Assets/Libraries/UI/Main/Main.ui.bytes"] =
            *compilePackageSource(kMainSource, "Main", "Assets/Libraries/UI/Main", error);
        content.files["Assets/Libraries/UI/Main/atlas0.png"] = media_files::png(4, 2);
        content.files["Assets/Libraries/UI/Main/tap.wav"] = media_files::constantWav(1, 48000, 4800, 0.5f);
        UiToolkit::packages().addPackage("Assets/Libraries/UI/Main/Main", "Main", [this](const auto& p) { package = p; });
        frame();
    }
    FakeUiContent content;
    std::shared_ptr<UiPackage> package;
};

}  // namespace

TEST_F(UiObjectsTest, AComponentBuildsItsObjectsWithTheirImagesAndNestedComponents) {
    ASSERT_TRUE(package);
    auto main = createObject("Main", "Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->numChildren(), 5u);
    auto bg = std::dynamic_pointer_cast<UiImage>(main->getChild("bg"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->texture(), nullptr) << "the atlas loads on first need";
    frame();
    ASSERT_TRUE(bg->texture()) << "and the image shows it once it is there";
    EXPECT_EQ(bg->texture()->width(), 4);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Texture2D>(bg->texture())->pixel(1, 1), 0x01014040u | 0xffu);
    // Both references lead to the same texture object, so the atlas is shared and not loaded a
    // second time for the loader.
    EXPECT_EQ(std::dynamic_pointer_cast<UiLoader>(main->getChild("icon"))->texture(), bg->texture());
    auto card = main->getChild("card");
    ASSERT_TRUE(card);
    auto label = std::dynamic_pointer_cast<UiText>(card->getChild("label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Card");
    // The label has no position of its own, so it lies at the corner of its card, which the Main
    // component puts at 100, 100.
    EXPECT_EQ(label->stagePosition(), glm::vec2(100, 100));
    EXPECT_EQ(createObject(*package, "Nothing"), nullptr);
    // The label carries the key card.title, but no translations are loaded here, so the text from
    // the package is shown.
    EXPECT_EQ(package->findItem("Card.label")->show(UiToolkit::translations()), "Card");
}

TEST_F(UiObjectsTest, ThePointerIsOverTheUiWhereAShownTouchableObjectLies) {
    auto main = createObject("Main", "Main");
    UiStage::addChild(main);
    auto play = std::dynamic_pointer_cast<UiButton>(main->getChild("play"));
    // Screen y counts from the bottom and the layout from the top, hence the 1920 - y. The first
    // point is at 500, 1550 in the layout, inside the play button, which spans 440 to 640 and 1500
    // to 1590. The last is at 150, 120 and hits the label, not the card around it: the innermost
    // object wins.
    struct Case {
        glm::vec2 screen;  // origin bottom-left
        std::shared_ptr<UiObject> expected;
    } cases[] = {
        {{500, 1920 - 1550}, play},
        {{5, 5}, nullptr},  // only the background, which is not touchable
        {{300, 1920 - 600}, main->getChild("model")},
        {{150, 1920 - 120}, main->getChild("card")->getChild("label")},
    };
    for (const auto& c : cases) EXPECT_EQ(UiStage::hitTestScreen(c.screen), c.expected) << c.screen.x << "," << c.screen.y;

    engine::InputDevice::mouseMove({500, 1920 - 1550});
    frame();
    EXPECT_TRUE(engine::Input::isPointerOverUI());
    // Visibility counts at once: no frame runs between the change and the check.
    play->visible = false;
    EXPECT_FALSE(engine::Input::isPointerOverUI()) << "a hidden object is not hit";
    play->visible = true;
    // The button itself is still visible here, but an object taken off the stage can no longer be
    // hit.
    UiStage::removeChild(main);
    EXPECT_FALSE(engine::Input::isPointerOverUI());

    int clicks = 0;
    play->onClick.subscribe([&] { ++clicks; });
    main->visible = false;
    play->click();
    EXPECT_EQ(clicks, 0) << "a button in a hidden parent is not tapped";
    main->visible = true;
    play->click();
    EXPECT_EQ(clicks, 1);
    // The first tap that counts asks for the sound but cannot play it yet. After one frame it is
    // loaded, and the second tap starts a voice.
    EXPECT_EQ(engine::Audio::voiceCount(), 0u) << "the tap sound was still loading";
    frame();
    play->click();
    EXPECT_EQ(engine::Audio::voiceCount(), 1u) << "the button's sound plays on a tap";
    UiToolkit::setButtonSoundVolume(0);

    // Taps from the input: pressed and released on the button; released elsewhere is no tap.
    UiStage::addChild(main);
    // Two clicks have been counted so far, so this tap makes three. A frame runs between press and
    // release so that the stage sees them as separate steps.
    engine::InputDevice::touchDown(3, {500, 1920 - 1550});
    frame();
    engine::InputDevice::touchUp(3);
    frame();
    EXPECT_EQ(clicks, 3);
    engine::InputDevice::touchDown(3, {500, 1920 - 1550});
    frame();
    // The finger leaves the button before it is lifted, so the release lands on another place and
    // the count stays at three.
    engine::InputDevice::touchMove(3, {5, 5});
    frame();
    engine::InputDevice::touchUp(3);
    frame();
    EXPECT_EQ(clicks, 3);
    engine::InputDevice::mouseDown(0, {500, 1920 - 1550});
    frame();
    engine::InputDevice::mouseUp(0);
    frame();
    EXPECT_EQ(clicks, 4) << "the left mouse button taps too";
    // These frames let the voices started earlier run out; otherwise the count of 0 below would
    // say nothing about the muted tap.
    frames(6);
    play->click();
    EXPECT_EQ(engine::Audio::voiceCount(), 0u) << "a button sound volume of 0 is silent";
}

TEST_F(UiObjectsTest, TimersRunOnceOrRepeatedlyOnTheUnscaledClock) {
    // With a time scale of 0 the scaled clock stands still, so any timer that fires here must run
    // on the unscaled one.
    engine::Time::setTimeScale(0);
    int once = 0, thrice = 0, forever = 0;
    UiTimers::callLater(0.1, [&] { ++once; });
    UiTimers::add(0.05, 3, [&] { ++thrice; });
    // A repeat count of 0 means without end, in contrast to the 3 above.
    int64_t endless = UiTimers::add(0.05, 0, [&] { ++forever; });
    int64_t dropped = UiTimers::callLater(0.01, [&] { ADD_FAILURE() << "a removed timer is not called"; });
    UiTimers::remove(dropped);
    // Three steps of 0.05 make 0.15 seconds: enough for the single call at 0.1 and for three calls
    // of each repeating timer. The next three steps add calls to the endless one alone.
    frames(3, 0.05);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_EQ(forever, 3);
    frames(3, 0.05);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_EQ(forever, 6);
    EXPECT_TRUE(UiTimers::exists(endless));
    UiTimers::remove(endless);
    // Only two timers were removed by hand. A count of 0 shows that the finished ones drop out by
    // themselves.
    EXPECT_EQ(UiTimers::count(), 0u);
}

TEST_F(UiObjectsTest, AGraphHoldsOneNativeImageAsItsChildAndLetsGoOfItWhenItIsTakenOutOrDisposed) {
    auto main = createObject("Main", "Main");
    auto graph = std::dynamic_pointer_cast<UiGraph>(main->getChild("model"));
    ASSERT_TRUE(graph);
    auto texture = std::make_shared<engine::Texture2D>("pixels", 8, 4, std::vector<uint8_t>(8 * 4 * 4));
    // Each image gets its own wrapper around the one shared texture. The x of 5 is there to be
    // overridden: once the graph takes the image, its stage position is 240 and not 245.
    auto makeImage = [&] {
        auto image = engine::GameObject::create("native")->addComponent<UiImage>();
        image->x = 5;
        image->setTexture(std::make_shared<UiTexture>(texture));
        return image;
    };
    auto first = makeImage(), second = makeImage();
    EXPECT_EQ(first->texture(), texture) << "a wrapped texture is what the image shows";

    graph->setNativeObject(first);
    EXPECT_EQ(first->transform()->parent(), graph->transform());
    EXPECT_EQ(first->stagePosition(), glm::vec2(240, 500)) << "at the graph's corner";
    // Setting a second object detaches the first, which loses its parent but is not disposed, as
    // it is used again below.
    graph->setNativeObject(second);  // one at a time
    EXPECT_EQ(graph->numChildren(), 1u);
    EXPECT_EQ(first->transform()->parent(), nullptr);

    // The image is removed from its own side, not through the graph, and the graph must still
    // forget it. Otherwise nativeObject would point to something that is no longer its child.
    second->removeFromParent();
    EXPECT_EQ(graph->nativeObject, nullptr);
    graph->setNativeObject(first);
    // The wrapper is fetched before dispose() because the image gives it up there, and the check
    // needs it afterwards.
    auto wrapper = first->textureWrapper();
    first->dispose();
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(graph->nativeObject, nullptr);
    EXPECT_EQ(graph->numChildren(), 0u);
    EXPECT_EQ(wrapper->nativeTexture(), nullptr) << "the wrapper lets go of the texture";
    EXPECT_EQ(first->texture(), nullptr);
    graph->setNativeObject(first);
    EXPECT_EQ(graph->nativeObject, nullptr) << "a disposed image is not shown again";
}
