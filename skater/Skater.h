#pragma once
// The root of one skater object: its rider, its board, its movement and the section under it.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/SkaterSection.h"

class Board;

/// The player's skater (the first one created) or a ghost: its rider, its board and its movement.
/// (Costumes, crashes, coins, respawn blinking and carriers are completed with the skater root
/// work.)
class Skater : public engine::Serializable<Skater> {
public:
    static constexpr std::string_view LAYER_SKATER = "Skater";
    static constexpr std::string_view LAYER_RIDER = "Rider";
    static constexpr std::string_view LAYER_BOARD = "Board";
    static constexpr std::string_view LAYER_ATTACHMENT = "SkaterAttach";
    /// Metres the skater may drop below its section's end point before it is out of bounds.
    static constexpr float OUT_OF_BOUND_DISTANCE = 200.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// The first skater created (the player's); later skaters (ghosts) never replace it.
    static inline Skater* Instance = nullptr;

    engine::Ref<Rider> rider;
    /// The controller on this object (found at creation when the template does not name it).
    engine::Ref<SkateController> movement;
    /// The first board among the children, inactive ones included (found at creation).
    engine::Ref<Board> board;
    /// The point the follow camera looks at.
    engine::Ref<engine::Transform> cameraTarget;
    /// The street section under the rider, or none.
    engine::Ref<SkaterSection> currentSection;
    /// True while the skater is on the street's first section.
    bool isOnStartSection = true;
    /// Set on a skater that a recording drives.
    bool bGhost = false;

    /// The run's own skater: the game manager's, else the first skater (no game manager: tests).
    [[nodiscard]] bool isPlayer() const;

    /// Sets the skater up for a run (rider, board, costume).
    void Load();
    /// Switches the movement on or off.
    void EnableMovement(bool enable);
    /// Puts the crashed skater back on his board at `at`.
    void Revive(const engine::Transform* at);
    /// Tears the skater's run state down before the level unloads.
    void Cleanup();

protected:
    void Awake() override;
    void OnDestroy() override;
};
