/*
 * Records the pose of one rigid body, or of a plain transform when there is no body, and plays it
 * back. For a body the stored position is the centre of mass, for a transform its origin, and
 * Interpolate converts accordingly. The flag bUsingVelocity selects between two byte layouts and
 * is not written, so a stream must be read with the value it was written with.
 */
#include "replay/RigidBodyRecordingStream.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <limits>
#include <vector>

void RigidBodyRecordingStream::RecordFrame() {
    BaseRecordingStream::RecordFrame();
    RigidBodyFrame frame;
    if (const engine::Rigidbody* body = target.get()) {
        frame.position = body->worldCenterOfMass();
        frame.rotation = body->rotation();
        // When velocities are off, those fields keep the frame's defaults, and playback leaves the
        // body's velocities alone.
        if (bUsingVelocity) {
            frame.velocity = body->velocity();
            frame.angularVelocity = body->angularVelocity();
        }
    } else if (const engine::Transform* xf = transformTarget.get()) {
        frame.position = xf->position();
        frame.rotation = xf->rotation();
    }
    // Appended even if both targets are gone, so each call still adds one frame.
    AppendFrame(frame);
}

void RigidBodyRecordingStream::Write(ReplayWriter& writer) {
    writer.WriteUInt16(SAVE_FILE_VERSION);
    const std::vector<float> times = WriteTimeStamps(writer);
    const std::size_t n = times.size();
    if (n == 0) return;
    std::vector<glm::vec3> positions;
    positions.reserve(n);
    for (std::size_t i = 0; i < n; ++i) positions.push_back(FrameAt(i).position);
    ReplayFunctions::EncodePositions(writer, times, positions);
    // Positions are common to both layouts. Without velocities the rotations follow as a series of
    // their own; with them, each rotation is packed together with its angular velocity.
    if (!bUsingVelocity) {
        std::vector<glm::quat> rotations;
        rotations.reserve(n);
        for (std::size_t i = 0; i < n; ++i) rotations.push_back(FrameAt(i).rotation);
        ReplayFunctions::EncodeRotations(writer, times, rotations);
        return;
    }
    std::vector<glm::vec3> velocities;
    velocities.reserve(n);
    for (std::size_t i = 0; i < n; ++i) velocities.push_back(FrameAt(i).velocity);
    ReplayFunctions::EncodeVelocities(writer, velocities);
    constexpr float big = std::numeric_limits<float>::max();
    // The reversed extremes make the first frame set both bounds: x values of 2 and 5 give 2 and
    // 5, with no 0 mixed in. At least one frame exists here, so the extremes themselves are never
    // written.
    glm::vec3 lo(big), hi(-big);
    for (std::size_t i = 0; i < n; ++i) ReplayFunctions::MinMax(lo, hi, FrameAt(i).angularVelocity);
    // The bounds go ahead of the packed frames because Read needs them to unpack the first one.
    ReplayFunctions::WriteVector3(lo, writer, false);
    ReplayFunctions::WriteVector3(hi, writer, false);
    for (std::size_t i = 0; i < n; ++i)
        ReplayFunctions::EncodeRotAndAngVel(writer, FrameAt(i).rotation, FrameAt(i).angularVelocity, lo, hi);
}

void RigidBodyRecordingStream::Read(ReplayReader& reader) {
    if (reader.ReadUInt16() != SAVE_FILE_VERSION) return;
    const std::vector<float> times = ReadTimeStamps(reader);
    const std::size_t n = times.size();
    // Placed between the two early returns: another version keeps the old frames, whereas an empty
    // span list clears them.
    frames.clear();
    if (n == 0) return;
    const std::vector<glm::vec3> positions = ReplayFunctions::DecodePositions(reader, times);
    // Decoding fills a local array first, so an exception part way leaves the stream with no
    // frames instead of incomplete ones.
    std::vector<RigidBodyFrame> read(n);
    for (std::size_t i = 0; i < n; ++i) read[i].position = positions[i];
    if (bUsingVelocity) {
        const std::vector<glm::vec3> velocities = ReplayFunctions::DecodeVelocities(reader, static_cast<int>(n));
        const glm::vec3 lo = ReplayFunctions::ReadVector3(reader, false);
        const glm::vec3 hi = ReplayFunctions::ReadVector3(reader, false);
        for (std::size_t i = 0; i < n; ++i) {
            read[i].velocity = velocities[i];
            ReplayFunctions::DecodeRotAndAngVel(reader, read[i].rotation, read[i].angularVelocity, lo, hi);
        }
    } else {
        const std::vector<glm::quat> rotations = ReplayFunctions::DecodeRotations(reader, times);
        for (std::size_t i = 0; i < n; ++i) read[i].rotation = rotations[i];
    }
    frames.reserve(n);
    for (const RigidBodyFrame& frame : read) AppendFrame(frame);
}

void RigidBodyRecordingStream::Interpolate(const Frame& f1, const Frame& f2, float t, float frametime) {
    engine::Rigidbody* body = target.get();
    // The transform is used only when there is no body, the same preference as in RecordFrame.
    engine::Transform* xf = body == nullptr ? transformTarget.get() : nullptr;
    if (body == nullptr && xf == nullptr) return;
    const auto& a = static_cast<const RigidBodyFrame&>(f1);
    const auto& b = static_cast<const RigidBodyFrame&>(f2);
    // Every mode of the format is the same clamped straight-line lerp.
    const glm::vec3 centre = interpolateMode == ReplayFunctions::InterpolateMode::Parabolic
                                 ? ReplayFunctions::ParabolicInterpolate(a.position, a.velocity, b.position,
                                                                         b.velocity, t, frametime)
                                 : ReplayFunctions::Interpolate(a.position, a.velocity, b.position, b.velocity, t,
                                                                frametime);
    const glm::quat rotation =
        ReplayFunctions::Interpolate(a.rotation, a.angularVelocity, b.rotation, b.angularVelocity, t, frametime);
    if (xf != nullptr) {
        // A transform was recorded by its own position, so no centre-of-mass offset applies.
        xf->SetPositionAndRotation(centre, rotation);
        return;
    }
    engine::Transform& transform = body->transform();
    // Works back from the centre of mass to the origin, using the new rotation instead of the
    // body's current one. With the centre at (5, 0, 0), a local offset of (1, 0, 0) and a quarter
    // turn about z, the turned offset is (0, 1, 0) and the origin (5, -1, 0).
    transform.SetPosition(centre - rotation * body->centerOfMass());
    transform.SetRotation(rotation);
    if (!bUsingVelocity) return;
    // The blend factor is limited here because the lines below use it directly; t = 1.3 gives the
    // second frame's velocities, not values beyond them.
    const float k = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    body->SetVelocity(a.velocity + (b.velocity - a.velocity) * k);
    body->SetAngularVelocity(a.angularVelocity + (b.angularVelocity - a.angularVelocity) * k);
}

void RigidBodyRecordingStream::FinishedPlayback() {
    BaseRecordingStream::FinishedPlayback();
    // Without this flag the body stays in whatever kinematic state it had during playback.
    if (bReturnPhysics) ReturnPhysics();
}

// Gives the body back to the simulation with the motion of the last recorded frame. A stream that
// follows a plain transform has nothing to give back.
void RigidBodyRecordingStream::ReturnPhysics() {
    engine::Rigidbody* body = target.get();
    if (body == nullptr) return;
    // Switched off before the velocities are set, so that they go to a body physics moves again.
    body->SetIsKinematic(false);
    // The empty test also protects the index below, where size() - 1 would wrap around at zero. In
    // either case the body is released with the velocities it already has.
    if (!bUsingVelocity || frames.empty()) return;
    const RigidBodyFrame& last = FrameAt(frames.size() - 1);
    body->SetVelocity(last.velocity);
    body->SetAngularVelocity(last.angularVelocity);
}
