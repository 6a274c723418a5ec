// The cross-promotion record: defaults, a delivered record taken over and kept in the cache
// folder for the next start, the stored picture kept over a new address, and a record without
// a picture that changes the texts only.

#include <filesystem>

#include "engine/canvas/Sprite.h"
#include "engine/render/ImageCodec.h"
#include "online/BriskoMessages.h"
#include "store/StoreTestSupport.h"
#include "store/XPromo.h"

namespace {

using nlohmann::json;

class XPromoTest : public store_testing::StoreTest {
protected:
    XPromoTest() { XPromo::Reset(); }
    ~XPromoTest() override { XPromo::Reset(); }

    /// A w x h picture stored as the folder's "image".
    static void StorePicture(int w, int h) {
        engine::PixelImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 200)};
        const auto png = engine::ImageCodec::EncodePng(image);
        ASSERT_TRUE(Persist::WriteAllBytes(XPromo::instance().GetPath() / "image", png, false));
    }
};

TEST_F(XPromoTest, ADeliveredRecordIsTakenOverAndKeptForTheNextStart) {
    XPromo& promo = XPromo::instance();
    EXPECT_EQ(promo.xPromoGame, "DRAVIX");
    EXPECT_EQ(promo.xPromoStudio, "Brisko Games");
    EXPECT_EQ(promo.xPromoCustomMessage, "Check out our other game\nDRAVIX!");
    const std::string defaultButton = promo.xPromoButtonName;
    EXPECT_FALSE(defaultButton.empty()) << "a setting";
    EXPECT_FALSE(promo.xPromoSprite);

    StorePicture(4, 2);
    int updates = 0;
    promo.onUpdatedInfo.Add([&updates] { ++updates; });
    // Only the picture's address: the texts empty or clear, the button picture stays.
    BriskoMessages::setCrossPromotion = XPromo::OnMessageAction;
    BriskoMessages::Action{json{{"type", "xPromo"}, {"xPromoImageURL", "https://example.invalid/new.png"}}}.Invoke();
    EXPECT_EQ(promo.xPromoGame, "");
    EXPECT_EQ(promo.xPromoStudio, "");
    EXPECT_EQ(promo.xPromoAnalyticsStr, "");
    EXPECT_FALSE(promo.xPromotionURL);
    EXPECT_FALSE(promo.xPromoCustomMessage);
    EXPECT_EQ(promo.xPromoButtonName, defaultButton);
    ASSERT_TRUE(promo.xPromoSprite) << "the stored picture, whatever the new address";
    EXPECT_EQ(promo.xPromoSprite->size(), glm::vec2(4, 2));
    EXPECT_EQ(updates, 2) << "the picture, then the record";

    // A record without a picture address changes the texts and is neither announced nor kept.
    EXPECT_FALSE(promo.Set(json{{"xPromoGame", "GOSTUN"}}));
    EXPECT_EQ(promo.xPromoGame, "GOSTUN");
    EXPECT_EQ(updates, 2);

    XPromo::Reset();  // the next start
    XPromo& next = XPromo::instance();
    EXPECT_EQ(next.xPromoGame, "") << "the delivered record, not the defaults";
    EXPECT_TRUE(next.xPromoSprite);

    next.ClearCache();
    XPromo::Reset();
    EXPECT_EQ(XPromo::instance().xPromoGame, "DRAVIX");
    BriskoMessages::setCrossPromotion = nullptr;
}

}  // namespace
