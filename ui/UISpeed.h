#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// The speed read-out: the run skater's forward speed in a unit, written only when the shown
/// integer changes ("42km/h").
class UISpeed : public engine::Serializable<UISpeed> {
public:
    enum class Unit { KmPerHour = 0, MilesPerHour = 1, MetersPerSecond = 2, BriskosPerHour = 3 };
    static constexpr float KPH = 3.6f;
    static constexpr float MPH = 2.23694f;
    static constexpr float MPS = 1.0f;
    static constexpr const char* KPH_UNIT = "km/h";
    static constexpr const char* MPH_UNIT = "m/h";
    static constexpr const char* MPS_UNIT = "m/sec";
    /// The game's own distance unit is 1.5 m.
    static constexpr float BRISKOS_TO_METERS = 1.5f;

    void VisitFields(engine::FieldVisitor& v);

    Unit unit = Unit::KmPerHour;
    /// The text on its own object.
    engine::Ref<engine::Text> text;
    int lastValue = -1;

    /// The unit text in the player's language ("km/h" in English; "" for an unknown unit).
    [[nodiscard]] std::string GetUnit() const;
    /// Metres per second in `unit`.
    [[nodiscard]] float Convert(float metersPerSecond) const;
    /// Shows `metersPerSecond` (when the shown integer changes).
    void Show(float metersPerSecond);

protected:
    void Awake() override;
    void Update() override;
};
