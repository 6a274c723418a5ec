// The atmosphere along the street: markers registered by their sections, the blend between the
// on-fog and the off-fog around the camera, and the particles switched at the ends.

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "skater/Skater.h"
#include "world/EnvironmentParticles.h"
#include "world/EnvironmentParticlesFlipper.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeInfoSet.h"
#include "world/WorldSection.h"

#include <gtest/gtest.h>

namespace {

using State = EnvironmentParticlesFlipper::FlipperState;

// Fixture with a white on-fog from 100 to 300 metres and a black off-fog from 0 to 100, so that a
// blend of 0.5 reads as start 50 and red 0.5.
class Atmosphere : public engine::testing::EngineTest {
protected:
    Atmosphere() {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        Global::ForgetResourceRoot();
        ThemeInfoSet::SetInstance(nullptr);
        ThemeInfo::SetTheme(0);
        // Set before the frame below, because the controller takes the scene fog as its on-fog in
        // its first Update.
        engine::RenderSettings::fogColor = {1, 1, 1, 1};
        engine::RenderSettings::fogStartDistance = 100;
        engine::RenderSettings::fogEndDistance = 300;

        engine::GameObject* root = engine::GameObject::Create("Skater");
        root->AddComponent<Skater>();
        // The level between: the controller looks for the Skater exactly two levels above itself.
        engine::GameObject* middle = engine::GameObject::Create("Effects", &root->transform());
        engine::GameObject* env = engine::GameObject::Create("Env", &middle->transform());
        particles = env->AddComponent<engine::ParticleSystem>();
        controller = env->AddComponent<EnvironmentParticles>();
        controller->fogColor_off = {0, 0, 0, 1};
        controller->fogStart_off = 0;
        controller->fogEnd_off = 100;
        camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        // Runs the controller's first Update, which registers it; markers added earlier would be
        // dropped.
        StepFrames(1);
    }
    // Theme and render settings are static and would leak into the next test.
    ~Atmosphere() override {
        ThemeInfo::SetCurrent(nullptr, 0);
        engine::RenderSettings::Reset();
    }
    // Adds a marker by hand at a given z. Its object has no section above it, so OnEnable leaves
    // it unbound and the controller's list is filled directly.
    EnvironmentParticlesFlipper* Marker(State state, float z) {
        auto* f = engine::GameObject::Create("Marker")->AddComponent<EnvironmentParticlesFlipper>();
        f->state = state;
        f->z = z;
        EnvironmentParticles::AddFlipper(f);
        return f;
    }
    // The frame after the move lets Update evaluate the new position.
    void CameraAt(float z) {
        camera->transform().SetPosition({0, 2, z});
        StepFrames(1);
    }
    engine::ParticleSystem* particles = nullptr;
    EnvironmentParticles* controller = nullptr;
    engine::Camera* camera = nullptr;
};

// With an empty list Update returns before it blends, so both the value and the scene fog stay as
// they were.
TEST_F(Atmosphere, WithoutMarkersTheStartingAtmosphereStays) {
    ASSERT_EQ(EnvironmentParticles::instance, controller);
    CameraAt(50);
    EXPECT_FLOAT_EQ(controller->isActive, 1.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 100.0f);
    EXPECT_FLOAT_EQ(controller->fogEnd_on, 300.0f) << "the on-fog is the scene fog of the first frame";
}

TEST_F(Atmosphere, TheBlendFadesBeforeAMarkerAndSwitchesAtTheEnds) {
    Marker(State::Deactivate, 100);
    Marker(State::Activate, 0); // added out of order: sorted before use
    Marker(State::None, 50);    // ignored
    // The None marker is turned away, which leaves two of the three.
    EXPECT_EQ(controller->flippers.size(), 2u);

    CameraAt(95); // 5 m before the Deactivate marker with an Activate marker behind
    // The Activate marker behind gives 1, and half of the 10 metre fade is left: Lerp(0, 1, 0.5) =
    // 0.5, which puts the fog start midway between 0 and 100.
    EXPECT_FLOAT_EQ(controller->isActive, 0.5f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 50.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogColor.r, 0.5f);

    // Nothing lies ahead any more, so the Deactivate marker at 100 holds in full and the particles
    // stop.
    CameraAt(120);
    EXPECT_FLOAT_EQ(controller->isActive, 0.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 100.0f);
    EXPECT_FALSE(particles->isPlaying());

    CameraAt(-20); // before the first marker (Activate): the opposite state, off
    EXPECT_FLOAT_EQ(controller->isActive, 0.0f);
    // Now inside the fade distance: the value before the first marker is 0, and Lerp(1, 0, 0.5)
    // gives 0.5.
    CameraAt(-5);
    EXPECT_NEAR(controller->isActive, 0.5f, 1e-5f) << "fading in towards the Activate marker";
    // The next marker is 90 metres away, well outside the fade, so the Activate marker at 0 holds
    // in full.
    CameraAt(10);
    EXPECT_FLOAT_EQ(controller->isActive, 1.0f);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance, 100.0f);
}

// The fade ignores what the next marker asks for. With 2 of 10 metres left the value is 0.2, and
// just past the marker it is back at 1.
TEST_F(Atmosphere, TwoActivateMarkersInARowDipBeforeTheSecond) {
    Marker(State::Activate, 0);
    Marker(State::Activate, 100);
    CameraAt(98);
    EXPECT_NEAR(controller->isActive, 0.2f, 1e-5f);
    CameraAt(101);
    EXPECT_FLOAT_EQ(controller->isActive, 1.0f);
}

TEST_F(Atmosphere, SectionsAddTheirMarkersWhenGeneratedAndTakeThemBackAtTearDown) {
    engine::GameObject* section = engine::GameObject::Create("Section");
    // Inactive while it is put together, so the marker has its state and its section above it
    // before OnEnable runs.
    section->SetActive(false);
    auto* ws = section->AddComponent<WorldSection>();
    engine::GameObject* child = engine::GameObject::Create("Flip", &section->transform());
    child->transform().SetPosition({0, 0, 42});
    child->AddComponent<EnvironmentParticlesFlipper>()->state = State::Activate;
    section->SetActive(true);
    EXPECT_TRUE(controller->flippers.empty()) << "nothing before the section is generated";
    // Runs the callback that records the marker's world z and adds it to the controller.
    ws->Generate(7);
    ASSERT_EQ(controller->flippers.size(), 1u);
    EXPECT_FLOAT_EQ(controller->flippers[0]->z, 42.0f);
    ws->TearDown();
    EXPECT_TRUE(controller->flippers.empty());
    // Unbound as well as removed, so enabling the marker again could register it anew.
    EXPECT_EQ(child->GetComponent<EnvironmentParticlesFlipper>()->section(), nullptr);
}

TEST_F(Atmosphere, AThemeWithoutTrafficRegistersNoMarkers) {
    // This theme has disableTraffic set, as the next line asserts. The marker's OnEnable then
    // returns before it registers a callback, and Generate finds nothing to add.
    ThemeInfo::SetTheme(2);
    ASSERT_TRUE(SkaterThemeInfo::Current()->disableTraffic);
    engine::GameObject* section = engine::GameObject::Create("Section");
    section->SetActive(false);
    auto* ws = section->AddComponent<WorldSection>();
    engine::GameObject::Create("Flip", &section->transform())
        ->AddComponent<EnvironmentParticlesFlipper>()
        ->state = State::Activate;
    section->SetActive(true);
    ws->Generate(7);
    EXPECT_TRUE(controller->flippers.empty());
}

TEST_F(Atmosphere, AControllerAnywhereButUnderTheSkaterSwitchesItselfOff) {
    // An object without a parent has no grandparent to carry a Skater, so its first Update
    // disables it. That check comes before the static is set, which leaves the fixture's
    // controller registered.
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<EnvironmentParticles>();
    StepFrames(1);
    EXPECT_FALSE(stray->enabled());
    EXPECT_EQ(EnvironmentParticles::instance, controller);
}

} // namespace
