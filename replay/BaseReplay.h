#pragma once

#include "replay/BaseRecordingStream.h"
#include "replay/FxRecordingSystem.h"
#include "replay/PickupRecordingSystem.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The recorder and player core of one replay: one clock shared by its recording streams,
/// the frame timestamps (replay time = scaled game time minus `timestampAtStart`), the
/// streams in the order they record and play, and hooks around each frame. Recording samples
/// at most ten frames a second; playback moves a frame cursor along the timestamps.
///
/// It also carries the replay file's container: header, one compressed frame of body bytes,
/// footer magic and an HMAC-SHA256 over everything before it. A concrete replay lays out the
/// header, body and footer through the virtual Save/Load operations.
class BaseReplay {
public:
    /// Why the last load failed. `OlderVersion` is never set.
    enum class Error { None = 0, WrongVersion = 1, OlderVersion = 2, NewerVersion = 3, RulesHashError = 4, Unknown = 5 };

    /// Bytes after the body: footer magic (4) and authentication code (32).
    static constexpr std::size_t FOOTER_LENGTH = 4;
    static constexpr std::size_t MAC_LENGTH = 32;

    enum class State { NONE = 0, PLAYBACK = 1, RECORDING = 2 };

    static constexpr int framesPerSecond = 10;
    static constexpr float frameInterval = 0.1f;
    /// Most frames the uint16 count of the timestamp block reads back (as int16).
    static constexpr int MAX_FRAMES = 32767;

    BaseReplay();
    BaseReplay(const BaseReplay&) = delete;
    BaseReplay& operator=(const BaseReplay&) = delete;
    virtual ~BaseReplay() = default;

    /// The whole file; nothing when saving fails (a list too long for its count, a
    /// byte value out of range, the compressor failing, the key setting missing).
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> SaveDataToMemory();
    /// Loads a file from bytes; with loadHeaderOnly the bytes may stop after the
    /// header. Before the body is decompressed the footer and the authentication
    /// code are checked. False on failure, with `GetError` and `GetErrorDetail` set;
    /// a failed load leaves the replay partly filled, to be discarded.
    [[nodiscard]] bool LoadDataFromMemory(std::span<const std::uint8_t> data, bool loadHeaderOnly);

    /// The 32-byte key of the authentication code, read from its setting each time.
    [[nodiscard]] static std::array<std::uint8_t, 32> GetCryptoKey();
    /// HMAC-SHA256 of the bytes under the replay key.
    [[nodiscard]] static std::array<std::uint8_t, 32> ComputeAuthenticationCode(std::span<const std::uint8_t> bytes);

    /// The last load read the header only.
    [[nodiscard]] bool IsHeaderOnly() const { return headerOnly; }
    /// The last load's error: `None` after a successful load, never after a failed one
    /// (failures with no error of their own report `Unknown`).
    [[nodiscard]] Error GetError() const { return lastError; }
    /// The last failure in words, for the log of a maintainer; empty after success.
    [[nodiscard]] const std::string& GetErrorDetail() const { return lastErrorDetail; }

    /// Set by the shared-replay viewer on a replay that came from the network.
    bool WasDownloaded = false;

    // The clock ----------------------------------------------------------------------------

    /// Set by the concrete replay when it is prepared; NONE again on `Stop`.
    State state = State::NONE;
    /// The clock runs.
    bool bActive = false;
    /// Replay time (s) of every frame, never decreasing.
    std::vector<float> frameTimestamps;
    /// Entries of `frameTimestamps`.
    int frameCount = 0;
    /// Game time (s) at replay time 0; -999.99 after `Reset`.
    float timestampAtStart = -999.99f;
    /// Recording countdown (s) to the next sampled frame; 0 after `Reset`.
    float timeTillNextFrame = 0.0f;
    /// Playback cursor: index of the current frame.
    int frameIter = 0;
    /// Run before the streams play, and after they have played.
    std::function<void()> onBeforePlayFrame, onAfterPlayFrame;
    /// Runs once when every stream has reached its last frame.
    std::function<void()> onAfterPlaybackComplete;
    /// `onAfterPlaybackComplete` has run and no stream has gone back since.
    bool bHasPlayedLastFrame = false;
    /// Run before and after the streams record a frame.
    std::function<void()> onBeforeRecordFrame, onAfterRecordFrame;

    // The event channels -----------------------------------------------------------------

    /// Effects channel; none until the concrete replay creates it.
    std::unique_ptr<FxRecordingSystem> fx;
    /// Pickups channel; none until the concrete replay creates it.
    std::unique_ptr<PickupRecordingSystem> pickups;
    void AddFxRecordingSystem(FxRecordingSystem::Result playback);
    void AddFxRecordingSystem(FxRecordingSystem::ResultWithVelocity playback);
    void AddPickupRecordingSystem(std::function<void(int pickupIndex, float duration)> playback);
    /// An effect at replay time now; nothing without an effects channel.
    void AddFxItem(int type, glm::vec3 position, glm::quat rotation, glm::vec3 velocity = glm::vec3(0.0f));
    /// An on-field value; nothing without a pickups channel.
    void AddPickup(int value);
    /// A claimed item at replay time now; nothing without a pickups channel.
    void AddClaimedPickup(int type, float duration);
    /// Plays the claimed items due at replay time now.
    void UpdateClaimedPickups();
    /// The pickups channel's next on-field value; -1 when none is left or there is no channel.
    [[nodiscard]] virtual int GetNextPickup();
    /// The channels' bytes; a missing channel writes as an empty one, and reading creates one
    /// (with no playback callback) when there is none.
    void WriteFxSystem(ReplayWriter& writer) const;
    void ReadFxSystem(ReplayReader& reader);
    void WritePickupSystem(ReplayWriter& writer) const;
    void ReadPickupSystem(ReplayReader& reader);

    /// The streams in the order they were added: the order they record and play. Not owned.
    [[nodiscard]] const std::vector<BaseRecordingStream*>& recorderObjects() const { return recorders; }
    /// Makes this replay the stream's owner and appends it; the stream must outlive the replay's use.
    void AddRecorder(BaseRecordingStream& stream);
    /// Forgets every stream (before a concrete replay replaces its streams).
    void ClearRecorders() { recorders.clear(); }

    /// Clock and cursor back to the start; frames, timestamps, spans and streams stay, so a
    /// recorded replay can be played right away, and again.
    virtual void Reset();
    /// Starts the clock so that replay time now is `howManySecondsAheadToStart`.
    void Start(float howManySecondsAheadToStart);
    /// Stops the clock; state NONE.
    void Stop();
    /// The per-frame step: records when the countdown runs out, or plays one step.
    void Update();
    /// Records one frame now (also for extra frames outside the countdown, which restart it).
    void RecordFrame();
    /// Replay time (s) now.
    [[nodiscard]] float ReplayTime() const;
    /// Replay time now minus the last frame's; 0 without frames.
    [[nodiscard]] float TimeSinceLastFrame() const;
    [[nodiscard]] int GetCurrentFrameIter() const { return frameIter; }
    /// The translated message of the last load error ("onlinereplays." + its name).
    [[nodiscard]] std::string GetErrorMsg() const;

    /// The frame-timestamp block: uint16 count, then the encoded timestamps. Throws
    /// `std::length_error` above `MAX_FRAMES`, which the int16 reader could not read back.
    void WriteTimeStamps(ReplayWriter& writer) const;
    /// Reads the block into `frameCount` and appends to `frameTimestamps`; a negative count throws.
    void ReadTimeStamps(ReplayReader& reader);

protected:
    /// Header bytes. The base writes nothing.
    virtual void SaveHeader(ReplayWriter& writer);
    /// Footer bytes. The base writes nothing.
    virtual void SaveFooter(ReplayWriter& writer);
    /// Body bytes (compressed by the container). The base writes nothing.
    virtual void SaveData(ReplayWriter& writer);
    /// Reads the header, giving back the versions read; false fails the load (set
    /// `lastError` for a reason of its own). The base reports 0.0 and fails.
    [[nodiscard]] virtual bool LoadHeader(ReplayReader& reader, int& major, int& minor);
    /// Reads the footer; false fails the load. The base fails.
    [[nodiscard]] virtual bool LoadFooter(ReplayReader& reader, int major, int minor);
    /// Reads the decompressed body; false (or a throw) fails the load. The base fails.
    [[nodiscard]] virtual bool LoadData(ReplayReader& reader, int major, int minor);

    Error lastError = Error::None;

private:
    void PlayFrame();
    // Moves the cursor at most one frame towards the last frame at or before replay time now.
    void CalculateFrameIter();

    std::vector<BaseRecordingStream*> recorders;
    // The load checks in order; false with the error set.
    [[nodiscard]] bool LoadChecked(std::span<const std::uint8_t> data, bool loadHeaderOnly);
    bool Fail(Error error, std::string detail);
    // What a rejected header tells the maintainer, by the error its reader set.
    [[nodiscard]] static std::string HeaderFailure(Error error);

    bool headerOnly = false;
    std::string lastErrorDetail;
};
