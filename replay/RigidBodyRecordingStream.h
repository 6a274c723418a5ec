#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "replay/BaseRecordingStream.h"
#include "replay/ReplayFunctions.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>

/// A stream of one rigid body: its centre of mass, rotation and (with `bUsingVelocity`) its
/// velocity and angular velocity per frame. Playback puts the body's centre of mass on the
/// recorded point. Serves the board and the skater's own body. A skater moved by a character
/// controller has no rigid body: then a transform is recorded and moved instead (its pivot and
/// rotation, no velocities).
class RigidBodyRecordingStream : public BaseRecordingStream {
public:
    static constexpr int SAVE_FILE_VERSION = 1;

    struct RigidBodyFrame : Frame {
        glm::vec3 position{0.0f}; ///< centre of mass, world space
        glm::vec3 velocity{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 angularVelocity{0.0f};
    };

    /// For reading: no frame room (`Read` fills the list).
    RigidBodyRecordingStream() = default;
    /// For recording: room for that many frames.
    explicit RigidBodyRecordingStream(std::size_t framesToAllocate) { frames.reserve(framesToAllocate); }

    /// The body recorded and moved; may be null or destroyed (records rest, applies nothing).
    engine::Ref<engine::Rigidbody> target;
    bool bUsingVelocity = true;
    ReplayFunctions::InterpolateMode interpolateMode = ReplayFunctions::InterpolateMode::Parabolic;

    /// Without a body the transform target (if any) is used.
    engine::Ref<engine::Transform> transformTarget;

    void SetTargets(engine::Rigidbody* body) { target = body; }
    void SetTransformTarget(engine::Transform* xf) { transformTarget = xf; }
    void DisableVelocityRecording() { bUsingVelocity = false; }
    [[nodiscard]] const RigidBodyFrame& FrameAt(std::size_t i) const {
        return static_cast<const RigidBodyFrame&>(*frames[i]);
    }
    /// Appends a frame of its own (as a read does).
    void AppendFrame(const RigidBodyFrame& frame) { frames.push_back(std::make_unique<RigidBodyFrame>(frame)); }

    void RecordFrame() override;
    /// Version 1, the span list, then for n > 0 frames: positions, and velocities, the
    /// angular-velocity bounds and 9 bytes of rotation per frame (or, without velocities, rotations).
    void Write(ReplayWriter& writer) override;
    /// Another version reads nothing further and leaves the stream as it was.
    void Read(ReplayReader& reader) override;

protected:
    void Interpolate(const Frame& fr1, const Frame& fr2, float interpolation, float frametime) override;
    void FinishedPlayback() override;
    void ReturnPhysics() override;
};
