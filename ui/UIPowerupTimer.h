#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class LayoutElement;
class UIImage;
}
class Powerup;

/// The timer of one of the skater's power-ups: a radial fill while it runs ("Timer") or an
/// on-demand button while an activation waits for the player ("Activate"). It takes room in
/// its layout only while one of them shows.
class UIPowerupTimer : public engine::Serializable<UIPowerupTimer> {
public:
    UIPowerupTimer() = default;
    UIPowerupTimer(const UIPowerupTimer& other);
    ~UIPowerupTimer() override;
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<Powerup> powerup;
    /// The power-up by id when `powerup` is not set: a heads-up display built apart from the
    /// skater names its power-up so, and takes it from the power-up manager at start.
    std::string pickupId;
    /// The image with the radial fill.
    engine::Ref<engine::UIImage> radial;
    engine::Ref<engine::GameObject> timer;
    engine::Ref<engine::GameObject> onDemand;
    engine::Ref<engine::LayoutElement> layout;

    /// Shows the running timer (on) or hides both parts (off).
    void StartTimer(bool on);
    /// Offers the on-demand button.
    void ShowOnDemand();
    /// Activates the waiting power-up and records the claim into the current replay.
    void ActivateOnDemand();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int activateId_ = 0;
    int deactivateId_ = 0;
};
