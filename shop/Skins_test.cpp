/*
 * Tests how riders and boards are dressed from the shop's data sets, how the saved profile reaches
 * the skater in a level, and which prizes and purchases the sets provide. Expected values are
 * mostly read from the same data sets and templates the code uses, so the tests follow the content
 * and fix few numbers of their own. Costume and board fixtures spawn a live template per test; the
 * rest start from the plain shop fixture. Object replacement is checked by identity and, where
 * removal is delayed, after one engine frame.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "shop/BoardSkin.h"
#include "shop/Costume.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/ShopItemDataSet.h"
#include "shop/ShopTestSupport.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"
#include "skater/Board.h"
#include "skater/Rider.h"
#include "skater/Skater.h"

namespace {

using Part = Costume::PartType;

/// The colour costume `index` gives body location `part`, read from its own template.
engine::Color TemplateColour(int index, Part part) {
    // Nothing is checked for null here, so the index must name an existing costume with a skin and
    // a material for that part.
    const Costume::Data* entry = CostumeDataSet::instance()->GetData(index);
    const engine::SkinnedMeshRenderer* skin = entry->GetSkin(part);
    return skin->sharedMaterial()->color();
}

// Gives each test a newly spawned rider, so changes to its outfit, bones or merged mesh do not
// carry over.
class CostumeTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        rider = Spawn("Zorbi/Skater/Rider");
        costume = rider->GetComponent<Costume>();
        ASSERT_NE(costume, nullptr);
    }
    engine::GameObject* rider = nullptr;
    Costume* costume = nullptr;
};

TEST_F(CostumeTest, DressesEveryLocationFromOneSetAndReportsItsCrashEffect) {
    costume->SetCostume(3, Part::All);  // the astronaut grants crash effect 0
    for (int p = 0; p < Costume::PART_COUNT; ++p) {
        EXPECT_EQ(costume->selection[static_cast<size_t>(p)], 3);
        const auto* r = costume->partRenderers[static_cast<size_t>(p)].get();
        ASSERT_NE(r, nullptr);
        // Compared with the template's colour, so the check covers what is drawn and not just the
        // recorded index.
        EXPECT_EQ(ColourOf(r), TemplateColour(3, static_cast<Part>(p)));
    }
    EXPECT_EQ(costume->GetCrashEffect(), 0);

    // Legs is slot 2, so the outfit is now 3, 3, 1, 3. One foreign part is enough to lose the
    // crash effect of set 3.
    costume->SetCostume(1, Part::Legs);
    EXPECT_EQ(costume->GetCrashEffect(), -1) << "parts of two sets grant nothing";
    EXPECT_EQ(ColourOf(costume->partRenderers[2].get()), TemplateColour(1, Part::Legs));
}

TEST_F(CostumeTest, RecordedPartsDressOnlyTheLocationsGiven) {
    costume->SetCostume(5, Part::All);
    // Two values for four locations: slots 0 and 1 change to 2 and 4, while slots 2 and 3 keep the
    // 5 set before.
    costume->LoadCostume({2, 4});
    EXPECT_EQ(costume->selection, (std::array<int, 4>{2, 4, 5, 5}));
    EXPECT_EQ(ColourOf(costume->partRenderers[3].get()), TemplateColour(5, Part::Feet));
}

// Builds a source skin by hand with one bone the rider has and one it lacks, which covers both
// outcomes of the name lookup.
TEST_F(CostumeTest, CopiesMeshBonesByNameAndItsOwnMaterial) {
    engine::GameObject* source = engine::GameObject::Create("Source");
    engine::GameObject* head = engine::GameObject::Create("Head", &source->transform());
    engine::GameObject* stray = engine::GameObject::Create("Tail", &source->transform());
    auto* skin = source->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = std::make_shared<engine::Mesh>("Part");
    // Both bones belong to the source's own hierarchy, so copying the list unchanged would leave
    // the rider following a foreign skeleton.
    skin->bones = {&head->transform(), &stray->transform()};
    skin->SetSharedMaterial(std::make_shared<engine::Material>());

    costume->SkinPart(Part::Head, *skin);
    const auto* r = costume->partRenderers[0].get();
    // The mesh is shared by pointer, unlike the material, which has to be a separate object.
    EXPECT_EQ(r->sharedMesh, skin->sharedMesh);
    ASSERT_EQ(r->bones.size(), 2u);
    EXPECT_EQ(r->bones[0].get(), costume->bones.at("Head").get()) << "the model's own head";
    EXPECT_TRUE(r->bones[0]->IsChildOf(rider->transform()));
    EXPECT_EQ(r->bones[1].get(), nullptr) << "a bone the model lacks";
    EXPECT_NE(r->sharedMaterial(), skin->sharedMaterial()) << "a copy, so tinting one rider spares the others";
}

TEST_F(CostumeTest, SwapsTheFaceOnlyForAnotherCharacter) {
    costume->SetFace(0);
    engine::GameObject* first = costume->face.get();
    ASSERT_NE(first, nullptr);
    // Asking for the same character again must keep the existing object, so the pointers are
    // compared and not the looks.
    costume->SetFace(0);
    EXPECT_EQ(costume->face.get(), first) << "the character already shown";

    // A Ref turns null when its object is destroyed, which the raw pointer could not show.
    const engine::Ref<engine::GameObject> old(first);
    costume->SetFace(1);
    engine::GameObject* second = costume->face.get();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->transform().parent(), rider->transform().Find("MiddleSpine/Head"));
    // Destruction takes effect with the frame, so one step is needed before the old face counts as
    // gone.
    Frame();
    EXPECT_FALSE(old) << "the old face is gone after the frame";
}

/// What the renderers draw, in world space, in the order given: positions and the colour each
/// vertex comes out with (vertex colour times material colour).
struct Drawn {
    std::vector<glm::vec3> positions;
    std::vector<engine::Color> colours;
};
// Reads each renderer's posed mesh whether or not the renderer is enabled, which lets hidden parts
// be compared with the merged mesh. Vertices are appended in the order of the list, so callers
// must pass the parts in the order the merge uses. Every renderer given needs a mesh and a
// material.
Drawn DrawnBy(std::initializer_list<const engine::SkinnedMeshRenderer*> renderers) {
    Drawn drawn;
    for (const engine::SkinnedMeshRenderer* r : renderers) {
        engine::Mesh posed;
        r->BakeMesh(posed);
        const engine::Color tint = r->sharedMaterial()->color();
        drawn.positions.insert(drawn.positions.end(), posed.vertices().begin(), posed.vertices().end());
        for (const engine::Color32& c : r->sharedMesh->colors32()) drawn.colours.push_back(engine::Color(c) * tint);
    }
    return drawn;
}

// The size checks use ASSERT because the loop indexes both sides by the expected count. Alpha is
// not compared.
void ExpectSameDrawing(const Drawn& expected, const Drawn& actual) {
    ASSERT_EQ(expected.positions.size(), actual.positions.size());
    ASSERT_EQ(expected.colours.size(), actual.colours.size());
    for (std::size_t i = 0; i < expected.positions.size(); ++i) {
        EXPECT_LT(glm::distance(expected.positions[i], actual.positions[i]), 1e-4f) << "vertex " << i;
        const engine::Color& e = expected.colours[i];
        const engine::Color& a = actual.colours[i];
        // Colours are stored as bytes: one step of rounding apart at most.
        const float step = 1.5f / 255.0f;
        // The limit is about 0.0059. One byte step is about 0.0039 and passes; two steps, about
        // 0.0078, fail.
        EXPECT_TRUE(std::abs(e.r - a.r) < step && std::abs(e.g - a.g) < step && std::abs(e.b - a.b) < step)
            << "vertex " << i;
        // Stops at the first bad vertex so that one broken bone does not print thousands of lines.
        // HasFailure also counts failures from earlier in the same test, in which case just the
        // first vertex is compared.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_F(CostumeTest, BakedRiderDrawsOneMeshThatLooksAndPosesAsItsParts) {
    costume->SetCostume(3, Part::All);
    // A mix of two sets, so the merge has to combine skins from different templates.
    costume->SetCostume(7, Part::Legs);
    auto& r = costume->partRenderers;
    // The merged renderer sits one past the last part, in slot 4 after slots 0 to 3.
    engine::SkinnedMeshRenderer* baked = r[Costume::PART_COUNT].get();
    ASSERT_NE(baked, nullptr);
    EXPECT_FALSE(baked->enabled()) << "off until the rider is dressed for a run";

    costume->Bake();
    ASSERT_TRUE(baked->sharedMesh);
    EXPECT_EQ(baked->sharedMesh->name(), "CostumeBake");
    // Bones used by several parts are counted each time, since the merged list joins the four
    // lists without removing repeats.
    std::size_t boneTotal = 0;
    for (int p = 0; p < Costume::PART_COUNT; ++p) {
        EXPECT_FALSE(r[static_cast<size_t>(p)]->enabled()) << Costume::PartName(static_cast<Part>(p));
        boneTotal += r[static_cast<size_t>(p)]->bones.size();
    }
    EXPECT_TRUE(baked->enabled());
    EXPECT_EQ(baked->bones.size(), boneTotal) << "the four bone lists one after another";
    EXPECT_EQ(baked->bones.front().get(), costume->bones.at("Head").get()) << "the model's own bones";

    // Posed as the animation or the ragdoll would: the merged mesh follows the same bones.
    costume->bones.at("Head")->SetLocalPosition(costume->bones.at("Head")->localPosition() + glm::vec3(0.1f, 0.2f, 0));
    // The angles are in radians, roughly 57 and 17 degrees. Both bones move after Bake, so a mesh
    // frozen in the pose it was merged in would fail the comparison.
    costume->bones.at("LowerLegLeft")->SetLocalRotation(glm::quat(glm::vec3(1.0f, 0.3f, 0)));
    ExpectSameDrawing(DrawnBy({r[0].get(), r[1].get(), r[2].get(), r[3].get()}), DrawnBy({baked}));
}

TEST_F(CostumeTest, ABakedRiderShowsLaterChangesAndSoDoesItsCopy) {
    costume->Bake();
    // Changing a part after the merge must rebuild the merged mesh, as the part's own renderer is
    // off and would not show the change.
    costume->SetCostume(5, Part::Torso);
    auto& r = costume->partRenderers;
    EXPECT_FALSE(r[1]->enabled()) << "the part stays hidden behind the merged mesh";
    ExpectSameDrawing(DrawnBy({r[0].get(), r[1].get(), r[2].get(), r[3].get()}), DrawnBy({r[4].get()}));

    // A ghost is a copy of the baked rider, then dressed in the recorded outfit.
    engine::GameObject* copy = engine::Instantiate(*rider);
    Costume* ghost = copy->GetComponent<Costume>();
    ASSERT_TRUE(ghost->baked());
    // Dresses the copy differently from the original, so that a merged mesh still shared between
    // them would show up below.
    ghost->LoadCostume({9, 9, 9, 9});
    auto& g = ghost->partRenderers;
    EXPECT_TRUE(g[4]->bones.front()->IsChildOf(copy->transform())) << "the copy's own skeleton";
    ExpectSameDrawing(DrawnBy({g[0].get(), g[1].get(), g[2].get(), g[3].get()}), DrawnBy({g[4].get()}));
    // With separate meshes, dressing the ghost does not repaint the rider it was copied from.
    EXPECT_NE(g[4]->sharedMesh, r[4]->sharedMesh);
}

TEST_F(ShopTest, APreviewWithoutABakeRendererKeepsItsParts) {
    Costume* doll = Spawn("Zorbi/Shop/Doll")->GetComponentInChildren<Costume>();
    ASSERT_NE(doll, nullptr);
    // With no slot to merge into, Bake must leave the parts enabled, or the doll would vanish.
    doll->Bake();
    EXPECT_FALSE(doll->baked());
    for (int p = 0; p < Costume::PART_COUNT; ++p) EXPECT_TRUE(doll->partRenderers[static_cast<size_t>(p)]->enabled());
}

// Spawns a board whose setup must already have finished, because the tests call its setters
// straight away.
class BoardSkinTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        board = Spawn("Zorbi/Skater/Board");
        skin = board->GetComponent<BoardSkin>();
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(skin->setup);
    }
    // An empty name stands for no deck, which keeps a missing object from crashing the comparison.
    [[nodiscard]] std::string DeckName() const { return skin->deckObj ? skin->deckObj->name() : ""; }
    engine::GameObject* board = nullptr;
    BoardSkin* skin = nullptr;
};

TEST_F(BoardSkinTest, SpecialBoardThenADeckKeepsItsTrucksAndGraphic) {
    skin->SetSpecialBoard(0);
    ASSERT_TRUE(skin->specialData.has_value());
    const BoardSkin::SpecialBoardData& special = *SpecialBoardSet::instance()->GetData(0);
    EXPECT_EQ(skin->deck.folderName, "Boards/Special/" + special.fileName);
    EXPECT_EQ(skin->graphic.scaling, glm::vec2(1, 1));
    ASSERT_NE(skin->deckGraphic.get(), nullptr);
    EXPECT_EQ(skin->deckGraphic->sharedMaterial()->mainTexture(), special.graphicTexture);
    // Remembered so that the later check proves these are the same trucks and not an equal set
    // built anew.
    engine::GameObject* trucks = skin->trucksObj.get();

    // Choosing a single part ends the special board as a whole, yet the parts that were not chosen
    // stay as they were.
    skin->SetPart(BoardSkin::PartType::Deck, 6);
    const BoardSkin::DeckData& deck = *DeckDataSet::instance()->GetData(6);
    EXPECT_FALSE(skin->specialData.has_value());
    EXPECT_EQ(skin->trucksObj.get(), trucks) << "the special board's trucks stay";
    EXPECT_EQ(skin->graphic.texture, special.graphicTexture);
    EXPECT_FLOAT_EQ(skin->frontTruck->localPosition().z, deck.frontTruckOffset);
    // The rear offset is stored as a positive distance and applied along negative z, so the two
    // trucks sit on opposite sides of the deck root.
    EXPECT_FLOAT_EQ(skin->rearTruck->localPosition().z, -deck.rearTruckOffset);
    EXPECT_EQ(DeckName(), deck.fileName + " (Clone)");
}

TEST_F(BoardSkinTest, APartOutsideTheKindsRebuildsNothingButClearsTheSpecialBoard) {
    skin->SetSpecialBoard(1);
    engine::GameObject* deck = skin->deckObj.get();
    // The value 3 names no part, so the same deck object must remain although the special board is
    // cleared.
    skin->SetPart(static_cast<BoardSkin::PartType>(3), 0);
    EXPECT_FALSE(skin->specialData.has_value());
    EXPECT_EQ(skin->deckObj.get(), deck);
}

TEST_F(BoardSkinTest, OldPartsHideAtOnceAndGoAtTheEndOfTheFrame) {
    skin->SetPart(BoardSkin::PartType::Trucks, 3);
    // Held as a Ref, because the test has to see both stages: still present but inactive, then
    // null after the frame.
    engine::Ref<engine::GameObject> old = skin->trucksObj;
    skin->SetPart(BoardSkin::PartType::Trucks, 4);
    ASSERT_NE(old.get(), nullptr);
    EXPECT_FALSE(old->activeSelf());
    Frame();
    EXPECT_EQ(old.get(), nullptr);
    // The list holds the new trucks' two renderers; adding to it without clearing the old ones
    // would give more.
    EXPECT_EQ(skin->truckGraphics.size(), 2u);
}

TEST_F(BoardSkinTest, GraphicPaintsDeckAndTrucksWithItsTextureAndScale) {
    skin->SetPart(BoardSkin::PartType::Deck, 1);
    skin->SetPart(BoardSkin::PartType::Trucks, 1);
    // The graphic comes last, so it has to reach a deck and trucks that already exist.
    skin->SetPart(BoardSkin::PartType::Graphic, 4);
    const BoardSkin::GraphicData& g = *GraphicDataSet::instance()->GetData(4);
    ASSERT_NE(g.texture, nullptr);
    // The first truck renderer is checked along with the deck, as the graphic must give both the
    // same texture and tiling.
    for (engine::MeshRenderer* r : {skin->deckGraphic.get(), skin->truckGraphics[0].get()}) {
        EXPECT_EQ(r->sharedMaterial()->mainTexture(), g.texture);
        EXPECT_EQ(r->sharedMaterial()->mainTextureScale(), g.scaling);
    }
}

TEST_F(BoardSkinTest, SavedBoardIsTheSpecialBoardOrTheThreeParts) {
    // Three different indices, so that a part loaded from another part's slot would be noticed.
    GameData::SetBoardPart(5, BoardSkin::PartType::Deck);
    GameData::SetBoardPart(2, BoardSkin::PartType::Trucks);
    GameData::SetBoardPart(7, BoardSkin::PartType::Graphic);
    skin->LoadSavedBoard();
    EXPECT_EQ(skin->deck.ID, DeckDataSet::instance()->GetData(5)->ID);
    EXPECT_EQ(skin->trucks.ID, TruckDataSet::instance()->GetData(2)->ID);
    EXPECT_EQ(skin->graphic.ID, GraphicDataSet::instance()->GetData(7)->ID);

    // The three saved parts are still in the profile, so this also shows that a special board
    // takes precedence over them.
    GameData::SetSpecialBoard(2);
    skin->LoadSavedBoard();
    ASSERT_TRUE(skin->specialData.has_value());
    EXPECT_EQ(skin->specialData->ID, SpecialBoardSet::instance()->GetData(2)->ID);
}

TEST_F(ShopTest, SpecialBoardPartsComeFromOverridesOrTheBoardsOwnFolder) {
    // A copy by value, so the override ids set below do not alter the shared data set that later
    // tests read.
    BoardSkin::SpecialBoardData board = *SpecialBoardSet::instance()->GetData(0);
    const BoardSkin::DeckData own = board.GetDeck();
    EXPECT_EQ(own.fileName, "Deck");
    EXPECT_FLOAT_EQ(own.frontFootOffset, board.frontFootOffset);
    EXPECT_EQ(board.GetTrucks().folderName, "Boards/Special/" + board.fileName);
    EXPECT_EQ(board.GetGraphic().texture, board.graphicTexture);

    // Deck and graphic get an override while the trucks do not, which shows that each part is
    // resolved on its own.
    board.deckOverrideID = "deck.pro";
    board.graphicOverrideID = "graphic.camo";
    const BoardSkin::DeckData pro = board.GetDeck();
    EXPECT_EQ(pro.fileName, "Pro");
    EXPECT_FLOAT_EQ(pro.frontFootOffset, DeckDataSet::instance()->GetData("deck.pro")->frontFootOffset);
    EXPECT_EQ(board.GetGraphic().scaling, glm::vec2(2, 1));
    EXPECT_EQ(board.GetTrucks().fileName, "Trucks") << "only the named parts are replaced";
}

TEST_F(ShopTest, TheLevelsSkaterWearsTheProfilesCostumeAndBoard) {
    GameData::SetCostume(13);  // the skeleton: crash effect 3
    GameData::SetBoardPart(7, BoardSkin::PartType::Deck);
    engine::GameObject* go = Spawn("Zorbi/Skater/Skater");
    Skater* skater = go->GetComponent<Skater>();
    // The profile has to be written before this call, since Load is what dresses the skater from
    // it.
    skater->Load();

    Costume* costume = skater->rider->gameObject().GetComponent<Costume>();
    EXPECT_EQ(ColourOf(costume->partRenderers[1].get()), TemplateColour(13, Part::Torso));
    // Ties the data set's effect number 3 to the BombBoost type that the rider acts on.
    EXPECT_EQ(skater->rider->crashEffect, CrashEffect::Type::BombBoost);
    EXPECT_TRUE(costume->baked()) << "the run's rider draws as one mesh";

    const BoardSkin::DeckData& deck = *DeckDataSet::instance()->GetData(7);
    const BoardSkin* skin = skater->board->gameObject().GetComponent<BoardSkin>();
    EXPECT_EQ(skin->deckObj->name(), deck.fileName + " (Clone)");
    // The height the board reports is the deck root's own height plus that of the chosen deck, so
    // a taller deck raises the rider.
    EXPECT_FLOAT_EQ(skater->board->deckHeight(), skin->deckRoot->localPosition().y + deck.height);
    EXPECT_NEAR(skater->board->footIKFrontPos.z, deck.frontFootOffset, 1e-5f);
}

TEST_F(ShopTest, PrizePoolsOfferWhatIsNotOwnedAndEverythingOnceAllIs) {
    CostumeDataSet& costumes = *CostumeDataSet::instance();
    // Unlocks parts 0 to 2 of costume 1 and leaves part 3, so the set is owned in part.
    for (int p = 0; p < 3; ++p) GameData::SetCostumePartUnlocked(1, p);
    auto has = [](const std::vector<DataSetItem*>& pool, int index) {
        for (const DataSetItem* item : pool)
            if (item->index == index) return true;
        return false;
    };
    // An argument of -1 asks about whole costumes and other values about one part. Costume 1 is
    // therefore offered for -1 and for the missing part 3, but not for part 0.
    EXPECT_TRUE(has(costumes.GetWinnableItems(-1), 1)) << "a set with a part missing is unowned";
    EXPECT_TRUE(has(costumes.GetWinnableItems(3), 1));
    EXPECT_FALSE(has(costumes.GetWinnableItems(0), 1));
    EXPECT_FALSE(has(costumes.GetWinnableItems(-1), 19)) << "inactive";
    EXPECT_FALSE(has(costumes.GetWinnableItems(-1), 0)) << "not winnable";

    TruckDataSet& trucks = *TruckDataSet::instance();
    const auto all = trucks.GetWinnableItems();
    // Owning the whole pool would leave nothing to win, which is the case where the full list is
    // offered again.
    for (const DataSetItem* item : all) GameData::SetBoardPartUnlocked(item->index, BoardSkin::PartType::Trucks);
    // The vectors hold pointers, so equality means the same entries in the same order.
    EXPECT_EQ(trucks.GetWinnableItems(), all) << "all owned: every winnable entry again";
}

TEST_F(ShopTest, CostumeIndicesOfOneCharacter) {
    const auto second = CostumeDataSet::instance()->GetCostumeIndices(1, true);
    ASSERT_FALSE(second.empty());
    // The character's default costume has to come first in the list.
    EXPECT_EQ(second.front(), GameData::SECOND_CHARACTER_DEFAULT_COSTUME);
    for (int i : second) EXPECT_EQ(CostumeDataSet::instance()->GetData(i)->character, 1);
    const auto first = CostumeDataSet::instance()->GetCostumeIndices(0, true);
    // Index 19 is the inactive set that the prize pool test also expects to be left out.
    EXPECT_EQ(std::count(first.begin(), first.end(), 19), 0) << "the inactive holiday set";
}

// Depends on the lookups that the fixture installs, through which the profile learns what a
// product credits.
TEST_F(ShopTest, BoughtPacksCreditTheShopItemsCoinsAndKeys) {
    const int coins = GameData::GetTotalCoinCount();
    ASSERT_TRUE(GameData::ApplyConsumable("kx.coinpack.1", 2));
    // The quantity multiplies the credit: two packs add twice the coins listed for one.
    EXPECT_EQ(GameData::GetTotalCoinCount(), coins + 2 * ShopItemDataSet::GetItem("kx.coinpack.1")->coins);
    ASSERT_TRUE(GameData::ApplyConsumable("kx.keypack.2", 1));
    EXPECT_EQ(GameData::current->keysPurchased, ShopItemDataSet::GetItem("kx.keypack.2")->keys);
    // An unknown id is refused with false, matching the null that the data set returns for it.
    EXPECT_FALSE(GameData::ApplyConsumable("kx.coinpack.99", 1));
    EXPECT_EQ(ShopItemDataSet::GetItem("kx.coinpack.99"), nullptr);
}

}  // namespace
