#pragma once
// Base of every engine object: an instance id, a name and a destroyed state.
// Engine objects are owned through std::shared_ptr; a destroyed object stays in memory
// while anyone holds it, but counts as gone everywhere (Lua sees it as nil).
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Asset;
class GameObject;
class Component;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t instanceId() const { return instanceId_; }
    const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    bool isDestroyed() const { return destroyed_; }

    // Engine type name, for text forms and logs.
    virtual const char* typeName() const { return "Object"; }
    std::string toString() const;

    // This object as a game object, a component or an asset, or null: destroying and
    // unloading ask these of every object, where a dynamic_cast would walk the type tree.
    virtual GameObject* asGameObject() { return nullptr; }
    virtual Component* asComponent() { return nullptr; }
    virtual Asset* asAsset() { return nullptr; }

protected:
    // Marks the object destroyed; subclasses extend the teardown (components first).
    virtual void markDestroyed() { destroyed_ = true; }
    friend class ObjectDestroyer;

private:
    int32_t instanceId_;
    std::string name_;
    bool destroyed_ = false;
};

// True when the object is absent or destroyed: the engine's notion of "null".
inline bool isNull(const Object* object) { return object == nullptr || object->isDestroyed(); }
inline bool isNull(const std::shared_ptr<Object>& object) { return isNull(object.get()); }

}  // namespace engine
