/*
 * Plays scripted touch, mouse and key input through a real canvas and event system, then checks
 * which handlers ran and in what order. Most tests build a scene, attach recorders that append to
 * the fixture's shared log, step to a frame just past the scripted input and compare the log or
 * the selection. Frame numbers in the scripts and the StepTo calls belong together: moving one
 * means moving the other. Positions are screen pixels, with the canvas centre at 400, 300.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/CanvasTestSupport.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/canvas/PointerInputModule.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class CanvasEvents : public CanvasTest {
protected:
    // Tests call this themselves, which lets the drag test rebuild its scene for each case and the
    // module test do without it.
    void Build() {
        root = MakeCanvas();
        system = MakeEventSystem();
    }
    GameObject* root = nullptr;
    EventSystem* system = nullptr;
};

// The hit is on Front, which has no handlers, so each event climbs to Parent. Back lies under the
// same point and must stay silent.
TEST_F(CanvasEvents, TapReachesTopMostTargetAndBubblesToFirstHandler) {
    Build();
    GameObject* back = MakeRect("Back", root, {0, 0}, {200, 200});
    back->AddComponent<EventRecorder>(&log);
    // Parent has no graphic of its own; its child is drawn over Back and has no handlers.
    GameObject* parent = MakeRect("Parent", root, {0, 0}, {10, 10}, false);
    parent->AddComponent<EventRecorder>(&log);
    MakeRect("Front", parent, {0, 0}, {100, 100});
    Play("frame 3 tap 400 300\n");
    StepTo(5);
    EXPECT_THAT(log, ElementsAre("Parent.Enter", "Parent.Down", "Parent.InitDrag", "Parent.Up", "Parent.Click1",
                                 "Parent.Exit"));
    // Outside Front but inside Back, Back gets it.
    log.clear();
    // Drops the first script before the second one is played. The tap at x 480 is 80 pixels from
    // the centre: Front reaches 50, Back reaches 100.
    input.reset();
    Play("frame 7 tap 480 300\n");
    StepTo(9);
    EXPECT_THAT(log, ElementsAre("Back.Enter", "Back.Down", "Back.InitDrag", "Back.Up", "Back.Click1", "Back.Exit"));
}

// Queries RaycastAll directly, without playing input. Front and Back cover the same area, and
// Front is made later, so it is drawn on top and wins until something lets the pointer through.
TEST_F(CanvasEvents, RaycastTargetOffAndCanvasGroupsLetPointersThrough) {
    Build();
    GameObject* back = MakeRect("Back", root, {0, 0}, {200, 200});
    back->AddComponent<EventRecorder>(&log);
    GameObject* front = MakeRect("Front", root, {0, 0}, {200, 200});
    front->AddComponent<EventRecorder>(&log);
    PointerEventData data(system);
    data.position = {400, 300};
    std::vector<RaycastResult> hits;
    // RaycastAll clears the vector on entry, so reusing hits between calls leaves no old results
    // behind.
    auto top = [&] {
        system->RaycastAll(data, hits);
        return hits.empty() ? std::string("none") : hits.front().gameObject->name();
    };
    EXPECT_EQ(top(), "Front");
    front->GetComponent<UIImage>()->raycastTarget = false;
    EXPECT_EQ(top(), "Back");
    front->GetComponent<UIImage>()->raycastTarget = true;
    // A group on the root covers both images, so neither can be hit.
    auto* group = root->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(top(), "none");
    // Front steps out of the root group's rule and is hit again; Back remains under it.
    front->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(top(), "Front");
}

// The group sits on the button's parent, so this checks that the setting reaches descendants. The
// same tap is played twice, at frames 3 and 6, with the group switched on in between; only the
// second may click.
TEST_F(CanvasEvents, CanvasGroupWithInteractableOffBlocksClicks) {
    Build();
    GameObject* panel = MakeRect("Panel", root, {0, 0}, {300, 300}, false);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    GameObject* go = MakeRect("OK", panel, {0, 0}, {100, 40});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Play("frame 3 tap 400 300\nframe 6 tap 400 300\n");
    StepTo(5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    group->interactable = true;
    StepTo(8);
    EXPECT_EQ(clicks, 1);
    // A tap selects the button; pointer data is forgotten at the release.
    EXPECT_EQ(system->currentSelectedGameObject(), go);
}

// Moves of 3 and 30 pixels fall on either side of the threshold. Even at x 430 the touch is still
// over the item, which spans 350 to 450, so the missing click comes from the drag and not from
// leaving the button.
TEST_F(CanvasEvents, DragBeyondThresholdStartsDragAndSuppressesClick) {
    struct Case {
        int dx;
        int clicks;
        std::vector<std::string> list;
    };
    // The drag threshold is 10 pixels. The touch's exit at its release bubbles to the first exit
    // handler up from the item: the button, not the list.
    const Case cases[] = {
        {3, 1, {"List.Enter", "List.InitDrag"}},
        {30, 0, {"List.Enter", "List.InitDrag", "List.BeginDrag", "List.Drag", "List.Drop", "List.EndDrag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        log.clear();
        Build();
        GameObject* list = MakeRect("List", root, {0, 0}, {400, 400}, false);
        list->AddComponent<EventRecorder>(&log);
        GameObject* item = MakeRect("Item", list, {0, 0}, {100, 40});
        int clicks = 0;
        item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        // The frame count keeps running between cases, so the script's frames are set relative to
        // the present one: begin at start, move at start + 1, end at start + 2.
        const int start = Time::frameCount() + 2;
        input.reset();
        Play(fmt::format("frame {} touch begin 1 400 300\nframe {} touch move 1 {} 300\nframe {} touch end 1\n", start,
                         start + 1, 400 + c.dx, start + 2));
        StepTo(start + 3);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(log, c.list);
        // Removes this case's canvas and event system, so the next Build does not add a second set
        // beside them.
        Destroy(root);
        Destroy(&system->gameObject());
        StepFrames(1);
    }
}

// The same key is tapped twice: at frame 3 the handler uses the event and no submit arrives, at
// frame 6 it doesn't and one does.
TEST_F(CanvasEvents, UsedFlagStopsTheModuleBeforeNavigation) {
    // A handler that uses update-selected keeps move and submit from being sent.
    struct Hog : Cloneable<Hog>, IUpdateSelectedHandler, ISubmitHandler {
        void OnUpdateSelected(BaseEventData& d) override {
            if (hog) d.Use();
        }
        void OnSubmit(BaseEventData&) override { ++submits; }
        bool hog = true;
        int submits = 0;
    };
    Build();
    GameObject* go = MakeRect("Field", root, {0, 0}, {100, 40});
    auto* hog = go->AddComponent<Hog>();
    // Must be set before the first tick, since the system applies it only once.
    system->firstSelectedGameObject = go;
    Play("frame 3 key tap return\nframe 6 key tap return\n");
    StepTo(5);
    EXPECT_EQ(hog->submits, 0);
    hog->hog = false;
    StepTo(8);
    EXPECT_EQ(hog->submits, 1);
}

// Three buttons stand in a row with one below the middle, so automatic navigation has a single
// obvious neighbour in each direction tried. Only C overrides it.
TEST_F(CanvasEvents, NavigationMovesSelectionBetweenButtons) {
    Build();
    GameObject* a = MakeRect("A", root, {-200, 0}, {100, 40});
    GameObject* b = MakeRect("B", root, {0, 0}, {100, 40});
    GameObject* c = MakeRect("C", root, {200, 0}, {100, 40});
    GameObject* below = MakeRect("Below", root, {0, -100}, {100, 40});
    auto* ba = a->AddComponent<Button>();
    auto* bb = b->AddComponent<Button>();
    auto* bc = c->AddComponent<Button>();
    below->AddComponent<Button>();
    // Explicit navigation on C: right wraps to A, nothing below.
    bc->navigation.mode = Navigation::Mode::Explicit;
    bc->navigation.selectOnRight = ba;
    int clicksB = 0;
    bb->onClick.AddListener([&] { ++clicksB; });
    system->firstSelectedGameObject = a;
    Play("frame 3 key tap right\n"   // A -> B
         "frame 6 key tap down\n"    // B -> Below
         "frame 9 key tap up\n"      // Below -> B
         "frame 12 key tap return\n" // submits B
         "frame 15 key tap right\n"  // B -> C
         "frame 18 key tap right\n"  // C -> A (explicit)
         "frame 21 key tap left\n"); // A -> nothing on the left: stays
    std::vector<std::string> seen;
    // Starts at frame 2, before the first key, to catch the initial selection, and runs to 22 so
    // that a wrong move from the key at 21 would show.
    for (int frame = 2; frame <= 22; ++frame) {
        StepTo(frame);
        GameObject* selected = system->currentSelectedGameObject();
        const std::string name = selected ? selected->name() : "none";
        // Records changes only, so the left key that finds no target adds no entry.
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    EXPECT_THAT(seen, ElementsAre("A", "B", "Below", "B", "C", "A"));
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(bb->FindSelectableOnDown()->name(), "Below");
    // In explicit mode only the links that were set count, so Below is not found although it lies
    // lower on the canvas.
    EXPECT_EQ(bc->FindSelectableOnDown(), nullptr);
}

// Eight buttons leave room beyond B5, so a repeat too many would show as B6 instead of stopping at
// the end of the row.
TEST_F(CanvasEvents, HeldDirectionRepeatsAfterDelay) {
    Build();
    std::vector<Button*> buttons;
    for (int i = 0; i < 8; ++i)
        buttons.push_back(MakeRect("B" + std::to_string(i), root, {-350.0f + 100.0f * i, 0}, {80, 40})->AddComponent<Button>());
    system->firstSelectedGameObject = &buttons[0]->gameObject();
    // Held from frame 3 (t = 2/60 s) to frame 60: a move at once, one after 0.5 s, then every 0.1 s.
    Play("frame 3 key down right\nframe 60 key up right\n");
    // Five moves lead from B0 to B5. At the same pace the next would come at frame 62, after the
    // key is released at 60.
    StepTo(61);
    // Moves at frames 3, 34, 41, 48, 55 (each first frame past the wait).
    EXPECT_EQ(system->currentSelectedGameObject()->name(), "B5");
}

// Each of the five steps below is one frame and tests one rule of Tick's module choice, with the
// log proving that the old module is deactivated before the new one is activated.
TEST_F(CanvasEvents, ModuleProtocolPicksTheFirstThatAsksAndSwitchesCleanly) {
    // A module that records the event system's calls and asks for activation when told to.
    struct Probe : Cloneable<Probe, PointerInputModule> {
        Probe(std::vector<std::string>* l, std::string t, bool supported) : log(l), tag(std::move(t)), supported(supported) {}
        void Process() override { log->push_back(tag + ".Process"); }
        // Keeps the base class's own conditions, so a probe asks only when those hold as well.
        bool ShouldActivateModule() override { return PointerInputModule::ShouldActivateModule() && asks; }
        bool IsModuleSupported() override { return supported; }
        void ActivateModule() override { log->push_back(tag + ".Activate"); }
        void DeactivateModule() override { log->push_back(tag + ".Deactivate"); }
        void UpdateModule() override { ++updates; }
        std::vector<std::string>* log;
        std::string tag;
        bool supported;
        bool asks = false;
        int updates = 0;
    };
    GameObject* go = GameObject::Create("EventSystem");
    auto* system = go->AddComponent<EventSystem>();
    // Added first on purpose: the fallback search must skip it to reach A.
    auto* unsupported = go->AddComponent<Probe>(&log, "U", false);
    auto* first = go->AddComponent<Probe>(&log, "A", true);
    auto* second = go->AddComponent<Probe>(&log, "B", true);
    StepFrames(1);  // nobody asks: the first supported one
    second->asks = true;
    StepFrames(1);  // B asks and wins
    StepFrames(1);  // B stays
    second->asks = false;
    StepFrames(1);  // nobody asks: the current one stays
    second->SetEnabled(false);
    StepFrames(1);  // a disabled module is dropped
    // B.Process appears three times: on the frame it wins, while it still asks, and after it stops
    // asking. Every frame ends in a Process, including those with a switch.
    EXPECT_THAT(log, ElementsAre("A.Activate", "A.Process", "A.Deactivate", "B.Activate", "B.Process", "B.Process",
                                 "B.Process", "B.Deactivate", "A.Activate", "A.Process"));
    EXPECT_EQ(system->currentInputModule(), first);
    EXPECT_EQ(unsupported->updates, 5) << "every enabled module updates each frame";
    // One fewer than the others, because B was disabled before the fifth frame.
    EXPECT_EQ(second->updates, 4);
}

// Selecting A from nothing sends no deselect, as there is no old object. Moving to B then sends
// A's deselect before B's select.
TEST_F(CanvasEvents, SelectionSendsDeselectThenSelect) {
    struct Watch : Cloneable<Watch>, ISelectHandler, IDeselectHandler {
        explicit Watch(std::vector<std::string>* l) : log(l) {}
        void OnSelect(BaseEventData&) override { log->push_back(name() + ".Select"); }
        void OnDeselect(BaseEventData& d) override {
            log->push_back(name() + ".Deselect");
            // Selecting from inside a selection change is refused.
            EXPECT_FALSE(d.eventSystem()->SetSelectedGameObject(nullptr));
        }
        std::vector<std::string>* log;
    };
    Build();
    GameObject* a = MakeRect("A", root, {0, 0}, {10, 10}, false);
    GameObject* b = MakeRect("B", root, {0, 0}, {10, 10}, false);
    a->AddComponent<Watch>(&log);
    b->AddComponent<Watch>(&log);
    system->SetSelectedGameObject(a);
    system->SetSelectedGameObject(b);
    EXPECT_THAT(log, ElementsAre("A.Select", "A.Deselect", "B.Select"));
    EXPECT_EQ(system->currentSelectedGameObject(), b);
}

// The second click falls within the double-click time and raises the count to 2; the third comes
// too late and starts again at 1.
TEST_F(CanvasEvents, MouseDoubleClickCountsWithinThreshold) {
    Build();
    GameObject* target = MakeRect("Target", root, {0, 0}, {200, 200});
    target->AddComponent<EventRecorder>(&log);
    // Replaces the fixture's input so the clicks arrive as mouse events rather than being turned
    // into touches.
    input = std::make_unique<InputSystem>(ContentAxes());
    input->state().SetMouseAsTouch(false);
    // Two clicks 0.25 s (15 frames) apart, then one 0.35 s (21 frames) later.
    input->AddSource(std::make_unique<InputScript>(InputScript::Parse(
        "frame 2 mouse move 400 300\nframe 3 mouse click 0\nframe 18 mouse click 0\nframe 39 mouse click 0\n")));
    StepTo(41);
    std::vector<std::string> clicks;
    // Keeps only click entries, since enter, down and up are logged as well.
    for (const auto& entry : log)
        if (entry.find("Click") != std::string::npos) clicks.push_back(entry);
    EXPECT_THAT(clicks, ElementsAre("Target.Click1", "Target.Click2", "Target.Click1"));
}

} // namespace
} // namespace engine::testing
