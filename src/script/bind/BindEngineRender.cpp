// Engine.Camera, Light, RenderSettings, Shader, Material, Renderer, textures, physics casts
// and the camera rig (VirtualCamera, RigBrain, RigCollider, FramingTransposer).
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/rig/RigBrain.h"
#include "engine/rig/RigCollider.h"
#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using namespace engine;
using glm::vec3;

// Gives scripts a texture format as text, so the enum itself needs no binding. The results are
// string literals that live for the whole program, and the format property copies them into a
// std::string.
const char* textureFormatName(engine::TextureFormat format) {
    // There is no default label, so a compiler that checks switches over enums can point out a
    // format added later without a name here.
    switch (format) {
        case engine::TextureFormat::ARGB32: return "ARGB32";
        case engine::TextureFormat::ARGB64: return "ARGB64";
        case engine::TextureFormat::RGBA32: return "RGBA32";
        case engine::TextureFormat::RGB24: return "RGB24";
        case engine::TextureFormat::Alpha8: return "Alpha8";
    }
    // Reached only by a value that matches none of the cases; the script then reads an empty
    // string.
    return "";
}

// Registers the screen rectangle and the texture classes, Texture ahead of the RenderTexture
// derived from it.
void bindTextures(bridge::ModuleBinder& m) {
    // Rect is plain data bound through member pointers, so scripts read and write its four numbers
    // directly.
    m.klass<ScreenRect>("Rect")
        .constructors([] { return ScreenRect{}; }, "x, y, width, height",
                      [](float x, float y, float w, float h) { return ScreenRect{x, y, w, h}; })
        .field("x", &ScreenRect::x)
        .field("y", &ScreenRect::y)
        .field("width", &ScreenRect::width)
        .field("height", &ScreenRect::height);
    // The size is read-only, and this base has no script constructor; RenderTexture supplies one.
    m.klass<Texture, Object>("Texture")
        .property("width", [](Texture& t) { return t.width(); })
        .property("height", [](Texture& t) { return t.height(); });
    // A script-made texture is created by make_shared, so its lifetime is shared between the
    // script and whatever else holds it. Create and Release act on the texture's contents and
    // leave the object itself in place, which is why IsCreated can still be asked afterwards.
    m.klass<RenderTexture, Texture>("RenderTexture")
        .constructors("width, height, depth", [](int w, int h, int d) { return std::make_shared<RenderTexture>(w, h, d); })
        .property("depth", [](RenderTexture& t) { return t.depth(); })
        .property("antiAliasing", [](RenderTexture& t) { return t.antiAliasing(); })
        // "ARGB32", "ARGB64", "RGBA32", "RGB24" or "Alpha8".
        .property("format", [](RenderTexture& t) { return std::string(textureFormatName(t.format())); })
        .method("Create", [](RenderTexture& t) { return t.create(); })
        .method("Release", [](RenderTexture& t) { t.release(); })
        .method("IsCreated", [](RenderTexture& t) { return t.isCreated(); });
}

// Registers shaders, materials and the renderers that use them, in that order, so the types appear
// before the members that mention them.
void bindMaterials(bridge::ModuleBinder& m) {
    // Global shader values belong to no instance, so they are static methods. The engine getters
    // return an optional, and an unset name reads as 0 or a zero vector; a script cannot tell that
    // from a value really set to zero.
    m.klass<Shader, Object>("Shader")
        .staticMethod("Find", "name", [](std::string name) { return Shader::find(name); })
        .staticMethod("SetGlobalFloat", "name, value", [](std::string name, float v) { Shader::setGlobalFloat(name, v); })
        .staticMethod("GetGlobalFloat", "name", [](std::string name) { return Shader::globalFloat(name).value_or(0.0f); })
        .staticMethod("SetGlobalVector", "name, value",
                      [](std::string name, glm::vec4 v) { Shader::setGlobalVector(name, v); })
        .staticMethod("GetGlobalVector", "name",
                      [](std::string name) { return Shader::globalVector(name).value_or(glm::vec4(0.0f)); });
    // The two constructors both take one argument and are told apart by its type: a shader starts
    // a new material, a material is copied. The color property writes through the name "_Color",
    // so SetColor with that name reaches the same entry. The other accessors take the property
    // name from the script on each call.
    m.klass<Material, Object>("Material")
        .constructors("shader", [](std::shared_ptr<Shader> s) { return std::make_shared<Material>(s); },
                      "source", [](std::shared_ptr<Material> source) { return Material::copyOf(*source); })
        .property("shader", [](Material& x) { return x.shader(); },
                  [](Material& x, std::shared_ptr<Shader> s) { x.setShader(std::move(s)); })
        .property("color", [](Material& x) { return x.color(); }, [](Material& x, Color c) { x.setColor("_Color", c); })
        .method("HasProperty", "name", [](Material& x, std::string n) { return x.hasProperty(n); })
        .method("GetColor", "name", [](Material& x, std::string n) { return x.color(n); })
        .method("SetColor", "name, value", [](Material& x, std::string n, Color c) { x.setColor(n, c); })
        .method("GetFloat", "name", [](Material& x, std::string n) { return x.floatValue(n); })
        .method("SetFloat", "name, value", [](Material& x, std::string n, float v) { x.setFloat(n, v); })
        .method("GetTexture", "name", [](Material& x, std::string n) { return x.texture(n); })
        .method("SetTexture", "name, value",
                [](Material& x, std::string n, std::shared_ptr<Texture> t) { x.setTexture(n, std::move(t)); })
        .method("EnableKeyword", "keyword", [](Material& x, std::string k) { x.enableKeyword(k); })
        .method("DisableKeyword", "keyword", [](Material& x, std::string k) { x.disableKeyword(k); })
        .method("IsKeywordEnabled", "keyword", [](Material& x, std::string k) { return x.isKeywordEnabled(k); });
    // sharedMaterial can be assigned, while material and both list properties are read-only, so a
    // script replaces a renderer's material through sharedMaterial. isPartOfStaticBatch reads a
    // data member of the renderer and offers no setter.
    m.klass<Renderer, Behaviour>("Renderer")
        .property("sharedMaterial", [](Renderer& r) { return r.sharedMaterial(); },
                  [](Renderer& r, std::shared_ptr<Material> x) { r.setSharedMaterial(std::move(x)); })
        .property("sharedMaterials", [](Renderer& r) { return r.sharedMaterials(); })
        .property("material", [](Renderer& r) { return r.material(); })
        .property("materials", [](Renderer& r) { return r.materials(); })
        .property("isPartOfStaticBatch", [](Renderer& r) { return r.isPartOfStaticBatch; });
    // Adds no members of its own; the registration gives scripts a distinct type to name, for
    // example in GetComponent.
    m.klass<MeshRenderer, Renderer>("MeshRenderer");
}

// Registers the two enumerations first, then the light class and the scene-wide settings whose
// members use them.
void bindLights(bridge::ModuleBinder& m) {
    // Each script name is paired with its enumerator by hand, so a new enumerator stays unknown to
    // scripts until it is added to the chain.
    m.enumeration<LightShadows>("LightShadows")
        .value("None", LightShadows::None).value("Hard", LightShadows::Hard).value("Soft", LightShadows::Soft);
    m.enumeration<FogMode>("FogMode")
        .value("Linear", FogMode::Linear)
        .value("Exponential", FogMode::Exponential)
        .value("ExponentialSquared", FogMode::ExponentialSquared);
    // These are direct member bindings: an assignment stores the value in the light and runs no
    // setter, so nothing here checks the range or intensity.
    m.klass<Light, Behaviour>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);
    // RenderSettings has no instances, so its entries are getter and setter pairs around static
    // functions. ambientLight and ambientSkyColor are two names for one value: setting either to
    // red makes the other read red. The skybox and sun setters take shared pointers, so the engine
    // receives an owning handle and not a bare address.
    m.staticClass("RenderSettings")
        .variable("fog", [] { return RenderSettings::fog(); }, [](bool on) { RenderSettings::setFog(on); })
        .variable("fogMode", [] { return RenderSettings::fogMode(); }, [](FogMode f) { RenderSettings::setFogMode(f); })
        .variable("fogColor", [] { return RenderSettings::fogColor(); }, [](Color c) { RenderSettings::setFogColor(c); })
        .variable("fogDensity", [] { return RenderSettings::fogDensity(); },
                  [](float v) { RenderSettings::setFogDensity(v); })
        .variable("fogStartDistance", [] { return RenderSettings::fogStartDistance(); },
                  [](float v) { RenderSettings::setFogStartDistance(v); })
        .variable("fogEndDistance", [] { return RenderSettings::fogEndDistance(); },
                  [](float v) { RenderSettings::setFogEndDistance(v); })
        .variable("ambientSkyColor", [] { return RenderSettings::ambientSkyColor(); },
                  [](Color c) { RenderSettings::setAmbientSkyColor(c); })
        .variable("ambientLight", [] { return RenderSettings::ambientSkyColor(); },
                  [](Color c) { RenderSettings::setAmbientSkyColor(c); })
        .variable("subtractiveShadowColor", [] { return RenderSettings::subtractiveShadowColor(); },
                  [](Color c) { RenderSettings::setSubtractiveShadowColor(c); })
        .variable("skybox", [] { return RenderSettings::skybox(); },
                  [](std::shared_ptr<Material> x) { RenderSettings::setSkybox(std::move(x)); })
        .variable("sun", [] { return RenderSettings::sun(); },
                  [](std::shared_ptr<Light> l) { RenderSettings::setSun(l); });
}

// Registers the camera. Its members use Rect and RenderTexture, which bindTextures has registered
// by this point.
void bindCamera(bridge::ModuleBinder& m) {
    // Settings are bound as fields and take effect as plain stores, whereas pixelRect and aspect
    // are asked from the camera on each read and cannot be assigned. The two point conversions
    // leave the camera unchanged, and Render draws through it on demand.
    m.klass<Camera, Behaviour>("Camera")
        .field("backgroundColor", &Camera::backgroundColor)
        .field("transparencySortMode", &Camera::transparencySortMode)
        .field("rect", &Camera::rect)
        .field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("targetTexture", &Camera::targetTexture)
        .property("pixelRect", [](Camera& c) { return c.pixelRect(); })
        .property("aspect", [](Camera& c) { return c.aspect(); })
        .method("WorldToScreenPoint", "position", [](Camera& c, vec3 p) { return c.worldToScreenPoint(p); })
        .method("WorldToViewportPoint", "position", [](Camera& c, vec3 p) { return c.worldToViewportPoint(p); })
        .method("Render", [](Camera& c) { c.render(); });
}

// Registers the collider types, the hit record and the query functions. The collider classes come
// first because the hit record refers to them.
void bindPhysics(bridge::ModuleBinder& m) {
    // This class and the four shapes below add no members; they exist so that a hit's collider has
    // a script type and can be looked up by class.
    m.klass<Collider, Behaviour>("Collider");
    m.klass<BoxCollider, Collider>("BoxCollider");
    m.klass<SphereCollider, Collider>("SphereCollider");
    m.klass<CapsuleCollider, Collider>("CapsuleCollider");
    m.klass<MeshCollider, Collider>("MeshCollider");
    // A hit describes a finished query, so its fields are read-only. transform is worked out from
    // the collider on each read and is null when the record holds no collider, which avoids
    // following an empty pointer.
    m.klass<RaycastHit>("RaycastHit")
        .readonlyField("point", &RaycastHit::point)
        .readonlyField("normal", &RaycastHit::normal)
        .readonlyField("distance", &RaycastHit::distance)
        .readonlyField("collider", &RaycastHit::collider)
        .property("transform", [](RaycastHit& h) { return h.collider ? h.collider->transform() : nullptr; });
    // A cast returns the hit, or nil when nothing is hit.
    m.staticClass("Physics")
        .function("Raycast", "origin, direction, maxDistance, layerMask",
                  [](vec3 o, vec3 d, float distance, int mask) -> std::shared_ptr<RaycastHit> {
                      // The record must exist before the cast, since raycast fills it through a
                      // reference and reports success separately.
                      auto hit = std::make_shared<RaycastHit>();
                      // The engine takes the hit between the direction and the distance, so the
                      // order differs from the script's argument list. On a miss the null result
                      // is returned and the unused record is freed with its last pointer.
                      return Physics::raycast(o, d, *hit, distance, mask) ? hit : nullptr;
                  })
        .function("SphereCast", "origin, radius, direction, maxDistance, layerMask",
                  [](vec3 o, float r, vec3 d, float distance, int mask) -> std::shared_ptr<RaycastHit> {
                      // A new record per call lets a script keep an earlier hit while casting
                      // again; a reused one would change under it.
                      auto hit = std::make_shared<RaycastHit>();
                      // Works like the ray version, with the radius in second place for both the
                      // script and the engine. CheckSphere, by contrast, returns the engine's
                      // answer directly and builds no record.
                      return Physics::sphereCast(o, r, d, *hit, distance, mask) ? hit : nullptr;
                  })
        .function("CheckSphere", "position, radius, layerMask",
                  [](vec3 p, float r, int mask) { return Physics::checkSphere(p, r, mask); })
        .function("SyncTransforms", [] { Physics::syncTransforms(); });
}

// Registers the camera rig. Several script names carry an m_ prefix that the C++ members lack, so
// both spellings have to be kept when a member is renamed.
void bindRig(bridge::ModuleBinder& m) {
    // Has no base class and no script constructor; scripts get one from GetFramingTransposer and
    // tune its fields in place.
    m.klass<FramingTransposer>("FramingTransposer")
        .field("m_CameraDistance", &FramingTransposer::cameraDistance)
        .field("m_TrackedObjectOffset", &FramingTransposer::trackedObjectOffset)
        .field("m_XDamping", &FramingTransposer::xDamping)
        .field("m_YDamping", &FramingTransposer::yDamping)
        .field("m_ZDamping", &FramingTransposer::zDamping);
    // Follow and LookAt are held weakly, so a camera does not keep its target alive, and the
    // getter gives null once the target is gone. The setters receive a bare Transform pointer,
    // recover its shared owner with shared_from_this and cast that back to Transform. Assigning
    // null clears the target.
    m.klass<VirtualCamera, Behaviour>("VirtualCamera")
        .field("Priority", &VirtualCamera::priority)
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .property("Follow", [](VirtualCamera& c) { return c.follow.lock(); },
                  [](VirtualCamera& c, Transform* t) { c.follow = t ? std::static_pointer_cast<Transform>(t->shared_from_this()) : nullptr; })
        .property("LookAt", [](VirtualCamera& c) { return c.lookAt.lock(); },
                  [](VirtualCamera& c, Transform* t) { c.lookAt = t ? std::static_pointer_cast<Transform>(t->shared_from_this()) : nullptr; })
        // The framing transposer body, or nil with another body (as GetCinemachineComponent would).
        .method("GetFramingTransposer", [](VirtualCamera& c) -> std::shared_ptr<FramingTransposer> {
            // bodyAs gives null when the camera's body is of another type, and that is passed on
            // before any handle is built.
            auto* body = c.bodyAs<FramingTransposer>();
            if (!body) return nullptr;
            // The body lives in the camera: the handle keeps the camera alive with it.
            auto owner = std::static_pointer_cast<VirtualCamera>(c.shared_from_this());
            // This constructor shares the owner's reference count but points at body. A shared_ptr
            // made from body alone would start a second count and delete memory that belongs to
            // the camera.
            return std::shared_ptr<FramingTransposer>(owner, body);
        });
    // Scripts may set the blend time, but the active camera and the blending state are results of
    // the brain's work and can only be read.
    m.klass<RigBrain, Behaviour>("RigBrain")
        .field("blendTime", &RigBrain::blendTime)
        .property("ActiveVirtualCamera", [](RigBrain& b) { return b.activeVirtualCamera(); })
        .property("IsBlending", [](RigBrain& b) { return b.isBlending(); });
    // The tuning values are writable fields, while CameraWasDisplaced reports an outcome and has
    // no setter.
    m.klass<RigCollider, Behaviour>("RigCollider")
        .field("m_CollideAgainst", &RigCollider::collideAgainst)
        .field("m_MinimumDistanceFromTarget", &RigCollider::minimumDistanceFromTarget)
        .field("m_AvoidObstacles", &RigCollider::avoidObstacles)
        .field("m_DistanceLimit", &RigCollider::distanceLimit)
        .field("m_CameraRadius", &RigCollider::cameraRadius)
        .field("m_MaximumEffort", &RigCollider::maximumEffort)
        .property("CameraWasDisplaced", [](RigCollider& c) { return c.cameraWasDisplaced(); });
}

}  // namespace

// Opens the Engine module and registers the rendering, physics and rig classes in it.
void bindEngineRender(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    // The order follows use: textures precede the materials and cameras that refer to them, and
    // materials precede the skybox setting. Most classes here derive from Object or Behaviour,
    // which bindEngineObjects registers, and their members pass the vector and colour types that
    // bindEngineMath registers.
    bindTextures(engine);
    bindMaterials(engine);
    bindLights(engine);
    bindCamera(engine);
    bindPhysics(engine);
    bindRig(engine);
}

}  // namespace script
