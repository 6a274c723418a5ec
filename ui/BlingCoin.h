#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class CoinBlinger;
struct BlingState;

/// One pooled coin picture of the coin fly, child of the `CoinBlinger`: phase A bursts from
/// the start to a scattered point, phase B flies on to the coin counter; both in unscaled time.
class BlingCoin : public engine::Serializable<BlingCoin> {
public:
    BlingCoin() = default;
    BlingCoin(const BlingCoin& other);
    ~BlingCoin() override;
    void VisitFields(engine::FieldVisitor&) {}

    glm::vec2 startPos{0.0f};
    glm::vec2 endPos{0.0f};
    glm::vec3 coinEndPos{0.0f};
    /// Unscaled time at which the next phase may begin.
    float nextMove = 0;
    /// Seconds between the end of phase A and the start of phase B.
    float bMoveDelay = 0;
    /// Seconds into the current phase.
    float lerp = 0;
    bool moveA_Complete = false;
    bool moveB_Complete = false;
    bool sequence_Complete = false;
    /// The group it flies for; empty when idle.
    std::shared_ptr<BlingState> blingState;
    /// The coin fly that owns it.
    engine::Ref<CoinBlinger> blinger;

    /// Places the picture at `local` in its parent's space (from the parent's lower-left
    /// corner when the parent is an interface rectangle with its pivot there).
    void SetPosition(glm::vec3 local);

protected:
    void OnEnable() override;
    void Update() override;
};
