#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "online/BriskoMessages.h"

namespace engine {
class Animator;
}
class NotificationStub;

/// The stack of notification cards on the front screen: each current notification of the
/// message service takes a free card slot (the cards under the child "Root"), top to bottom;
/// slots free up as cards leave, and a full stack refills `refillDelay` seconds after a card
/// left. Until the player first taps or closes a card, the hint ("ShowHint") plays every 7 s.
class NotificationArea : public engine::Serializable<NotificationArea> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Seconds between a card leaving a full stack and the refill.
    float refillDelay = 0.15f;

    std::vector<engine::Ref<NotificationStub>> notifications;
    std::vector<NotificationStub*> stubsShown;
    bool userInteracted = false;
    bool bCheckNotifications = false;
    float refillTime = 0;
    float timeSinceNotificationAppeared = 0;

    /// Shows every current notification that no card shows yet, while slots are free.
    void CheckNotifications();
    /// The first free card, placed under the shown ones and filled with `note`; null when full.
    NotificationStub* AddStub(const BriskoMessages::NotificationPtr& note);
    [[nodiscard]] NotificationStub* FindStubForNotification(const BriskoMessages::NotificationPtr& note) const;
    /// Card `slot` from the top: y = -(h/2 + slot h), h the card's height.
    static void SetStubPosition(NotificationStub& stub, int slot);
    void OnStubRemoved(NotificationStub* stub);
    void EnableInteraction(bool enable);
    void UpdateHint();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> tapHint_;
    int addedHandler_ = -1;
};
