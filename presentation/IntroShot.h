#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

class IntroBoard;
class IntroRider;

/// The holder of one take of the cinematic: it knows the take's posed board and rider, so the
/// rider can stand on the player's board, whatever its height.
class IntroShot : public engine::Serializable<IntroShot> {
public:
    /// Found among the children (inactive ones included) when the take is created.
    engine::Ref<IntroBoard> board;
    engine::Ref<IntroRider> rider;

    void VisitFields(engine::FieldVisitor& v) { (void)v; }

protected:
    void Awake() override;
};
