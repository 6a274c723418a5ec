// Props that burst and their companions: parts that burst as pooled effects, explosions that
// reassemble, the hit binding that fires a prop's push and bursts, projected shadows, the shadow
// scaler and bystanders' skins.

#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSettings.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "skater/ForceAffector.h"
#include "world/traffic/Bystander.h"
#include "world/traffic/DestructiblePart.h"
#include "world/traffic/ExplosionTrigger.h"
#include "world/traffic/ProjectorShadow.h"
#include "world/traffic/PropExplosion.h"
#include "world/traffic/SectionRigidBody.h"
#include "world/traffic/ShadowScaler.h"
#include "world/traffic/TrafficTestSupport.h"

namespace {

using traffictest::TrafficWorld;

// Builds a pooled effect by hand, then bursts a cube and a ball from it and reads the settings
// back from the pooled copies.
TEST_F(TrafficWorld, APartBurstsAsAPooledEffectShapedSizedAndTintedLikeItself) {
    engine::GameObject* source = engine::GameObject::Create("Burst");
    source->SetActive(false);
    auto* system = source->AddComponent<engine::ParticleSystem>();
    // The template needs one burst entry: the part's emissionCount is read back below from the
    // first burst of the copy.
    system->emission.bursts.push_back({});
    auto fx = std::make_shared<ParticleFX>();
    fx->effectTemplate = source;
    // One copy for each of the two cases, so the second burst does not overwrite the first.
    fx->poolSize = 2;
    engine::GameObject::Create("FX")->AddComponent<FXManager>()->Load({fx});

    struct Case {
        DestructiblePart::Shape shape;
        engine::ParticleSystemShapeType emitter;
        float radius;  ///< half the largest scale, for a ball
    };
    for (const Case c : {Case{DestructiblePart::Shape::Cube, engine::ParticleSystemShapeType::Box, 0.0f},
                         Case{DestructiblePart::Shape::Sphere, engine::ParticleSystemShapeType::Sphere, 1.5f}}) {
        engine::GameObject* go = engine::GameObject::Create("Part");
        go->transform().SetPosition({1, 2, 3});
        // Three different scales show which are used: the box emitter takes all of them, while the
        // ball takes the largest, 3, and halves it to a radius of 1.5.
        go->transform().SetLocalScale({1, 3, 2});
        auto* part = go->AddComponent<DestructiblePart>();
        part->fx = fx;
        part->tint = engine::Color::red();
        part->emissionCount = 12;
        part->particleSize = 0.2f;
        part->shape = c.shape;
        part->Destruct({0, 4, 0});
        // The pool hands out its copies in turn: the cube's burst is the first, the ball's the second.
        const std::size_t copy = c.shape == DestructiblePart::Shape::Cube ? 0 : 1;
        const engine::ParticleSystem* burst = FXManager::instance->Find(*fx)->pool[copy].get();
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->isPlaying());
        EXPECT_EQ(burst->transform().position(), glm::vec3(1, 2, 3));
        EXPECT_EQ(burst->shape.shapeType, c.emitter);
        if (c.emitter == engine::ParticleSystemShapeType::Box) {
            EXPECT_EQ(burst->shape.scale, glm::vec3(1, 3, 2));
        } else {
            EXPECT_FLOAT_EQ(burst->shape.radius, c.radius);
        }
        EXPECT_EQ(burst->main.startColor.color, engine::Color::red());
        EXPECT_FLOAT_EQ(burst->main.startSize.constant, 0.2f);
        EXPECT_FLOAT_EQ(burst->emission.bursts.front().count.constant, 12.0f);
    }
    // Without an effect there is nothing to burst, and nothing breaks.
    engine::GameObject::Create("Bare")->AddComponent<DestructiblePart>()->Destruct({0, 1, 0});
}

// Follows one board through the whole cycle: kinematic at rest, thrown with collisions off,
// colliding after the delay, and back in place when the prop is enabled again.
TEST_F(TrafficWorld, AnExplosionThrowsItsPiecesAndPutsThemBackWhenReused) {
    engine::GameObject* prop = engine::GameObject::Create("Barrier");
    engine::GameObject* shell = engine::GameObject::Create("Shell", &prop->transform());
    engine::GameObject* pieces = engine::GameObject::Create("Pieces", &prop->transform());
    engine::GameObject* board = Box("Board", {0.5f, 0.5f, 0}, {1, 0.2f, 0.1f}, "Debris", true, false, &pieces->transform());
    auto* body = board->GetComponent<engine::Rigidbody>();
    // The resting state that the explosion must lift and the reuse must bring back.
    body->SetIsKinematic(true);
    auto* explosion = prop->AddComponent<PropExplosion>();
    explosion->payload = &pieces->transform();
    explosion->shell = shell;
    // Splits the flight into two parts, checked on either side: collisions are off right after the
    // blast and on once the delay has passed.
    explosion->collisionEnableDelay = 0.5f;

    explosion->Explode();
    EXPECT_FALSE(shell->activeSelf());
    ASSERT_EQ(explosion->props().size(), 1u);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(body->detectCollisions()) << "the pieces fly apart before they can collide";
    StepFrames(10);
    // The board started at x = 0.5, to the side of the prop's centre, so a push outwards must
    // raise its x.
    EXPECT_GT(board->transform().localPosition().x, 0.51f) << "thrown away from the blast's centre";
    // Together with the ten frames before, these must outlast the 0.5 s delay.
    StepFrames(30);
    EXPECT_TRUE(body->detectCollisions());

    prop->SetActive(false);  // the section is recycled and reused
    prop->SetActive(true);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(board->transform().localPosition(), glm::vec3(0.5f, 0.5f, 0));
    // Putting the board back is not enough: speed kept from the flight would mean that the piece
    // was not fully reset.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

// Drops a bin onto a street and expects the landing alone to set off the push and the burst; the
// test calls neither of them directly.
TEST_F(TrafficWorld, APropsCountedHitFiresItsPushAndItsBurstsOnce) {
    Box("Street", {0, -0.5f, 0}, {20, 1, 20}, "Ground", false);
    engine::GameObject* prop = Box("Bin", {0, 3, 0}, {0.6f, 1, 0.6f}, "Default", true);
    prop->GetComponent<engine::Rigidbody>()->SetUseGravity(true);
    engine::GameObject* fxObject = engine::GameObject::Create("Puff", &prop->transform());
    engine::GameObject* mesh = engine::GameObject::Create("Mesh", &prop->transform());
    prop->AddComponent<SectionRigidBody>();
    auto* push = prop->AddComponent<ForceAffector>();
    push->force = {0, 3, 0};
    push->mode = engine::ForceMode::VelocityChange;
    auto* trigger = prop->AddComponent<ExplosionTrigger>();
    // The lists are filled after AddComponent, so whatever the trigger did on being added was done
    // without these objects.
    trigger->FX = {fxObject};
    trigger->meshToHide = {mesh};
    // Switched on again, now that the trigger has its objects.
    prop->SetActive(false);
    prop->SetActive(true);
    // Enabling the trigger hides its effect until the hit; otherwise the check for an active
    // effect after landing would prove nothing.
    EXPECT_FALSE(fxObject->activeSelf());

    // Steps one frame at a time and stops at the first hit, so the checks below see the state
    // right after it. The limit of 60 frames turns a missed hit into a failure instead of an
    // endless loop.
    for (int i = 0; i < 60 && !push->hasFired; ++i) StepFrames(1);
    ASSERT_TRUE(push->hasFired) << "landing on the street (no game manager: no static layers) is a hit";
    EXPECT_TRUE(fxObject->activeSelf());
    EXPECT_FALSE(mesh->activeSelf());
    EXPECT_TRUE(prop->GetComponent<engine::Rigidbody>()->isKinematic()) << "the burst stills the body";
}

TEST_F(TrafficWorld, AProjectedShadowGoesOffAtTheFirstKnockOverAndComesBackOnReuse) {
    engine::GameObject* prop = engine::GameObject::Create("Cone");
    // Without gravity the cone stays put, so the only knock-overs are those raised by hand below.
    prop->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* rigid = prop->AddComponent<SectionRigidBody>();
    engine::GameObject* shadowGo = engine::GameObject::Create("Shadow", &prop->transform());
    auto* projector = shadowGo->AddComponent<engine::Projector>();
    auto* shadow = shadowGo->AddComponent<ProjectorShadow>();
    EXPECT_TRUE(projector->enabled());
    // Raises the event directly; it must reach the shadow on the child object through the listener
    // that ProjectorShadow set up on its parents.
    rigid->OnTipOver->Invoke();
    EXPECT_FALSE(projector->enabled());
    EXPECT_TRUE(shadow->isUnshadowed);
    // Switched on by hand to make a second removal visible: with isUnshadowed already set,
    // RemoveShadow returns early and leaves the projector as it is.
    projector->SetEnabled(true);
    rigid->OnTipOver->Invoke();  // a second knock-over changes nothing
    EXPECT_TRUE(projector->enabled());
    // Disabling clears isUnshadowed and enabling switches the projector on, so after reuse the
    // next knock-over counts as a first one again.
    prop->SetActive(false);
    prop->SetActive(true);
    EXPECT_FALSE(shadow->isUnshadowed);
    EXPECT_TRUE(projector->enabled());
}

TEST_F(TrafficWorld, TheShadowDistanceReachesFromTheCameraToItsTargetAndOn) {
    engine::GameObject* cameraGo = engine::GameObject::Create("Camera");
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    engine::GameObject* target = engine::GameObject::Create("Target");
    // With the camera at the origin the target is 5 m away, from sides 3 and 4; the extra 3 m make
    // the 8 expected below.
    target->transform().SetPosition({0, 3, 4});
    auto* scaler = engine::GameObject::Create("Scaler")->AddComponent<ShadowScaler>();
    scaler->sourceCamera = camera;
    scaler->extraDistance = 3.0f;
    // The setting is global, so it is put back at the end for the tests that follow. The checks
    // are EXPECT rather than ASSERT, so a failed one does not skip that step.
    const float before = engine::QualitySettings::shadowDistance;
    StepFrames(1);
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, before) << "no target: unchanged";
    scaler->target = &target->transform();
    StepFrames(1);
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 8.0f);
    engine::QualitySettings::shadowDistance = before;
}

// The two objects match only in part: Legs exist on both, Torso only on the bystander and Hat only
// in the skin.
TEST_F(TrafficWorld, ABystanderTakesTheMeshesOfASkinByTheirHoldersNames) {
    // Each call makes a separate mesh, and the checks compare the shared pointers, so they tell
    // which mesh is held, not what it looks like.
    auto mesh = [](float x) {
        auto m = std::make_shared<engine::Mesh>();
        m->SetVertices({{x, 0, 0}});
        return m;
    };
    engine::GameObject* extra = engine::GameObject::Create("Bystander");
    auto* torso = engine::GameObject::Create("Torso", &extra->transform())->AddComponent<engine::MeshFilter>();
    auto* legs = engine::GameObject::Create("Legs", &extra->transform())->AddComponent<engine::MeshFilter>();
    legs->gameObject().SetActive(false);  // inactive holders are skinned too
    auto* bystander = extra->AddComponent<Bystander>();
    const auto old = mesh(0);
    // The torso gets a mesh of its own, so that keeping it can be told apart from being emptied.
    torso->sharedMesh = old;

    engine::GameObject* skin = engine::GameObject::Create("Skin");
    auto* skinLegs = engine::GameObject::Create("Legs", &skin->transform())->AddComponent<engine::MeshFilter>();
    skinLegs->sharedMesh = mesh(1);
    // No holder on the bystander has this name, so Skin has to cope with a mesh that has nowhere
    // to go.
    auto* skinHat = engine::GameObject::Create("Hat", &skin->transform())->AddComponent<engine::MeshFilter>();
    skinHat->sharedMesh = mesh(2);
    bystander->Skin(*skin);
    EXPECT_EQ(legs->sharedMesh, skinLegs->sharedMesh);
    EXPECT_EQ(torso->sharedMesh, old) << "no torso in the skin";
}

}  // namespace
