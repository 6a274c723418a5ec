// The shipped rider as one skinned body on the ragdoll's bones: the leg IK stands him on the
// board, the ragdoll moves the same bones after a crash, and a reset stands him up again.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "shop/Costume.h"
#include "skater/IKController.h"
#include "skater/LookAtConstraint.h"
#include "presentation/AudioZone.h"
#include "skater/SkaterTestSupport.h"

namespace {

using CrashType = SkateController::CrashType;

class SkinnedRider : public skatertest::SkaterFixture {
protected:
    static engine::Transform* Bone(Rider* r, const char* path) { return r->transform().Find(path); }
    static glm::vec3 MeshCentre(const engine::SkinnedMeshRenderer& skin) {
        engine::Mesh pose;
        skin.BakeMesh(pose);
        return pose.bounds().center;
    }
};

TEST_F(SkinnedRider, EveryBodyPartIsSkinnedOnTheRidersOwnBones) {
    Rider* r = Spawn()->rider.get();
    const auto skins = r->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_EQ(skins.size(), 6u) << "head, torso, legs, feet, the bare skin and the outfit's bake";
    for (const engine::SkinnedMeshRenderer* skin : skins) {
        if (skin->gameObject().name() == "MESH_Bake") {
            EXPECT_FALSE(skin->enabled()) << "empty and off until the rider is dressed for a run";
            continue;
        }
        ASSERT_TRUE(skin->sharedMesh) << skin->gameObject().name();
        EXPECT_FALSE(skin->sharedMesh->boneWeights().empty()) << skin->gameObject().name();
        ASSERT_EQ(skin->bones.size(), Costume::boneNames.size()) << skin->gameObject().name();
        for (std::size_t i = 0; i < skin->bones.size(); ++i) {
            const engine::Transform* bone = skin->bones[i].get();
            ASSERT_NE(bone, nullptr) << skin->gameObject().name() << " bone " << Costume::boneNames[i];
            EXPECT_EQ(bone->gameObject().name(), Costume::boneNames[i]);
            EXPECT_TRUE(bone->IsChildOf(r->transform())) << "the rider's own bone, after the costume dressed him";
        }
    }
    // The legs' mesh stands between the street and the hips, around the rider.
    const engine::SkinnedMeshRenderer* legs = r->transform().Find("MESH_Legs")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    const glm::vec3 centre = MeshCentre(*legs) - r->transform().position();
    EXPECT_NEAR(centre.x, 0.0f, 0.15f);
    EXPECT_NEAR(centre.z, 0.0f, 0.15f);
    EXPECT_GT(centre.y, 0.2f);
    EXPECT_LT(centre.y, 0.9f);
}

TEST_F(SkinnedRider, TheLegIkStandsEachFootOnItsBoardAnchor) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    StepFrames(60);  // the rider settles into his crouch on the board
    ASSERT_EQ(s->movement->ikControllers.size(), 2u);
    struct Case {
        const char* foot;
        engine::Transform* anchor;
    };
    for (const Case& c : {Case{"Pelvis/UpperLegLeft/LowerLegLeft/FootLeft", s->board->footIKFront()},
                          Case{"Pelvis/UpperLegRight/LowerLegRight/FootRight", s->board->footIKRear()}}) {
        ASSERT_NE(c.anchor, nullptr);
        const engine::Transform* foot = Bone(r, c.foot);
        EXPECT_EQ(foot->gameObject().GetComponent<IKController>()->target.get(), c.anchor);
        EXPECT_LT(glm::distance(foot->position(), c.anchor->position()), 0.01f) << c.foot;
        // The knee bends forward, the way the rider faces (+x): the knee sits ahead of the line
        // from hip to foot.
        const glm::vec3 hip = foot->parent()->parent()->position(), knee = foot->parent()->position();
        EXPECT_GT(knee.x - (hip.x + foot->position().x) * 0.5f, 0.02f) << c.foot;
    }
}

TEST_F(SkinnedRider, TheRagdollCarriesTheBodyAndAResetStandsItUpAgain) {
    Skater* s = Spawn();
    Rider* r = s->rider.get();
    engine::Transform* shin = Bone(r, "Pelvis/UpperLegLeft/LowerLegLeft");
    const glm::vec3 restShin = shin->localPosition();
    const glm::quat restPelvis = r->pelvis->localRotation();
    const engine::SkinnedMeshRenderer* torso =
        r->transform().Find("MESH_Torso")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    Costume* costume = r->gameObject().GetComponent<Costume>();
    costume->Bake();
    s->movement->velocity = {0, 0, 8};
    s->movement->Crash(CrashType::Hazard, nullptr);
    for (IKController* ik : r->gameObject().GetComponentsInChildren<IKController>(true)) EXPECT_FALSE(ik->enabled());
    EXPECT_FALSE(r->gameObject().GetComponentInChildren<LookAtConstraint>(true)->enabled());
    StepFrames(40);
    EXPECT_LT(glm::distance(MeshCentre(*torso), r->middleSpine->position()), 0.1f) << "the torso goes where the ragdoll's spine goes";
    EXPECT_GT(r->middleSpine->position().z, 1.5f);
    // The baked outfit hangs on the same bones: it lies where its four parts would.
    engine::Bounds parts;
    for (int p = 0; p < Costume::PART_COUNT; ++p) {
        engine::Mesh pose;
        costume->partRenderers[static_cast<std::size_t>(p)]->BakeMesh(pose);
        if (p == 0) parts = pose.bounds();
        else parts.Encapsulate(pose.bounds());
    }
    engine::Mesh baked;
    costume->partRenderers[Costume::PART_COUNT]->BakeMesh(baked);
    EXPECT_LT(glm::distance(baked.bounds().center, parts.center), 1e-4f);
    EXPECT_LT(glm::distance(baked.bounds().extents, parts.extents), 1e-4f);

    r->Reset(s->riderSpawn.get());
    for (IKController* ik : r->gameObject().GetComponentsInChildren<IKController>(true)) EXPECT_TRUE(ik->enabled());
    EXPECT_TRUE(r->gameObject().GetComponentInChildren<LookAtConstraint>(true)->enabled());
    EXPECT_NEAR(glm::distance(shin->localPosition(), restShin), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(r->pelvis->localRotation(), restPelvis)), 1.0f, 1e-5f);
}

// The crowd's murmur: the rider's own zone swells while people are near him, and a crowd's zone
// placed in the street swells while he rides through it.
TEST_F(SkinnedRider, CrowdMurmursSwellWhilePeopleAndTheRiderMeet) {
    Skater* s = Spawn();
    AudioZone* own = s->rider->ambientPedestrianAudio.get();
    ASSERT_NE(own, nullptr);
    own->SetClip(engine::Resources::Load<engine::AudioClip>("Common/Audio/Music/Crowd"));  // as the theme's skin load does
    engine::GameObject* tpl = engine::Resources::LoadTemplate("Zorbi/Props/CrowdAudioZone");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* crowd = engine::Instantiate(*tpl);
    crowd->transform().SetPosition({0, 0, 60});  // down the street, out of his reach
    const AudioZone* street = crowd->GetComponent<AudioZone>();
    StepFrames(30);
    EXPECT_EQ(own->audioSource->volume(), 0.0f) << "nobody about";
    EXPECT_EQ(street->audioSource->volume(), 0.0f);
    EXPECT_TRUE(street->audioSource->isPlaying());

    // A passer-by 8 m away, and the crowd's zone brought to where the rider is.
    engine::GameObject* person = Box("Person", {8, 1, 0}, {0.5f, 1.8f, 0.5f}, "Pedestrian");
    person->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    crowd->transform().SetPosition(s->transform().position());
    StepFrames(30);
    EXPECT_GT(own->audioSource->volume(), 0.5f);
    EXPECT_GT(street->audioSource->volume(), 0.5f);
}

}  // namespace
