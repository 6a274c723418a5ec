#pragma once

#include "engine/resources/Serializable.h"

#include <string>

/// The replay controller on the "Global" object: decides at each level load whether the run
/// records, plays a recording back or races a ghost, and hooks the game flow, the street's seed
/// source and the pickups. So far every run records; playback and ghosts come with the
/// recording streams.
class SkaterReplayManager : public engine::Serializable<SkaterReplayManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The replay manager; null until `Create`.
    static inline SkaterReplayManager* instance = nullptr;

    /// Adds the replay manager to the "Global" object, stores it as the instance and hooks the
    /// game manager's start and end events and the world builder's seed source (replacing an
    /// earlier one).
    static void Create();
    /// At level load: racing a ghost when one was chosen, else playing back when a replay was
    /// chosen, else recording; then clears both choices.
    static void StartRun();

    /// True while a recorded run plays back on the main skater.
    static inline bool PlayingReplay = false;
    /// True while a ghost is raced.
    static inline bool ChallengingReplay = false;
    /// False without a replay manager, else whether the next run plays a replay back.
    [[nodiscard]] static bool bReplayNext();
    /// The theme of the ghost or replay chosen for the next run, else -1.
    [[nodiscard]] static int GetThemeForGhost();
    /// The street builder's seed source: no recording is chosen, so a fresh seed (-1), no rule
    /// hashes, and the easy axiom until the profile has completed the easy sections.
    static void GetWorldBuilderSeed();

    /// While recording or racing, marks the recording as attached to the board again.
    void NotifyAttachedToBoard();
    /// Records the claim of a power-up (not "crasheffect") with its duration.
    void AddClaimedPickupToCurrent(const std::string& pickupId, float duration);

    /// Whether the current run is being recorded (between game start and game end).
    [[nodiscard]] bool recording() const { return recording_; }

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool recording_ = false;
};
