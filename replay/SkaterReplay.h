#pragma once

#include "engine/core/Ref.h"
#include "replay/BaseReplay.h"
#include "replay/GenericRecordingStream.h"
#include "replay/RigidBodyRecordingStream.h"
#include "replay/RiderRecordingStream.h"
#include "replay/WorldBuilderRecordingInfo.h"

#include <memory>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Skater;
class SkateController;

/// One recorded run of the skater: the header facts a replay file carries and their byte
/// layouts (the layout the game writes, version 2.4, and every older header layout the reader
/// accepts), the four streams of a skater (ragdoll, board, skater body, steering), the effects,
/// pickups and crash-effect channels, and the run's moments the replay manager records and
/// hands back: board toggles, jump toggles, crash types and traffic seeds.
///
/// It records the player's run, plays back onto the player's own skater (watching), or plays
/// back onto a ghost skater it creates (racing). The skaters are held weakly: a replay outlives
/// the level whose skater it drove, and a destroyed target is simply no longer moved.
class SkaterReplay : public BaseReplay {
public:
    using SteeringRecordingStream = GenericRecordingStream<float, SkateController>;

    static constexpr std::uint32_t MAGIC_NONCE = 0xF0F0FAFF;
    static constexpr std::uint16_t VERSION_MAJOR = 2;
    static constexpr std::uint16_t VERSION_MINOR = 4;

    /// Bytes of the header as the game writes it without a special board; with one the
    /// header is 101 bytes and the last three of these belong to the body. The
    /// shared-replay viewer fetches this many bytes to show a replay's header.
    [[nodiscard]] static int GetHeaderLength() { return 104; }

    /// Street theme of the run.
    std::uint8_t themeIndex = 0;
    /// Metres travelled in the run.
    float distance = 0.0f;
    /// Replay time (s) at which the run ended; -1 while open.
    float endOfReplayTimestamp = -1.0f;
    WorldBuilderRecordingInfo worldBuilderInfo;
    /// Index into `LevelAxiom` of the run's street start symbol.
    std::uint8_t levelAxiomInt = 0;
    std::uint8_t characterIndex = 0;
    /// Costume index per body part: head, torso, legs, feet.
    std::array<std::uint8_t, 4> costumePartsIndex{};
    /// Board part index per part: deck, trucks, graphic; only without a special board.
    std::array<std::uint8_t, 3> boardPartsIndex{};
    /// Special board index; only with a special board.
    std::uint8_t specialBoardsIndex = 0;
    bool usingSpecialBoard = false;

    static constexpr const char* DefaultGhostName = "Ghost";
    /// The street grammar's start symbols: "Level" (0), "Level_Easy" (1).
    static constexpr std::array<const char*, 2> LevelAxiom{"Level", "Level_Easy"};
    /// Shown in the ghost texts; nothing sets another than the default.
    std::string name = DefaultGhostName;
    /// Seed of every vehicle lane, in the order the lanes asked for one.
    std::vector<int> trafficSeeds;
    /// Replay times (s) at which the rider got on or off the board; odd count = on it.
    std::vector<float> toggleDetachedFromBoard;
    /// Crash type of every crash, in order.
    std::vector<int> deathes;
    /// Replay times (s) at which the jump input changed; odd count = pressed.
    std::vector<float> toggleJumpInput;
    /// Cursors into the lists; while recording each equals its list's length.
    int trafficSeedCurrent = 0;
    int toggleDetachedFromBoardCurrent = 0;
    int toggleJumpInputCurrent = 0;
    /// Playback has passed the end of the run.
    bool bTorsoRested = false;

    /// The ghost skater this replay drives when raced; none otherwise.
    engine::Ref<Skater> ghostSkater;
    /// The skater whose streams are recorded or driven.
    engine::Ref<Skater> target;
    /// The streams, in recording and playing order; none until set up for recording or loaded.
    std::unique_ptr<RiderRecordingStream> ragdollRecorder;
    std::unique_ptr<RigidBodyRecordingStream> boardRecorder;
    std::unique_ptr<RigidBodyRecordingStream> skaterRecorder;
    std::unique_ptr<SteeringRecordingStream> steeringRecorder;
    /// Crash effects: activated effects as claimed items, each crash-effect pickup's starting
    /// effect as on-field values. None until set up for recording or loaded.
    std::unique_ptr<PickupRecordingSystem> crashEffects;

    SkaterReplay();

    /// It drives a ghost skater.
    [[nodiscard]] bool bGhost() const { return ghostSkater.get() != nullptr; }
    /// Odd toggle cursor: the rider is on the board.
    [[nodiscard]] bool bAttachedToBoard() const { return toggleDetachedFromBoardCurrent % 2 == 1; }

    /// The run's start symbol.
    [[nodiscard]] std::string levelAxiom() const;
    [[nodiscard]] bool UsingDefaultName() const { return name == DefaultGhostName; }

    /// The base reset, the crash-effect cursors, the list cursors back to the start, no ghost
    /// skater and the end not yet passed.
    void Reset() override;
    /// Prepares the replay on the player's skater (the game manager's, else the first skater).
    /// Recording: no frames, the street builder's seed, rule hashes and start symbol (unless
    /// isPlaying), the profile's character, costume and board, fresh streams and channels, the
    /// current theme, state RECORDING. Otherwise the replay's costume and state PLAYBACK. Then
    /// the skater's ghost flags (set when not recording) and the stream targets.
    void SetupPlayerSkater(bool isRecording, bool isPlaying);
    /// Clones the player's skater as a ghost and prepares playback onto it.
    void SetupGhostSkater();
    /// The replay's board and costume on that skater (as far as the skins exist).
    void ApplyCostume(Skater& skater);
    /// Binds the four streams to that skater; none unbinds them.
    void SetRecorderTargets(Skater* skater);
    /// The physics switches of a played-back skater on or off the board. Only the main
    /// skater (not a ghost) collides: its rider and board while off the board, its body on it.
    void SetSkaterPhysicsForPlayback(bool attached);
    /// Records getting on or off the board: the time now, then a frame on each side of the
    /// switch (both with this timestamp).
    void ToggleDetachedFromBoard();
    /// The same at a crash, first appending the crash type.
    void ToggleDetachedFromBoard(std::uint16_t deathType);
    /// Ends the recording of the skater, board, steering and ragdoll streams.
    void DeactivateRecorders();
    /// An extra frame when more than 0.05 s have passed since the last one.
    void OnGrounded();
    void AddTrafficSeed(int seed);
    /// The next recorded seed, or -1 when all have been handed out.
    [[nodiscard]] int GetNextTrafficSeed();
    /// A claimed crash effect at replay time now; nothing without the channel.
    void AddCrashEffectPickup(int type, float duration);
    /// Plays the crash effects due at replay time now.
    void UpdateCrashEffectPickups();
    /// The next recorded starting effect of a crash-effect pickup; -1 when used up.
    [[nodiscard]] int GetCrashEffectIter();
    void AddCrashEffectIter(int value);
    /// Whether the skater stream applies its results (not called by the game).
    void EnableSkateRecording(bool enable);

    /// The crash-effect channel's bytes (an empty channel without one); reading creates it.
    void WriteCrashEffectSystem(ReplayWriter& writer) const;
    void ReadCrashEffectSystem(ReplayReader& reader);

protected:
    void SaveHeader(ReplayWriter& writer) override;
    void SaveFooter(ReplayWriter& writer) override;
    [[nodiscard]] bool LoadHeader(ReplayReader& reader, int& major, int& minor) override;
    [[nodiscard]] bool LoadFooter(ReplayReader& reader, int major, int minor) override;
    /// The body: start symbol, frame count, the lists, the frame timestamps, the four streams
    /// and the three channels.
    void SaveData(ReplayWriter& writer) override;
    /// Reads the body into a replay fresh from construction; a short or corrupt body throws.
    [[nodiscard]] bool LoadData(ReplayReader& reader, int major, int minor) override;

private:
    // Minors 0 to 2: distance, save time, end time, world record, costume and board.
    [[nodiscard]] bool LoadHeaderLayout1(ReplayReader& reader);
    // Minors 3 and 4: save time, world record, theme, distance, end time, the
    // character from minor 4 on, costume and board.
    [[nodiscard]] bool LoadHeaderLayout2(ReplayReader& reader, int major, int minor);
    [[nodiscard]] bool LoadWorldRecord(ReplayReader& reader);
    [[nodiscard]] bool LoadCostumeAndBoard(ReplayReader& reader);

    // Creates the streams (with room for recording when recording) and registers them in order.
    void CreateStreams(bool recording);
    void CreateChannels();
    // The channels' playback: a recorded effect spawned again by its type id, a recorded crash
    // effect started again with its duration.
    static void PlayEffect(int type, glm::vec3 position, glm::quat rotation);
    static void PlayCrashEffect(int type, float duration);
    // The hooks around every frame.
    void RecordHook();
    void PlayToggles();
    void PlayHook();
    [[nodiscard]] bool IsMain() const { return !bGhost(); }
};
