#pragma once

#include "replay/BaseReplay.h"
#include "replay/WorldBuilderRecordingInfo.h"

#include <array>
#include <cstdint>

/// One recorded run of the skater. This part holds the header facts a replay file
/// carries and their byte layouts: the layout the game writes (version 2.4) and
/// every older header layout the reader accepts.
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
    std::uint8_t characterIndex = 0;
    /// Costume index per body part: head, torso, legs, feet.
    std::array<std::uint8_t, 4> costumePartsIndex{};
    /// Board part index per part: deck, trucks, graphic; only without a special board.
    std::array<std::uint8_t, 3> boardPartsIndex{};
    /// Special board index; only with a special board.
    std::uint8_t specialBoardsIndex = 0;
    bool usingSpecialBoard = false;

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
