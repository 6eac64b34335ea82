/*
 * Tells the component registry which render, collider and camera rig types content can name, and
 * how an authored value reaches a field of each. Simple fields are bound by member pointer; the
 * others go through small functions that convert the value, check it, and return false without
 * changing the component when it does not fit. Renderers also take a catch-all handler, because
 * material property names contain a slot and a free-form name that cannot be listed ahead. The
 * helpers in the unnamed namespace serve the single registration function at the end.
 */
#include "engine/render/RenderComponentTypes.h"

#include <charconv>

#include "engine/bundle/ComponentTypes.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LevelRenderSettings.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/rig/RigBrain.h"
#include "engine/rig/RigCollider.h"

namespace engine {
namespace {

// An enumeration authored as its number, within [0, last].
template <class T, class E>
std::function<bool(T&, const PropertyValue&)> enumProperty(E T::*field, int32_t first, int32_t last) {
    // The returned function captures the member pointer and the limits by value, so it stays valid
    // after enumProperty has returned.
    return [field, first, last](T& component, const PropertyValue& value) {
        auto number = propertyAs<int32_t>(value);
        // Both ends are inclusive and the lower one is the caller's: clearFlags with 1 and 4
        // refuses 0 and 5. Checking before the cast keeps numbers outside the range out of the
        // field. A gap inside the range would not be noticed.
        if (!number || *number < first || *number > last) return false;
        component.*field = static_cast<E>(*number);
        return true;
    };
}

std::function<bool(Camera&, const PropertyValue&)> rectProperty() {
    return [](Camera& camera, const PropertyValue& value) {
        auto v = propertyAs<glm::vec4>(value);
        if (!v) return false;
        // The vector's four components fill the rect's members in declaration order.
        camera.rect = {v->x, v->y, v->z, v->w};
        return true;
    };
}

// "materials.<slot>.shader" (text), "materials.<slot>.<property>" (colour, vector4 or
// number), "materials.<slot>.keyword.<name>" (bool): the renderer's own materials.
bool setMaterialProperty(Renderer& renderer, std::string_view name, const PropertyValue& value) {
    // Worked example: "materials.1._Color" loses the prefix to become "1._Color", the dot is at 1,
    // the slot is 1 and the property is "_Color".
    constexpr std::string_view prefix = "materials.";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    int32_t slot = -1;
    // from_chars needs no terminator, so it can read the digits straight out of the view.
    auto [end, error] = std::from_chars(name.data(), name.data() + dot, slot);
    // The number has to end exactly at the dot, so "1x" is refused, as are an empty slot and one
    // too large for an int32_t. The limit of 64 bounds how many materials the loop below can
    // create from one name.
    if (error != std::errc() || end != name.data() + dot || slot < 0 || slot >= 64) return false;
    std::string_view property = name.substr(dot + 1);

    // This is a local copy of the list, but its pointers lead to the same materials. Editing an
    // existing slot therefore changes that material for everyone who holds it.
    auto materials = renderer.sharedMaterials();
    // Fills the gap up to the slot: slot 2 on an empty list creates three separate materials, with
    // no shader and the renderer's name.
    while (static_cast<int32_t>(materials.size()) <= slot)
        materials.push_back(std::make_shared<Material>(nullptr, renderer.name()));
    Material& material = *materials[slot];
    bool applied = true;
    // The reserved names are tested before the general values, so a shader property called
    // "shader" or "name" cannot be set this way.
    if (property == "shader") {
        auto text = propertyAs<std::string>(value);
        // The assignment inside the condition is intended: it records whether the value was text
        // and guards the dereference.
        if ((applied = text.has_value())) material.setShader(Shader::findOrAdd(*text));
    } else if (property == "name") {
        auto text = propertyAs<std::string>(value);
        if ((applied = text.has_value())) material.setName(*text);
    } else if (property.starts_with("keyword.")) {
        // The 8 in the calls below is the length of "keyword.", so "keyword.FOO" passes on "FOO".
        // Change both together.
        auto on = propertyAs<bool>(value);
        if ((applied = on.has_value()))
            *on ? material.enableKeyword(property.substr(8)) : material.disableKeyword(property.substr(8));
    } else if (auto color = propertyAs<Color>(value)) {
        // Conversions are tried as colour, then vector4, then number, and the first that succeeds
        // decides. Colour and vector4 end up in the same store of the material, whereas a number
        // goes to the floats.
        material.setColor(property, *color);
    } else if (auto vector = propertyAs<glm::vec4>(value)) {
        material.setVector(property, *vector);
    } else if (auto number = propertyAs<float>(value)) {
        material.setFloat(property, *number);
    } else {
        applied = false;
    }
    // The list is handed back on success alone, so a refused value also discards any materials
    // added as padding.
    if (applied) renderer.setSharedMaterials(std::move(materials));
    return applied;
}

template <class T>
void shapeProperties(ComponentTypeBuilder<T>& type) {
    // Shared by the four collider types registered below, so the trigger flag is authored the same
    // way on each. A value that is not a bool leaves the flag as it was.
    type.property("isTrigger", std::function<bool(T&, const PropertyValue&)>([](T& collider, const PropertyValue& value) {
        auto on = propertyAs<bool>(value);
        if (on) collider.isTrigger = *on;
        return on.has_value();
    }));
}

}  // namespace

// The quoted names are what content is written against, so renaming a C++ field is harmless while
// renaming a string breaks existing content.
void registerRenderComponentTypes() {
    ComponentTypes::define<Camera>("Camera")
        .property("backgroundColor", &Camera::backgroundColor)
        .property("clearFlags", enumProperty(&Camera::clearFlags, 1, 4))
        .property("transparencySortMode", enumProperty(&Camera::transparencySortMode, 0, 3))
        .property("rect", rectProperty())
        .property("orthographic", &Camera::orthographic)
        .property("fieldOfView", &Camera::fieldOfView)
        .property("orthographicSize", &Camera::orthographicSize)
        .property("nearClipPlane", &Camera::nearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane)
        .property("depth", &Camera::depth)
        .property("cullingMask", &Camera::cullingMask);

    // Spot angle, shadow strength and culling mask are not bound here, so they keep the class
    // defaults of 30, 1 and -1 unless code sets them.
    ComponentTypes::define<Light>("Light")
        .property("type", enumProperty(&Light::type, 0, 3))
        .property("color", &Light::color)
        .property("intensity", &Light::intensity)
        .property("range", &Light::range)
        .property("shadows", enumProperty(&Light::shadows, 0, 2));

    ComponentTypes::define<MeshFilter>("MeshFilter")
        .property("grid", [](MeshFilter& filter, const PropertyValue& value) {
            // A flat square of `grid` cells a side, one unit each (a water surface, a floor).
            auto cells = propertyAs<int32_t>(value);
            // The upper limit bounds memory: 1000 cells a side already means 1001 x 1001 =
            // 1,002,001 vertices and 6,000,000 indices.
            if (!cells || *cells < 1 || *cells > 1000) return false;
            // Passing the cell count as the size makes a grid of 10 span -5 to 5 on x and z. A new
            // mesh is made for each filter, even for equal counts.
            filter.sharedMesh = Mesh::grid(*cells, static_cast<float>(*cells));
            return true;
        });
    ComponentTypes::define<MeshRenderer>("MeshRenderer")
        .property("shadowCastingMode", enumProperty(&MeshRenderer::shadowCastingMode, 0, 3))
        .property("receiveShadows", std::function<bool(MeshRenderer&, const PropertyValue&)>(
                                        [](MeshRenderer& renderer, const PropertyValue& value) {
                                            auto on = propertyAs<bool>(value);
                                            if (on) renderer.receiveShadows = *on;
                                            return on.has_value();
                                        }))
        .type()
        .anyProperty([](Component& component, std::string_view name, const PropertyValue& value) {
            // The downcast is unchecked. It holds because this handler is registered on
            // MeshRenderer, which derives from Renderer.
            return setMaterialProperty(static_cast<Renderer&>(component), name, value);
        });
    // Bones by path below the template's root ("." the root), ";" between them; the mesh by name.
    ComponentTypes::define<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .property("bones", &SkinnedMeshRenderer::setBonePaths)
        .property("rootBone", &SkinnedMeshRenderer::setRootBonePath)
        .property("mesh", [](SkinnedMeshRenderer& renderer, const PropertyValue& value) {
            auto name = propertyAs<std::string>(value);
            // Creates a mesh with a name and no geometry; the name serves as a reference and the
            // vertices have to come from elsewhere.
            if (name) renderer.sharedMesh = std::make_shared<Mesh>(*name);
            return name.has_value();
        })
        .type()
        .anyProperty([](Component& component, std::string_view name, const PropertyValue& value) {
            return setMaterialProperty(static_cast<Renderer&>(component), name, value);
        });

    // The builder is kept in a local because shapeProperties takes it by non-const reference and
    // adds to it after the type's own properties.
    auto box = ComponentTypes::define<BoxCollider>("BoxCollider");
    box.property("center", &BoxCollider::center).property("size", &BoxCollider::size);
    shapeProperties(box);
    auto sphere = ComponentTypes::define<SphereCollider>("SphereCollider");
    sphere.property("center", &SphereCollider::center).property("radius", &SphereCollider::radius);
    shapeProperties(sphere);
    auto capsule = ComponentTypes::define<CapsuleCollider>("CapsuleCollider");
    capsule.property("center", &CapsuleCollider::center)
        .property("radius", &CapsuleCollider::radius)
        .property("height", &CapsuleCollider::height)
        .property("direction", &CapsuleCollider::direction);
    shapeProperties(capsule);
    auto mesh = ComponentTypes::define<MeshCollider>("MeshCollider");
    // Uses the same limits and size rule as the MeshFilter grid, so equal numbers on both give
    // matching shapes, though in two separate meshes.
    mesh.property("grid", [](MeshCollider& collider, const PropertyValue& value) {
        auto cells = propertyAs<int32_t>(value);
        if (!cells || *cells < 1 || *cells > 1000) return false;
        collider.sharedMesh = Mesh::grid(*cells, static_cast<float>(*cells));
        return true;
    });
    shapeProperties(mesh);

    // The fog mode starts at 1 because FogMode has no 0. The sun is stored as text here and looked
    // up when the component applies its settings, so content can name a light before it can be
    // resolved.
    ComponentTypes::define<LevelRenderSettings>("RenderSettings")
        .property("fog", &LevelRenderSettings::fog)
        .property("fogMode", enumProperty(&LevelRenderSettings::fogMode, 1, 3))
        .property("fogColor", &LevelRenderSettings::fogColor)
        .property("fogDensity", &LevelRenderSettings::fogDensity)
        .property("fogStartDistance", &LevelRenderSettings::fogStartDistance)
        .property("fogEndDistance", &LevelRenderSettings::fogEndDistance)
        .property("ambientSkyColor", &LevelRenderSettings::ambientSkyColor)
        .property("subtractiveShadowColor", &LevelRenderSettings::subtractiveShadowColor)
        .property("skyboxShader", &LevelRenderSettings::skyboxShader)
        .property("skyboxColor", &LevelRenderSettings::skyboxColor)
        .property("sun", &LevelRenderSettings::sunPath);

    ComponentTypes::define<VirtualCamera>("VirtualCamera")
        .property("priority", &VirtualCamera::priority)
        .property("fieldOfView", &VirtualCamera::fieldOfView)
        .property("follow", &VirtualCamera::followPath)
        .property("lookAt", &VirtualCamera::lookAtPath)
        .property("cameraDistance", [](VirtualCamera& camera, const PropertyValue& value) {
            // A camera distance makes the body a framing transposer.
            auto distance = propertyAs<float>(value);
            // Returns before framingTransposer is called, so an unusable value leaves the camera's
            // body untouched. The two properties below keep the same order.
            if (!distance) return false;
            camera.framingTransposer().cameraDistance = *distance;
            return true;
        })
        .property("trackedObjectOffset", [](VirtualCamera& camera, const PropertyValue& value) {
            auto offset = propertyAs<glm::vec3>(value);
            if (!offset) return false;
            camera.framingTransposer().trackedObjectOffset = *offset;
            return true;
        })
        .property("damping", [](VirtualCamera& camera, const PropertyValue& value) {
            // x, y and z damping in seconds.
            auto damping = propertyAs<glm::vec3>(value);
            // One negative component refuses the whole vector: (0.5, -1, 0) changes none of the
            // three. Zero is accepted.
            if (!damping || glm::any(glm::lessThan(*damping, glm::vec3(0.0f)))) return false;
            auto& body = camera.framingTransposer();
            body.xDamping = damping->x;
            body.yDamping = damping->y;
            body.zDamping = damping->z;
            return true;
        });
    ComponentTypes::define<RigBrain>("RigBrain")
        .property("blendTime", &RigBrain::blendTime)
        .property("blendStyle", enumProperty(&RigBrain::blendStyle, 0, 2))
        .property("ignoreTimeScale", &RigBrain::ignoreTimeScale);
    // Of these properties, strategy alone gets an explicit range here; the rest are bound straight
    // to their fields.
    ComponentTypes::define<RigCollider>("RigCollider")
        .property("collideAgainst", &RigCollider::collideAgainst)
        .property("minimumDistanceFromTarget", &RigCollider::minimumDistanceFromTarget)
        .property("avoidObstacles", &RigCollider::avoidObstacles)
        .property("distanceLimit", &RigCollider::distanceLimit)
        .property("cameraRadius", &RigCollider::cameraRadius)
        .property("strategy", enumProperty(&RigCollider::strategy, 0, 2))
        .property("maximumEffort", &RigCollider::maximumEffort);
}

}  // namespace engine
