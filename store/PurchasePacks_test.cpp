// The purchase-pack registry: signed pack texts, their offer windows, the cache, the lookups by
// pack and by item, and a bought pack unlocking its items.

#include <fstream>
#include <sstream>

#include "online/BriskoKey.h"
#include "online/OnlineEnvironment.h"
#include "online/Translation.h"
#include "online/tests/SignedTextTestSupport.h"
#include "store/PurchasePackObject.h"
#include "platform/StoreCatalogue.h"
#include "store/PurchasePacks.h"
#include "store/StoreTestSupport.h"

namespace {

using store_testing::StoreTest;

// A missing file gives an empty text rather than a failure here, so the test shows it later, where
// the text is used.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ZS_FIXTURES_DIR) + "/online/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `body` signed with the test signing key, as a signed text.
std::string Signed(const std::string& body) { return online_testing::SignWithTestKey(body); }

// Swaps three pieces of process-wide state for each test: the verification key, the files
// directory and the registry. The destructor puts the key and the directory back, so tests outside
// this fixture see the usual ones.
class PurchasePacksTest : public StoreTest {
protected:
    PurchasePacksTest() {
        EXPECT_TRUE(BriskoKey::SetPublicKey(Fixture("sign-test.pub")));
        auto& env = OnlineEnvironment::Get();
        savedFiles = env.filesDir;
        env.filesDir = dir / "files";
        // Reset after the directory has changed, so that a cache object made by an earlier test is
        // not used with this one's files.
        PurchasePacks::ResetForTests();
    }
    ~PurchasePacksTest() override {
        PurchasePacks::ResetForTests();
        OnlineEnvironment::Get().filesDir = savedFiles;
        (void)BriskoKey::SetPublicKey(Fixture("../../../content/Zorbi/Settings/SigningKey.txt"));
    }
    // A pack without signed text or window, enough for tests of the registry that do not write to
    // the cache.
    static PurchasePack Pack(const std::string& id, std::vector<std::string> items) {
        PurchasePack p;
        p.productID = id;
        p.productIDs = std::move(items);
        return p;
    }
    std::filesystem::path savedFiles;
};

TEST_F(PurchasePacksTest, SignedPackTextsAndTheirWindows) {
    // 2030-01-01 and 2030-02-01 as file times.
    constexpr std::int64_t from = 130'645'440'000'000'000;  // 2015-01-01 as a file time
    // The window is 1000 units of 100 ns, a tenth of a millisecond. After conversion it opens at
    // 635,556,672,000,000,000 ticks.
    const std::string body = R"({"productID":"kx.pack.winter","title":"Winter","description":"Cold","items":["a","b"],)"
                             R"("availableFrom":)" + std::to_string(from) + R"(,"availableTo":)" +
                             std::to_string(from + 1000) + "}";
    const auto pack = PurchasePacks::ParsePack(Signed(body));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->productID, "kx.pack.winter");
    EXPECT_EQ(pack->productIDs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pack->title, "Winter");
    EXPECT_EQ(pack->description, "Cold");
    // Comparing with a second signing works only because signing the same body again gives the
    // same text.
    EXPECT_EQ(pack->raw, Signed(body));
    ASSERT_TRUE(pack->usingDate);
    // Both bounds are excluded: the opening tick itself is outside, the next one is inside, and
    // the closing tick is outside again.
    EXPECT_FALSE(pack->isValidOn(pack->validFrom));
    EXPECT_TRUE(pack->isValidOn(pack->validFrom + 1));
    EXPECT_FALSE(pack->isValidOn(pack->validTo));

    // An empty item list is accepted, and the single date is dropped.
    const auto open = PurchasePacks::ParsePack(Signed(R"({"productID":"p","items":[],"availableFrom":5,"title":7})"));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->usingDate) << "one date alone: no window";
    EXPECT_TRUE(open->isValid());
    EXPECT_EQ(open->title, "") << "a title of another type is left empty";

    // Each text here is properly signed, so a refusal must come from the checks on its content and
    // not from the signature.
    for (const char* bad : {R"([])", R"({"items":[]})", R"({"productID":1,"items":[]})", R"({"productID":"p"})",
                            R"({"productID":"p","items":["a",2]})",
                            R"({"productID":"p","items":[],"availableFrom":"x","availableTo":1})",
                            R"({"productID":"p","items":[],"availableFrom":-1,"availableTo":1})"})
        EXPECT_FALSE(PurchasePacks::ParsePack(Signed(bad))) << bad;
    EXPECT_FALSE(PurchasePacks::ParsePack(R"({"productID":"p","items":[]})")) << "unsigned";
    // A single space added at the end is enough for the text to be refused.
    EXPECT_FALSE(PurchasePacks::ParsePack(Signed(R"({"productID":"p","items":[]})") + " ")) << "changed after signing";
}

TEST_F(PurchasePacksTest, TheCacheSkipsTextsThatDoNotVerify) {
    for (const auto* id : {"kx.pack.one", "kx.pack.two"}) {
        auto pack = PurchasePacks::ParsePack(Signed(std::string(R"({"productID":")") + id + R"(","items":["x"]})"));
        ASSERT_TRUE(pack);
        PurchasePacks::CachePack(*pack);
    }
    // Written directly and then entered by hand, since CachePack takes a parsed pack and this text
    // would not parse. Without the entry the load might never meet the file, and the test would
    // prove nothing.
    std::ofstream(PurchasePacks::fileCache().GetPath("kx.pack.forged")) << R"(//sig-0:AAAA
{"productID":"kx.pack.forged","items":["x"]})";
    (void)PurchasePacks::fileCache().SetFileUsed("kx.pack.forged");

    PurchasePacks::ResetForTests();  // a new launch
    PurchasePacks::LoadAllFromCache();
    auto ids = PurchasePacks::GetPackIDs();
    // Sorted because the test makes no assumption about the order in which the cache lists its
    // files.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"kx.pack.one", "kx.pack.two"}));

    // Removing the cached file leaves the registry alone, so only the reset and reload that follow
    // can show the effect.
    PurchasePacks::UnCachePack(*PurchasePacks::GetPackFromPackProductID("kx.pack.one"));
    PurchasePacks::ResetForTests();
    PurchasePacks::LoadAllFromCache();
    EXPECT_EQ(PurchasePacks::GetPackIDs(), std::vector<std::string>{"kx.pack.two"});
}

TEST_F(PurchasePacksTest, LookupsByPackAndByItem) {
    // Needed although nothing is cached: this call installs the lookup through which
    // ApplyNonConsumable finds a pack's items further down.
    PurchasePacks::LoadAllFromCache();  // empty, and the profile now finds packs here
    PurchasePacks::AddPack(Pack("kx.pack.a", {"skater.removeads", "kx.coindoubler.1"}));
    const auto* list = &PurchasePacks::GetAllPacks();
    EXPECT_EQ(list, &PurchasePacks::GetAllPacks()) << "the same list until a change";
    PurchasePacks::AddPack(Pack("kx.pack.b", {"kx.coindoubler.1"}));
    // The refused pack names a new item, so a half-finished registration would show up under
    // "other".
    EXPECT_THROW(PurchasePacks::AddPack(Pack("kx.pack.b", {"other"})), std::invalid_argument);
    EXPECT_EQ(PurchasePacks::GetAllPacks().size(), 2u);
    EXPECT_FALSE(PurchasePacks::GetPacksFromBundledItemProductID("other")) << "the refused pack left nothing";

    // The shared item lists its packs in the order they were added.
    const auto both = PurchasePacks::GetPacksFromBundledItemProductID("kx.coindoubler.1");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[0]->productID, "kx.pack.a");
    EXPECT_EQ((*both)[1]->productID, "kx.pack.b");
    EXPECT_FALSE(PurchasePacks::GetPacksFromBundledItemProductID("kx.keydoubler.1")) << "none, not an empty list";

    // Only the pack's id is applied, yet both items it contains count as owned, which shows that
    // the profile went through the registry.
    GameData::ApplyNonConsumable("kx.pack.a");
    EXPECT_TRUE(GameData::HasPaidToRemoveAds());
    EXPECT_TRUE(GameData::HasCoinDoubler());

    // The first item was in this pack alone, so its entry disappears; the second is still held by
    // the other pack and keeps one.
    PurchasePacks::RemovePack(*PurchasePacks::GetPackFromPackProductID("kx.pack.a"));
    EXPECT_FALSE(PurchasePacks::GetPacksFromBundledItemProductID("skater.removeads"));
    EXPECT_EQ(PurchasePacks::GetPacksFromBundledItemProductID("kx.coindoubler.1")->size(), 1u);
    EXPECT_EQ(PurchasePacks::GetPackIDs(), std::vector<std::string>{"kx.pack.b"});
}

TEST_F(PurchasePacksTest, ShippedPackTitles) {
    PurchasePackObject asset;
    asset.identifier = "kx.pack.shipped";
    asset.productsToUnlock = {"a"};
    asset.title = "Starter Pack";
    EXPECT_EQ(asset.BuildPack().title, "Starter Pack");
    // Compared with what the translation returns for the bare key, so the test does not depend on
    // how an unknown key is shown.
    asset.title = "t9n:no.such.key";
    EXPECT_EQ(asset.BuildPack().title, Translation::Get(std::string("no.such.key")));
    asset.title.clear();
    EXPECT_EQ(asset.BuildPack().title, Translation::Get(std::string("kx.pack.shipped")));
    EXPECT_FALSE(asset.BuildPack().usingDate);

    // The shipped packs, highest priority first, each a product the store sells.
    PurchasePacks::LoadAllFromResources();
    // The exact order is expected, so adding a shipped pack or changing a priority means updating
    // this list.
    EXPECT_EQ(PurchasePacks::GetPackIDs(),
              (std::vector<std::string>{"kx.pack.space", "kx.pack.specialboards", "kx.pack.pirate"}));
    const auto catalogue = platform::StoreCatalogue::Load();
    for (const auto& pack : PurchasePacks::GetAllPacks()) {
        SCOPED_TRACE(pack->productID);
        // A pack the catalogue lacks could not be bought, so each id is looked up there.
        EXPECT_NE(catalogue.Find(pack->productID), nullptr);
        EXPECT_FALSE(pack->title.empty());
        EXPECT_FALSE(pack->productIDs.empty());
    }
}

}  // namespace
