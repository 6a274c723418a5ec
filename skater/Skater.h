#pragma once
// The root of one skater object: its controller, its board and the section under it.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/SkaterSection.h"

class Board;
class SkateController;

/// The player's skater (the first one created) or a ghost. Holds the working parts and the
/// street section under the rider. (Loading, crashes, coins, revive and carriers are completed
/// with the skater root work.)
class Skater : public engine::Serializable<Skater> {
public:
    static constexpr std::string_view LAYER_SKATER = "Skater";
    static constexpr std::string_view LAYER_RIDER = "Rider";
    static constexpr std::string_view LAYER_BOARD = "Board";
    static constexpr std::string_view LAYER_ATTACHMENT = "SkaterAttach";
    static constexpr float OUT_OF_BOUND_DISTANCE = 200.0f;

    /// The first skater created; later skaters (ghosts) never replace it.
    static inline Skater* Instance = nullptr;

    void VisitFields(engine::FieldVisitor& v);

    [[nodiscard]] SkateController* movement() const { return movement_.get(); }
    [[nodiscard]] Board* board() const { return board_.get(); }
    /// The run's own skater. Stands for the game manager's skater until the run controller holds one.
    [[nodiscard]] bool isPlayer() const { return Instance == this; }

    /// The street section under the rider, or none.
    engine::Ref<SkaterSection> currentSection;
    bool isOnStartSection = false;
    bool bGhost = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SkateController> movement_;
    engine::Ref<Board> board_;
};
