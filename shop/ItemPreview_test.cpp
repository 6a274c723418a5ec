/*
 * Checks the preview models, the camera framing and the sliding rack against real shop data.
 * PreviewTest spawns the system's object and reaches it through ItemPreviewSystem::instance;
 * RackTest builds on that with a rack driven by callbacks that read the fixture's own fields. A
 * rack test therefore changes `position` or `hidden` first and then runs Frame or UpdateState for
 * the rack to notice.
 */
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "engine/canvas/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "shop/BoardPreviewObj.h"
#include "shop/CostumeDataSet.h"
#include "shop/CostumePreviewObj.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/ItemPreviewRack.h"
#include "shop/ItemPreviewSystem.h"
#include "shop/ShopTestSupport.h"
#include "shop/SpecialBoardPreviewObj.h"

namespace {

class PreviewTest : public ShopTest {
protected:
    // The base fixture is set up before anything is spawned. A failed ASSERT here keeps the test
    // body from running, so the tests can use `system` and its camera without checking them again.
    void SetUp() override {
        ShopTest::SetUp();
        systemObject = Spawn("Zorbi/Shop/ItemPreviewSystem");
        system = ItemPreviewSystem::instance;
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->cam.get(), nullptr);
    }
    engine::GameObject* systemObject = nullptr;
    ItemPreviewSystem* system = nullptr;
};

TEST_F(PreviewTest, EveryPreviewKindDressesAsItsEntry) {
    engine::GameObject* costume = system->GetSkinnedItem(23, "Costume");  // character 1's astronaut
    ASSERT_NE(costume, nullptr);
    auto* c = costume->GetComponent<CostumePreviewObj>();
    ASSERT_EQ(c->skinRenderers.size(), 4u);
    ASSERT_EQ(c->facePlates.size(), 2u);
    // Entry 23 belongs to character 1, so plate 1 is shown and plate 0 is not.
    EXPECT_FALSE(c->facePlates[0]->activeSelf());
    EXPECT_TRUE(c->facePlates[1]->activeSelf());
    // Renderer 3 is compared with the Feet skin, which ties the order of skinRenderers to the
    // numbering of the parts.
    const auto* feet = CostumeDataSet::instance()->GetData(23)->GetSkin(Costume::PartType::Feet);
    EXPECT_EQ(ColourOf(c->skinRenderers[3].get()), feet->sharedMaterial()->color());

    engine::GameObject* deck = system->GetSkinnedItem(4, "Deck");
    // A frame passes before the children are counted, so that a delayed removal of the old deck
    // has taken place.
    Frame();
    ASSERT_EQ(deck->transform().childCount(), 1u) << "the old deck is gone";
    EXPECT_EQ(deck->transform().GetChild(0)->gameObject().name(), DeckDataSet::instance()->GetData(4)->fileName + " (Clone)");

    engine::GameObject* trucks = system->GetSkinnedItem(3, "Trucks");
    Frame();
    // Both truck slots must hold exactly one truck, placed at the slot's own origin.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        const engine::Transform* s = trucks->transform().GetChild(slot);
        ASSERT_EQ(s->childCount(), 1u);
        EXPECT_EQ(s->GetChild(0)->localPosition(), glm::vec3(0.0f));
    }

    engine::GameObject* graphic = system->GetSkinnedItem(6, "Graphic");
    EXPECT_EQ(graphic->transform().Find("Deck")->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture(),
              GraphicDataSet::instance()->GetData(6)->texture);

    engine::GameObject* special = system->GetSkinnedItem(2, "SpecialBoard");
    const BoardSkin* skin = special->GetComponent<SpecialBoardPreviewObj>()->skin.get();
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->specialData.has_value());
    EXPECT_EQ(skin->specialData->index, 2);
}

TEST_F(PreviewTest, RenderingFramesTheModelAndReplacesTheOneShownBefore) {
    engine::Camera& cam = *system->cam;
    engine::GameObject* deck = system->GetSkinnedItem(0, "Deck");
    const engine::Bounds bounds = system->FindItemBounds(*deck);
    // The deck is longest along z, which the framing leaves out: the field of view depends on x
    // and y alone.
    ASSERT_GT(bounds.size().z, bounds.size().x);
    auto texture = system->RenderItem(*deck);
    EXPECT_EQ(texture, system->rTexture);
    EXPECT_EQ(texture->width(), ItemPreviewSystem::ITEM_TEX_SIZE);
    EXPECT_EQ(engine::RenderTexture::active(), texture.get());
    EXPECT_TRUE(cam.enabled());
    for (const engine::Renderer* r : deck->GetComponentsInChildren<engine::Renderer>())
        EXPECT_EQ(r->gameObject().layer(), systemObject->layer()) << "only the preview camera sees it";
    // Works the angle out again from the measured bounds, so a change to the formula in RenderItem
    // has to be matched here.
    const float z = std::abs(cam.transform().localPosition().z);
    const float h = bounds.size().x > bounds.size().y ? bounds.size().x / cam.aspect() : bounds.size().y;
    EXPECT_NEAR(cam.fieldOfView, 2.0f * std::atan((h * 0.5f + system->renderEdgeWidth) / z) * 57.29578f, 1e-3f)
        << "a wide model is framed by its width over the aspect";

    // RenderItem passes over the model itself when it looks for one to release, so a second call
    // must not deactivate it.
    system->RenderItem(*deck);
    EXPECT_TRUE(deck->activeSelf()) << "rendering the model already shown keeps it";

    engine::GameObject* head = system->GetSkinnedItem(0, "Head");
    system->RenderItem(*head);
    EXPECT_FALSE(deck->activeSelf()) << "the model shown before went back to the pool";
    // Releasing the deck also removed its entry, which leaves the head as the one model checked
    // out.
    EXPECT_EQ(system->activeItems.size(), 1u);

    system->ReleaseAll();
    EXPECT_TRUE(system->activeItems.empty());
    EXPECT_TRUE(cam.enabled()) << "ReleaseAll leaves the camera as it was";
    // The head is back in the pool but is still recorded as the target, because ReleaseAll touches
    // neither the target nor the camera.
    EXPECT_EQ(system->currentRenderTarget.get(), head);

    engine::GameObject* legs = system->GetSkinnedItem(3, "Legs");
    system->RenderItem(*legs);
    // Unlike ReleaseAll, Release compares the model with currentRenderTarget and disables the
    // camera on a match.
    system->Release(*legs);
    EXPECT_FALSE(cam.enabled()) << "releasing the render target stops the camera";
}

TEST_F(PreviewTest, SpritesAreNamedAfterTheItemAndCoverTheTexture) {
    const auto sprite = system->RenderSprite(5, "Torso");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name(), "5 Torso");
    EXPECT_EQ(sprite->rect().width, 512.0f);
    // Taking a sprite does not release the model: it remains the render target afterwards.
    EXPECT_EQ(system->currentRenderTarget->name(), "Torso");
}

/// A rack with one part row "Deck" and a set of `length` decks, item i showing deck i % 8.
class RackTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        engine::GameObject* go = engine::GameObject::Create("Rack");
        engine::GameObject::Create("Deck", &go->transform());
        rack = go->AddComponent<ItemPreviewRack>();
        // The callbacks supply the selected position, the item shown at a position (-1 for none)
        // and whether it is unlocked. Position 9 would show deck 9 % 8 = 1 and, being odd, count
        // as locked.
        rack->Initialize([this](int) { return position; },
                         [this](int, int p) { return p == hidden ? -1 : p % 8; },
                         [](int, int p) { return p % 2 == 0; }, {"Deck"});
        rack->lockedLightingLayer = 30;
        rack->unlockedLightingLayer = 31;
    }
    ItemPreviewRack* rack = nullptr;
    float position = 0.0f;
    // -2 matches no position in the row, so nothing is hidden until a test sets this.
    int hidden = -2;
};

TEST_F(RackTest, ShowsAsManyNeighboursAsTheWidthHolds) {
    struct Case { float width; int half; };
    // The expected counts are half the width rounded up to an even number: 6 gives 3 and then 4,
    // while 3 gives 1.5 and then 2.
    for (const Case c : {Case{4, 2}, Case{3, 2}, Case{2, 2}, Case{6, 4}, Case{0, 0}}) {
        rack->itemDisplayWidth = c.width;
        EXPECT_EQ(rack->itemShowHalfCount(), c.half) << "width " << c.width;
    }
}

TEST_F(RackTest, SpawnsAroundTheSelectionWithinTheSetAndLightsLockedItems) {
    rack->UpdateState({5});
    rack->CheckItemSpawns(0, 0);
    // Nothing is spawned below position 0, so the selection has a neighbour on one side only.
    EXPECT_EQ(rack->frames[0].GetIndices(), (std::vector<int>{0, 1}));
    rack->CheckItemSpawns(0, 4);
    EXPECT_EQ(rack->frames[0].GetIndices(), (std::vector<int>{0, 1, 2, 3, 4})) << "stops before the set's end";
    const ItemPreviewObject* second = rack->frames[0].GetItem(1);
    // Items run toward negative x, one unit apart here, while the row itself moves toward positive
    // x.
    EXPECT_EQ(second->transform().localPosition().x, -1.0f);
    EXPECT_EQ(second->gameObject().layer(), 30) << "odd positions are locked";
    EXPECT_EQ(rack->frames[0].GetItem(2)->gameObject().layer(), 31);

    // The lookup now answers -1 for position 3, which takes effect once UpdateState runs again.
    hidden = 3;
    rack->UpdateState({5});
    ASSERT_TRUE(rack->frames[0].HasItem(3)) << "hidden, not destroyed";
    EXPECT_FALSE(rack->frames[0].GetItem(3)->gameObject().activeSelf());
}

TEST_F(RackTest, TheRowSlidesTowardTheSelectionAndSpawnsAsItPasses) {
    rack->UpdateState({8});
    position = 3.0f;
    Frame();
    // The index reaches 3 within one frame although the row is still on its way, so the items
    // around the new selection exist before it arrives.
    EXPECT_EQ(rack->frames[0].index, 3);
    EXPECT_EQ(rack->frames[0].GetIndices(), (std::vector<int>{1, 2, 3, 4}));
    const float first = rack->frames[0].localX();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 3.0f);
    // Enough frames for the easing to settle within 0.001 of the target.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(rack->frames[0].localX(), 3.0f, 1e-3f);
    // Setting the position directly skips the slide. The velocity must be zero as well, or
    // leftover motion would carry the row off 6.
    rack->SetFramePosition(0, 6);
    EXPECT_EQ(rack->frames[0].localX(), 6.0f);
    EXPECT_EQ(rack->frames[0].velocity, 0.0f);
}

}  // namespace
