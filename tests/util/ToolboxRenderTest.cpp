/*
 * Drives the HostTool functions that change fog, materials, shaders, debug rays and cameras, then
 * reads the result from the engine objects. Material changes must land on a renderer's own copy,
 * so tests keep the shared material and check that it stays as it was. Calls that cannot be
 * carried out must leave state alone, and many are also checked for their log message. The fixture
 * supplies a launcher object, which the focus camera search depends on, and helpers that build
 * renderers and a main camera.
 */
#include <gtest/gtest.h>

#include "UtilFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/rig/RigBrain.h"
#include "host/scene/SceneManager.h"
#include "host/scene/SceneRuntime.h"
#include "util/toolbox/HostTool.h"

namespace {

using engine::Color;
using engine::FogMode;
using engine::RenderSettings;
using util::HostTool;

// Stands in for the gameplay components' screen fade, which the toolbox finds by type name.
class ScreenFadeStandIn final : public engine::Behaviour {
public:
    const char* typeName() const override { return "ScreenFade"; }
};

class ToolboxRenderTest : public UtilTest {
protected:
    ToolboxRenderTest() {
        runtimes.add<host::SceneRuntime>();
        launcher = engine::GameObject::create("Launcher");
        // The lookup is static and captures this fixture, so the destructor has to clear it before
        // the launcher member goes away.
        HostTool::setLauncherLookup([this] { return launcher->transform(); });
    }
    ~ToolboxRenderTest() override { HostTool::setLauncherLookup(nullptr); }

    // A renderer whose one slot shares `material`.
    static std::shared_ptr<engine::MeshRenderer> rendererOn(engine::GameObject& object,
                                                            std::shared_ptr<engine::Material> material) {
        auto renderer = object.addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterial(std::move(material));
        return renderer;
    }
    // Setting _Opacity is what gives the material that property; without it hasProperty reports
    // false and the opacity call passes the material over.
    static std::shared_ptr<engine::Material> materialOf(const std::string& shader, bool opacity) {
        auto material = std::make_shared<engine::Material>(engine::Shader::findOrAdd(shader), shader);
        if (opacity) material->setFloat("_Opacity", 1);
        return material;
    }
    // Builds the main camera with or without a rig brain, so a test can cover both the missing and
    // the present rig.
    std::shared_ptr<engine::Camera> mainCameraWith(bool brain) {
        auto object = engine::GameObject::create("Main Camera");
        auto camera = object->addComponent<engine::Camera>();
        if (brain) object->addComponent<engine::RigBrain>();
        host::SceneManager::setMainCamera(camera);
        return camera;
    }

    std::shared_ptr<engine::GameObject> launcher;
};

TEST_F(ToolboxRenderTest, FogKeepsItsColourForTheZeroColourAndRefusesAnUnknownMode) {
    // A non-zero colour beforehand makes it visible that the all-zero argument means "keep the
    // current colour" and not "set black".
    RenderSettings::setFogColor({0.2f, 0.3f, 0.4f, 1});
    HostTool::setSceneFog(5, 50, Color(0, 0, 0, 0), FogMode::Linear, true);
    EXPECT_EQ(RenderSettings::fogColor(), Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_EQ(RenderSettings::fogStartDistance(), 5);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 50);
    EXPECT_TRUE(RenderSettings::fog());

    // The mode may also be given as a plain number; 3 selects ExponentialSquared.
    HostTool::setSceneFog(1, 2, Color(1, 0, 0, 1), 3, false);
    EXPECT_EQ(RenderSettings::fogColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared);
    EXPECT_FALSE(RenderSettings::fog());

    // Just above the threshold the colour is taken; an unknown mode changes nothing at all.
    HostTool::setSceneFog(1, 2, Color(1e-5f, 0, 0, 0), 2, true);
    EXPECT_EQ(RenderSettings::fogColor(), Color(1e-5f, 0, 0, 0));
    // The mode is checked before anything is written. Start distance 1 and enabled fog from the
    // previous accepted call therefore survive, although this call passes 7 and false.
    HostTool::setSceneFog(7, 8, Color(0, 1, 0, 1), 9, false);
    EXPECT_EQ(RenderSettings::fogColor(), Color(1e-5f, 0, 0, 0));
    EXPECT_EQ(RenderSettings::fogStartDistance(), 1);
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_TRUE(log.contains("HostTool.setSceneFog: fog mode 9 is none of 1..3; nothing changed"));
}

TEST_F(ToolboxRenderTest, OpacityGoesOnTheSubtreesOwnCopiesOfMaterialsThatHaveIt) {
    auto shared = materialOf("Custom/Fade", true);
    auto plain = materialOf("Plain", false);
    auto root = engine::GameObject::create("root");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(root->transform(), false);
    // Inactive on purpose: the subtree walk must not skip objects that are switched off.
    child->setActive(false);
    auto own = rendererOn(*root, shared);
    // Root and child share one material, so a write to the shared object would show up in both
    // renderers and in `shared` itself.
    auto inner = rendererOn(*child, shared);
    auto untouched = rendererOn(*engine::GameObject::create("child2"), plain);
    untouched->gameObject()->transform()->setParent(root->transform(), false);

    HostTool::setPrefabOpacity(root.get(), 0.25f);
    EXPECT_EQ(shared->floatValue("_Opacity"), 1) << "the shared material is left alone";
    EXPECT_EQ(own->material()->floatValue("_Opacity"), 0.25f);
    EXPECT_EQ(inner->material()->floatValue("_Opacity"), 0.25f) << "inactive objects are in the subtree";
    // Still pointing at `plain` shows that a renderer whose material lacks the property is not
    // given a copy.
    EXPECT_EQ(untouched->sharedMaterial(), plain);
    EXPECT_FALSE(untouched->material()->hasProperty("_Opacity"));

    HostTool::setPrefabOpacity(nullptr, 0.5f);
    engine::destroyImmediate(root);
    // `root` still holds the memory after destruction, so the pointer is not null. The function
    // has to recognise the destroyed state as well, and both calls log the same message.
    HostTool::setPrefabOpacity(root.get(), 0.5f);
    EXPECT_EQ(log.count("HostTool.setPrefabOpacity: no object; nothing changed"), 2u);
}

TEST_F(ToolboxRenderTest, SwitchShaderChangesOwnCopiesOfTheRendererOrTheSubtree) {
    // Only this name is registered; "Custom/Missing" is not, which makes the first switch fail
    // before any renderer is touched.
    auto target = engine::Shader::add("Custom/Target");
    auto shared = materialOf("Standard", false);
    auto root = engine::GameObject::create("root");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(root->transform(), false);
    auto own = rendererOn(*root, shared);
    auto inner = rendererOn(*child, shared);

    HostTool::switchShader(root.get(), "Custom/Missing", true);
    EXPECT_TRUE(log.contains("HostTool.switchShader: there is no shader \"Custom/Missing\"; nothing changed"));
    EXPECT_EQ(shared->shaderName(), "Standard");

    HostTool::switchShader(root.get(), "Custom/Target", false);
    EXPECT_EQ(own->material()->shader(), target);
    // Read through sharedMaterial, which must still show the old shader because the flag was false
    // and the child lies outside the call's reach.
    EXPECT_EQ(inner->sharedMaterial()->shaderName(), "Standard") << "only the object's own renderer";
    EXPECT_EQ(shared->shaderName(), "Standard");

    // With the flag true the child follows as well, again on its own copy, so `shared` keeps the
    // Standard shader.
    HostTool::switchShader(root.get(), "Custom/Target", true);
    EXPECT_EQ(inner->material()->shader(), target);
    EXPECT_EQ(shared->shaderName(), "Standard");
}

TEST_F(ToolboxRenderTest, GlobalValuesDebugRaysAndTheBlurMaterial) {
    HostTool::SetGlobalVector("_Wind", {1, 2, 3, 4});
    HostTool::ShaderGlobalFloat("NIGHT_LERP", 0.5f);
    EXPECT_EQ(engine::Shader::globalVector("_Wind"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(engine::Shader::globalFloat("NIGHT_LERP"), 0.5f);

    HostTool::debugDrawRay({0, 1, 0}, {0, 0, 5}, Color(1, 0, 0, 1));
    // Steps of 0.1 bring the clock to at least 9.9 seconds after the draw, just short of the ray's
    // ten. Two more frames carry it to 10.1 or beyond, where the ray must be gone.
    double drawn = engine::Time::time();
    while (engine::Time::time() < drawn + 9.9) frame(0.1);
    ASSERT_EQ(engine::DebugDraw::rays().size(), 1u) << "shown for ten seconds";
    EXPECT_EQ(engine::DebugDraw::rays()[0].direction, glm::vec3(0, 0, 5));
    frames(2, 0.1);
    EXPECT_TRUE(engine::DebugDraw::rays().empty());

    auto image = engine::GameObject::create("image")->addComponent<engine::ui::UiImage>();
    // Called once before the shader exists, to show that the image is left without a material
    // instead of getting a broken one.
    HostTool::setGObjectBlur(image.get());
    EXPECT_FALSE(image->displayMaterial) << "no Custom/UIBlur shader yet";
    EXPECT_TRUE(log.contains("HostTool.setGObjectBlur: there is no shader \"Custom/UIBlur\"; nothing changed"));
    auto blur = engine::Shader::add("Custom/UIBlur");
    HostTool::setGObjectBlur(image.get());
    ASSERT_TRUE(image->displayMaterial);
    EXPECT_EQ(image->displayMaterial->shader(), blur);
    // Holding the first material keeps its address in use, so the inequality below cannot be
    // spoiled by a new object placed at the same spot.
    auto first = image->displayMaterial;
    HostTool::setGObjectBlur(image.get());
    EXPECT_NE(image->displayMaterial, first) << "a new material each time";

    auto loader = engine::GameObject::create("loader")->addComponent<engine::ui::UiLoader>();
    // The address is handed to the loader unchanged.
    HostTool::setUIModelTexture(loader.get(), "ui://Models/hero");
    EXPECT_EQ(loader->url(), "ui://Models/hero");
}

TEST_F(ToolboxRenderTest, BlendTimeAndDampingOfTheRig) {
    // No main camera has been made yet, and the message is the one for a missing rig, so both
    // situations end the same way.
    HostTool::CameraMoveSpeed(0.5f);
    EXPECT_TRUE(log.contains("HostTool.CameraMoveSpeed: the main camera has no camera rig; nothing changed"));
    auto camera = mainCameraWith(true);
    HostTool::CameraMoveSpeed(0.5f);
    EXPECT_EQ(camera->gameObject()->getComponent<engine::RigBrain>()->blendTime, 0.5f);

    auto virtualCamera = engine::GameObject::create("vcam")->addComponent<engine::VirtualCamera>();
    HostTool::ChangeDamping(virtualCamera.get(), 3);  // no body: nothing
    EXPECT_EQ(virtualCamera->body(), nullptr);
    // Gives the camera a body, after which the same call takes effect. ChangeDamping does not
    // create one itself, as the null check above shows.
    auto& body = virtualCamera->framingTransposer();
    HostTool::ChangeDamping(virtualCamera.get(), 3);
    // One value is written to the three axes alike.
    EXPECT_EQ(body.xDamping, 3);
    EXPECT_EQ(body.yDamping, 3);
    EXPECT_EQ(body.zDamping, 3);
    HostTool::ChangeDamping(nullptr, 2);
    EXPECT_TRUE(log.contains("HostTool.ChangeDamping: no virtual camera; nothing changed"));
}

TEST_F(ToolboxRenderTest, TheFocusCameraAndTheScreenFade) {
    // Without a matching camera under the launcher the result is null and one error is logged; the
    // second call succeeds once the child exists.
    EXPECT_EQ(HostTool::GetFocusCamera(), nullptr);
    EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{"聚焦相机缺失"});
    auto focusObject = engine::GameObject::create("Focus Camera");
    focusObject->transform()->setParent(launcher->transform(), false);
    auto focus = focusObject->addComponent<engine::Camera>();
    EXPECT_EQ(HostTool::GetFocusCamera(), focus);

    // The fade sits on the main camera's object and starts disabled, so that enabling it can be
    // seen.
    auto fade = mainCameraWith(false)->gameObject()->addComponent<ScreenFadeStandIn>();
    fade->setEnabled(false);
    auto focusGo = engine::GameObject::create("focus target");
    focusGo->setActive(false);
    // Changing focus activates the target and enables the fade; recovering reverses both.
    HostTool::ChangeFocusCamera(focusGo.get());
    EXPECT_TRUE(focusGo->activeSelf());
    EXPECT_TRUE(fade->enabled());
    HostTool::RecoverFocusCamera(focusGo.get());
    EXPECT_FALSE(focusGo->activeSelf());
    EXPECT_FALSE(fade->enabled());
    // The target is checked before the fade is touched, so a null target cannot leave the screen
    // fade switched on.
    HostTool::ChangeFocusCamera(nullptr);
    EXPECT_FALSE(fade->enabled()) << "nothing changed for no object";
}

}  // namespace
