// The install and activation report against a local server.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/canvas/UIImage.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "online/BriskoHttp.h"
#include "online/DeepLinks.h"
#include "online/tests/TestHttpServer.h"
#include "services/Facebook.h"
#include "services/ServicesTestSupport.h"

namespace {

using services_testing::ServicesTest;

// Preferences and the host override outlive a single test, so both are cleared here; a leftover
// "Installed" would turn the next new install into a plain activation.
class FacebookTest : public ServicesTest {
protected:
    FacebookTest() { engine::Prefs::DeleteAll(); }
    ~FacebookTest() override {
        Facebook::hostOverride.clear();
        engine::Prefs::DeleteAll();
    }
    /// Runs frames until `count` requests reached the server and their answers were handled.
    void AwaitRequests(TestHttpServer& server, std::size_t count) {
        // After ten seconds the wait ends anyway, and the assertions that follow report the
        // missing requests instead of the test hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both conditions are needed: the count alone could stop before the last answer was
        // handled, and nothing in flight alone could stop before the first request went out.
        while ((server.RequestCount() < count || BriskoHttp::InFlight() > 0) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Settle(1);
        }
        Settle(2);
    }
};

TEST_F(FacebookTest, ANewInstallIsReportedOnceThenOnlyActivations) {
    // Captured by reference, so changing it later changes the answers of the running server.
    int status = 500;
    TestHttpServer server([&](const TestRequest&) { return TestReply(status, "X", {}, "{}"); });
    Facebook::hostOverride = server.Url("");
    ASSERT_EQ(Facebook::Host(), server.Url(""));

    // The server fails the install: it is tried again next launch; the activation goes anyway.
    Facebook::OnLaunch("1234");
    // Two requests, as the failed install still leads to an activation. Counts are totals since
    // the server started: 2 here, 4 after the second launch, 5 after the third.
    AwaitRequests(server, 2);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/1234/activities");
    EXPECT_EQ(requests[0].Header("content-type"), "application/x-www-form-urlencoded");
    // The desktop limits ad tracking: no identifier.
    EXPECT_EQ(requests[0].body,
              "advertiser_tracking_enabled=0&application_tracking_enabled=1&bundle_id=com.zorbi.skater&"
              "bundle_version=1.0&bundle_short_version=1.0&event=MOBILE_APP_INSTALL");
    // The match ends just before the time value, which differs on every run. The escaped text also
    // pins the key order inside the event.
    EXPECT_NE(requests[1].body.find("&event=CUSTOM_APP_EVENTS&custom_events=%5B%7B%22_eventName%22%3A%22fb_mobile_"
                                    "activate_app%22%2C%22_logTime%22%3A"),
              std::string::npos)
        << requests[1].body;
    // The status 500 counted as a failure, so the install stays unmarked and the next launch
    // reports it again.
    EXPECT_FALSE(engine::Prefs::HasKey("Installed"));

    status = 200;
    Facebook::OnLaunch("1234");
    AwaitRequests(server, 4);
    EXPECT_EQ(engine::Prefs::GetInt("Installed"), 1);

    Facebook::OnLaunch("1234");
    AwaitRequests(server, 5);
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u) << "an installed game sends the activation only";
    EXPECT_NE(requests[4].body.find("event=CUSTOM_APP_EVENTS"), std::string::npos);
}

TEST_F(FacebookTest, TheFacebookCommandIsRegisteredOnce) {
    // Registered commands are shared by the whole process, so the list is emptied first to let the
    // first registration succeed, and again at the end for the tests that follow.
    DeepLinks::Reset();
    Facebook::RegisterDeeplinkHandlers();
    EXPECT_THROW(Facebook::RegisterDeeplinkHandlers(), std::logic_error);
    DeepLinks::Reset();
}

TEST_F(FacebookTest, TrackingFieldsCarryTheIdentifierOnlyWhileTrackingIsOn) {
    Facebook::Form form;
    Facebook::instance().FillFacebookTrackingData(form, "ad-id", true);
    // The identifier plus the five fields that are added in either case.
    ASSERT_EQ(form.size(), 6u);
    EXPECT_EQ(form[0], (std::pair<std::string, std::string>{"advertiser_id", "ad-id"}));
    EXPECT_EQ(form[1].second, "1");
    // The letter é is two bytes in UTF-8, C3 and A9, and each is escaped on its own.
    EXPECT_EQ(Facebook::Encode({{"a b", "x&y=z"}, {"k", "é"}}), "a+b=x%26y%3Dz&k=%C3%A9");
}

TEST_F(FacebookTest, AnAvatarFillsItsImageOnlyWhenThePictureIsLargeEnough) {
    // Made here: textures belong to the main thread, the server answers on its own thread.
    const auto png = [](int size) {
        const std::vector<std::uint8_t> bytes = engine::Texture2D(size, size).EncodeToPNG();
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string big = png(64), small = png(20);
    TestHttpServer server([&](const TestRequest& r) {
        return TestReply(200, "OK", {{"Content-Type", "image/png"}}, r.target == "/big.png" ? big : small);
    });
    engine::GameObject* object = engine::GameObject::Create("Avatar");
    auto* image = object->AddComponent<engine::UIImage>();
    // Starts inactive, so that the checks can tell whether the download activated it.
    object->SetActive(false);

    Facebook::LoadFacebookAvatar(server.Url("/small.png"), image);
    AwaitRequests(server, 1);
    EXPECT_EQ(image->sprite, nullptr) << "too small to fill the 50 x 50 sprite";
    EXPECT_FALSE(object->activeSelf());

    Facebook::LoadFacebookAvatar(server.Url("/big.png"), image);
    // The second request in total, because the same server already answered the small picture.
    AwaitRequests(server, 2);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->size(), glm::vec2(50.0f, 50.0f));
    EXPECT_EQ(image->sprite->pivot(), glm::vec2(0.0f, 0.0f));
    // The texture keeps the full 64 pixels; only the sprite's rectangle is limited to 50 x 50.
    EXPECT_EQ(image->sprite->texture()->width(), 64);
    EXPECT_TRUE(object->activeSelf());
}

}  // namespace
