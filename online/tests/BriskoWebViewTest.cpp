/*
 * Follows one web page from opening to dismissal and checks the order of the mute, open, unmute
 * and dismissed callbacks through a shared log. Setup must come first, as it supplies the mute
 * callbacks.
 */
#include "engine/core/GameObject.h"
#include "online/BriskoMessages.h"
#include "online/BriskoWebView.h"
#include "online/BriskoWebViewHandler.h"
#include "online/tests/OnlineTestSupport.h"

#include <string>
#include <vector>

namespace {

class BriskoWebViewTest : public OnlineTest {
protected:
    void TearDown() override
    {
        BriskoMessages::Reset();
        OnlineTest::TearDown();
    }
};

TEST_F(BriskoWebViewTest, APageMutesUntilItIsClosedAndAnswersOnce)
{
    std::vector<std::string> log;
    BriskoMessages::openUrl = [&](const std::string& url) { log.push_back("open " + url); };
    // Before Setup the request is dropped whole: no page opens and the dismissal callback does not
    // run.
    BriskoWebView::OpenURL("https://example.org/", [&] { log.push_back("too early"); });
    EXPECT_TRUE(log.empty()) << "without Setup nothing shows";

    BriskoWebView::Setup(*engine::GameObject::Find("Global"), [&] { log.push_back("mute"); },
                         [&] { log.push_back("unmute"); });
    BriskoWebView::OpenURL("https://example.org/", [&] { log.push_back("dismissed"); });
    ASSERT_NE(BriskoWebView::handler(), nullptr);
    EXPECT_TRUE(BriskoWebView::handler()->modalActive);
    // A frame passes without ending the page; it stays modal until Dismiss.
    engine_.Step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"mute", "open https://example.org/"}));

    // The second call must not unmute or answer again.
    BriskoWebView::handler()->Dismiss();
    BriskoWebView::handler()->Dismiss();
    EXPECT_FALSE(BriskoWebView::handler()->modalActive);
    // Sound is restored before the caller hears of the dismissal.
    EXPECT_EQ(log, (std::vector<std::string>{"mute", "open https://example.org/", "unmute", "dismissed"}));

    // The desktop cannot show an HTML text: it counts as closed at once.
    log.clear();
    BriskoWebView::DisplayHTML("<p>hi</p>", [&] { log.push_back("dismissed"); });
    EXPECT_EQ(log, (std::vector<std::string>{"mute", "unmute", "dismissed"}));
}

} // namespace
