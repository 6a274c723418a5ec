#pragma once
// The skateboard under the rider: its geometry, its pose and its turn.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// The board as the skate controller drives it: a kinematic child of the skater that copies its
/// animated target bone each animation step and turns its trucks with the steering. The truck
/// points and heights stand here until the board skin supplies them. (Sounds, dust, the crash
/// flight and the foot anchors are completed with the board work.)
class Board : public engine::Serializable<Board> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Signed distances of the trucks along the skater's forward (metres).
    [[nodiscard]] float frontTruckOffset() const { return frontTruckOffset_; }
    [[nodiscard]] float rearTruckOffset() const { return rearTruckOffset_; }
    /// Height of a truck above its wheels' contact (metres).
    [[nodiscard]] float truckHeight() const { return truckHeight_; }
    /// Height of the deck's top, where the rider stands (metres).
    [[nodiscard]] float deckHeight() const { return deckHeight_; }

    /// One animation step: the board takes its animated target's pose; the jump timer runs down.
    void UpdatePosition(float step);
    /// Turns the trucks and rolls the deck by a turn rate (nothing until a skin was loaded).
    void SetTurn(float turnRate);
    /// Starts the jump timer; the crouch is not read.
    void Jump(float crouch);

    /// Set on the board of a skater that a recording drives; its controller reads it as its own.
    bool bGhost = false;
    /// The profile's skin was loaded onto this board.
    bool loaded = false;
    float jumpTime = 0.0f;
    float jumpTimeRemaining = 0.0f;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> animationTarget_;
    engine::Ref<engine::Transform> frontTruck_;
    engine::Ref<engine::Transform> rearTruck_;
    engine::Ref<engine::Transform> deckRoot_;
    float frontTruckOffset_ = 0.3f;
    float rearTruckOffset_ = -0.3f;
    float truckHeight_ = 0.1f;
    float deckHeight_ = 0.15f;
};
