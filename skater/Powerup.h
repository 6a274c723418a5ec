#pragma once
// A timed ability of the player's skater that runs exactly while its own object is switched on.

#include <string>

#include "core/DataSetItem.h"
#include "engine/core/Event.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "skater/RiderAnimation.h"

class Skater;

/// One power-up (shield, shrink, repel, magnet, or the skater's revive power-up). `Activate`
/// switches its object on; its run routine counts `remaining` down in scaled game time, waits one
/// frame with it at 0, raises `onDeactivate` and switches the object off. The object's own
/// colliders and effects do the visible work; subclasses add theirs in the virtual hooks.
class Powerup : public engine::Serializable<Powerup> {
public:
    /// A power-up's entry in the "Powerups" data set; `ID` is the power-up id.
    struct Data : DataSetItem {
        /// Seconds at level 1.
        float minDuration = 5;
        /// The end of the level scale; also the length of a head start and of a special
        /// board's stored power-up.
        float maxDuration = 15;

        void VisitFields(engine::FieldVisitor& v) override {
            DataSetItem::VisitFields(v);
            engine::Field(v, "minDuration", minDuration);
            engine::Field(v, "maxDuration", maxDuration);
        }

        /// Seconds at level `lvl`: min + (max − min) × clamp01((lvl − 1) / 5). The divisor is
        /// 5 while levels stop at 5, so the top level reaches 80 % of the way (13 s of 5..15).
        [[nodiscard]] float DurationAt(int lvl) const;
        /// The profile's level of this power-up (1 on a new profile).
        [[nodiscard]] int level() const;
        void SetLevel(int lvl) const;
        /// Seconds at the profile's level.
        [[nodiscard]] float duration() const { return DurationAt(level()); }
        /// Translated texts: "powerup.<ID>", "powerup.<ID>.desc", "boosts.durationmsg".
        [[nodiscard]] std::string label() const;
        [[nodiscard]] std::string description() const;
        [[nodiscard]] std::string upgradeInfo() const;
    };

    /// Share of the duration, at its end, during which the visuals blink.
    static constexpr float BLINK_TIME = 0.5f;
    static constexpr int MAX_LEVEL = 5;

    void VisitFields(engine::FieldVisitor& v);

    /// Id of the power-up and of its pickups; empty: not mapped by the manager.
    std::string pickupId;
    /// Rider animation switched on while the power-up runs.
    RiderAnimation skaterAnimation = RiderAnimation::None;
    /// Seconds of the current or stored activation.
    float currentDuration = 0;
    /// Seconds left; counts down in scaled game time.
    float remaining = 0;
    engine::Event<> onActivate;
    engine::Event<> onDeactivate;
    /// Raised when the power-up ends while an activation is still stored for the player.
    engine::Event<> onDemand;
    /// An activation waits for the player's demand.
    bool storedActivation = false;

    /// Starts the power-up, or restarts its countdown at the full new duration when it runs.
    /// `customDuration` ≤ 0 takes the duration of the profile's level; `demanded` clears the
    /// stored activation. Throws when a level duration is needed and the id has no data entry.
    void Activate(bool demanded, float customDuration);
    /// Stores an activation for the player's later demand (raises nothing now).
    void StoreActivation(float customDuration);
    /// Adds a demand listener; it is called at once when an activation is already stored.
    void RegisterForDemand(engine::Event<>::Handler listener);
    /// Ends the countdown; the power-up switches off after its one-frame end wait.
    void Cancel() { remaining = 0; }
    [[nodiscard]] bool isActivated() const;
    /// 1 − remaining / currentDuration (0 before any activation).
    [[nodiscard]] float progression() const;
    /// The data-set entry of `pickupId`, fetched on first use; null without one.
    [[nodiscard]] const Data* data() const;

protected:
    virtual void OnRepeatActivate() {}
    virtual void OnEnablePowerup() {}
    virtual void OnDisablePowerup() {}
    virtual void OnPowerupAwake() {}

    void Awake() override { OnPowerupAwake(); }
    void OnEnable() override { OnEnablePowerup(); }
    void OnDisable() override;

    /// The run's skater: the game manager's, else the first one (tests).
    [[nodiscard]] static Skater* PlayerSkater();

private:
    engine::Routine Run();
    void SetRiderAnimation(bool on) const;
    [[nodiscard]] float DurationOrLevel(float customDuration) const;

    mutable const Data* data_ = nullptr;
};
