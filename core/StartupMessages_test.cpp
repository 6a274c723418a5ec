#include <chrono>
#include <string>
#include <vector>

#include "core/StartupTestSupport.h"
#include "online/BriskoMessages.h"
#include "online/DeepLinks.h"
#include "platform/Platform.h"

namespace {

using startup_testing::StartupTest;

TEST_F(StartupTest, StartUpAddsTheBuiltInCardsAndWiresTheirServices) {
    platform::Platform phone;
    std::vector<std::string> opened;
    BriskoMessages::openUrl = [&](const std::string& url) { opened.push_back(url); };
    SkaterGlobal::Create();
    // The start-up's update check ends refused; an answer asked for after it comes after its own,
    // so once this one is in, the check has answered. Frames run much faster than the refusal
    // comes back, so the wait is bounded by time, not by a count of frames.
    bool answered = false;
    CloudConfig::CheckUpdateRequired([&](bool) { answered = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(answered && BriskoHttp::InFlight() == 0) && std::chrono::steady_clock::now() < deadline) Step();
    ASSERT_TRUE(answered);
    ASSERT_EQ(BriskoHttp::InFlight(), 0u);

    // The configuration cannot be reached: no update card; the cross-promotion, then one card
    // per shipped purchase pack.
    const auto notes = BriskoMessages::GetNotifications();
    ASSERT_TRUE(notes.has_value());
    std::vector<std::string> ids;
    for (const auto& note : *notes) ids.push_back(note->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"PLAY_PELLMO", "kx.pack.space", "kx.pack.specialboards", "kx.pack.pirate"}));
    const auto& packCard = *notes->at(1);
    EXPECT_EQ(packCard.GetTitle(), "Space Pack");
    EXPECT_EQ(packCard.icon.url, "res:Common/NotificationIcons/Special_board");
    EXPECT_TRUE(packCard.icon.sdf);
    EXPECT_FALSE(packCard.persist);
    EXPECT_TRUE(packCard.onTap);
    const auto& card = *notes->front();
    EXPECT_EQ(card.id, "PLAY_PELLMO");
    EXPECT_EQ(card.GetTitle(), "Pellmo");
    EXPECT_EQ(card.GetSubTitle(), "Try our other game!");
    EXPECT_EQ(card.icon.url, "res:Common/NotificationIcons/pellmo_xpromo");
    EXPECT_FALSE(card.icon.sdf);
    EXPECT_EQ(card.icon.color, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_FALSE(card.persist);
    ASSERT_TRUE(card.onTap);
    card.onTap();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zorbi.pellmo"}));

    // A bought product takes its card away through the profile.
    auto pack = std::make_shared<BriskoMessages::Notification>();
    pack->id = "pack.starter";
    BriskoMessages::AddNotification(pack);
    ASSERT_TRUE(GameData::services.removeNotificationForProduct);
    GameData::services.removeNotificationForProduct("pack.starter");
    EXPECT_EQ(BriskoMessages::GetNotification("pack.starter"), nullptr);

    // Coming back to the foreground arms the deep-link check.
    DeepLinks::bWaitingToCheckForDeeplinks = false;
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    EXPECT_TRUE(DeepLinks::bWaitingToCheckForDeeplinks);
    GameData::services = {};
    Global::services = {};
}

TEST_F(StartupTest, TitleScreenSetsTheSchemeOnceAndTakesTheLaunchLink) {
    platform::Platform phone({.launchData = "zorbiskater://replay/R1?from=web"});
    int registrations = 0;
    std::vector<std::string> replays;
    SplashScreen::registerDeeplinkHandlers = [&] {
        ++registrations;
        DeepLinks::RegisterDeeplinkHandler("replay", [&](const std::string& path, const std::optional<DeepLinks::Arguments>& args) {
            replays.push_back(path + (args && args->count("from") ? " from " + args->at("from") : ""));
        });
    };
    SkaterGlobal::Create(); // receives the new intent
    engine::GameObject* title = engine::GameObject::Create("Title");
    title->AddComponent<SplashScreen>();
    Step(3);
    EXPECT_EQ(DeepLinks::deeplinkProtocol, "zorbiskater");
    EXPECT_EQ(replays, (std::vector<std::string>{"R1 from web"}));

    title->SetActive(false);
    title->SetActive(true);
    phone.DeliverNewIntent("zorbiskater://replay/R2");
    Step(3);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(replays, (std::vector<std::string>{"R1 from web", "R2"}));
    SplashScreen::registerDeeplinkHandlers = {};
    Global::services = {};
    GameData::services = {};
}

} // namespace
