#pragma once

#include <string>
#include <vector>

#include "engine/animation/ClipCurve.h"
#include "engine/resources/Asset.h"

namespace engine {

/// A call that a clip makes on the animator's object when its time passes `time` (seconds):
/// `SendMessage(functionName, stringParameter)` on that object.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    void VisitFields(FieldVisitor& v);
};

/// A keyframed animation: curves of local position, rotation, scale and float properties of
/// objects addressed by path, plus events. Loaded as a data asset (format in
/// engine/animation/README.md); the asset's name is the clip's name, which override
/// controllers match. Shared between animators: read-only once loaded.
class AnimationClip : public DataAsset {
public:
    /// Seconds; 0 means "the time of the last key".
    float length = 0.0f;
    /// Repeats when played past its end; otherwise holds its last pose.
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;

    void VisitFields(FieldVisitor& v) override;
    /// Prepares the curves and sorts the events; called after loading, and by code that builds
    /// a clip by hand once it has filled the fields.
    void OnEnable() override;

    /// The clip's length in seconds after `OnEnable` (at least a tiny positive value, so a
    /// clip always has a normalised time).
    [[nodiscard]] float duration() const { return duration_; }

private:
    float duration_ = 0.0f;
};

} // namespace engine
