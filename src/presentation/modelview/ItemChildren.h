#pragma once
// Item children of a model view: extra objects (weapons, props) loaded from their UI variant
// address and attached under the model at named positions, with a placement, a callback
// when attached, a highlight and an opacity.
//
// A position has at most one load in flight: asking again with the same address while it
// loads only replaces the wanted placement and callback (the arriving child takes the last
// ones); asking with another address starts a new load, and a load whose address is no
// longer wanted is released when it arrives. Loads that arrive after the view is disposed
// are released at once. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "resource/handle/AutoRes.h"

namespace presentation {

struct ItemChildObject {
    std::shared_ptr<resource::AutoRes> autoRes;
    std::string partPos;
    std::string partPath;
    std::shared_ptr<engine::GameObject> childObject;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    std::function<void()> callback;  // the scripts' callback with its parameter
    bool isKeep = false;             // loaded before the model; attached when it arrives
    int loadSerial = 0;
};

class ItemChildren : public std::enable_shared_from_this<ItemChildren> {
public:
    // The model the children go under (none while it loads), and what to do after one is
    // attached (render model views switch the model back to scaled time).
    std::function<engine::GameObject*()> model;
    std::function<void()> afterAttach;
    // Children that arrive before the model wait for it (render model views) or stay
    // detached until set again (UI model views).
    bool keepUntilModel = false;

    void set(const std::string& path, const std::string& partPos, const glm::vec3& position,
             const glm::vec3& rotation, const glm::vec3& scale, std::function<void()> callback);
    // Attaches the children waiting for the model.
    void attachKept();
    // Deactivates every child and forgets them (their handles are released).
    void clear();
    void dispose();
    bool setHighlight(const std::string& partPos, bool state);
    bool setOpacity(const std::string& partPos, float opacity);

    const std::map<std::string, ItemChildObject>& itemChilds() const { return itemChilds_; }
    int loadsInFlight() const { return inFlight_; }

private:
    void load(ItemChildObject& record);
    void arrived(const std::string& partPos, int serial, const std::shared_ptr<resource::AutoRes>& handle);
    void attach(ItemChildObject& record);
    ItemChildObject* find(const std::string& partPos);

    std::map<std::string, ItemChildObject> itemChilds_;
    std::map<std::string, ItemChildObject> loading_;
    bool disposed_ = false;
    int inFlight_ = 0;
};

}  // namespace presentation
