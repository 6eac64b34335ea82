/*
 * Covers the HostTool functions for AI tracing, layers, launcher children, haptics, mesh queries
 * and delayed destruction, plus the fixed answers of MacProxy. Calls go through the static tool,
 * and results are read from engine objects, from files in the fixture's directory or from the
 * recording haptics device. The device, the AI records and the launcher lookup are static, so the
 * fixture installs or clears them around a test.
 */
#include <gtest/gtest.h>

#include "UtilFixture.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "util/device/Haptics.h"
#include "util/toolbox/AiData.h"
#include "util/toolbox/HostTool.h"

namespace {

using util::HostTool;

// Stores calls as text in the order they arrive. std::to_string prints floats with six decimals,
// so an intensity of 1 is recorded as 1.000000.
class RecordingHaptics final : public util::HapticsDevice {
public:
    void vibrate() override { played.push_back("vibrate"); }
    void playPreset(int32_t type) override { played.push_back("preset " + std::to_string(type)); }
    void transient(float intensity, float sharpness) override {
        played.push_back("transient " + std::to_string(intensity) + " " + std::to_string(sharpness));
    }
    void continuous(float duration, float intensity, float sharpness) override {
        played.push_back("continuous " + std::to_string(duration) + " " + std::to_string(intensity) + " " +
                         std::to_string(sharpness));
    }
    void stopContinuous() override { played.push_back("stop continuous"); }
    void stopAll() override { played.push_back("stop all"); }
    std::vector<std::string> played;
};

class ToolboxTest : public UtilTest {
protected:
    ToolboxTest() {
        // The default member initialiser runs before this body, so the device already exists
        // although it is declared further down.
        util::Haptics::setDevice(haptics);
        launcher = engine::GameObject::create("Launcher");
        // Checks the member on each call, so a test can simulate a missing launcher by resetting
        // the pointer.
        HostTool::setLauncherLookup([this] { return launcher ? launcher->transform() : nullptr; });
    }
    ~ToolboxTest() override {
        util::Haptics::reset();
        // Recording is turned off and the records dropped, because the first trace test relies on
        // starting with both in that state.
        util::AiData::ChangeWriteState(false);
        util::AiData::ClearAiData();
        HostTool::setLauncherLookup(nullptr);
    }

    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<engine::GameObject> launcher;
};

TEST_F(ToolboxTest, TheAiTraceRecordsDefinedStatesWhileOnAndKeepsTheNewestThousand) {
    HostTool::AddAiStateDic(7, 1, 1, true, 0);
    EXPECT_TRUE(util::AiData::records(7).empty());  // recording is off at first
    HostTool::ChangeWriteState(true);
    HostTool::AddAiStateDic(7, 2, 5, true, 0);   // not an AI state
    HostTool::AddAiStateDic(7, 2, -2, true, 0);  // nor this
    // -1 is a valid state, NOSET, unlike the two values above, so frame 3 becomes the first
    // record.
    HostTool::AddAiStateDic(7, 3, -1, false, 2);
    ASSERT_EQ(util::AiData::records(7).size(), 1u);
    EXPECT_EQ(util::AiData::records(7)[0].ai_state, util::AI_STATE::NOSET);
    // Frames 4 to 1009 add 1006 records to the one from frame 3. Of these 1007 the oldest seven,
    // frames 3 to 9, are dropped, which leaves frame 10 in front.
    for (int frame = 4; frame < 1010; ++frame) HostTool::AddAiStateDic(7, frame, 2, true, 1);
    ASSERT_EQ(util::AiData::records(7).size(), 1000u);
    EXPECT_EQ(util::AiData::records(7).front().frame_count, 10);

    util::AiData::ClearAiData();
    // Recording is still on: clearing the records does not change the write state.
    HostTool::AddAiStateDic(3, 12, 4, true, 1);
    HostTool::AddAiStateDic(3, 13, 0, false, 0);
    HostTool::DoFileLogger(3);
    HostTool::DoFileLogger(99);  // no records: nothing written
    // Writing does not use up the records, so the same block is appended a second time.
    HostTool::DoFileLogger(3);   // appended
    const std::string block = std::string(41, '-') +
                              "\n帧数：12 gid：3 状态：4 是否执行A：True 第几个A：1\n"
                              "帧数：13 gid：3 状态：0 是否执行A：False 第几个A：0\n";
    EXPECT_EQ(file("ai_log.txt"), block + block);
    util::AiData::clearLog();
    EXPECT_EQ(file("ai_log.txt"), "<missing>");
}

TEST_F(ToolboxTest, LayersGoToTheWholeSubtree) {
    auto a = engine::GameObject::create("a");
    auto b = engine::GameObject::create("b");
    auto c = engine::GameObject::create("c");
    b->transform()->setParent(a->transform());
    c->transform()->setParent(b->transform());
    HostTool::ChangeLayer(a->transform(), 5);
    // Three objects on layer 5 add up to 15.
    EXPECT_EQ(a->layer() + b->layer() + c->layer(), 15);
    // Valid layers are 0 to 31. The value 40 is refused as a whole, so the subtree stays on 5.
    HostTool::ChangeLayer(b->transform(), 40);
    EXPECT_EQ(b->layer(), 5);
    // Changes only this object, leaving its children on 5 for SyncLayer to bring into line.
    a->setLayer(9);
    HostTool::SyncLayer(a.get(), 3);  // the root's own layer, not the argument
    EXPECT_EQ(b->layer(), 9);
    EXPECT_EQ(c->layer(), 9);
    HostTool::ChangeLayer(nullptr, 1);
    HostTool::SyncLayer(nullptr, 1);
    EXPECT_EQ(log.texts(engine::LogSeverity::Warning),
              (std::vector<std::string>{"HostTool.ChangeLayer: layer 40 is outside 0..31; nothing changed",
                                        "HostTool.ChangeLayer: no transform", "HostTool.SyncLayer: no object"}));
}

TEST_F(ToolboxTest, UtilityObjectsLiveUnderTheLauncher) {
    // An empty name returns null even with creation requested, and no nameless child is left
    // behind.
    EXPECT_EQ(HostTool::GetTransformForLauncher("", true), nullptr);
    EXPECT_EQ(launcher->transform()->childCount(), 0);
    EXPECT_EQ(HostTool::GetTransformForLauncher("Pool", false), nullptr);
    engine::Transform* made = HostTool::GetTransformForLauncher("Pool", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), launcher->transform());
    // Once the child exists the flag no longer matters: the same transform comes back and no
    // duplicate is made.
    EXPECT_EQ(HostTool::GetTransformForLauncher("Pool", true), made);
    EXPECT_EQ(HostTool::GetTransformForLauncher("Pool", false), made);
    engine::Transform* pool = HostTool::GetUIEffectPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject()->name(), "UIEffectPool");
    EXPECT_EQ(HostTool::GetUIEffectPool(), pool);
    EXPECT_EQ(launcher->transform()->childCount(), 2);
    // Makes the lookup return null, so the pool call has to warn and return null instead of using
    // the transform it gave out earlier.
    launcher.reset();
    EXPECT_EQ(HostTool::GetUIEffectPool(), nullptr);
    EXPECT_EQ(log.texts(engine::LogSeverity::Warning),
              std::vector<std::string>{"HostTool.GetUIEffectPool: there is no Launcher"});
}

TEST_F(ToolboxTest, HapticsAreClampedAndSwitchedOff) {
    // Intensity and sharpness are limited to 0..1, so 2 becomes 1 and -1 becomes 0. NaN becomes 0
    // as well, while the duration of 1.5 seconds is passed on as it is.
    HostTool::TransientHaptic(2, -1);
    HostTool::ContinuousHaptic(1.5f, 0.5f, NAN);
    HostTool::Haptics(3);
    // Switching off also stops what is playing, which is the recorded "stop all". Stopping the
    // continuous effect still reaches the device while haptics are off; Vibrate does not.
    HostTool::HapticsOnOff(false);
    HostTool::Vibrate();  // off: nothing plays
    HostTool::StopContinuousHaptic();
    // Lack of support is reported as an error but does not block the call: the final "vibrate" is
    // still recorded.
    util::Haptics::setSupported(false);
    HostTool::HapticsOnOff(true);
    HostTool::Vibrate();
    EXPECT_EQ(haptics->played, (std::vector<std::string>{"transient 1.000000 0.000000",
                                                         "continuous 1.500000 0.500000 0.000000", "preset 3", "stop all",
                                                         "stop continuous", "vibrate"}));
    EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{"不支持该机型震动"});
}

TEST_F(ToolboxTest, DeviceFactsAndFixedAnswers) {
    for (auto reach : {engine::NetworkReachability::NotReachable, engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                       engine::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        engine::Application::setInternetReachability(reach);
        EXPECT_EQ(HostTool::getApplicationNetworkState(), static_cast<int32_t>(reach));
    }
    // These return an empty string whatever the argument, even for a path that may well exist.
    EXPECT_EQ(util::MacProxy::GetMacAddress(), "");
    EXPECT_EQ(util::MacProxy::Md5Sum("abc"), "");
    EXPECT_EQ(util::MacProxy::ReadAllText("/etc/hostname"), "");
    EXPECT_FALSE(util::MacProxy::isEditor());
    engine::Application::setPlatform(engine::RuntimePlatform::LinuxEditor);
    EXPECT_TRUE(util::MacProxy::isEditor());
}

TEST_F(ToolboxTest, AroundPositionIsTheNearestMeshPointOrTheSourceItself) {
    const glm::vec3 source(3, 2, 3);
    EXPECT_EQ(HostTool::GetAroundPositionOnMesh(source, 10, -1), source);  // no mesh
    auto level = engine::GameObject::create("level");
    auto floor = level->addComponent<engine::NavMeshSource>();
    floor->vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // This index order makes both triangle normals point up; reversing it would turn the floor to
    // face downwards.
    floor->indices = {0, 2, 1, 0, 3, 2};
    level->addComponent<engine::NavMeshSurface>();  // builds on a worker; the query waits for it
    glm::vec3 p = HostTool::GetAroundPositionOnMesh(source, 10, -1);
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.y, 0, 0.2);
    // The source is 2 above the floor, so a reach of 10 finds the mesh and a reach of 1 does not.
    EXPECT_EQ(HostTool::GetAroundPositionOnMesh(source, 1, -1), source);  // out of reach
    // The last argument is a bit mask of areas: -1 has every bit set, while 1 << 4 admits area 4
    // alone.
    EXPECT_EQ(HostTool::GetAroundPositionOnMesh(source, 10, 1 << 4), source);  // not in the areas
}

TEST_F(ToolboxTest, DestoryWaitsForTheEndOfTheFrame) {
    auto doomed = engine::GameObject::create("doomed");
    HostTool::destory(doomed);
    HostTool::destory(nullptr);
    // Destruction is only queued here, and a null object is accepted. Holding `doomed` keeps the
    // object readable after the frame.
    EXPECT_FALSE(doomed->isDestroyed());
    frame();
    EXPECT_TRUE(doomed->isDestroyed());
}

}  // namespace
