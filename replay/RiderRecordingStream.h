#pragma once

#include "engine/core/Ref.h"
#include "replay/BaseRecordingStream.h"
#include "replay/ReplayFunctions.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace engine {
class Rigidbody;
}
class Rider;

/// The rider's ragdoll while he is off the board, in two halves that each hang from one root
/// body: the upper half from the middle spine, the lower half from the pelvis. Per half and
/// frame it keeps the root's position and velocity and every limb's rotation and angular
/// velocity. Playback moves each root, turns every limb by rotation alone and holds the limbs
/// kinematic; it never hands them back to physics, so `bReturnPhysics` has no effect here.
class RiderRecordingStream : public BaseRecordingStream {
public:
    static constexpr int SAVE_FILE_VERSION = 1;

    struct RiderFrame : Frame {
        struct Bone {
            glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
            glm::vec3 angularVelocity{0.0f}; ///< rad/s; stored and read back, not applied
        };
        /// One half in one frame.
        struct Data {
            std::vector<Bone> limbs; ///< in the order of the half's limb array
            glm::vec3 rootBonePosition{0.0f};
            glm::vec3 rootBoneVelocity{0.0f};
            /// Widens min and max by every limb's angular velocity.
            void MinMaxVelocities(glm::vec3& min, glm::vec3& max) const;
            /// uint16 limb count (its low 16 bits), then 9 bytes per limb.
            void Write(ReplayWriter& writer, glm::vec3 min, glm::vec3 max) const;
            /// Reads a limb block; the root fields come from the arguments.
            void Read(ReplayReader& reader, glm::vec3 position, glm::vec3 velocity, glm::vec3 min, glm::vec3 max);
        };
        Data upperBody, lowerBody;
    };

    /// For reading: no frame list (`Read` makes it).
    RiderRecordingStream() = default;
    /// For recording: room for that many frames.
    explicit RiderRecordingStream(std::size_t framesToAllocate) { frames.reserve(framesToAllocate); }

    /// Not consulted by playback (every mode is the same lerp); kept for the binding.
    ReplayFunctions::InterpolateMode interpolateMode = ReplayFunctions::InterpolateMode::Parabolic;

    /// Binds both halves to the rider's "MiddleSpine" and "Pelvis" and the active bodies on and
    /// below each (root first). None unbinds: recording then keeps empty halves at rest.
    void SetTargets(Rider* rider);
    [[nodiscard]] const RiderFrame& FrameAt(std::size_t i) const { return static_cast<const RiderFrame&>(*frames[i]); }
    /// Appends a frame of its own (as a read does).
    void AppendFrame(const RiderFrame& frame) { frames.push_back(std::make_unique<RiderFrame>(frame)); }

    void RecordFrame() override;
    /// Version 1, the span list, then for n > 0 frames: one pair of angular-velocity bounds for
    /// the whole stream, both halves' root positions and velocities, and every frame's limbs.
    void Write(ReplayWriter& writer) override;
    /// Another version reads nothing further; no spans read leave the stream without frames.
    void Read(ReplayReader& reader) override;

protected:
    /// Upper half first. A recorded half with fewer limbs than the rider poses only as many
    /// limbs as it holds; the rest stay as they are.
    void Interpolate(const Frame& fr1, const Frame& fr2, float interpolation, float frametime) override;

private:
    struct Half {
        engine::Ref<engine::Rigidbody> root;
        std::vector<engine::Ref<engine::Rigidbody>> limbs;
    };
    static void Bind(Half& half, engine::Rigidbody* root);
    [[nodiscard]] static RiderFrame::Data Sample(const Half& half);
    static void Apply(const RiderFrame::Data& a, const RiderFrame::Data& b, float t, const Half& half);

    Half upper, lower;
};
