/*
 * Checks the catalogue's lookups, lists and caching with a toy set written as JSON into a
 * temporary root, then loads the authored item sets from the real content. The toy tests write
 * their file before they read through `ToySet::instance()`, because the first successful read is
 * cached. That cache and the resource root's name are static, so the tests forget them where they
 * need a fresh start.
 */
#include <set>

#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/InstancedDataSet.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "engine/resources/TypeRegistry.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"

namespace {

// The base visit must stay: it reads the ID, label and active flag that the tests rely on, and
// this type adds only its own number.
struct ToyItem : DataSetItem {
    int power = 0;
    void VisitFields(engine::FieldVisitor& v) override {
        DataSetItem::VisitFields(v);
        engine::Field(v, "power", power);
    }
};

class ToySet final : public InstancedDataSet<ToyItem> {
public:
    static constexpr const char* SET_NAME = "Toys";
    static ToySet* instance() { return DataSetInstance<ToySet>::Get(); }
    int loadedCalls = 0;

protected:
    // Counts the calls, so a test can tell that loading built the lookup exactly once.
    void OnLoaded() override { ++loadedCalls; }
};

/// A temporary resource root named "Game" with the toy set's folder.
class DataSetTest : public engine::testing::ResourcesTest {
protected:
    DataSetTest() {
        engine::TypeRegistry::RegisterAsset<ToySet>("ToySet");
        // Whatever an earlier test left cached is dropped before the root is named, so the next
        // read goes to this test's files.
        Global::ForgetResourceRoot();
        DataSetInstance<ToySet>::Forget();
        Write("ResourceRoot.txt", "Game");
    }
    ~DataSetTest() override {
        Global::ForgetResourceRoot();
        DataSetInstance<ToySet>::Forget();
    }
    // Entry b is inactive, for the filtered lists; a and c leave the flag out and count as active.
    // The index 7 of c disagrees with its position 2 on purpose.
    static constexpr const char* kToys = R"({"data": [
        {"ID": "a", "label": "A", "power": 1},
        {"ID": "b", "active": false, "power": 2},
        {"ID": "c", "power": 3, "index": 7}
    ]})";
};

TEST_F(DataSetTest, LooksUpEntriesByIdAndByIndex) {
    Write("Game/Datasets/Toys.json", kToys);
    ToySet* set = ToySet::instance();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->loadedCalls, 1);
    ASSERT_EQ(set->Length(), 3);
    for (int i = 0; i < set->Length(); ++i) {
        // For c the file says 7, but OnEnable stamps 2, its place in the array.
        EXPECT_EQ(set->GetData(i)->index, i) << "stamped at load, never read from the file";
        EXPECT_EQ(set->GetIndex(set->GetID(i)), i);
    }
    EXPECT_EQ(set->GetData("c")->power, 3);
    EXPECT_EQ(set->GetData("a")->label, "A");
    // Unknown ids and indices outside the array answer "none".
    EXPECT_EQ(set->GetData("z"), nullptr);
    // GetData by id goes through this -1, which the index overload turns into null, so unknown ids
    // and bad indices end the same way.
    EXPECT_EQ(set->GetIndex("z"), -1);
    EXPECT_EQ(set->GetData(-1), nullptr);
    EXPECT_EQ(set->GetData(3), nullptr);
    EXPECT_EQ(set->GetID(3), "");
}

TEST_F(DataSetTest, ActiveOnlyListsSkipInactiveEntriesAndKeepTheOrder) {
    Write("Game/Datasets/Toys.json", kToys);
    ToySet* set = ToySet::instance();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetIDs(false), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(set->GetIDs(true), (std::vector<std::string>{"a", "c"}));
    // Indices refer to the full array even in a filtered list: c stays 2, although it is second
    // here.
    EXPECT_EQ(set->GetIndices(true), (std::vector<int>{0, 2}));
    EXPECT_EQ(set->GetValues(false).size(), 3u);
    const auto active = set->GetValues(true);
    ASSERT_EQ(active.size(), 2u);
    // The list holds pointers into the set's own array, so the second active entry is the very
    // object at index 2.
    EXPECT_EQ(active[1], set->GetData(2));
}

TEST_F(DataSetTest, ARepeatedIdFindsItsLastEntry) {
    Write("Game/Datasets/Toys.json", R"({"data": [{"ID": "x", "power": 1}, {"ID": "x", "power": 2}]})");
    ASSERT_NE(ToySet::instance(), nullptr);
    // The lookup is filled in order, so x is first mapped to 0 and then overwritten with 1; both
    // entries stay in the array.
    EXPECT_EQ(ToySet::instance()->GetIndex("x"), 1);
}

TEST_F(DataSetTest, TheInstanceIsLoadedOnceAndAMissingOrWrongAssetIsTriedAgain) {
    // There is no file yet. A null result is not cached, so each of the following reads tries to
    // load again.
    EXPECT_EQ(ToySet::instance(), nullptr);
    Write("Game/Datasets/Toys.json", R"({"$type": "DeckDataSet", "data": []})");
    EXPECT_EQ(ToySet::instance(), nullptr) << "an asset of another class is not cached";
    Write("Game/Datasets/Toys.json", kToys);
    engine::Resources::SetRoot(root_);  // forget the engine's cached copy of the wrong asset
    ToySet* first = ToySet::instance();
    ASSERT_NE(first, nullptr);
    Write("Game/Datasets/Toys.json", R"({"data": [{"ID": "other"}]})");
    engine::Resources::SetRoot(root_);
    // The file has changed and the engine's copy is forgotten, yet the set's own cache still holds
    // the first object, with its old entries.
    EXPECT_EQ(ToySet::instance(), first);
    EXPECT_EQ(ToySet::instance()->GetID(0), "a");
}

/// The authored item sets load, their ids are unique, and their cross-references resolve.
TEST(ItemDataSetContent, AuthoredSetsLoadWithUniqueIdsAndResolvableReferences) {
    engine::Engine engine;
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    // This test has no fixture, so it forgets the root cached by earlier tests itself, and again
    // at its end.
    Global::ForgetResourceRoot();
    // A set drops repeats, so the sizes differ when an id occurs twice: x, x gives 1 against 2. A
    // repeated id would hide the earlier entry from lookups by id.
    auto uniqueIds = [](const std::vector<std::string>& ids) { return std::set(ids.begin(), ids.end()).size() == ids.size(); };

    ASSERT_NE(CostumeDataSet::instance(), nullptr);
    ASSERT_NE(DeckDataSet::instance(), nullptr);
    ASSERT_NE(TruckDataSet::instance(), nullptr);
    ASSERT_NE(GraphicDataSet::instance(), nullptr);
    ASSERT_NE(SpecialBoardSet::instance(), nullptr);
    // Inactive entries are checked too, since the lookup holds them as well.
    EXPECT_TRUE(uniqueIds(CostumeDataSet::instance()->GetIDs(false)));
    EXPECT_TRUE(uniqueIds(DeckDataSet::instance()->GetIDs(false)));
    EXPECT_TRUE(uniqueIds(TruckDataSet::instance()->GetIDs(false)));
    EXPECT_TRUE(uniqueIds(GraphicDataSet::instance()->GetIDs(false)));
    EXPECT_TRUE(uniqueIds(SpecialBoardSet::instance()->GetIDs(false)));

    // Costume 0 is character 0's default, costume 20 character 1's; the holiday set exists.
    CostumeDataSet& costumes = *CostumeDataSet::instance();
    // These entries are read by position, so inserting or moving costumes in the authored file
    // changes what is checked here.
    EXPECT_EQ(costumes.GetData(0)->characterIndex(), 0);
    ASSERT_NE(costumes.GetData(20), nullptr);
    EXPECT_EQ(costumes.GetData(20)->characterIndex(), 1);
    EXPECT_NE(costumes.GetData("m.xmas1"), nullptr);

    // An empty override id refers to nothing and is skipped; any other must be found in its own
    // set.
    for (const auto* board : SpecialBoardSet::instance()->GetValues(false)) {
        if (!board->deckOverrideID.empty()) {
            EXPECT_NE(DeckDataSet::instance()->GetData(board->deckOverrideID), nullptr);
        }
        if (!board->truckOverrideID.empty()) {
            EXPECT_NE(TruckDataSet::instance()->GetData(board->truckOverrideID), nullptr);
        }
        if (!board->graphicOverrideID.empty()) {
            EXPECT_NE(GraphicDataSet::instance()->GetData(board->graphicOverrideID), nullptr);
        }
        EXPECT_NE(board->powerup, BoardSkin::SpecialBoardData::Powerup::none);
    }
    EXPECT_EQ(GraphicDataSet::instance()->GetData(0)->scaling, glm::vec2(2, 1)) << "the default scale";
    Global::ForgetResourceRoot();
}

} // namespace
