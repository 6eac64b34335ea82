// The engine's content component types: authored values, material slots and refusals.
#include <gtest/gtest.h>

#include "engine/bundle/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponentTypes.h"
#include "engine/render/Renderer.h"
#include "engine/rig/VirtualCamera.h"
#include "support/EngineTest.h"

using namespace engine;

// Sets component values by type and property name, as authored content does. The types are
// registered in the constructor, before a test body runs, because apply() uses the result of
// find() unchecked: an unregistered type name would crash the test.
class RenderComponentTypesTest : public EngineTest {
protected:
    RenderComponentTypesTest() { registerRenderComponentTypes(); }
    PropertyApply apply(Component& component, const char* type, const char* name, PropertyValue value) {
        return ComponentTypes::find(type)->apply(component, name, value);
    }
};

TEST_F(RenderComponentTypesTest, MaterialSlotsAreMadeAsTheyAreNamed) {
    auto renderer = GameObject::create("r")->addComponent<MeshRenderer>();
    // Names read materials.<slot>.<rest>, where the rest is "shader", "keyword.<name>" or a
    // material property. Slot 1 is named before slot 0, so the list must grow to two and leave a
    // slot 0 that the next lines can fill.
    EXPECT_EQ(apply(*renderer, "MeshRenderer", "materials.1.shader", std::string("custom/blender/opaque")),
              PropertyApply::Applied);
    EXPECT_EQ(apply(*renderer, "MeshRenderer", "materials.0._BaseColor", Color(1, 0, 0, 1)), PropertyApply::Applied);
    // The value arrives as a double and is stored as a float.
    EXPECT_EQ(apply(*renderer, "MeshRenderer", "materials.0._Emission", 0.5), PropertyApply::Applied);
    EXPECT_EQ(apply(*renderer, "MeshRenderer", "materials.0.keyword._USE_TEXTURE_ON", true), PropertyApply::Applied);
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[1]->shaderName(), "custom/blender/opaque");
    // Applying a shader name also registers the shader, so a lookup returns the very object that
    // the material uses.
    EXPECT_EQ(Shader::find("custom/blender/opaque"), renderer->sharedMaterials()[1]->shader());
    EXPECT_EQ(renderer->sharedMaterials()[0]->color("_BaseColor"), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(renderer->sharedMaterials()[0]->floatValue("_Emission"), 0.5f);
    EXPECT_TRUE(renderer->sharedMaterials()[0]->isKeywordEnabled("_USE_TEXTURE_ON"));

    // In turn: a slot that is no number, a negative one, one too high, a slot without a property,
    // and an unknown name. The check accepts any result but Applied.
    for (const char* bad : {"materials.x.shader", "materials.-1.shader", "materials.64.shader", "materials.0", "colour"})
        EXPECT_NE(apply(*renderer, "MeshRenderer", bad, std::string("a")), PropertyApply::Applied) << bad;
    EXPECT_NE(apply(*renderer, "MeshRenderer", "materials.0.shader", 3.0), PropertyApply::Applied);
    // Slot 64 was refused above, and the list must not have been resized before its number was
    // checked.
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u) << "a refused value adds no slot";
}

TEST_F(RenderComponentTypesTest, EnumerationsAndSizesAreChecked) {
    auto object = GameObject::create("o");
    auto camera = object->addComponent<Camera>();
    EXPECT_EQ(apply(*camera, "Camera", "transparencySortMode", int64_t{2}), PropertyApply::Applied);
    EXPECT_EQ(camera->transparencySortMode, TransparencySortMode::Orthographic);
    // An integer that matches no enumerator must be refused and not cast.
    EXPECT_NE(apply(*camera, "Camera", "transparencySortMode", int64_t{7}), PropertyApply::Applied);
    EXPECT_EQ(apply(*camera, "Camera", "rect", glm::vec4(0, 0.5f, 1, 0.5f)), PropertyApply::Applied);
    EXPECT_EQ(camera->rect, (ScreenRect{0, 0.5f, 1, 0.5f}));

    auto filter = object->addComponent<MeshFilter>();
    // A grid needs at least one cell a side, and a huge count is refused before a mesh is made.
    // Three cells a side give 4 * 4 = 16 vertices.
    EXPECT_NE(apply(*filter, "MeshFilter", "grid", int64_t{0}), PropertyApply::Applied);
    EXPECT_NE(apply(*filter, "MeshFilter", "grid", int64_t{100000}), PropertyApply::Applied);
    EXPECT_EQ(apply(*filter, "MeshFilter", "grid", int64_t{3}), PropertyApply::Applied);
    EXPECT_EQ(filter->sharedMesh->vertexCount(), 16);

    auto box = object->addComponent<BoxCollider>();
    EXPECT_EQ(apply(*box, "BoxCollider", "isTrigger", true), PropertyApply::Applied);
    EXPECT_TRUE(box->isTrigger);

    auto vcam = object->addComponent<VirtualCamera>();
    // A new virtual camera has no body. Setting cameraDistance has to create the FramingTransposer
    // that holds the value.
    EXPECT_EQ(vcam->body(), nullptr);
    EXPECT_EQ(apply(*vcam, "VirtualCamera", "cameraDistance", 42.0), PropertyApply::Applied);
    ASSERT_TRUE(vcam->bodyAs<FramingTransposer>());
    EXPECT_EQ(vcam->bodyAs<FramingTransposer>()->cameraDistance, 42);
}
