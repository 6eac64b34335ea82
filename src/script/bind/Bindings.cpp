#include "script/bind/Bindings.h"

namespace script {

const std::vector<bridge::LuaState::BinderFn>& allBinders() {
    static const std::vector<bridge::LuaState::BinderFn> binders = {
        bindEngineMath,
        bindEngineObjects,
        bindEngineApp,
        bindHostShell,
        bindSerialize,
        bindInput,
        bindUtil,
        bindNet,
        bindResource,
        bindUpdate,
        bindEngineRender,
        bindScene,
        bindCharacters,
        bindModelViews,
    };
    return binders;
}

}  // namespace script
