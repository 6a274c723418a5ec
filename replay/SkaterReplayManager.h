#pragma once

#include "engine/resources/Serializable.h"
#include "glm/gtc/quaternion.hpp"
#include "glm/vec3.hpp"
#include "replay/SkaterReplay.h"
#include "skater/CrashEffect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class ParticleFX;
class SkateController;
class Skater;

/// The replay controller on the "Global" object. Each run records a new replay, plays a
/// chosen replay back on the player's skater (watching), or records while a ghost replays an
/// earlier run (challenging). It is told before a level loads which replay to use, sets the
/// run up at level load, starts the replays' clocks on the game manager's events, steps them
/// every frame and answers the street builder's seed hook so a watched or raced run rebuilds
/// the same street. It keeps the current and ghost replays across runs.
class SkaterReplayManager : public engine::Serializable<SkaterReplayManager> {
public:
    enum class State { Idle = 0, Recording = 1, Playing = 2, Challenging = 3 };

    void VisitFields(engine::FieldVisitor&) {}

    /// The replay manager; null until `Create`.
    static inline SkaterReplayManager* instance = nullptr;

    /// Adds the replay manager to the "Global" object, stores it as the instance and installs
    /// its hooks (`CallbackSetup`). Does nothing when one exists or there is no "Global".
    static void Create();

    // Modes. The two flags mirror `state` (kept as plain flags: the game core reads them often).
    /// True while a recorded run plays back on the main skater.
    static inline bool PlayingReplay = false;
    /// True while a ghost is raced.
    static inline bool ChallengingReplay = false;
    /// True while an ordinary run is recorded.
    [[nodiscard]] static bool RecordingReplay();
    /// The current replay is being recorded (recording or challenging).
    [[nodiscard]] bool CurrentIsRecorder() const;
    [[nodiscard]] State GetState() const { return state; }
    /// The replay recorded or watched (after a run: the run just done); null before the first.
    [[nodiscard]] static SkaterReplay* currentReplay();
    /// The raced replay; null after a run that was not a race.
    [[nodiscard]] static SkaterReplay* ghostReplay();
    /// False without a replay manager, else whether the next run plays `current` back.
    [[nodiscard]] static bool bReplayNext();
    /// False without a replay manager, else whether the next run races `ghost`.
    [[nodiscard]] static bool bChallengeNext();

    // Choosing the next run (the replay is shared: the manager keeps it across runs).
    /// The next run races this replay. Without a manager nothing happens.
    static void ChallengeThisReplayNext(std::shared_ptr<SkaterReplay> replay);
    /// The next run plays this replay back. Without a manager nothing happens.
    static void ViewThisReplayNext(std::shared_ptr<SkaterReplay> replay);
    /// The theme of the ghost or replay chosen for the next run, else -1.
    [[nodiscard]] static int GetThemeForGhost();

    // Run control.
    /// At level load, before the street is built: racing when a ghost was chosen, else
    /// watching when a replay was chosen, else recording; then clears both choices.
    static void StartRun();
    /// Game started: the watched clock, or the ghost's (half a second ahead) and the race's.
    static void NotifyOnGameStart();
    /// Gameplay started: the recording clock restarts and the first on-board toggle is recorded.
    static void NotifyOnGameplayStart();
    /// The run has ended: the recording's end time, once.
    void NotifyOnRested();
    /// The game-over or pause screen closes the run: recording ends, the clocks stop, Idle.
    static void NotifyOnGameEnd();

    // Notifications while recording or challenging.
    /// Marks the recording as attached to the board again.
    void NotifyAttachedToBoard();
    /// A crash of the player's skater, with its crash type.
    void NotifyCrashed(std::uint16_t crashType);
    /// A change of the grounded state of `movement`: an extra frame, only for the controller of
    /// the current replay's target (the player's skater). The flag is not used.
    static void NotifyGrounded(const SkateController* movement, bool grounded);
    /// The claim of a power-up (not "crasheffect"), whatever the state; unknown ids are ignored.
    void AddClaimedPickupToCurrent(const std::string& pickupId, float duration);
    /// Playback of a claimed item: activates the power-up of that table index for that long.
    static void ApplyClaimedPickup(int pickupIndex, float duration);
    /// A crash effect started on the player (the rider's crash, the bomb boost), whatever the
    /// state: recorded with its duration on the current replay's crash-effect channel.
    void AddCrashEffectToCurrent(CrashEffect::Type effect, float duration);
    /// The helicopter grabs / drops a skater: while a replay is watched and the skater is the
    /// played-back player, the action camera cuts and the skater stream applies nothing from
    /// grab to drop (the helicopter carries him).
    static void NotifyHeliGrabStart(Skater& skater);
    static void NotifyHeliGrabEnd(Skater& skater);
    /// An effect the player's skater spawned (landing dust, impact debris): recorded by type id
    /// and pose while recording or racing. An effect without a recordable id (0 to 255) is
    /// left out, as it could not be written.
    static void SpawnFx(const ParticleFX& fx, glm::vec3 position, glm::quat rotation);

    // Determinism hooks.
    /// The street builder's seed source: the chosen ghost's or replay's seed, hashes and start
    /// symbol; otherwise a fresh seed (-1), no hashes and the start symbol by the profile.
    static void GetWorldBuilderSeed();
    /// A vehicle lane's seed: the ghost's next (copied into the recording), the watched
    /// replay's next, or -1 for a fresh one.
    [[nodiscard]] int HandleGetTrafficSeed();
    /// A vehicle lane's fresh seed, recorded while recording or challenging.
    void AddTrafficSeedToCurrent(int seed);
    /// A crash-effect pickup's starting effect: the ghost's next (copied into the recording),
    /// the watched replay's next, or -1 for a fresh one.
    [[nodiscard]] int HandleGetCrashEffectIter();
    /// A crash-effect pickup's fresh starting effect, recorded while recording or challenging.
    void AddCrashEffectIterToCurrent(int value);

    /// Pickup table: "repel" 0, "magnet" 1, "shrink" 2, "shield" 3, "crasheffect" 4.
    static constexpr std::array<const char*, 5> pickupLookupViaInt{"repel", "magnet", "shrink", "shield",
                                                                   "crasheffect"};
    /// The same by name; filled when the manager is created.
    static inline std::map<std::string, int> pickupLookupViaString;

    /// Receives each feedback text ("ghosts." keys, translated); screens subscribe while shown.
    static inline std::function<void(const std::string&)> OnFeedback;
    /// Per run: [0] the start text was shown, [1] and [2] the defeated text was shown.
    std::array<bool, 3> HaveShownFeedback{};

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void CallbackSetup();
    /// The value hooks' pattern: the ghost's next value (copied when 0 or more), the watched
    /// replay's next, or -1.
    template <class Next, class Record>
    [[nodiscard]] int NextRecordedValue(Next next, Record record);
    void SetState(State next);
    void SetupRecordMode();
    void SetupPlayMode();
    void SetupChallengeMode();
    void CheckRaceFeedback();
    void CheckWatchFeedback();
    void SetFeedbackText(const std::string& text) const;
    [[nodiscard]] std::string GhostText(const std::string& pair) const;

    State state = State::Idle;
    std::shared_ptr<SkaterReplay> current;
    std::shared_ptr<SkaterReplay> ghost;
    bool challengeNext = false;
    bool replayNext = false;
};
