/*
 * Records a ragdoll as two halves, packs the frames into bytes and poses the ragdoll from them
 * again. SetTargets must come before recording or playback, because it fixes the list of bodies
 * that Sample reads and Apply writes. Limbs are matched by index alone from then on, through Write
 * and Read as well. Write and Read must keep the same block order, since the blocks carry no
 * labels.
 */
#include "replay/RiderRecordingStream.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "skater/Rider.h"

#include <algorithm>

namespace {

engine::Rigidbody* BodyOn(const engine::Ref<engine::Transform>& xf) {
    // A null result makes Bind leave that half empty.
    return xf ? xf->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
}

float Clamp01(float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; }

} // namespace

// --- One half ------------------------------------------------------------------------------------

void RiderRecordingStream::RiderFrame::Data::MinMaxVelocities(glm::vec3& min, glm::vec3& max) const {
    // Only widens the values passed in, so the caller chooses the starting bounds and can chain
    // calls over several halves and frames.
    for (const Bone& bone : limbs) ReplayFunctions::MinMax(min, max, bone.angularVelocity);
}

// Read needs the same min and max to unpack the limbs; they are not part of this block, so the
// stream writes them once ahead of all frames.
void RiderRecordingStream::RiderFrame::Data::Write(ReplayWriter& writer, glm::vec3 min, glm::vec3 max) const {
    writer.WriteUInt16(static_cast<std::uint16_t>(limbs.size()));
    for (const Bone& bone : limbs) ReplayFunctions::EncodeRotAndAngVel(writer, bone.rotation, bone.angularVelocity, min, max);
}

void RiderRecordingStream::RiderFrame::Data::Read(ReplayReader& reader, glm::vec3 position, glm::vec3 velocity,
                                                  glm::vec3 min, glm::vec3 max) {
    const int count = reader.ReadUInt16();
    // The check comes before the allocation, so a count that the data cannot back throws first:
    // 100 limbs need 900 bytes to remain.
    reader.Require(static_cast<std::size_t>(count), 9);
    limbs.assign(static_cast<std::size_t>(count), {});
    for (Bone& bone : limbs) ReplayFunctions::DecodeRotAndAngVel(reader, bone.rotation, bone.angularVelocity, min, max);
    rootBonePosition = position;
    rootBoneVelocity = velocity;
}

// --- Targets and recording -----------------------------------------------------------------------

void RiderRecordingStream::Bind(Half& half, engine::Rigidbody* root) {
    // Old limbs are dropped before the null test, so binding to null also releases an earlier
    // rider's bodies.
    half.root = root;
    half.limbs.clear();
    if (root == nullptr) return;
    // Activity is tested only here; a body enabled later is not picked up until the next bind. The
    // order found here becomes the limb order of the recorded frames.
    for (engine::Rigidbody* body : root->gameObject().GetComponentsInChildren<engine::Rigidbody>())
        if (body->isActiveAndEnabled()) half.limbs.emplace_back(body);
}

void RiderRecordingStream::SetTargets(Rider* rider) {
    Bind(upper, rider != nullptr ? BodyOn(rider->middleSpine) : nullptr);
    Bind(lower, rider != nullptr ? BodyOn(rider->pelvis) : nullptr);
}

// Takes one half's current state. If the root is unbound or gone, its position and velocity stay
// zero while the limbs are still sampled.
RiderRecordingStream::RiderFrame::Data RiderRecordingStream::Sample(const Half& half) {
    RiderFrame::Data data;
    data.limbs.reserve(half.limbs.size());
    for (const auto& limb : half.limbs) {
        // A limb destroyed since binding keeps its place in the array at rest.
        const engine::Rigidbody* body = limb.get();
        data.limbs.push_back(body != nullptr ? RiderFrame::Bone{body->rotation(), body->angularVelocity()}
                                             : RiderFrame::Bone{});
    }
    if (const engine::Rigidbody* root = half.root.get()) {
        data.rootBonePosition = root->position();
        data.rootBoneVelocity = root->velocity();
    }
    return data;
}

void RiderRecordingStream::RecordFrame() {
    BaseRecordingStream::RecordFrame();
    RiderFrame frame;
    frame.upperBody = Sample(upper);
    frame.lowerBody = Sample(lower);
    // A frame is appended on every call, even with nothing bound, so the frame list grows in step
    // with the calls.
    AppendFrame(frame);
}

// --- Bytes ---------------------------------------------------------------------------------------

void RiderRecordingStream::Write(ReplayWriter& writer) {
    writer.WriteUInt16(SAVE_FILE_VERSION);
    const std::vector<float> times = WriteTimeStamps(writer);
    // Taking the smaller size keeps every FrameAt index below within the list.
    const std::size_t n = std::min(times.size(), frames.size());
    if (n == 0) return;
    // One pair of bounds serves the whole stream, and it always holds 0.
    glm::vec3 lo(0.0f), hi(0.0f);
    // This pass over all frames has to finish before any limb is packed, because one pair of
    // bounds applies to them all. X values of 0.5 and 1.5 give 0 and 1.5, as the seed of 0 stays
    // the minimum.
    for (std::size_t i = 0; i < n; ++i) {
        FrameAt(i).upperBody.MinMaxVelocities(lo, hi);
        FrameAt(i).lowerBody.MinMaxVelocities(lo, hi);
    }
    ReplayFunctions::WriteVector3(lo, writer, false);
    ReplayFunctions::WriteVector3(hi, writer, false);
    // The times are cut to n so that each position has exactly one time.
    const std::span<const float> local(times.data(), n);
    // Gathers each root's values over all frames, as the encoders take whole series. The resulting
    // order is upper positions, upper velocities, lower positions, lower velocities.
    for (const bool isUpper : {true, false}) {
        std::vector<glm::vec3> positions, velocities;
        positions.reserve(n);
        velocities.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const RiderFrame::Data& half = isUpper ? FrameAt(i).upperBody : FrameAt(i).lowerBody;
            positions.push_back(half.rootBonePosition);
            velocities.push_back(half.rootBoneVelocity);
        }
        ReplayFunctions::EncodePositions(writer, local, positions);
        ReplayFunctions::EncodeVelocities(writer, velocities);
    }
    // Limbs go frame by frame, upper half first, unlike the root series above.
    for (std::size_t i = 0; i < n; ++i) {
        FrameAt(i).upperBody.Write(writer, lo, hi);
        FrameAt(i).lowerBody.Write(writer, lo, hi);
    }
}

void RiderRecordingStream::Read(ReplayReader& reader) {
    // On a mismatch only the two version bytes are consumed and the existing frames stay.
    if (reader.ReadUInt16() != SAVE_FILE_VERSION) return;
    const std::vector<float> times = ReadTimeStamps(reader);
    const std::size_t n = times.size();
    if (n == 0) return;
    const glm::vec3 lo = ReplayFunctions::ReadVector3(reader, false);
    const glm::vec3 hi = ReplayFunctions::ReadVector3(reader, false);
    // The four series must be decoded in the order Write emitted them, and before any limb block,
    // since the reader only moves forward.
    const std::vector<glm::vec3> upperPositions = ReplayFunctions::DecodePositions(reader, times);
    const std::vector<glm::vec3> upperVelocities = ReplayFunctions::DecodeVelocities(reader, static_cast<int>(n));
    const std::vector<glm::vec3> lowerPositions = ReplayFunctions::DecodePositions(reader, times);
    const std::vector<glm::vec3> lowerVelocities = ReplayFunctions::DecodeVelocities(reader, static_cast<int>(n));
    // The old frames are dropped only now, so an exception while decoding the root series leaves
    // them in place. One thrown by a limb block below leaves the frames read up to then.
    frames.clear();
    frames.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        RiderFrame frame;
        frame.upperBody.Read(reader, upperPositions[i], upperVelocities[i], lo, hi);
        frame.lowerBody.Read(reader, lowerPositions[i], lowerVelocities[i], lo, hi);
        AppendFrame(frame);
    }
}

// --- Playback ------------------------------------------------------------------------------------

void RiderRecordingStream::Apply(const RiderFrame::Data& a, const RiderFrame::Data& b, float t, const Half& half) {
    // Clamping keeps the root from overshooting the second frame: 1.7 counts as 1.
    const float k = Clamp01(t);
    if (engine::Rigidbody* root = half.root.get()) {
        // Straight-line blend: from x = 2 to x = 6 at k = 0.25 gives 3. Only the root has a stored
        // position; the limbs get rotations alone.
        root->transform().SetPosition(a.rootBonePosition + (b.rootBonePosition - a.rootBonePosition) * k);
        root->SetVelocity(a.rootBoneVelocity + (b.rootBoneVelocity - a.rootBoneVelocity) * k);
    }
    // The smallest of the three sizes guards all three arrays, as either frame or the bound rider
    // may have fewer limbs.
    const std::size_t count = std::min({half.limbs.size(), a.limbs.size(), b.limbs.size()});
    for (std::size_t i = 0; i < count; ++i) {
        engine::Rigidbody* limb = half.limbs[i].get();
        // A destroyed limb is skipped but still uses up its index, so the limbs after it keep
        // their own recorded data.
        if (limb == nullptr) continue;
        limb->transform().SetRotation(ReplayFunctions::Interpolate(a.limbs[i].rotation, a.limbs[i].angularVelocity,
                                                                   b.limbs[i].rotation, b.limbs[i].angularVelocity,
                                                                   k, 0.0f));
        // Clears any spin left from physics, so that the limb holds the pose just set.
        limb->SetAngularVelocity(glm::vec3(0.0f));
        limb->SetIsKinematic(true);
    }
}

void RiderRecordingStream::Interpolate(const Frame& fr1, const Frame& fr2, float interpolation, float) {
    // The casts rely on the list holding RiderFrame objects, which is what AppendFrame creates.
    const auto& a = static_cast<const RiderFrame&>(fr1);
    const auto& b = static_cast<const RiderFrame&>(fr2);
    Apply(a.upperBody, b.upperBody, interpolation, upper);
    Apply(a.lowerBody, b.lowerBody, interpolation, lower);
}
