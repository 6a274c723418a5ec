/*
 * Checks the in-game message store and the JSON readers that feed it. Notifications live in one
 * shared list with events for adding and removing, while popups are handed straight to listeners
 * and not kept. The readers turn action objects into callables, and running these leads back into
 * the same store, to openUrl or to DeepLinks. The tests therefore parse a text, call the resulting
 * function and look at the shared state. Because that state is static, it has to be reset after a
 * test.
 */
#include "online/BriskoMessages.h"
#include "online/DeepLinks.h"
#include "online/tests/OnlineTestSupport.h"

#include <string>
#include <vector>

namespace {

using Note = BriskoMessages::Notification;

class BriskoMessagesTest : public OnlineTest {
protected:
    // The callbacks registered by these tests capture local variables by reference, and those are
    // gone once the test body ends. Both modules are reset before the base class tears down its
    // part.
    void TearDown() override
    {
        BriskoMessages::Reset();
        DeepLinks::Reset();
        OnlineTest::TearDown();
    }
    // The title is set even when it is empty, so a listener may dereference it for notes made
    // here.
    static BriskoMessages::NotificationPtr Make(const std::string& id, const std::string& title = "")
    {
        auto note = std::make_shared<Note>();
        note->id = id;
        note->title = title;
        return note;
    }
    // Reads a list that does not exist yet as empty. Tests that care about the difference ask
    // GetNotifications directly.
    static std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        for (const auto& note : BriskoMessages::GetNotifications().value_or(std::vector<BriskoMessages::NotificationPtr>{}))
            ids.push_back(note->id);
        return ids;
    }
};

TEST_F(BriskoMessagesTest, NotesAreAddedReplacedInPlaceAndRemovedWithTheirEvent)
{
    // Before the first note there is no list at all, which differs from an empty one.
    EXPECT_FALSE(BriskoMessages::GetNotifications().has_value());
    std::vector<std::string> log;
    const int listener = BriskoMessages::notificationAdded.Add(
        [&](const BriskoMessages::NotificationPtr& n) { log.push_back("added " + n->id + " " + *n->title); });

    BriskoMessages::AddNotification(Make("b", "one"));
    BriskoMessages::AddNotification(Make("a", "two"));
    // The second "b" takes the place of the first, so the order stays b, a instead of becoming a,
    // b. The added event fires for a replacement too.
    BriskoMessages::AddNotification(Make("b", "three"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(*BriskoMessages::GetNotification("b")->title, "three");

    const auto a = BriskoMessages::GetNotification("a");
    a->onRemove.Add([&] {
        // Still listed while its removal is announced.
        log.push_back("removing a, listed " + std::to_string(BriskoMessages::GetNotification("a") != nullptr));
    });
    BriskoMessages::RemoveNotification("a");
    // Removing a note twice, or removing an unknown id, does nothing: the log below holds a single
    // removal line.
    BriskoMessages::RemoveNotification("a");
    BriskoMessages::RemoveNotification("missing");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(log, (std::vector<std::string>{"added b one", "added a two", "added b three", "removing a, listed 1"}));

    // The list handed out is a copy.
    auto copy = *BriskoMessages::GetNotifications();
    copy.clear();
    EXPECT_EQ(Ids().size(), 1u);
    BriskoMessages::notificationAdded.Remove(listener);
    BriskoMessages::RemoveNotification("b");
    // After the last note is removed the list still exists and is empty; it does not go back to
    // having no value.
    ASSERT_TRUE(BriskoMessages::GetNotifications().has_value());
    EXPECT_TRUE(BriskoMessages::GetNotifications()->empty());
}

// Three popups are shown but only the middle one arrives. One shown without a listener is not
// stored for a later one.
TEST_F(BriskoMessagesTest, PopupsReachOnlyALiveListener)
{
    BriskoMessages::Popup popup;
    popup.head = "Hello";
    BriskoMessages::ShowPopup(popup); // nobody listens: dropped
    std::vector<std::string> shown;
    const int id = BriskoMessages::showPopup.Add([&](const BriskoMessages::Popup& p) { shown.push_back(p.GetHead()); });
    BriskoMessages::ShowPopup(popup);
    BriskoMessages::showPopup.Remove(id);
    BriskoMessages::ShowPopup(popup);
    EXPECT_EQ(shown, (std::vector<std::string>{"Hello"}));
}

TEST_F(BriskoMessagesTest, NotificationReaderFollowsKeyPresenceAndTypes)
{
    Note note;
    // Parse refuses text that is not JSON, a root that is not an object, and an id that is
    // missing, empty or not a string.
    EXPECT_FALSE(note.Parse(std::string("not json")));
    EXPECT_FALSE(note.Parse(std::string("[1]")));
    EXPECT_FALSE(note.Parse(std::string(R"({"title":"no id"})")));
    EXPECT_FALSE(note.Parse(std::string(R"({"id":""})")));
    EXPECT_FALSE(note.Parse(std::string(R"({"id":7})")));

    // Wrong types do not fail the whole note. The number in sub leaves it unset, and the text in
    // onDismiss leaves an empty function. persist and sdf count as set because their keys are
    // present, even with the value false, while the absent autoCancel stays false.
    ASSERT_TRUE(note.Parse(std::string(R"({"id":"n1","title":"t9n:updatenag.title","sub":5,
        "persist":false,"icon":{"url":"res:Common/NotificationIcons/x","sdf":false,"color":"FF000080"},
        "onTap":{"type":"notification.remove","id":"other"},"onDismiss":"not an action"})")));
    EXPECT_EQ(note.id, "n1");
    // A "t9n:" prefix makes the getter return the translated text for the key that follows.
    EXPECT_EQ(note.GetTitle(), "Update available");
    EXPECT_FALSE(note.sub.has_value());
    EXPECT_EQ(note.GetSubTitle(), "");
    EXPECT_TRUE(note.persist); // the key is there, whatever its value
    EXPECT_FALSE(note.autoCancel);
    EXPECT_TRUE(note.icon.sdf);
    EXPECT_EQ(note.icon.url, "res:Common/NotificationIcons/x");
    EXPECT_FLOAT_EQ(note.icon.color[0], 1.0f);
    EXPECT_FLOAT_EQ(note.icon.color[3], 128.0f / 255.0f);
    EXPECT_TRUE(note.onTap);
    EXPECT_FALSE(note.onDismiss);

    // The parsed note was never added to the list; this one exists so that the tap has something
    // to remove.
    BriskoMessages::AddNotification(Make("other"));
    note.onTap();
    EXPECT_EQ(BriskoMessages::GetNotification("other"), nullptr);
}

TEST_F(BriskoMessagesTest, ColoursReadAsRgbaOrLow24Bits)
{
    using Rgba = std::array<float, 4>;
    // Eight digits are read as RRGGBBAA, so FF000080 is red with alpha 128/255. The shorter and
    // longer rows are read as a number whose low 24 bits are the colour, with alpha 1: "ff" is
    // 0x0000FF, blue, and "1234567890" keeps 0x567890. A leading #, an empty text and a digit that
    // is not hexadecimal give no colour.
    const std::pair<const char*, std::optional<Rgba>> cases[] = {
        {"FF000080", Rgba{1, 0, 0, 128.0f / 255.0f}},
        {"00FF00", Rgba{0, 1, 0, 1}},
        {"ff", Rgba{0, 0, 1, 1}},
        {"1234567890", Rgba{0x56 / 255.0f, 0x78 / 255.0f, 0x90 / 255.0f, 1}},
        {"#00FF00", std::nullopt},
        {"", std::nullopt},
        {"GG0000", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = BriskoMessages::ImageInfo::ParseColor(text);
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        if (!got) continue;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*got)[i], (*expected)[i]) << text << " " << i;
    }
    // An unreadable colour leaves white.
    const auto icon = BriskoMessages::ImageInfo::Parse(nlohmann::json{{"color", "#00FF00"}});
    EXPECT_EQ(icon.color, (Rgba{1, 1, 1, 1}));
    EXPECT_FALSE(icon.sdf);
}

// Labels and actions are two lists that share an index. The entry 3 is not an object but still
// takes slot 1, with an empty label and an empty action; skipping it would shift "Later" onto the
// wrong index.
TEST_F(BriskoMessagesTest, PopupReaderKeepsButtonSlotsParallel)
{
    BriskoMessages::Popup popup;
    EXPECT_FALSE(popup.Parse(std::string("{")));
    ASSERT_TRUE(popup.Parse(std::string(R"({"head":"t9n:updatenag.title","body":"Body",
        "buttons":[{"label":"OK","action":{"type":"notification.add","id":"from-button"}}, 3, {"label":"Later"}],
        "onClose":{"type":"notification.remove","id":"from-button"}})")));
    EXPECT_EQ(popup.GetHead(), "Update available");
    // Both sizes are asserted first because the actions are indexed directly below. GetButtonLabel
    // checks its index itself and returns an empty text for 9.
    ASSERT_EQ(popup.buttonLabels.size(), 3u);
    ASSERT_EQ(popup.buttonActions.size(), 3u);
    EXPECT_EQ(popup.GetButtonLabel(0), "OK");
    EXPECT_EQ(popup.GetButtonLabel(1), "");
    EXPECT_EQ(popup.GetButtonLabel(2), "Later");
    EXPECT_EQ(popup.GetButtonLabel(9), "");
    EXPECT_TRUE(popup.buttonActions[0]);
    EXPECT_FALSE(popup.buttonActions[1]);
    EXPECT_FALSE(popup.buttonActions[2]);
    // -1 means that no default button was named.
    EXPECT_EQ(popup.defaultBtn, -1);
    EXPECT_FALSE(popup.onAbort);

    popup.buttonActions[0]();
    EXPECT_NE(BriskoMessages::GetNotification("from-button"), nullptr);
    popup.onClose();
    EXPECT_EQ(BriskoMessages::GetNotification("from-button"), nullptr);

    // Parsing into a used popup starts afresh: the three earlier labels are gone.
    ASSERT_TRUE(popup.Parse(std::string(R"({"defaultBtn":1})")));
    EXPECT_EQ(popup.defaultBtn, 1);
    EXPECT_TRUE(popup.buttonLabels.empty());
}

TEST_F(BriskoMessagesTest, ActionsRunByTypeAndIgnoreWhatTheyCannotUse)
{
    std::vector<std::string> opened;
    BriskoMessages::openUrl = [&](const std::string& url) { opened.push_back(url); };
    std::vector<std::string> links;
    // Logs the path and the number of arguments, which is enough to tell missing arguments from
    // present ones.
    DeepLinks::RegisterDeeplinkHandler("replay", [&](const std::string& path, const std::optional<DeepLinks::Arguments>& args) {
        links.push_back(path + (args ? " args " + std::to_string(args->size()) : " none"));
    });
    std::vector<std::string> popups;
    BriskoMessages::showPopup.Add([&](const BriskoMessages::Popup& p) { popups.push_back(p.GetBody()); });

    // Mixes usable actions with ones that lack a field, have an unknown type or are not objects.
    // The bare 5 still yields a message, so positions in the result match the input.
    const auto messages = BriskoMessages::Message::ParseArray(R"([
        {"actions":[
            {"type":"link","URL":"https://example.org/"},
            {"type":"link"},
            {"type":"deeplink","command":"replay","path":"ABC","args":{"a":"1","n":2}},
            {"type":"deeplink","command":"replay"},
            {"type":"deeplink","command":"unknown"},
            {"type":"deeplink"},
            {"type":"notification.add","id":"n","title":"T"},
            {"type":"notification.add","title":"no id"},
            {"type":"popup","body":"B"},
            {"type":"xPromo","game":"Pellmo"},
            {"type":"nothing"},
            {"URL":"https://no-type.example/"},
            "not an object"
        ]},
        {"actions":[{"type":"notification.remove","id":"n"}]},
        5
    ])");
    ASSERT_EQ(messages.size(), 3u);
    // Unusable entries keep their place as well: 13 in the input, 13 in the list. They simply have
    // no effect when invoked.
    ASSERT_EQ(messages[0].actions.size(), 13u);
    messages[0].InvokeActions();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
    // The args object has two members, of which one is passed on. The second entry starts with a
    // space because a missing path arrives as an empty text; the unknown command and the missing
    // one reach no handler.
    EXPECT_EQ(links, (std::vector<std::string>{"ABC args 1", " none"}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"n"}));
    EXPECT_EQ(popups, (std::vector<std::string>{"B"}));
    messages[1].InvokeActions();
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(messages[2].actions.empty());
    // Bad input gives an empty result instead of an exception, for an object where an array is
    // expected and for text that is not JSON.
    EXPECT_TRUE(BriskoMessages::Message::ParseArray("{}").empty());
    EXPECT_TRUE(BriskoMessages::Message::Parse(std::string("oops")).actions.empty());
}

} // namespace
