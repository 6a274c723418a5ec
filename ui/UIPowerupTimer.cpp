/*
 * Binds one power-up to its timer and its on-demand button. Awake finds the child objects and
 * keeps the widget out of the layout, Start resolves the power-up and subscribes to it, and from
 * then on its events switch between the two parts while Update refreshes the radial fill.
 */
#include "ui/UIPowerupTimer.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Powerup.h"
#include "skater/PowerupManager.h"

// The found children and the subscription ids are left out; Awake and Start set them for the copy.
UIPowerupTimer::UIPowerupTimer(const UIPowerupTimer& other)
    : engine::Serializable<UIPowerupTimer>(other), powerup(other.powerup), pickupId(other.pickupId), radial(other.radial) {}

UIPowerupTimer::~UIPowerupTimer() = default;

void UIPowerupTimer::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "powerup", powerup);
    engine::Field(v, "pickupId", pickupId);
    engine::Field(v, "radial", radial);
}

void UIPowerupTimer::Awake() {
    layout = gameObject().GetComponent<engine::LayoutElement>();
    if (!layout) layout = gameObject().AddComponent<engine::LayoutElement>();
    layout->ignoreLayout = true;
    if (engine::Transform* t = transform().Find("Timer")) timer = &t->gameObject();
    if (engine::Transform* a = transform().Find("Activate")) {
        onDemand = &a->gameObject();
        if (auto* button = a->gameObject().GetComponent<engine::Button>())
            button->onClick.AddListener([this] { ActivateOnDemand(); });
    }
}

void UIPowerupTimer::Start() {
    // An assigned powerup takes precedence over the id. If neither gives one, Start returns and
    // the widget stays out of the layout.
    if (!powerup && !pickupId.empty() && PowerupManager::instance != nullptr) powerup = PowerupManager::instance->Get(pickupId);
    Powerup* p = powerup.get();
    if (!p) return;
    activateId_ = p->onActivate.Add([this] { StartTimer(true); });
    deactivateId_ = p->onDeactivate.Add([this] { StartTimer(false); });
    // The power-up may already be running, and its activation event would then have been missed.
    StartTimer(p->isActivated());
    // OnDestroy does not withdraw this registration, so the callback checks a Ref before it
    // touches the widget.
    p->RegisterForDemand([self = engine::Ref<UIPowerupTimer>(this)] {
        if (self) self->ShowOnDemand();
    });
}

void UIPowerupTimer::OnDestroy() {
    // The two event handlers capture a bare this and must be gone before the object is.
    if (Powerup* p = powerup.get()) {
        p->onActivate.Remove(activateId_);
        p->onDeactivate.Remove(deactivateId_);
    }
}

void UIPowerupTimer::StartTimer(bool on) {
    if (layout) layout->ignoreLayout = !on;
    if (timer) timer->SetActive(on);
    // The button goes in both cases: a running power-up needs no offer, and an ended one has none.
    if (onDemand) onDemand->SetActive(false);
}

void UIPowerupTimer::ShowOnDemand() {
    if (layout) layout->ignoreLayout = false;
    if (onDemand) onDemand->SetActive(true);
    if (timer) timer->SetActive(false);
}

void UIPowerupTimer::ActivateOnDemand() {
    Powerup* p = powerup.get();
    if (!p) return;
    p->Activate(true, 0);
    if (onDemand) onDemand->SetActive(false);
    if (SkaterReplayManager::instance) {
        const Powerup::Data* data = p->data();
        // The replay gets the duration from the power-up's data, or its currentDuration when it
        // has no data.
        SkaterReplayManager::instance->AddClaimedPickupToCurrent(p->pickupId, data ? data->duration() : p->currentDuration);
    }
}

void UIPowerupTimer::Update() {
    // The fill shows what is left: a progression of 0.25 gives 0.75.
    if (engine::UIImage* image = radial.get())
        if (const Powerup* p = powerup.get()) image->fillAmount = 1 - p->progression();
}
