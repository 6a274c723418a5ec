#pragma once
// The capsule that characters move with, outside the physics step.

#include <vector>

#include "engine/resources/Serializable.h"
#include "engine/physics/Collider.h"

namespace engine {

/// An upright capsule moved only by Move, with collide-and-slide. Every contact
/// of a move is reported to the components of its object through
/// OnControllerColliderHit, after the move. Disabled, Move moves through
/// everything and reports nothing.
class CharacterController : public Serializable<CharacterController, Collider> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    CharacterController() = default;
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    /// Moves by `displacement` (metres, world axes) and returns the sides touched.
    std::uint32_t Move(glm::vec3 displacement);

    [[nodiscard]] glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h);
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);
    [[nodiscard]] float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float w) { skinWidth_ = w; Rebuild(); }
    /// Degrees.
    [[nodiscard]] float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; Rebuild(); }
    [[nodiscard]] float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float metres) { stepOffset_ = metres; Rebuild(); }
    [[nodiscard]] float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float metres) { minMoveDistance_ = metres; Rebuild(); }

    /// The last move's displacement over the frame time (m/s).
    [[nodiscard]] glm::vec3 velocity() const { return velocity_; }
    /// The last move touched something below.
    [[nodiscard]] bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    [[nodiscard]] std::uint32_t collisionFlags() const { return flags_; }

    void Bind() override;
    void Unbind() override;
    void SyncToWorld() override;

protected:
    [[nodiscard]] ShapeDesc Shape() const override;
    [[nodiscard]] glm::vec3 Center() const override { return center_; }

private:
    void Rebuild();
    glm::vec3 center_{0.0f};
    float height_ = 2.0f;
    float radius_ = 0.5f;
    float skinWidth_ = 0.08f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float minMoveDistance_ = 0.001f;
    glm::vec3 velocity_{0.0f};
    std::uint32_t flags_ = CollisionNone;
    CharacterId character_;
};

}  // namespace engine
