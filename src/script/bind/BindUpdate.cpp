// LoadingComponent: the loading screen the scripts drive, reached through its accessor.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "resource/update/LoadingComponent.h"
#include "script/bind/Bindings.h"
#include "bridge/Binder.h"

namespace script {

// Gives scripts the loading screen as two classes: a base holding the static instance accessor,
// and LoadingComponent on top of it, whose entries forward to the component's methods. A script
// fetches the instance first and then works on that object.
void bindUpdate(lua_State* L) {
    using resource::LoadingComponent;
    bridge::ModuleBinder root(L);
    // The accessor lives on the single-instance base, as the class's own does.
    using Base = host::ContentSingletonComponent<LoadingComponent>;
    // Registered before LoadingComponent, which names it as its base.
    root.klass<Base, engine::Behaviour>("ContentSingletonComponent_LoadingComponent")
        .staticProperty("instance", [] { return Base::instance(); });
    // Assignments go through the component's setters, never straight to a field. DOValue is the
    // one method here that returns something, so a script can hold on to its result.
    root.klass<LoadingComponent, Base>("LoadingComponent")
        .property("value", [](LoadingComponent& c) { return c.value(); }, [](LoadingComponent& c, float v) { c.setValue(v); })
        .method("DOValue", "alpha, duration", [](LoadingComponent& c, float a, float dur) { return c.DOValue(a, dur); })
        .method("updateversion", [](LoadingComponent& c) { c.updateversion(); })
        .method("updateTitleSize", [](LoadingComponent& c) { c.updateTitleSize(); })
        .method("setTitle", "name", [](LoadingComponent& c, std::string name) { c.setTitle(name); })
        .property("gameName", [](LoadingComponent& c) { return c.gameName(); },
                  [](LoadingComponent& c, std::string text) { c.setGameName(text); })
        .property("gameType", [](LoadingComponent& c) { return c.gameType(); },
                  [](LoadingComponent& c, std::string text) { c.setGameType(text); })
        .property("gameNameVisible", [](LoadingComponent& c) { return c.gameNameVisible(); },
                  [](LoadingComponent& c, bool visible) { c.setGameNameVisible(visible); });
}

}  // namespace script
