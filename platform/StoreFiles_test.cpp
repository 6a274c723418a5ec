/*
 * Checks how the store's files load when they are sound and when they are damaged. The catalogue
 * tests read through the resource root, which one of them points at fixtures for a while. The key
 * and purchase-list tests first write a damaged file, then load it and expect a usable result with
 * the damaged file kept beside it.
 */
#include <fstream>

#include "engine/resources/Resources.h"
#include "platform/AtomicFile.h"
#include "platform/BillingService.h"
#include "platform/PlatformTestSupport.h"
#include "platform/StoreCatalogue.h"
#include "platform/StoreKeys.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(StoreCatalogueTest, TheShippedCatalogueHasTheGamesProducts) {
    const auto catalogue = StoreCatalogue::Load();
    for (const char* id : {"kx.coindoubler.1", "kx.keydoubler.1", "skater.removeads"}) EXPECT_TRUE(catalogue.Find(id)) << id;
    int coinPacks = 0, keyPacks = 0;
    for (const auto& p : catalogue.products()) {
        // `rfind(prefix, 0)` looks at position 0 only, so this is a starts-with test; the bool
        // adds 1 or 0 to the count.
        coinPacks += p.productId.rfind("kx.coinpack.", 0) == 0;
        keyPacks += p.productId.rfind("kx.keypack.", 0) == 0;
        EXPECT_GT(p.priceAmountMicros, 0) << p.productId;
        EXPECT_FALSE(p.price.empty()) << p.productId;
    }
    EXPECT_GT(coinPacks, 0);
    EXPECT_GT(keyPacks, 0);
}

TEST(StoreCatalogueTest, MalformedCataloguesAreRefusedNamingTheFile) {
    // The root is shared by the whole process, so it is kept here and put back after the loop;
    // otherwise later loads would read the fixtures.
    const fs::path root = engine::Resources::root();
    engine::Resources::SetRoot(ZS_FIXTURES_DIR);
    for (const char* name : {"UpperCaseId", "RepeatedId", "NegativePrice", "MissingId", "Truncated", "Absent"}) {
        try {
            (void)StoreCatalogue::Load(std::string("platform/") + name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    engine::Resources::SetRoot(root);
}

using StoreFilesTest = testing::PlatformTest;

TEST_F(StoreFilesTest, AnUnreadableKeyIsSetAsideAndReplaced) {
    const fs::path file = dir / "keys" / "store-key.pem";
    ASSERT_TRUE(WriteFileAtomically(file, "not a key", 0600));
    auto keys = StoreKeys::LoadOrCreate(file);
    const std::string signature = keys->Sign("data");
    EXPECT_TRUE(StoreKeys::Verify(keys->publicKeyBase64(), "data", signature));
    // `+=` appends to the file name without a separator, giving "store-key.pem.corrupt"; `/=`
    // would name a child of the file.
    EXPECT_TRUE(fs::exists(fs::path(file) += ".corrupt"));
    EXPECT_EQ(StoreKeys::LoadOrCreate(file)->publicKeyBase64(), keys->publicKeyBase64());  // read back, not remade
    // The first row is a key text that does not parse as a public key, and the second a signature
    // whose length of 2 is not a multiple of 4.
    for (const auto& [key, data, sig] : {std::tuple{std::string("AAAA"), "data", signature},
                                         std::tuple{keys->publicKeyBase64(), "data", std::string("!!")},
                                         std::tuple{std::string(""), "data", signature}})
        EXPECT_FALSE(StoreKeys::Verify(key, data, sig));
}

TEST_F(StoreFilesTest, AnUnreadablePurchaseListIsSetAsideAndTheStoreStartsEmpty) {
    const fs::path ledger = Platform::DataFolder() / "store" / "purchases.json";
    // The JSON stops inside the array, so it cannot parse; it must be on disk before the store
    // reads its list.
    ASSERT_TRUE(WriteFileAtomically(ledger, "{\"owned\": [", 0600));
    EXPECT_TRUE(platform->store().owned().empty());
    EXPECT_TRUE(fs::exists(fs::path(ledger) += ".corrupt"));
}

}  // namespace
}  // namespace platform
