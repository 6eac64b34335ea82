// Switching a level between day, night and dusk, the low-performance fall-back, and the
// cross-fade of a set-up's sky objects frame by frame.
#include "presentation_environment/EnvironmentTest.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "host/display/ResolutionManager.h"
#include "presentation/environment/GerstnerWavesScript.h"
#include "presentation/environment/Water.h"

using environment::DayNight;

namespace {

class DayNightTest : public EnvironmentTest {};

TEST_F(DayNightTest, NightAppliesItsFogSunAmbientAndSecondaryLight) {
    buildLevel();
    // The argument picks the set-up: 0 none, 1 day, 2 night, 3 dusk.
    root->ChangeDayNight(2);
    EXPECT_FALSE(root->day->gameObject()->activeSelf());
    EXPECT_FALSE(root->dusk->gameObject()->activeSelf());
    EXPECT_TRUE(root->night->gameObject()->activeSelf());
    EXPECT_EQ(engine::Shader::globalFloat("NIGHT_LERP"), 1.0f);
    EXPECT_EQ(engine::RenderSettings::fogColor(), engine::Color(0.1f, 0.1f, 0.3f, 1));
    EXPECT_EQ(engine::RenderSettings::fogStartDistance(), 5);
    // The night values come from setup() with start 5 and end 120: sun intensity 5 / 10 = 0.5,
    // secondary light 120 / 100 = 1.2, and an ambient colour of half the fog, so 0.3 blue becomes
    // 0.15.
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), 120);
    EXPECT_EQ(engine::RenderSettings::fogMode(), engine::FogMode::Linear);
    EXPECT_EQ(engine::RenderSettings::ambientSkyColor(), engine::Color(0.05f, 0.05f, 0.15f, 1));
    EXPECT_EQ(engine::RenderSettings::subtractiveShadowColor(), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(root->main_light->color, engine::Color(0.1f, 0.1f, 0.3f, 1)) << "the sun takes the set-up's light";
    EXPECT_FLOAT_EQ(root->main_light->intensity, 0.5f);
    EXPECT_FLOAT_EQ(root->vice_Light->intensity, 1.2f);
    EXPECT_EQ(engine::RenderSettings::skybox()->color("_Color"), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(log.count("Run Mem:8"), 1);

    root->ChangeDayNight(1);
    // Day has to set the shader global back to 0, as it would otherwise keep the night's value.
    EXPECT_EQ(engine::Shader::globalFloat("NIGHT_LERP"), 0.0f);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), 300);
}

TEST_F(DayNightTest, NoneAndAMissingDuskTurnEverythingOff) {
    buildLevel(false);
    engine::Color before = root->main_light->color;
    // With no time of day chosen both set-ups go off, but the sun keeps the colour it had, since
    // there is no set-up to take one from.
    root->ChangeDayNight(0);
    EXPECT_FALSE(root->day->gameObject()->activeSelf());
    EXPECT_FALSE(root->night->gameObject()->activeSelf());
    EXPECT_EQ(root->main_light->color, before);
    root->ChangeDayNight(1);
    // The level has no dusk set-up. The day that was on is still switched off, and the switch ends
    // before it reaches the memory log line.
    root->ChangeDayNight(3);
    EXPECT_FALSE(root->day->gameObject()->activeSelf());
    EXPECT_FALSE(root->night->gameObject()->activeSelf());
    EXPECT_EQ(log.count("Run Mem:8"), 1) << "only the day switch got that far";

    root->day = nullptr;
    root->night->gameObject()->setActive(true);
    root->ChangeDayNight(2);
    EXPECT_TRUE(root->night->gameObject()->activeSelf()) << "without a day set-up nothing is switched";
}

TEST_F(DayNightTest, MissingSkySunAndFogAreReported) {
    buildLevel();
    engine::RenderSettings::setSkybox(nullptr);
    engine::RenderSettings::setSun(nullptr);
    engine::RenderSettings::setFog(false);
    // Read before the switch: with fog disabled, the day's fog colour must not be applied.
    engine::Color fog = engine::RenderSettings::fogColor();
    root->ChangeDayNight(1);
    // The three messages say that no skybox is set, that no light source is set and that fog is
    // not enabled. Each is logged once and none ends the switch.
    EXPECT_EQ(log.count("没有设置天空盒"), 1);
    EXPECT_EQ(log.count("没有设置光源"), 1);
    EXPECT_EQ(log.count("雾效没有启动"), 1);
    EXPECT_EQ(engine::RenderSettings::fogColor(), fog);
    EXPECT_EQ(engine::Shader::globalFloat("NIGHT_LERP"), 0.0f) << "the other steps still run";
}

TEST_F(DayNightTest, LowMemoryFallsBackToSimpleWaterAndNoShadows) {
    // The two sizes sit on either side of the limit: 4039 MB counts as low, 4040 MB does not.
    for (int32_t megabytes : {4039, 4040}) {
        buildLevel();
        host::ResolutionManager::init(0);
        // Set before ChangeDayNight, which picks the water and the shadows by this size.
        host::SystemMemory::setSizeMB(megabytes);
        auto water = child<environment::Water>(root->night->gameObject(), "Water");
        auto renderer = water->gameObject()->addComponent<engine::MeshRenderer>();
        auto waves = water->gameObject()->addComponent<environment::GerstnerWavesScript>();
        auto simple = childObject(water->gameObject(), "SimpleWater");
        simple->setActive(false);
        water->simpleWater = simple;
        root->ChangeDayNight(2);
        bool low = megabytes < 4040;
        EXPECT_EQ(waves->enabled(), !low) << megabytes;
        EXPECT_EQ(water->enabled(), !low);
        EXPECT_EQ(renderer->enabled(), !low);
        EXPECT_EQ(simple->activeSelf(), low);
        // The night sun starts with soft shadows and the main light with hard ones, so None on
        // either can only come from the fall-back.
        EXPECT_EQ(root->night->sunSource->shadows == engine::LightShadows::None, low);
        EXPECT_EQ(root->main_light->shadows == engine::LightShadows::None, low);
        // Low memory also moves the resolution index from the 0 set above to 2.
        EXPECT_EQ(host::ResolutionManager::index(), low ? 2 : 0);
        restart();
        // Puts back the size the fixture's constructor chose, so the next round builds its level
        // under the same conditions.
        host::SystemMemory::setSizeMB(8080);
    }
}

TEST_F(DayNightTest, SkyObjectsFadeInFollowingTheValueUpToTheirOwnAlpha) {
    buildLevel();
    auto sky = childObject(root->night->gameObject(), "SkyDome");
    auto renderer = sky->addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::add("Sky")));
    // The alpha of 0.5 is the sky's own and acts as the ceiling of the fade.
    renderer->sharedMaterial()->setColor("_Color", {1, 1, 1, 0.5f});
    auto stars = childObject(root->night->gameObject(), "Stars");
    auto directional = childObject(root->night->gameObject(), "Directional Light 2");
    root->night->gameObject()->setActive(false);

    // 2 is this set-up's own time of day, so it fades in, here over one second. The object is
    // switched on at once and the sky starts at alpha 0.
    root->night->ChangeAlpha(2, 1);
    auto material = renderer->material();
    EXPECT_TRUE(root->night->gameObject()->activeSelf());
    EXPECT_TRUE(stars->activeSelf());
    // Unlike the stars, the child named as a directional light stays off when the set-up's
    // children are switched on.
    EXPECT_FALSE(directional->activeSelf());
    EXPECT_EQ(material->color().a, 0);
    std::vector<float> alphas;
    for (int i = 0; i < 5; ++i) {
        // A quarter second per frame gives the values 0.25, 0.5, 0.75 and 1. The sky follows the
        // first two and stays at 0.5 from the third on; the fifth frame checks that nothing moves
        // after the end.
        frame(0.25);
        alphas.push_back(material->color().a);
    }
    EXPECT_NEAR(alphas[0], 0.25f, 1e-5);
    EXPECT_NEAR(alphas[1], 0.5f, 1e-5);
    EXPECT_NEAR(alphas[2], 0.5f, 1e-5) << "keeps the last value it got once the value passes its own alpha";
    EXPECT_NEAR(alphas[4], 0.5f, 1e-5);
}

TEST_F(DayNightTest, SkyObjectsFadeOutThenGetTheirColourBackAndTheSetUpGoesOff) {
    buildLevel();
    auto sky = childObject(root->day->gameObject(), "sky");
    auto renderer = sky->addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::add("Sky")));
    renderer->sharedMaterial()->setColor("_Color", {1, 1, 1, 0.6f});
    // 2 is not the day's own number, so the day fades out: the value runs 0.75, 0.5, 0.25, 0 over
    // the four frames.
    root->day->ChangeAlpha(2, 1);
    auto material = renderer->material();
    frame(0.25);
    EXPECT_NEAR(material->color().a, 0.6f, 1e-5) << "0.75: above its alpha, left alone";
    frame(0.25);
    EXPECT_NEAR(material->color().a, 0.5f, 1e-5);
    frame(0.25);
    EXPECT_NEAR(material->color().a, 0.25f, 1e-5);
    frame(0.25);
    // At 0 the set-up is switched off, so the authored alpha can return unseen. Without that, the
    // next time the day came on its sky would be invisible.
    EXPECT_NEAR(material->color().a, 0.6f, 1e-5) << "restored when done";
    EXPECT_FALSE(root->day->gameObject()->activeSelf());
}

TEST_F(DayNightTest, WithoutSkyChildrenTheSetUpIsSwitchedAtOnce) {
    buildLevel();
    // The children here are the "Sun" and "Vice" lights from setup(). They do not count as sky
    // objects, so the two seconds are ignored and no fade is left running.
    root->dusk->ChangeAlpha(3, 2);
    EXPECT_TRUE(root->dusk->gameObject()->activeSelf());
    root->dusk->ChangeAlpha(1, 2);
    EXPECT_FALSE(root->dusk->gameObject()->activeSelf());
    EXPECT_FALSE(root->dusk->fade());
}

}  // namespace
