/*
 * Builds a small level whose expected values can be worked out from a few numbers. The constructor
 * registers the runtimes and a large memory size; a test that needs a level then calls
 * buildLevel(), which makes the root, lets setup() create each time of day with its lights, and
 * finally fills the global render settings. Tests for missing pieces clear fields or settings
 * after that call.
 */
#pragma once
// A level built by hand: a scene root with day, night and (optionally) dusk set-ups, their
// sun lights, the root's main and secondary lights and the render settings' sun and skybox.
#include <memory>

#include "content/ContentRuntime.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "host/display/DisplayRuntime.h"
#include "host/display/SystemMemory.h"
#include "host/scene/SceneRuntime.h"
#include "presentation/environment/SceneRoot.h"
#include "support/EngineTest.h"

class EnvironmentTest : public EngineTest {
protected:
    EnvironmentTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<host::DisplayRuntime>();
        engine::Application::setPlaying(true);
        host::SystemMemory::setSizeMB(8080);
    }
    // The size is set through a static function and would otherwise outlive this fixture and reach
    // the next test.
    ~EnvironmentTest() override { host::SystemMemory::setSizeMB(std::nullopt); }

    // Returns the new component and not its object, which callers reach through gameObject().
    template <class T>
    std::shared_ptr<T> child(const std::shared_ptr<engine::GameObject>& parent, const char* name) {
        auto object = engine::GameObject::create(name);
        object->transform()->setParent(parent->transform(), false);
        return object->addComponent<T>();
    }
    std::shared_ptr<engine::GameObject> childObject(const std::shared_ptr<engine::GameObject>& parent, const char* name) {
        auto object = engine::GameObject::create(name);
        object->transform()->setParent(parent->transform(), false);
        return object;
    }

    // Derives the lights from the fog so that each set-up differs. Night, with start 5 and end
    // 120, gets a sun of 0.5 and a secondary light of 1.2.
    std::shared_ptr<environment::DayNightSetting> setup(environment::DayNight which, const char* name,
                                                         engine::Color fog, float start, float end) {
        auto s = child<environment::DayNightSetting>(rootObject, name);
        s->dayNight = which;
        s->fogColor = fog;
        s->fogStart = start;
        s->fogEnd = end;
        s->ambientColor = {fog.r * 0.5f, fog.g * 0.5f, fog.b * 0.5f, 1};
        s->sunSource = child<engine::Light>(s->gameObject(), "Sun");
        s->sunSource->color = fog;
        s->sunSource->intensity = start / 10;
        // Soft here and hard on the main light: neither is None, so a test can see when shadows
        // are turned off.
        s->sunSource->shadows = engine::LightShadows::Soft;
        s->viceLight = child<engine::Light>(s->gameObject(), "Vice");
        s->viceLight->intensity = end / 100;
        return s;
    }

    // Without dusk, root->dusk stays null. A second call replaces root and rootObject with a new
    // level.
    void buildLevel(bool withDusk = true) {
        rootObject = engine::GameObject::create("Level");
        root = rootObject->addComponent<environment::SceneRoot>();
        root->main_light = child<engine::Light>(rootObject, "Main Light");
        root->main_light->shadows = engine::LightShadows::Hard;
        root->vice_Light = child<engine::Light>(rootObject, "Vice Light");
        root->day = setup(environment::DayNight::Day, "Day", {1, 1, 0.9f, 1}, 10, 300);
        root->night = setup(environment::DayNight::Night, "Night", {0.1f, 0.1f, 0.3f, 1}, 5, 120);
        if (withDusk) root->dusk = setup(environment::DayNight::Dusk, "Dusk", {0.9f, 0.5f, 0.2f, 1}, 8, 200);
        // The render settings are global. The sun is the root's main light, so a switch that
        // changes the sun shows up in main_light.
        engine::RenderSettings::setSun(root->main_light);
        engine::RenderSettings::setSkybox(std::make_shared<engine::Material>(engine::Shader::add("Skybox/Procedural")));
        engine::RenderSettings::setFog(true);
    }

    std::shared_ptr<engine::GameObject> rootObject;
    std::shared_ptr<environment::SceneRoot> root;
};
