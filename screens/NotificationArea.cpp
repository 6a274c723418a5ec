/*
 * Shows pending notifications in a fixed set of reusable rows. Awake collects the rows under Root,
 * and Start hides them and subscribes to their events; an inactive row counts as free. AddStub
 * puts a note into the first free row and appends that row to stubsShown, whose order gives the
 * positions on screen. OnStubRemoved closes the gap and, if the area was full, schedules a refill
 * that Update carries out. Update also drives the tap hint until the player interacts.
 */
#include "screens/NotificationArea.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "screens/NotificationStub.h"

namespace {
constexpr float HINT_INTERVAL = 7.0f;
}

void NotificationArea::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "refillDelay", refillDelay); }

void NotificationArea::Awake() {
    if (engine::Transform* root = transform().Find("Root"))
        for (NotificationStub* stub : root->gameObject().GetComponentsInChildren<NotificationStub>(true))
            notifications.emplace_back(stub);
    stubsShown.reserve(notifications.size());
    tapHint_ = gameObject().GetComponent<engine::Animator>();
}

void NotificationArea::Start() {
    for (auto& stub : notifications) {
        // AddStub treats an active row as taken, so the rows have to be off before
        // CheckNotifications.
        stub->gameObject().SetActive(false);
        stub->onRemoved.Add([this](NotificationStub* removed) { OnStubRemoved(removed); });
        stub->onSelected.Add([this](NotificationStub*) { userInteracted = true; });
    }
    CheckNotifications();
}

void NotificationArea::OnEnable() {
    // The handler is subscribed only while the area is enabled, so notes added in between are
    // picked up from the list here.
    CheckNotifications();
    addedHandler_ = BriskoMessages::notificationAdded.Add([this](const BriskoMessages::NotificationPtr& note) {
        if (gameObject().activeInHierarchy()) (void)AddStub(note);
    });
}

void NotificationArea::OnDisable() {
    BriskoMessages::notificationAdded.Remove(addedHandler_);
    addedHandler_ = -1;
}

void NotificationArea::CheckNotifications() {
    const auto notes = BriskoMessages::GetNotifications();
    if (!notes) return;
    for (const auto& note : *notes) {
        if (FindStubForNotification(note) != nullptr) continue;
        if (AddStub(note) == nullptr) break;
    }
}

NotificationStub* NotificationArea::AddStub(const BriskoMessages::NotificationPtr& note) {
    for (auto& slot : notifications) {
        if (!slot || slot->gameObject().activeSelf()) continue;
        // The size before the push is the new row's index: with two rows shown, the third goes to
        // position 2.
        SetStubPosition(*slot, static_cast<int>(stubsShown.size()));
        stubsShown.push_back(slot.get());
        slot->Show(note);
        return slot.get();
    }
    return nullptr;
}

NotificationStub* NotificationArea::FindStubForNotification(const BriskoMessages::NotificationPtr& note) const {
    for (const auto& slot : notifications)
        if (slot && slot->notification == note) return slot.get();
    return nullptr;
}

void NotificationArea::SetStubPosition(NotificationStub& stub, int slot) {
    auto* rect = stub.gameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    const float h = rect->rect().height;
    // With a height of 100, slots 0, 1 and 2 get y = -50, -150 and -250; x is kept.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -(h * 0.5f + static_cast<float>(slot) * h)});
}

void NotificationArea::OnStubRemoved(NotificationStub* stub) {
    userInteracted = true;
    // Taken before the erase: notes can be left waiting when the rows are all in use, so a refill
    // is scheduled only in that case.
    const std::size_t shownBefore = stubsShown.size();
    auto at = std::find(stubsShown.begin(), stubsShown.end(), stub);
    if (at != stubsShown.end()) {
        at = stubsShown.erase(at);
        // With rows A, B and C shown, removing A moves B to position 0 and C to 1.
        for (auto next = at; next != stubsShown.end(); ++next)
            SetStubPosition(**next, static_cast<int>(next - stubsShown.begin()));
    }
    if (shownBefore == notifications.size()) {
        bCheckNotifications = true;
        refillTime = engine::Time::time() + refillDelay;
    }
}

void NotificationArea::EnableInteraction(bool enable) {
    for (auto& stub : notifications)
        if (stub) stub->EnableInteraction(enable);
}

void NotificationArea::UpdateHint() {
    if (stubsShown.empty() || userInteracted) return;
    timeSinceNotificationAppeared += engine::Time::unscaledDeltaTime();
    // The counter restarts, so the hint repeats about every 7 seconds while rows are shown and
    // untouched.
    if (timeSinceNotificationAppeared > HINT_INTERVAL) {
        timeSinceNotificationAppeared = 0;
        if (tapHint_) tapHint_->SetTrigger("ShowHint");
    }
}

void NotificationArea::Update() {
    UpdateHint();
    if (bCheckNotifications && engine::Time::time() > refillTime) {
        bCheckNotifications = false;
        CheckNotifications();
    }
}
