/*
 * Supplies the ordered list of functions that register the script API; the vector is a
 * function-local static, built on the first call, and later calls hand out a reference to the same
 * one.
 */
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
        bindToolbox,
        bindUtil,
        bindNet,
        bindResource,
        bindUpdate,
        bindPlatform,
        bindEngineRender,
        bindScene,
        bindTimeline,
        bindGameplay,
        bindUi,
        bindSound,
        bindCharacters,
        bindModelViews,
    };
    return binders;
}

}  // namespace script
