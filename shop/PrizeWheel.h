#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Serializable.h"

class PrizeWheelItem;

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Transform;
}  // namespace engine

/// A 3-D wheel of prize segments (children "Wheel", which turns about its z axis, and "Arm", the
/// pointer). The player drags it with a finger; a release faster than `launchSpeedRequired`
/// degrees per frame launches a spin that slows down with a slightly random damping, ticks at
/// every segment boundary (sound, haptic tick, the segment's glow, the arm's swing), rests,
/// waits `endSpinPauseDuration` seconds and reports the ID of the segment under the arm. It then
/// disables itself until its owner resets it. Angles are degrees, speeds degrees per frame.
class PrizeWheel : public engine::Serializable<PrizeWheel> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Event<> onSpinBegun;
    /// The segment index now under the arm.
    engine::Event<int> onTick;
    /// The prize ID of the segment the wheel came to rest on.
    engine::Event<std::string> onSpinResult;

    float segmentAngle = 0.0f;
    engine::Ref<engine::Transform> wheel;
    engine::Ref<engine::Transform> arm;
    /// Layers the drag ray hits.
    std::uint32_t wheelCastMask = ~0u;
    std::vector<engine::Ref<PrizeWheelItem>> prizes;
    /// The first camera under the wheel's parent, inactive ones included.
    engine::Ref<engine::Camera> camera;
    bool dragging = false;
    bool spinLaunched = false;
    float dragBaseAngle = 0.0f;
    float wheelAngle = 0.0f;
    /// Seconds: the smoothing time of the spin-down.
    float spinDampTime = 1.0f;
    float spinDampVariationPercentage = 0.25f;
    float spinDampVariation = 0.0f;
    float spinSpeed = 0.0f;
    float spinDampVelocity = 0.0f;
    float maxSpeed = 10.0f;
    float launchSpeedRequired = 5.0f;
    float endSpinPauseDuration = 0.5f;
    float endSpinPauseTimer = 0.0f;
    /// The arm's world z angle when the wheel was created.
    float armAngle = 0.0f;
    float armWiggleFactor = 1.0f;
    /// The arm's swing over one segment (0 at a boundary, 1 at the next).
    engine::AnimationCurve armWiggleCurve;
    int lastTickSegment = 0;
    int numAudioSources = 3;
    float minPitch = 0.9f;
    float maxPitch = 1.1f;
    std::shared_ptr<engine::AudioClip> tickSound;
    std::vector<engine::Ref<engine::AudioSource>> soundSources;
    int sourceIndex = 0;

    /// Collects and lays out the active segments again (forced).
    void UpdateSegments();
    /// Enabled again, no spin launched.
    void Reset();
    void OnPrizeWheelSpun() { onSpinBegun.Invoke(); }
    /// The fractional segment position under the arm, in [0, number of segments).
    [[nodiscard]] float GetWheelProgression() const;
    void UpdateArm();
    void PlayTick();
    void OnSpinComplete(int index);
    void CreateAudioSources();
    /// A flick without a finger (keys, gamepad): as if a drag at `speed` was just let go.
    /// Ignored while a spin runs or the wheel is disabled.
    void Flick(float speed);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    /// One drag step at a screen point.
    void Drag(glm::vec2 pointer);
    void SetWheelAngle(float degrees);
    [[nodiscard]] PrizeWheelItem* Prize(int index) const;
};
