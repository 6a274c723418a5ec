// The head's moods and emotes and the rider head's character faces.

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/core/TestSupport.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Resources.h"
#include "skater/RiderHead.h"

namespace {

using Face = Head::FaceState;

class Heads : public engine::testing::EngineTest {
protected:
    /// A head with the named face children (all five unless one is left out).
    template <class T = Head>
    T* Make(const char* missing = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Head");
        // The head stays inactive while it is built, so that its `Awake` finds the face children
        // and the default mood already in place.
        go->SetActive(false);
        for (const char* name : Head::faceNames)
            if (!missing || std::string_view(name) != missing) {
                engine::GameObject* face = engine::GameObject::Create(name, &go->transform());
                face->AddComponent<engine::MeshFilter>();
            }
        auto* head = go->AddComponent<T>();
        head->defaultMood = Face::Shock;
        go->SetActive(true);
        return head;
    }
    static Face Shown(const Head& h) {
        // −1 stands for no active face and 99 for more than one, so a comparison with a single
        // face also checks that no other is showing.
        int shown = -1;
        for (int i = 0; i < Head::FACE_COUNT; ++i)
            if (auto* f = h.faces[static_cast<std::size_t>(i)].get(); f && f->activeSelf()) shown = shown == -1 ? i : 99;
        return static_cast<Face>(shown);
    }
};

TEST_F(Heads, AnEmoteShowsAtOnceAndGivesBackTheMoodSetMeanwhile) {
    Head* h = Make();
    EXPECT_EQ(Shown(*h), Face::Shock) << "the default mood";
    h->SetEmote(Face::Wince, 0.2f);
    EXPECT_EQ(Shown(*h), Face::Wince);
    h->SetMood(Face::Relief);
    EXPECT_EQ(Shown(*h), Face::Wince) << "the mood waits";
    // These six frames must take less than the emote's 0.2 s, and the fourteen in all at least
    // that long.
    StepFrames(6);
    EXPECT_EQ(Shown(*h), Face::Wince);
    StepFrames(8);
    EXPECT_EQ(Shown(*h), Face::Relief);
    EXPECT_FALSE(h->enabled()) << "no steps until the next emote";
    EXPECT_FLOAT_EQ(h->emoteTimeRemaining, 0.0f);

    // The head has disabled itself by now, so this emote also has to wake it; clearing it needs no
    // frame to pass.
    h->SetEmote(Face::Happy, 1.0f);
    h->ClearEmote();
    EXPECT_EQ(Shown(*h), Face::Relief);
}

TEST_F(Heads, AMissingFaceIsIgnored) {
    Head* h = Make("Face_Neutral");
    // The mood is stored, but `SetFace` finds no object for it and returns, so the face from
    // `Awake` stays.
    h->SetMood(Face::Neutral);
    EXPECT_EQ(Shown(*h), Face::Shock);
    EXPECT_EQ(h->activeFace, Face::Shock);
}

TEST_F(Heads, TheRiderHeadWearsTheProfilesCharacterUnlessOneWasApplied) {
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    GameData::current = std::make_unique<GameData>();
    GameData::SetCharacter(1);
    auto mesh = [] { return std::make_shared<engine::Mesh>(); };
    auto* h = Make<RiderHead>();
    for (int i = 0; i < 5; ++i) {
        h->faceMeshes0.push_back(mesh());
        h->faceMeshes1.push_back(mesh());
    }
    // The meshes were added after the head became active, so the profile's character is expected
    // to be applied in this frame.
    StepFrames(1);
    EXPECT_EQ(h->currentCharacter, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(h->faces[static_cast<std::size_t>(i)]->GetComponent<engine::MeshFilter>()->sharedMesh,
                  h->faceMeshes1[static_cast<std::size_t>(i)]);

    auto* replayed = Make<RiderHead>();
    replayed->faceMeshes0 = h->faceMeshes0;
    // Applied before the first frame while the profile still says 1, so the frame that follows
    // must not put character 1 back.
    replayed->SetCharacterFace(0);
    StepFrames(1);
    EXPECT_EQ(replayed->currentCharacter, 0) << "a replay's face is not overwritten";
    // The profile is static and would otherwise last into later tests.
    GameData::current.reset();
}

}  // namespace
