#pragma once

#include "replay/BaseReplay.h"
#include "replay/WorldBuilderRecordingInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One recorded run of the skater: the header facts a replay file carries and their byte
/// layouts (the layout the game writes, version 2.4, and every older header layout the reader
/// accepts), and the run's moments and values the replay manager records and hands back: the
/// board toggles, the crash types and the traffic seeds.
class SkaterReplay : public BaseReplay {
public:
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
    /// Cursors into the lists; while recording each equals its list's length.
    int trafficSeedCurrent = 0;
    int toggleDetachedFromBoardCurrent = 0;

    SkaterReplay();

    /// The run's start symbol.
    [[nodiscard]] std::string levelAxiom() const;
    [[nodiscard]] bool UsingDefaultName() const { return name == DefaultGhostName; }

    /// The base reset, and the list cursors back to the start.
    void Reset() override;
    /// Prepares the replay on the player's skater. Recording: no frames, the street builder's
    /// seed, rule hashes and start symbol (unless isPlaying), the current theme, state
    /// RECORDING, with fresh effects and pickups channels. Otherwise state PLAYBACK.
    void SetupPlayerSkater(bool isRecording, bool isPlaying);
    /// Records getting on or off the board: the time now, then a frame on each side of the
    /// switch (both with this timestamp).
    void ToggleDetachedFromBoard();
    /// The same at a crash, first appending the crash type.
    void ToggleDetachedFromBoard(std::uint16_t deathType);
    /// Ends the recording of every stream.
    void DeactivateRecorders();
    /// An extra frame when more than 0.05 s have passed since the last one.
    void OnGrounded();
    void AddTrafficSeed(int seed);
    /// The next recorded seed, or -1 when all have been handed out.
    [[nodiscard]] int GetNextTrafficSeed();

protected:
    void SaveHeader(ReplayWriter& writer) override;
    void SaveFooter(ReplayWriter& writer) override;
    [[nodiscard]] bool LoadHeader(ReplayReader& reader, int& major, int& minor) override;
    [[nodiscard]] bool LoadFooter(ReplayReader& reader, int major, int minor) override;

private:
    // Minors 0 to 2: distance, save time, end time, world record, costume and board.
    [[nodiscard]] bool LoadHeaderLayout1(ReplayReader& reader);
    // Minors 3 and 4: save time, world record, theme, distance, end time, the
    // character from minor 4 on, costume and board.
    [[nodiscard]] bool LoadHeaderLayout2(ReplayReader& reader, int major, int minor);
    [[nodiscard]] bool LoadWorldRecord(ReplayReader& reader);
    [[nodiscard]] bool LoadCostumeAndBoard(ReplayReader& reader);
};
