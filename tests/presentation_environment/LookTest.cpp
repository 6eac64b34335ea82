// The water's wave sum and the level shader parameters.
#include "presentation_environment/EnvironmentTest.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "presentation/environment/BlenderParam.h"
#include "presentation/environment/GerstnerWavesScript.h"

namespace {

class LookTest : public EnvironmentTest {};

// The sum as the water computes it, written out again for the check.
glm::vec3 expectedVertex(const environment::GerstnerWavesScript& water, glm::vec3 v, float t) {
    const float pi = 3.14159265358979f;
    const auto& w = water.waves();
    float xo = 0, zo = 0, h = 0;
    // Sums only the waves in use, so with numberOfWaves at 0 the vertex comes back at its own x
    // and z with height 0.
    for (int i = 0; i < water.numberOfWaves; ++i) {
        // How far the vertex lies along the wave's direction. The direction is two-dimensional,
        // and its y stands for the world's z.
        float d = w.direction[i].x * v.x + w.direction[i].y * v.z;
        float s = std::sin(d - t * water.speed * w.omega[i] + pi);
        xo += w.direction[i].x / w.k[i] * w.amplitude[i] * s;
        zo += w.direction[i].y / w.k[i] * w.amplitude[i] * s;
        h += w.amplitude[i] * std::cos(pi * d - t * water.speed * w.omega[i]);
    }
    return {v.x - xo, h, v.z - zo};
}

TEST_F(LookTest, WaterVerticesFollowTheWaveSum) {
    auto object = engine::GameObject::create("water");
    // Eight cells a side give 9 x 9 = 81 vertices, the count checked below.
    object->addComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::grid(8, 16);
    auto water = object->addComponent<environment::GerstnerWavesScript>();
    water->numberOfWaves = 4;
    water->maxAmplitude = 0.5f;
    frames(10, 0.1);
    const auto& wavesAtStart = water->waves();
    // Goes through all the slots although only 4 waves are in use: the unused ones are filled in
    // too. Wavelengths lie between 2 and 8, and omega follows the relation for water of finite
    // depth, sqrt(g * k * tanh(k * depth)), with a depth of 10.
    for (int i = 0; i < environment::GerstnerWavesScript::MaxWaveCount; ++i) {
        EXPECT_GE(wavesAtStart.lambda[i], 2);
        EXPECT_LE(wavesAtStart.lambda[i], 8);
        EXPECT_NEAR(wavesAtStart.omega[i],
                    std::sqrt(9.81f * wavesAtStart.k[i] * std::tanh(wavesAtStart.k[i] * 10)), 1e-5);
    }
    // Read after the last frame, so it is the time the mesh was last computed with. One more frame
    // in between would shift every vertex.
    float t = static_cast<float>(engine::Time::time());
    // A reference, so the checks after later frames see the new vertices.
    const auto& mesh = *object->getComponent<engine::MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh.vertexCount(), 81);
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        // The sum starts from the resting positions, because the mesh's own vertices are already
        // displaced.
        glm::vec3 expected = expectedVertex(*water, water->baseVertices()[v], t);
        EXPECT_NEAR(glm::distance(mesh.vertices()[v], expected), 0, 1e-5) << v;
    }
    EXPECT_GT(std::abs(mesh.vertices()[40].y), 0) << "the water moves";

    // Copies the number; a reference would follow the new draw and the comparison below could
    // never differ.
    auto lambdaBefore = water->waves().lambda[0];
    water->maxLambda = 20;
    frame();
    EXPECT_NE(water->waves().lambda[0], lambdaBefore) << "drawn again when the parameter changes";

    // With no waves the surface has to return to rest, flat and at its original x, rather than
    // keep its last shape.
    water->numberOfWaves = 0;
    frame();
    for (const auto& vertex : mesh.vertices()) EXPECT_EQ(vertex.y, 0);
    EXPECT_EQ(mesh.vertices()[3].x, water->baseVertices()[3].x);
}

TEST_F(LookTest, WaterWithoutAMeshLogsAndMakesOne) {
    // No mesh filter is added here, yet one with a mesh is there after the first frame.
    auto water = engine::GameObject::create("bare")->addComponent<environment::GerstnerWavesScript>();
    frame();
    EXPECT_EQ(log.count("Mesh is null"), 1);
    EXPECT_TRUE(water->getComponent<engine::MeshFilter>()->sharedMesh);
}

TEST_F(LookTest, TwoParametersOnTwoSlotsDriveDifferentSharedMaterials) {
    auto opaque = engine::Shader::add("custom/blender/opaque");
    auto transparentShader = engine::Shader::add("custom/blender/transparent");
    auto first = std::make_shared<engine::Material>(opaque, "a");
    first->setColor("_BaseColor", {0.2f, 0.3f, 0.4f, 1});
    first->setFloat("_Emission", 0.7f);
    auto second = std::make_shared<engine::Material>(opaque, "b");
    auto object = engine::GameObject::create("rock");
    object->addComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::grid(1, 1);
    auto renderer = object->addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterials({first, second});
    auto a = object->addComponent<environment::BlenderParam>();
    auto b = object->addComponent<environment::BlenderParam>();
    frame();
    // Two components on one object must settle on different slots, or both would write to the same
    // material.
    EXPECT_NE(a->materialIndex, b->materialIndex);
    EXPECT_EQ(a->materialLength, 2);
    // Which of the two gets slot 0 is left open, so the test picks the one that drives the first
    // material.
    auto& driven = a->materialIndex == 0 ? a : b;
    EXPECT_TRUE(driven->isRed);
    EXPECT_EQ(driven->baseColor, engine::Color(0.2f, 0.3f, 0.4f, 1)) << "read from the material";
    EXPECT_FLOAT_EQ(driven->emission, 0.7f);
    EXPECT_EQ(first->floatValue("_MeshSize"), 0) << "a flat grid is 0 high";
    EXPECT_GE(first->floatValue("_ObjectRandom"), 0);
    EXPECT_LE(first->floatValue("_ObjectRandom"), 1);
    EXPECT_FALSE(first->isKeywordEnabled("_USE_TEXTURE_ON"));

    driven->baseColor = {1, 0, 0, 1};
    // Assigning the field changes nothing by itself; this call writes it to the material. It lands
    // in first, so other renderers sharing that material would change too.
    driven->setBaseColor();
    EXPECT_EQ(first->color("_BaseColor"), engine::Color(1, 0, 0, 1)) << "the shared material";
    driven->renderType = environment::BlenderParam::RenderType::Transparent;
    // Chooses the shader by renderType and swaps it on the driven slot only; slot 1 keeps the
    // opaque one.
    driven->changeShader();
    EXPECT_EQ(first->shader(), transparentShader);
    EXPECT_EQ(renderer->sharedMaterials()[1]->shader(), opaque);
}

TEST_F(LookTest, AnIndexBeyondTheSlotsWrapsAround) {
    auto object = engine::GameObject::create("rock");
    auto renderer = object->addComponent<engine::MeshRenderer>();
    auto only = std::make_shared<engine::Material>(engine::Shader::add("custom/blender/opaque"));
    renderer->setSharedMaterials({only});
    auto param = object->addComponent<environment::BlenderParam>();
    param->materialIndex = 3;
    param->init();
    param->materialIndex = 3;  // every slot is free, but keep the authored index to test the wrap
    // With a single slot, index 3 wraps to 3 % 1 = 0, so the parameters reach the only material
    // instead of reading past the end.
    param->updateParam();
    EXPECT_EQ(param->materialIndex, 0);
    EXPECT_TRUE(only->hasProperty("_Transparent"));
}

}  // namespace
