#pragma once

#include "engine/resources/Serializable.h"

/// Applies the quality setting ("QualitySetting", default very high) when it starts.
class DeviceIdentifier : public engine::Serializable<DeviceIdentifier> {
public:
    enum class Quality { VERY_LOW_QUALITY = 0, LOW_QUALITY = 1, MID_QUALITY = 2, HIGH_QUALITY = 3, VERY_HIGH_QUALITY = 4 };

    void VisitFields(engine::FieldVisitor&) {}

    /// The level-of-detail bias the last applied quality set (1 until one is applied).
    static inline float lodBias = 1.0f;

    /// Frame rate and level-of-detail bias of `quality`; nothing without a render-target camera
    /// or for a value outside 0 to 4.
    static void SetQualityLevel(int quality);

protected:
    void Start() override;
};
