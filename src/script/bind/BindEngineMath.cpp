// Engine.Vector2, Engine.Vector3, Engine.Vector4, Engine.Quaternion, Engine.Color.
#include <fmt/format.h>

#include <glm/gtx/quaternion.hpp>

#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using glm::quat;
using glm::vec2;
using glm::vec3;

template <class V, class Binder>
void vectorArithmetic(Binder& b) {
    // Scalars come in as double and are narrowed to float before they meet the glm type. __mul has
    // one overload for each operand order, so both v * 2 and 2 * v resolve; there is no
    // vector-by-vector form here. Lua hands a unary minus its operand twice, which the
    // two-argument __unm overload accepts by ignoring the second value.
    b.metamethod("__add", [](V a, V c) { return a + c; })
        .metamethod("__sub", [](V a, V c) { return a - c; })
        .metamethod("__mul", [](V a, double s) { return a * static_cast<float>(s); },
                    [](double s, V a) { return a * static_cast<float>(s); })
        .metamethod("__div", [](V a, double s) { return a / static_cast<float>(s); })
        .metamethod("__unm", [](V a, V) { return -a; }, [](V a) { return -a; })
        .property("magnitude", [](V& v) { return static_cast<double>(glm::length(v)); })
        .property("sqrMagnitude", [](V& v) { return static_cast<double>(glm::dot(v, v)); })
        .property("normalized", [](V& v) {
            // The length is tested before dividing, because a zero vector would otherwise give NaN
            // components. (3, 4) has length 5 and becomes (0.6, 0.8), while a length of 1e-5 or
            // less yields the zero vector. The result is a new value and v keeps its own.
            float n = glm::length(v);
            return n > 1e-5f ? v / n : V(0.0f);
        })
        .staticMethod("Distance", "a, b", [](V a, V c) { return static_cast<double>(glm::distance(a, c)); })
        .staticMethod("Dot", "a, b", [](V a, V c) { return static_cast<double>(glm::dot(a, c)); })
        .staticMethod("Lerp", "a, b, t",
                      [](V a, V c, double t) { return glm::mix(a, c, glm::clamp(static_cast<float>(t), 0.0f, 1.0f)); })
        .staticMethod("LerpUnclamped", "a, b, t", [](V a, V c, double t) { return glm::mix(a, c, static_cast<float>(t)); });
}

// Registers the two-component class, then passes the same binder to vectorArithmetic for the
// shared part.
void bindVector2(bridge::ModuleBinder& engine) {
    auto b = engine.klass<vec2>("Vector2");
    // With no arguments the vector starts at zero. The setters take vec2 by reference, so
    // assigning x or y changes the bound value in place.
    b.constructors([] { return vec2(0.0f); }, "x, y", [](double x, double y) { return vec2(x, y); })
        .property("x", [](vec2& v) { return v.x; }, [](vec2& v, float x) { v.x = x; })
        .property("y", [](vec2& v) { return v.y; }, [](vec2& v, float y) { v.y = y; })
        .staticProperty("zero", [] { return vec2(0.0f); })
        .staticProperty("one", [] { return vec2(1.0f); })
        .toString([](vec2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); });
    // The template argument has to be the type given to klass above, since the shared lambdas take
    // and return V.
    vectorArithmetic<vec2>(b);
}

// Registers the three-component class. Its named directions fix the axes scripts see: x is right,
// y is up and z is forward.
void bindVector3(bridge::ModuleBinder& engine) {
    auto b = engine.klass<vec3>("Vector3");
    // The two-number constructor puts the vector in the z = 0 plane. Set overwrites the existing
    // value, whereas each read of zero, up and the like builds a new vec3, so changing one result
    // does not affect the next read. Scale multiplies by component, (1, 2, 3) with (4, 5, 6)
    // giving (4, 10, 18), and Cross of right and up gives forward, (0, 0, 1).
    b.constructors([] { return vec3(0.0f); }, "x, y", [](double x, double y) { return vec3(x, y, 0); },
                   "x, y, z", [](double x, double y, double z) { return vec3(x, y, z); })
        .property("x", [](vec3& v) { return v.x; }, [](vec3& v, float x) { v.x = x; })
        .property("y", [](vec3& v) { return v.y; }, [](vec3& v, float y) { v.y = y; })
        .property("z", [](vec3& v) { return v.z; }, [](vec3& v, float z) { v.z = z; })
        .method("Set", "x, y, z", [](vec3& v, float x, float y, float z) { v = vec3(x, y, z); })
        .staticProperty("zero", [] { return vec3(0.0f); })
        .staticProperty("one", [] { return vec3(1.0f); })
        .staticProperty("up", [] { return vec3(0, 1, 0); })
        .staticProperty("down", [] { return vec3(0, -1, 0); })
        .staticProperty("right", [] { return vec3(1, 0, 0); })
        .staticProperty("left", [] { return vec3(-1, 0, 0); })
        .staticProperty("forward", [] { return vec3(0, 0, 1); })
        .staticProperty("back", [] { return vec3(0, 0, -1); })
        .staticMethod("Cross", "a, b", [](vec3 a, vec3 c) { return glm::cross(a, c); })
        .staticMethod("Scale", "a, b", [](vec3 a, vec3 c) { return a * c; })
        .toString([](vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); });
    vectorArithmetic<vec3>(b);
}

// Registers the four-component class; unlike Vector3 it has no constructor that fills in missing
// components, so a script gives none or four.
void bindVector4(bridge::ModuleBinder& engine) {
    using glm::vec4;
    auto b = engine.klass<vec4>("Vector4");
    b.constructors([] { return vec4(0.0f); },
                   "x, y, z, w", [](double x, double y, double z, double w) { return vec4(x, y, z, w); })
        .property("x", [](vec4& v) { return v.x; }, [](vec4& v, float x) { v.x = x; })
        .property("y", [](vec4& v) { return v.y; }, [](vec4& v, float y) { v.y = y; })
        .property("z", [](vec4& v) { return v.z; }, [](vec4& v, float z) { v.z = z; })
        .property("w", [](vec4& v) { return v.w; }, [](vec4& v, float w) { v.w = w; })
        .staticProperty("zero", [] { return vec4(0.0f); })
        .staticProperty("one", [] { return vec4(1.0f); })
        .toString([](vec4& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w); });
    vectorArithmetic<vec4>(b);
}

// Registers rotations. Scripts see the components as x, y, z, w, but the glm constructor takes w
// first, so the order is swapped on the way in and identity is written quat(1, 0, 0, 0). That same
// identity prints as (0.00000, 0.00000, 0.00000, 1.00000).
void bindQuaternion(bridge::ModuleBinder& engine) {
    // Converts each component on its own, so (90, 0, 180) becomes (pi/2, 0, pi). Euler captures
    // this by value because its lambda is kept by the binding after this function returns.
    auto radians = [](vec3 degrees) { return glm::radians(degrees); };
    // __mul chooses by its right operand: a quaternion composes two rotations, a vector is rotated
    // and comes back as a vector.
    engine.klass<quat>("Quaternion")
        .constructors([] { return quat(1, 0, 0, 0); },
                      "x, y, z, w", [](double x, double y, double z, double w) { return quat(w, x, y, z); })
        .property("x", [](quat& q) { return q.x; }, [](quat& q, float v) { q.x = v; })
        .property("y", [](quat& q) { return q.y; }, [](quat& q, float v) { q.y = v; })
        .property("z", [](quat& q) { return q.z; }, [](quat& q, float v) { q.z = v; })
        .property("w", [](quat& q) { return q.w; }, [](quat& q, float v) { q.w = v; })
        .staticProperty("identity", [] { return quat(1, 0, 0, 0); })
        // Euler angles in degrees, applied z, then x, then y, as the engine does.
        .staticMethod("Euler", "x, y, z", [radians](double x, double y, double z) {
            vec3 r = radians(vec3(x, y, z));
            // A quaternion product acts on a vector from right to left, so the z factor must stand
            // last and the y factor first; swapping them changes any rotation about several axes.
            // Euler(0, 90, 0) turns (0, 0, 1) into (1, 0, 0).
            return glm::angleAxis(r.y, vec3(0, 1, 0)) * glm::angleAxis(r.x, vec3(1, 0, 0)) *
                   glm::angleAxis(r.z, vec3(0, 0, 1));
        })
        .staticMethod("AngleAxis", "angle, axis", [](double degrees, vec3 axis) {
            // angleAxis expects a unit axis, so the script may pass one of any nonzero length.
            return glm::angleAxis(glm::radians(static_cast<float>(degrees)), glm::normalize(axis));
        })
        .staticMethod("Inverse", "rotation", [](quat q) { return glm::inverse(q); })
        .staticMethod("Angle", "a, b", [](quat a, quat b) {
            // q and -q are the same rotation, so the sign of the dot product is dropped. The cap
            // at 1 keeps rounding from pushing acos out of its domain, which would return NaN.
            // Identity against a 90 degree turn gives about 0.7071, whose acos is 45 degrees,
            // doubled to 90.
            float d = glm::min(glm::abs(glm::dot(a, b)), 1.0f);
            return static_cast<double>(glm::degrees(2.0f * glm::acos(d)));
        })
        .staticMethod("Slerp", "a, b, t", [](quat a, quat b, double t) {
            // Clamping t keeps the result between the two rotations; glm::slerp itself takes the
            // shorter way round.
            return glm::slerp(a, b, glm::clamp(static_cast<float>(t), 0.0f, 1.0f));
        })
        .metamethod("__mul", [](quat a, quat b) { return a * b; }, [](quat q, vec3 v) { return q * v; })
        .toString([](quat& q) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w); });
}

// Registers colours. The parameter called engine does not hide the namespace in the using line
// below, since lookup of a name before :: ignores variables.
void bindColor(bridge::ModuleBinder& engine) {
    using engine::Color;
    // The no-argument form has alpha 0 and so equals clear, not black. Components pass through
    // here without clamping, and Lerp hands t to Color::lerp as given.
    engine.klass<Color>("Color")
        .constructors([] { return Color(0, 0, 0, 0); },
                      "r, g, b", [](double r, double g, double b) { return Color(r, g, b); },
                      "r, g, b, a", [](double r, double g, double b, double a) { return Color(r, g, b, a); })
        .property("r", [](Color& c) { return c.r; }, [](Color& c, float v) { c.r = v; })
        .property("g", [](Color& c) { return c.g; }, [](Color& c, float v) { c.g = v; })
        .property("b", [](Color& c) { return c.b; }, [](Color& c, float v) { c.b = v; })
        .property("a", [](Color& c) { return c.a; }, [](Color& c, float v) { c.a = v; })
        .staticProperty("white", [] { return Color(1, 1, 1); })
        .staticProperty("black", [] { return Color(0, 0, 0); })
        .staticProperty("red", [] { return Color(1, 0, 0); })
        .staticProperty("green", [] { return Color(0, 1, 0); })
        .staticProperty("blue", [] { return Color(0, 0, 1); })
        .staticProperty("clear", [] { return Color(0, 0, 0, 0); })
        .staticMethod("Lerp", "a, b, t", [](Color a, Color b, double t) { return Color::lerp(a, b, static_cast<float>(t)); })
        .toString([](Color& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); });
}

}  // namespace

// Opens the Engine module on this Lua state and adds the five value types to it.
void bindEngineMath(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    bindVector2(engine);
    bindVector3(engine);
    bindVector4(engine);
    bindQuaternion(engine);
    bindColor(engine);
}

}  // namespace script
