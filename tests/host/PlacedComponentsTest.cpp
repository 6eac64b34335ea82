// Host components that content places: a template of the fixture game carries them, the
// packer packs it, and the composed host instantiates it from the bundle.
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ImmediateGui.h"
#include "host/boot/Composition.h"
#include "host/boot/Subsystems.h"
#include "host/display/FrameRate.h"
#include "host/display/LogSwitch.h"
#include "pack/Packer.h"
#include "compile/lua/LuaChunkCompiler.h"
#include "support/EngineTest.h"
#include "util/gizmo/DrawGizmosComonent.h"

namespace {

namespace fs = std::filesystem;

class PlacedComponentsTest : public EngineTest {
protected:
    PlacedComponentsTest() {
        runtimes.add<host::Subsystems>();
        fs::remove_all(output);
        engine::Application::setDataPath("/nonexistent");  // default launcher parameters: not a release build
        content::LauncherParam::reload();
        engine::Screen::setSize(1000, 800);
    }
    ~PlacedComponentsTest() override { fs::remove_all(output); }

    // The packed bundle <name>_<md5>.bundle of the package.
    fs::path bundleFile(const std::string& name) const {
        for (const auto& entry : fs::directory_iterator(output / "Bundles" / "taptap"))
            if (entry.path().filename().string().starts_with(name + "_")) return entry.path();
        return {};
    }

    const fs::path output = fs::temp_directory_path() / ("gamehost-placed-" + std::to_string(::getpid()));
};

TEST_F(PlacedComponentsTest, APackedTemplateCarriesTheHostComponentsWithTheirValues) {
    host::composeHost();
    auto packed = pack::packContent({std::string(GAMEHOST_HOST_FIXTURES) + "/placed", output.string(), {}}, pack::LuaScripts());
    ASSERT_TRUE(packed.ok) << packed.error;
    auto bundle = engine::AssetBundle::loadFromFile(bundleFile("meters").string());
    ASSERT_TRUE(bundle);
    auto meter = bundle->loadAsset<engine::ObjectTemplate>("Assets/Prefabs/Meter.prefab");
    ASSERT_TRUE(meter);

    auto copy = meter->instantiate();
    EXPECT_THAT(log.texts(engine::LogSeverity::Warning), ::testing::IsEmpty());  // no type or property skipped
    auto rate = copy->getComponent<host::FrameRate>();
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->Fram, 24);
    EXPECT_FALSE(rate->enableLog);
    auto gizmo = copy->transform()->find("Aim")->gameObject()->getComponent<util::DrawGizmosComonent>();
    ASSERT_TRUE(gizmo);
    EXPECT_EQ(gizmo->_radius1, glm::vec3(1, 2, 3));
    EXPECT_TRUE(gizmo->followDir);
    EXPECT_FALSE(gizmo->drawDirection);
    EXPECT_FLOAT_EQ(gizmo->drawLineWidth, 2.5f);

    // The copy starts as the content says; the template itself never runs.
    frame();
    EXPECT_EQ(engine::Application::targetFrameRate(), 24);
    EXPECT_FALSE(host::LogSwitch::enabled());
    ASSERT_EQ(engine::ImmediateGui::labels().size(), 1u);
    EXPECT_EQ(engine::ImmediateGui::labels()[0].text, "FPS:0");
}

}  // namespace
