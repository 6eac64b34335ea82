/*
 * Builds an animator controller, with its clips and states, from JSON source text. Loading reads
 * the text at an address and parses it, then creates the clips first, the states that name them
 * next, and checks the default state last. A content fault is thrown as ContentFormatError, and
 * only the load by address turns it into a logged error and a null result.
 */
#include "engine/anim/AnimationContent.h"

#include <algorithm>

#include "engine/anim/ContentText.h"
#include "engine/log/Log.h"

namespace engine {

std::shared_ptr<AnimationClip> readAnimationClip(const JsonValue& source) {
    auto clip = std::make_shared<AnimationClip>(source.member("name").text());
    clip->length = static_cast<float>(source.number("length", 1.0));
    // Zero is allowed: Animator::step gives such a clip no root motion and fires none of its
    // events.
    if (clip->length < 0.0f) source.member("length").fail("a clip's length is not negative");
    clip->loop = source.boolean("loop", false);
    if (source.has("rootMotion")) {
        JsonValue motion = source.member("rootMotion");
        // An axis left out keeps its empty curve, which evaluates to 0; an unknown axis name is a
        // fault.
        for (const auto& [axis, curve] : motion.members()) {
            if (axis == "x") clip->rootX = curve.curve();
            else if (axis == "y") clip->rootY = curve.curve();
            else if (axis == "z") clip->rootZ = curve.curve();
            else curve.fail("root motion has the axes x, y and z");
        }
    }
    if (source.has("events"))
        for (const auto& item : source.member("events").items())
            clip->events.push_back({static_cast<float>(item.member("time").number()), item.member("function").text(),
                                    item.text("parameter", "")});
    // Stable, so events at the same time keep their order in the file, which is the order
    // Animator::fireEvents calls them in.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimatorController> readAnimatorController(std::string_view text, std::string name) {
    // The JsonValues below point into this document, so it has to stay alive until the controller
    // is built.
    auto document = JsonContent::parse(text);
    JsonValue root = document->root();
    if (root.text("type", "") != "AnimatorController") root.fail("\"type\" is not \"AnimatorController\"");
    auto controller = std::make_shared<AnimatorController>(std::move(name));
    if (root.has("clips"))
        for (const auto& item : root.member("clips").items()) controller->clips.push_back(readAnimationClip(item));
    for (const auto& item : root.member("states").items()) {
        AnimatorState state;
        state.name = item.member("name").text();
        // The state is not in the list yet, so this finds only an earlier one of the same name.
        if (controller->findState(state.name)) item.member("name").fail("two states named \"" + state.name + "\"");
        state.speed = static_cast<float>(item.number("speed", 1.0));
        if (item.has("clip")) {
            std::string clipName = item.member("clip").text();
            state.clip = controller->findClip(clipName);
            if (!state.clip) item.member("clip").fail("no clip named \"" + clipName + "\"");
        }
        controller->states.push_back(std::move(state));
    }
    // Checked once all states are read; an empty name passes and makes Animator start in the first
    // state.
    controller->defaultState = root.text("defaultState", "");
    if (!controller->defaultState.empty() && !controller->findState(controller->defaultState))
        root.member("defaultState").fail("no state named \"" + controller->defaultState + "\"");
    return controller;
}

std::shared_ptr<AnimatorController> loadAnimatorController(std::string_view address) {
    const std::string where = "animator controller '" + std::string(address) + "' not loaded: ";
    auto text = ContentText::read(address);
    if (!text) {
        Log::error(where + "no such asset");
        return nullptr;
    }
    try {
        return readAnimatorController(*text, std::string(address));
    } catch (const ContentFormatError& error) {
        Log::error(where + error.what());
        return nullptr;
    }
}

}  // namespace engine
