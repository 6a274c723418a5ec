// The front screen's notification cards: slots fill top to bottom, a card that leaves a full
// stack makes room for a waiting note shortly after, and persistent notes stay.

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "screens/NotificationArea.h"
#include "screens/NotificationStub.h"
#include "screens/ScreensTestSupport.h"
#include "ui/SdfImage.h"

namespace {

// Each test starts from an emptied message service and its own copy of the area, so note ids can
// repeat between tests.
class Notifications : public screens_testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The service is reached through static calls and outlives a test, so it is emptied before
        // the area exists; otherwise the area could pick up notes left by an earlier test.
        BriskoMessages::Reset();
        auto original = engine::Resources::LoadTemplate("Zorbi/StartScreen/NotificationArea");
        ASSERT_NE(original, nullptr);
        engine::GameObject* object = engine::Instantiate(*original);
        object->SetActive(true);
        area = object->GetComponent<NotificationArea>();
        // Steps once before the test body, so the area has started up before the first note is
        // added.
        Step();
    }
    // The note gets no icon url, so its card enables the plain image at once and waits for no
    // picture; the icon test sets the url itself.
    static BriskoMessages::NotificationPtr Note(const std::string& id, bool persist = false, bool autoCancel = false) {
        auto note = std::make_shared<BriskoMessages::Notification>();
        note->id = id;
        note->title = "Title " + id;
        note->persist = persist;
        note->autoCancel = autoCancel;
        return note;
    }
    /// The ids shown, top first, and each card's slot from its height.
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < area->stubsShown.size(); ++i) {
            NotificationStub* stub = area->stubsShown[i];
            auto* rect = stub->gameObject().GetComponent<engine::RectTransform>();
            // Every list comparison checks the layout as well: with a card height of 100, the
            // cards must sit at -50, -150 and -250, without gaps. A card left in its old slot
            // fails here even if the order of ids is right.
            EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -(rect->rect().height * (0.5f + static_cast<float>(i))));
            // A card without a note is listed under a marker instead of being dereferenced, so a
            // card that stays in the list too long shows up as a readable mismatch.
            ids.push_back(stub->notification ? stub->notification->id : "<leaving>");
        }
        return ids;
    }
    NotificationArea* area = nullptr;
};

TEST_F(Notifications, AFullStackRefillsShortlyAfterACardLeaves) {
    // Five notes meet three slots: n4 and n5 stay in the service without a card.
    for (const char* id : {"n1", "n2", "n3", "n4", "n5"}) BriskoMessages::AddNotification(Note(id));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n1", "n2", "n3"}));

    // No step follows the dismissal: the removal, the card's leaving and the moving up of the
    // others all happen inside this call. Only the refill waits.
    area->stubsShown[0]->Dismiss();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n2", "n3"})) << "the cards below move up";
    EXPECT_TRUE(area->bCheckNotifications);
    Step(12);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n2", "n3", "n4"})) << "0.15 s later the next note takes the bottom";

    // The middle card leaves this time: n4 moves from the third slot to the second, and n5 takes
    // the bottom.
    area->stubsShown[1]->Dismiss();
    Step(12);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n2", "n4", "n5"}));
    area->stubsShown[2]->Dismiss();
    Step(12);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n2", "n4"})) << "nothing left to show";
    // A close from a stack that is not full schedules nothing.
    area->stubsShown[0]->Dismiss();
    // Only two cards were shown before this close, so a slot was already free and no note could
    // have been waiting for one.
    EXPECT_FALSE(area->bCheckNotifications);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"n4"}));
}

// The two flags act apart: `persist` blocks Dismiss, while `autoCancel` decides whether a tap
// removes the note.
TEST_F(Notifications, PersistentNotesIgnoreTheCloseAndLeaveOnlyWhenAutoCancelled) {
    int taps = 0;
    auto kept = Note("kept", true, false);
    kept->onTap = [&taps] { ++taps; };
    BriskoMessages::AddNotification(kept);
    BriskoMessages::AddNotification(Note("gone", true, true));
    NotificationStub* keptCard = area->stubsShown[0];
    EXPECT_FALSE(keptCard->transform().Find("Root/Close")->gameObject().activeSelf());
    // Dismiss is called directly, past the hidden button, to show that the card itself refuses.
    // The tap then runs its action once but removes nothing, as `autoCancel` is false.
    keptCard->Dismiss();
    keptCard->OnSelected();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"kept", "gone"}));
    // This note is persistent too, yet the tap removes it, because OnSelected looks only at
    // `autoCancel`.
    area->stubsShown[1]->OnSelected();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(area->userInteracted);
}

TEST_F(Notifications, TheIconShowsInTheImageItsNoteAsksForOnceItsPictureArrives) {
    const std::string icon = "res:Common/NotificationIcons/pellmo_xpromo";
    for (bool sdf : {false, true}) {
        auto note = Note(sdf ? "sdf" : "plain");
        note->icon.url = icon;
        note->icon.sdf = sdf;
        note->icon.color = {1, 0, 0, 1};
        BriskoMessages::AddNotification(note);
        // The newest card is the last in the list; the card of the first pass is still shown
        // during the second.
        NotificationStub* card = area->stubsShown.back();
        auto* plain = card->transform().Find("Root/Image")->gameObject().GetComponent<engine::UIImage>();
        auto* field = card->transform().Find("Root/SDFImage")->gameObject().GetComponent<SdfImage>();
        ASSERT_NE(field, nullptr);
        engine::UIImage* shown = sdf ? static_cast<engine::UIImage*>(field) : plain;
        engine::UIImage* other = sdf ? plain : static_cast<engine::UIImage*>(field);
        EXPECT_FALSE(shown->enabled()) << "hidden until the picture answers";
        ASSERT_TRUE(StepUntil([shown] { return shown->enabled(); })) << sdf;
        EXPECT_FALSE(other->enabled()) << sdf;
        ASSERT_NE(shown->sprite, nullptr);
        // The tint was set when the card was filled, before the picture came, and must survive the
        // change of sprite.
        EXPECT_EQ(shown->color(), engine::Color(1, 0, 0, 1));
    }

    // A card that lost its note before the picture came keeps it out.
    auto late = Note("late");
    late->icon.url = icon;
    late->icon.sdf = true;
    BriskoMessages::AddNotification(late);
    NotificationStub* card = area->stubsShown.back();
    auto* field = card->transform().Find("Root/SDFImage")->gameObject().GetComponent<SdfImage>();
    // Removed before any step, so the picture is still on its way when the card loses its note.
    // The card object is only deactivated, which keeps `field` usable below.
    BriskoMessages::RemoveNotification("late");
    // The same picture again, asked after the stale one: once it answers, the stale one has too.
    auto probe = Note("probe");
    probe->icon.url = icon;
    // "plain" and "sdf" still hold two of the three slots, so the probe takes the very card that
    // "late" left. The stale answer therefore meets a card that already shows another note, and
    // must be dropped because the notes differ.
    BriskoMessages::AddNotification(probe);
    auto* probeImage = area->stubsShown.back()->transform().Find("Root/Image")->gameObject().GetComponent<engine::UIImage>();
    ASSERT_TRUE(StepUntil([probeImage] { return probeImage->enabled(); }));
    EXPECT_EQ(field->sprite, nullptr);
    EXPECT_FALSE(field->enabled());
}

} // namespace
