// Cameras, materials and renderers, render settings, meshes and static batching.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatching.h"
#include "support/EngineTest.h"

using namespace engine;

class RenderTest : public EngineTest {};

// material() gives a renderer its own copy on the first call and returns that copy afterwards.
// Changes to the copy must not reach the shared material or the other renderer, and values set on
// the shared material after the copy do not reach the copy.
TEST_F(RenderTest, RendererInstancesAreCopiedOnceAndLeaveTheSharedMaterial) {
    auto shader = Shader::add("custom/blender/opaque");
    auto shared = std::make_shared<Material>(shader, "Stone");
    shared->setColor("_BaseColor", {1, 0, 0, 1});
    shared->enableKeyword("_USE_TEXTURE_ON");

    auto a = GameObject::create("a")->addComponent<MeshRenderer>();
    auto b = GameObject::create("b")->addComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own, a->material()) << "the instance is kept";
    EXPECT_EQ(own->name(), "Stone (Instance)");
    EXPECT_TRUE(own->isKeywordEnabled("_USE_TEXTURE_ON"));
    own->setColor("_BaseColor", {0, 1, 0, 1});
    EXPECT_EQ(shared->color("_BaseColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Set after the copy was made: the second renderer still uses the shared material and sees the
    // value, the instance does not.
    shared->setFloat("_Emission", 2);
    EXPECT_EQ(b->sharedMaterial()->floatValue("_Emission"), 2);
    EXPECT_FALSE(own->hasProperty("_Emission"));
    EXPECT_EQ(own->floatValue("_Emission"), 0) << "absent properties read as zero";
}

TEST_F(RenderTest, ShadersAreFoundByNameAndGlobalsAreKept) {
    EXPECT_EQ(Shader::find("custom/blender/transparent"), nullptr);
    auto added = Shader::add("custom/blender/transparent");
    EXPECT_EQ(Shader::find("custom/blender/transparent"), added);
    EXPECT_EQ(Shader::findOrAdd("custom/blender/transparent"), added);
    Shader::setGlobalFloat("NIGHT_LERP", 1);
    EXPECT_EQ(Shader::globalFloat("NIGHT_LERP"), 1.0f);
    // An unset global is reported as having no value, which differs from a global set to 0.
    EXPECT_FALSE(Shader::globalFloat("_UnScaledTime"));
    restart();
    EXPECT_EQ(Shader::find("custom/blender/transparent"), nullptr) << "a new engine starts empty";
    EXPECT_FALSE(Shader::globalFloat("NIGHT_LERP"));
}

TEST_F(RenderTest, CameraViewportProjectionAndTarget) {
    // The screen size is fixed first because the expected pixels depend on it. The rect holds
    // fractions of the screen: x and width are 0.5 * 1080 = 540, height is 0.5 * 1920 = 960.
    Screen::setSize(1080, 1920);
    auto object = GameObject::create("cam");
    auto camera = object->addComponent<Camera>();
    camera->rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(camera->pixelRect(), (ScreenRect{540, 0, 540, 960}));
    EXPECT_FLOAT_EQ(camera->aspect(), 540.0f / 960.0f);

    camera->rect = {0, 0, 1, 1};
    object->transform()->setPosition({0, 0, -10});
    // The camera stands at z = -10 and looks along +z, so the origin falls on the screen centre
    // (540, 960). The z of a screen point is its distance in front of the camera, 10 here.
    glm::vec3 centre = camera->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    glm::vec3 above = camera->worldToScreenPoint({0, 1, 0});
    EXPECT_GT(above.y, 960) << "screen y grows upwards";

    camera->cullingMask = 1 << 5;
    EXPECT_TRUE(camera->drawsLayer(5));
    EXPECT_FALSE(camera->drawsLayer(0));

    // With a target texture the viewport is measured in the texture's pixels, and the screen size
    // no longer matters.
    auto target = std::make_shared<RenderTexture>(256, 128, 24);
    camera->targetTexture = target;
    EXPECT_EQ(camera->pixelRect(), (ScreenRect{0, 0, 256, 128}));
    camera->render();
    EXPECT_TRUE(target->isCreated());
    EXPECT_EQ(target->renderedFrames(), 1);
    // A disabled camera ignores render(), so the frame count stays at 1, and it drops out of the
    // list of cameras.
    camera->setEnabled(false);
    camera->render();
    EXPECT_EQ(target->renderedFrames(), 1);
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(RenderTest, RenderSettingsHoldFogSkySunAndProbes) {
    auto sun = GameObject::create("sun")->addComponent<Light>();
    RenderSettings::setSun(sun);
    RenderSettings::setFog(true);
    RenderSettings::setFogMode(FogMode::Linear);
    RenderSettings::setFogColor({0.1f, 0.2f, 0.3f, 1});
    RenderSettings::setLightProbes(std::make_shared<LightProbes>());
    EXPECT_EQ(RenderSettings::sun(), sun);
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_NE(RenderSettings::lightProbes(), nullptr);
    // The local pointer still keeps the light object in memory, so the null result must come from
    // its destroyed state and not from an expired reference.
    destroyImmediate(sun->gameObject());
    EXPECT_EQ(RenderSettings::sun(), nullptr) << "a destroyed light is no sun";
    restart();
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::lightProbes(), nullptr);
}

TEST_F(RenderTest, MeshNormalsBoundsAndRefusedTriangles) {
    // Two cells a side give 3 * 3 = 9 vertices, and 2 * 2 cells of two triangles give 2 * 2 * 6 =
    // 24 indices.
    auto mesh = Mesh::grid(2, 4);
    EXPECT_EQ(mesh->vertexCount(), 9);
    EXPECT_EQ(mesh->triangles().size(), 24u);
    EXPECT_EQ(mesh->bounds().size(), glm::vec3(4, 0, 4));
    for (const auto& n : mesh->normals()) EXPECT_NEAR(n.y, 1, 1e-6) << "a flat grid faces up";
    // Index 99 is out of range for 9 vertices. The whole list is refused and the old triangles
    // stay as they were.
    std::vector<int32_t> bad{0, 1, 99};
    EXPECT_FALSE(mesh->setTriangles(bad));
    EXPECT_EQ(mesh->triangles().size(), 24u);
}

TEST_F(RenderTest, StaticBatchingMarksRenderersWithMeshes) {
    auto root = GameObject::create("root");
    auto child = GameObject::create("child");
    child->transform()->setParent(root->transform());
    // Combining includes inactive children, so the switched-off child must still be counted.
    child->setActive(false);
    auto drawn = child->addComponent<MeshRenderer>();
    child->addComponent<MeshFilter>()->sharedMesh = Mesh::grid(1, 1);
    // This renderer has no MeshFilter beside it, so there is no mesh to batch and it stays
    // unmarked.
    auto empty = root->addComponent<MeshRenderer>();
    EXPECT_EQ(StaticBatching::combine(*root), 1);
    EXPECT_TRUE(drawn->isPartOfStaticBatch);
    EXPECT_FALSE(empty->isPartOfStaticBatch);
    // The return value counts newly marked renderers; the child is already part of a batch, so a
    // second call gives 0.
    EXPECT_EQ(StaticBatching::combine(*root), 0);
}
