// Engine.Object, Engine.GameObject, Engine.Component, Engine.Behaviour, Engine.Transform.
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "script/bind/Bindings.h"
#include "script/bind/ComponentLookup.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Transform;
using glm::quat;
using glm::vec3;

// GetComponent(type) and friends take a class table or a class name.
int getComponent(lua_State* L) {
    // Stack slot 1 is self and slot 2 the requested type. This function is registered on both
    // GameObject and Component, so self may be either; a component is replaced by the game object
    // it sits on.
    auto* go = bridge::toObject<GameObject>(L, 1);
    if (!go) {
        if (auto* c = bridge::toObject<Component>(L, 1)) go = c->gameObject().get();
    }
    const bridge::TypeInfo* type = boundTypeAt(L, 2);
    // One check covers a wrong self, a component without a game object and an unknown type.
    // luaL_error does not come back; the return only gives the function a value on that path.
    if (!go || !type) return luaL_error(L, "GetComponent: expected an object and a component type");
    // A single value goes on the stack, and the declared signature marks it as optional.
    bridge::pushObject(L, findComponent(*go, type));
    return 1;
}

// Shared worker for the two list lookups. Unlike getComponent it accepts only a game object as
// self, matching the one class that registers these methods.
int pushComponents(lua_State* L, bool inChildren) {
    auto* go = bridge::toObject<GameObject>(L, 1);
    const bridge::TypeInfo* type = boundTypeAt(L, 2);
    // The error is raised before the result list exists, so leaving through Lua's error path skips
    // no destructor.
    if (!go || !type) return luaL_error(L, "GetComponents: expected a game object and a component type");
    // lua_toboolean gives 0 for a slot that was not passed, so leaving the argument out means
    // false.
    bool includeInactive = lua_toboolean(L, 3) != 0;
    // Without children the last flag is forced to true, so inactivity filters only the search
    // through children. GetComponents(type) passes true, GetComponentsInChildren(type) passes
    // false, and GetComponentsInChildren(type, true) passes true.
    auto found = findComponents(*go, type, inChildren, includeInactive || !inChildren);
    bridge::push(L, found);
    return 1;
}

// A third script argument has no effect here, as the flag is forced on when children are not
// searched.
int getComponents(lua_State* L) { return pushComponents(L, false); }
int getComponentsInChildren(lua_State* L) { return pushComponents(L, true); }

// Runs the same search as the list version but hands back only its first entry, so which component
// wins depends on the order findComponents produces.
int getComponentInChildren(lua_State* L) {
    auto* go = bridge::toObject<GameObject>(L, 1);
    const bridge::TypeInfo* type = boundTypeAt(L, 2);
    if (!go || !type) return luaL_error(L, "GetComponentInChildren: expected a game object and a component type");
    auto found = findComponents(*go, type, true, lua_toboolean(L, 3) != 0);
    // An empty result must be tested first, because front() on an empty container is undefined.
    bridge::pushObject(L, found.empty() ? nullptr : found.front());
    return 1;
}

// The lookups' signatures: a component type is its class table or its class name.
constexpr const char* componentLookup = "(type: table|string): Engine.Component?";
// The lookups read the Lua stack themselves, so there are no typed parameters to describe them,
// and these strings have to be kept in step with the functions by hand.
constexpr const char* componentsLookup = "(type: table|string): Engine.Component[]";
// For the single-result search through children: an optional component, with a flag that may be
// left out.
constexpr const char* componentsInChildrenLookup = "(type: table|string, includeInactive: boolean?): Engine.Component?";
constexpr const char* componentsInChildrenListLookup =
    "(type: table|string, includeInactive: boolean?): Engine.Component[]";

// Registers the root class, which GameObject and Component name as their base.
void bindObject(bridge::ModuleBinder& engine) {
    // The destroy functions take a shared_ptr and skip an empty one, so the engine calls never
    // receive null from here. Destroy is overloaded by argument count, the second form passing on
    // a delay.
    engine.klass<Object>("Object")
        .property("name", [](Object& o) { return o.name(); }, [](Object& o, std::string n) { o.setName(std::move(n)); })
        .method("GetInstanceID", [](Object& o) { return o.instanceId(); })
        .method("ToString", [](Object& o) { return o.toString(); })
        .staticMethod("Destroy", "obj", [](std::shared_ptr<Object> o) { if (o) engine::destroy(o); },
                      "obj, delay", [](std::shared_ptr<Object> o, double delay) { if (o) engine::destroy(o, delay); })
        .staticMethod("DestroyImmediate", "obj", [](std::shared_ptr<Object> o) { if (o) engine::destroyImmediate(o); })
        .staticMethod("DontDestroyOnLoad", "target", [](std::shared_ptr<Object> o) {
            // The engine call has separate overloads for game objects and components, so the real
            // type is found at run time. dynamic_cast of a null pointer gives null, so an empty
            // handle matches neither branch, and neither does another kind of Object; both cases
            // do nothing.
            if (auto* go = dynamic_cast<GameObject*>(o.get())) engine::dontDestroyOnLoad(*go);
            else if (auto* c = dynamic_cast<Component*>(o.get())) engine::dontDestroyOnLoad(*c);
        });
}

// Registers GameObject on top of Object, so name and the instance ID are declared once, on the
// base.
void bindGameObject(bridge::ModuleBinder& engine) {
    // Both constructors go through GameObject::create. Properties given without a setter, such as
    // activeSelf, are read-only to scripts; SetActive is the way to change that state.
    engine.klass<GameObject, Object>("GameObject")
        .constructors([] { return GameObject::create(); }, "name", [](std::string name) { return GameObject::create(name); })
        .staticMethod("Find", "name", [](std::string name) { return GameObject::find(name); })
        .property("transform", [](GameObject& g) { return g.transform(); })
        .property("activeSelf", [](GameObject& g) { return g.activeSelf(); })
        .property("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); })
        .method("SetActive", "value", &GameObject::setActive)
        .property("layer", [](GameObject& g) { return g.layer(); },
                  [](GameObject& g, int layer) {
                      // setLayer reports a refused layer by returning false, which is turned into
                      // an exception so that the assignment does not fail silently.
                      if (!g.setLayer(layer)) throw std::invalid_argument("A game object can only be in one layer. The layer needs to be in the range [0...31]");
                  })
        .property("sceneName", [](GameObject& g) { return g.scene().name(); })
        .method("GetComponent", componentLookup, getComponent)
        .method("GetComponents", componentsLookup, getComponents)
        .method("GetComponentInChildren", componentsInChildrenLookup, getComponentInChildren)
        .method("GetComponentsInChildren", componentsInChildrenListLookup, getComponentsInChildren);
}

// Registers Component and then Behaviour, which derives from it and adds the enabled switch.
void bindComponents(bridge::ModuleBinder& engine) {
    // GetComponent here is the same function GameObject uses; its fallback from component to game
    // object exists for this registration.
    engine.klass<Component, Object>("Component")
        .property("gameObject", [](Component& c) { return c.gameObject(); })
        .property("transform", [](Component& c) { return c.transform(); })
        .method("GetComponent", componentLookup, getComponent);
    // enabled can be written, while isActiveAndEnabled is only reported.
    engine.klass<engine::Behaviour, Component>("Behaviour")
        .property("enabled", [](engine::Behaviour& b) { return b.enabled(); },
                  [](engine::Behaviour& b, bool on) { b.setEnabled(on); })
        .property("isActiveAndEnabled", [](engine::Behaviour& b) { return b.isActiveAndEnabled(); });
}

// Registers the hierarchy and the local and world placement of a transform. Vectors and rotations
// are taken by value, so a script changes a placement by assigning a whole new value to the
// property.
void bindTransform(bridge::ModuleBinder& engine) {
    // Assigning parent and calling SetParent with one argument both pass true for
    // worldPositionStays; the two-argument overload is the way to pass false. IsChildOf tests for
    // a null parent first and answers false without asking the transform. lossyScale and the three
    // direction vectors have no setter.
    engine.klass<Transform, Component>("Transform")
        .property("parent", [](Transform& t) { return t.parent(); },
                  [](Transform& t, Transform* parent) { t.setParent(parent, true); })
        .method("SetParent", "parent", [](Transform& t, Transform* parent) { t.setParent(parent, true); },
                "parent, worldPositionStays",
                [](Transform& t, Transform* parent, bool worldPositionStays) { t.setParent(parent, worldPositionStays); })
        .property("childCount", [](Transform& t) { return t.childCount(); })
        .method("GetChild", "index", [](Transform& t, int index) {
            // child() signals a bad index with null, and the exception keeps that null from
            // reaching the script as if it were a child.
            Transform* child = t.child(index);
            if (!child) throw std::out_of_range("Transform child out of bounds");
            return child;
        })
        .method("Find", "path", [](Transform& t, std::string path) { return t.find(path); })
        .property("root", [](Transform& t) { return t.root(); })
        .method("IsChildOf", "parent", [](Transform& t, Transform* parent) { return parent && t.isChildOf(parent); })
        .method("GetSiblingIndex", [](Transform& t) { return t.siblingIndex(); })
        .method("SetSiblingIndex", "index", [](Transform& t, int index) { t.setSiblingIndex(index); })
        .method("SetAsFirstSibling", [](Transform& t) { t.setAsFirstSibling(); })
        .method("SetAsLastSibling", [](Transform& t) { t.setAsLastSibling(); })
        .method("DetachChildren", [](Transform& t) { t.detachChildren(); })
        .property("localPosition", [](Transform& t) { return t.localPosition(); },
                  [](Transform& t, vec3 v) { t.setLocalPosition(v); })
        .property("position", [](Transform& t) { return t.position(); }, [](Transform& t, vec3 v) { t.setPosition(v); })
        .property("localRotation", [](Transform& t) { return t.localRotation(); },
                  [](Transform& t, quat q) { t.setLocalRotation(q); })
        .property("rotation", [](Transform& t) { return t.rotation(); }, [](Transform& t, quat q) { t.setRotation(q); })
        .property("localEulerAngles", [](Transform& t) { return t.localEulerAngles(); },
                  [](Transform& t, vec3 v) { t.setLocalEulerAngles(v); })
        .property("eulerAngles", [](Transform& t) { return t.eulerAngles(); },
                  [](Transform& t, vec3 v) { t.setEulerAngles(v); })
        .property("localScale", [](Transform& t) { return t.localScale(); },
                  [](Transform& t, vec3 v) { t.setLocalScale(v); })
        .property("lossyScale", [](Transform& t) { return t.lossyScale(); })
        .property("forward", [](Transform& t) { return t.forward(); })
        .property("right", [](Transform& t) { return t.right(); })
        .property("up", [](Transform& t) { return t.up(); })
        .method("TransformPoint", "position", [](Transform& t, vec3 p) { return t.transformPoint(p); })
        .method("InverseTransformPoint", "position", [](Transform& t, vec3 p) { return t.inverseTransformPoint(p); })
        .method("TransformDirection", "direction", [](Transform& t, vec3 d) { return t.transformDirection(d); })
        .method("InverseTransformDirection", "direction", [](Transform& t, vec3 d) { return t.inverseTransformDirection(d); });
}

}  // namespace

// Opens the Engine module and registers the object classes in it.
void bindEngineObjects(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    // The calls go from base to derived: Object comes before GameObject and Component, and
    // Component before Behaviour and Transform. Keep a new class after the one it names as its
    // base.
    bindObject(engine);
    bindGameObject(engine);
    bindComponents(engine);
    bindTransform(engine);
}

}  // namespace script
