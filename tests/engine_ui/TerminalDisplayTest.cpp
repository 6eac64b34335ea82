// The headless toolkit's widgets as the terminal presents them: the live progress line,
// plain lines off a terminal, and message boxes pressed by Enter or automatically.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/log/Console.h"
#include "engine/ui/Panels.h"
#include "engine/ui/TerminalDisplay.h"
#include "support/EngineTest.h"

namespace engine::ui {
namespace {

// The constructor builds a progress panel and a hidden message box, but no display: each test
// calls install() itself, because the terminal and autoConfirm settings differ. Nothing reaches
// out until a frame runs after that.
class TerminalDisplayTest : public EngineTest {
protected:
    TerminalDisplayTest() {
        auto object = GameObject::create("Progress");
        bar = object->addComponent<ProgressBar>();
        bar->setMaxValue(100);
        caption = object->addComponent<Text>();
        value = object->addComponent<Text>();
        panel = object->addComponent<ProgressPanel>();
        panel->bar = bar;
        panel->caption = caption;
        panel->valueLabel = value;

        boxObject = GameObject::create("Box");
        box = boxObject->addComponent<MessageBox>();
        box->message = boxObject->addComponent<Text>();
        button = boxObject->addComponent<Button>();
        button->setLabel("确定");
        box->button = button;
        button->onClick.subscribe([this] { ++clicks; });
        // The box starts hidden so that the progress tests see no message until a test calls
        // box->show().
        box->hide();
    }
    // The display holds the address of out and a callback that captures this. A destructor body
    // runs before the members are destroyed, so uninstalling here ends both uses in time.
    ~TerminalDisplayTest() override { TerminalDisplay::uninstall(); }

    // A bar width of 10 against a maximum of 100 makes one # stand for ten percent, so 50 is drawn
    // as [#####-----].
    void install(bool terminal, bool autoConfirm = false) {
        TerminalOptions options;
        options.out = &out;
        options.terminal = terminal;
        options.autoConfirm = autoConfirm;
        options.barWidth = 10;
        // std::exchange reads the flag and clears it in one step, so setting enter once counts as
        // one key press, however often the display polls.
        options.enterPressed = [this] { return std::exchange(enter, false); };
        TerminalDisplay::install(std::move(options));
    }
    // Changes the widgets without running a frame, so the caller decides how many changes fall
    // between two drawings. The label drops any fraction through the cast to int.
    void show(float v, const std::string& status) {
        bar->setValue(v);
        value->setText(std::to_string(static_cast<int>(v)) + "%");
        caption->setText(status);
    }

    std::ostringstream out;
    std::shared_ptr<ProgressBar> bar;
    std::shared_ptr<Text> caption, value;
    std::shared_ptr<ProgressPanel> panel;
    std::shared_ptr<GameObject> boxObject;
    std::shared_ptr<MessageBox> box;
    std::shared_ptr<Button> button;
    int clicks = 0;
    bool enter = false;
};

// Three frames run but two drawings are expected, since the second frame finds the same text. Each
// drawing starts with a carriage return and the sequence that erases to the end of the line, so a
// shorter text leaves no remains of a longer one.
TEST_F(TerminalDisplayTest, OnATerminalTheLineIsRedrawnInPlaceOnlyWhenItChanges) {
    install(true);
    show(50, "正在为您检测更新文件... 50%");
    frame();
    frame();
    show(100, "正在为您检测更新文件... 100%");
    frame();
    EXPECT_EQ(out.str(),
              "\r\033[K[#####-----] 50%  正在为您检测更新文件... 50%"
              "\r\033[K[##########] 100%  正在为您检测更新文件... 100%");
    panel->gameObject()->setActive(false);
    frame();
    EXPECT_EQ(out.str().back(), '\n');  // the line ends once nothing is shown
}

TEST_F(TerminalDisplayTest, ALogLineWrittenWhileTheBarShowsGoesAboveItAndTheBarIsDrawnAgain) {
    install(true);
    show(50, "50%");
    frame();
    Console::setLogStream(&out);          // the log's stderr, in the same stream to see the order
    // setSink hands back the sink that was in place. It is kept in capture and restored below, so
    // the checks that follow run with the usual sink again.
    auto capture = Log::setSink({});      // the default sink: what a person sees
    Log::warning("a bundle was slow");
    Log::setSink(std::move(capture));
    Console::setLogStream(nullptr);
    // The log line takes the erased place of the bar and ends with a newline. The bar then follows
    // without an erase sequence, because the cursor already stands on an empty line.
    EXPECT_EQ(out.str(), "\r\033[K[#####-----] 50%  50%"
                         "\r\033[K[warning] a bundle was slow\n"
                         "[#####-----] 50%  50%");
}

// The 20% caption differs from the 10% one only in its number and is still held back, so the
// percentage does not count as part of the phase. Five states are shown and four lines come out.
TEST_F(TerminalDisplayTest, OffATerminalPlainLinesFollowPhasesFullBarsAndSeconds) {
    install(false);
    show(10, "正在为您初始化资源... 10%");
    frame();
    show(20, "正在为您初始化资源... 20%");
    frame();  // same phase, within the second: not written
    show(100, "正在为您初始化资源... 100%");
    frame();  // the bar is full: written
    show(0, "正在为您检测更新文件... 0%");
    frame();  // new phase
    show(30, "正在为您检测更新文件... 30%");
    frame(1.2);  // a second later
    EXPECT_EQ(out.str(),
              "[#---------] 10%  正在为您初始化资源... 10%\n"
              "[##########] 100%  正在为您初始化资源... 100%\n"
              "[----------] 0%  正在为您检测更新文件... 0%\n"
              "[###-------] 30%  正在为您检测更新文件... 30%\n");
}

// The searched text begins with a newline: the progress line has to be ended before the message,
// or both would share a line. Five frames without Enter leave the box waiting.
TEST_F(TerminalDisplayTest, MessageBoxWaitsForEnterOnATerminal) {
    install(true);
    show(40, "下载中");
    frame();
    box->show("发现新的资源内容(1.5 KB), 立即更新？");
    frame();
    EXPECT_NE(out.str().find("\n发现新的资源内容(1.5 KB), 立即更新？\n[ 确定 ] (Enter)\n"), std::string::npos);
    frames(5);
    EXPECT_EQ(clicks, 0);
    enter = true;
    frame();
    EXPECT_EQ(clicks, 1);
    frames(3);
    EXPECT_EQ(clicks, 1);  // one press per presentation
}

// Both ways of pressing without a person must behave alike: no terminal at all, and a terminal
// with autoConfirm. The message is written in the first frame and the button pressed in the
// second, so the text is out before the click takes effect.
TEST_F(TerminalDisplayTest, MessageBoxIsPressedAutomaticallyOffATerminalOrWhenConfirmed) {
    for (auto [terminal, autoConfirm] : {std::pair{false, false}, std::pair{true, true}}) {
        TerminalDisplay::uninstall();  // writes its last state, then the stream starts afresh
        clicks = 0;
        out.str("");
        install(terminal, autoConfirm);
        box->show("资源更新完成，请重启游戏");
        frame();
        EXPECT_EQ(clicks, 0);
        frame();
        EXPECT_EQ(clicks, 1);
        // The (Enter) hint is missing here because no key press is awaited.
        EXPECT_EQ(out.str(), "资源更新完成，请重启游戏\n[ 确定 ]\n");
        // A new message in the same box is presented and pressed again.
        box->show("资源下载出错，请重启游戏！");
        frames(2);
        EXPECT_EQ(clicks, 2);
        // Hiding the box lets the next turn of the loop start from the same state as the first.
        box->hide();
    }
}

// No display is installed, so this checks the button alone. The first click meets a shown but
// disabled button, the second an enabled but hidden one, and just the third, with both conditions
// met, is counted.
TEST_F(TerminalDisplayTest, ButtonsIgnoreClicksWhileHiddenOrNotInteractable) {
    box->show("x");
    button->interactable = false;
    button->click();
    button->interactable = true;
    box->hide();
    button->click();
    EXPECT_EQ(clicks, 0);
    box->show();
    button->click();
    EXPECT_EQ(clicks, 1);
}

// The value is clamped when it is set and again when the maximum falls: 150 becomes 100, and 80
// drops to 50 under the new maximum. NaN turns into 0, and a maximum of 0 gives a normalized value
// of 0 where a plain division would be 0/0.
TEST(ProgressBarTest, ValueStaysInsideItsRange) {
    ProgressBar bar;
    bar.setMaxValue(100);
    bar.setValue(150);
    EXPECT_EQ(bar.value(), 100);
    bar.setValue(std::nanf(""));
    EXPECT_EQ(bar.value(), 0);
    bar.setValue(80);
    bar.setMaxValue(50);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_FLOAT_EQ(bar.normalizedValue(), 1.0f);
    bar.setMaxValue(0);
    EXPECT_EQ(bar.normalizedValue(), 0.0f);
}

}  // namespace
}  // namespace engine::ui
