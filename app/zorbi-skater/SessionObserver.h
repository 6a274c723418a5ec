#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShownTexts.h"
#include "StartupWatch.h"

namespace engine {
class Engine;
}
class SkaterReplay;

/// Watches a session of the game from outside its code and fills the session report: the
/// scenes loaded, every run (frames, theme, distance, coins and the coins the profile banked of
/// them, keys, pickups, power-ups, tricks, grinds, sections entered and the speed overrides met
/// in them, the cruise speed's range, vehicles, crashes, each revive with its respawn marker and
/// what its protection let through, how it ended, its replay bytes), the purchases,
/// the frame times, the state hashes, where the tappable buttons are whenever they change, the
/// texts shown on each screen, the cold start's times and, at the end, the profile and the component census.
/// Created by the game's main when a report or a state hash is asked for.
class SessionObserver {
public:
    /// `hashEvery`: record the state hash every that many frames (0: never).
    SessionObserver(engine::Engine& engine, int hashEvery);
    ~SessionObserver();
    SessionObserver(const SessionObserver&) = delete;
    SessionObserver& operator=(const SessionObserver&) = delete;

    /// The wall time of one frame's work, seconds (the main loop measures it after the frame).
    void FrameTime(double seconds);
    /// Closes an open run as unfinished and puts the session, profile, purchases, frame times
    /// and census into the report. Call once, after the last frame and before the scenes go.
    void Finish(long frames);
    /// Puts the analytics and attribution event logs of the data folder into the report's
    /// "eventLog" section, as the SDK stand-ins wrote them: call after the quit, which flushes
    /// them.
    static void ReadEventLogs();

private:
    struct Run {
        const void* manager = nullptr; ///< the level's game manager while the run is open
        int loadFrame = 0;
        int startFrame = -1; ///< first frame in play (or replay)
        int endFrame = -1;   ///< first frame of the game-over screen
        std::vector<std::string> states;
        std::string mode;
        float distance = 0;
        std::int32_t coins = 0, trickCoins = 0, keys = 0, grinds = 0, tricks = 0, helicopterRides = 0;
        std::vector<std::int32_t> crashes;
        int reviveCount = 0;
        /// The head start (a power-up's id) the run began with; empty for none.
        std::string headStart;
        /// The skater's sideways range while playing, metres (the street runs along z).
        float xMin = 0, xMax = 0;
        bool sampledX = false;
        std::vector<std::string> sectionsEntered;
        /// Sections entered that carry a speed override: {name: {target, reached}}, where
        /// reached is the rider's cruise speed on his last frame in it.
        nlohmann::json overrides = nlohmann::json::object();
        /// The rider's cruise speed (the skate controller's `groundSpeed`) while playing.
        float groundSpeedMin = 0, groundSpeedMax = 0;
        bool sampledSpeed = false;
        /// One entry per revive: where he was put back, the respawn marker, and what the
        /// protection that followed met.
        nlohmann::json revives = nlohmann::json::array();
        bool protecting = false;
        long ignoredAtRevive = 0;
        std::size_t crashesAtRevive = 0;
        int theme = -1;
        long profileCoinsAtStart = 0, profileCoinsAtEnd = -1;
        /// Every section the street builder laid, in order (the street ahead of the rider).
        std::vector<std::string> sectionsBuilt;
        std::string lastSection;
        nlohmann::json countersAtStart; ///< the report's pickups, power-ups and traffic
        nlohmann::json countersAtEnd;   ///< the same at game over; null before
        std::string then;               ///< after game over: "restart" or "home"
        /// A watched run: [frame, replay time, x, y, z] of the played-back skater each frame.
        nlohmann::json trace = nlohmann::json::array();
        bool replayWasActive = false;
    };

    void OnFrame();
    /// A stored head start taken off the preferences is the one the open run begins with.
    void WatchHeadStart();
    void OpenRun();
    /// The skater's part of a playing frame: sideways range, sections, speed overrides, revives.
    /// `revived`: this frame is the first one back in play after a revive.
    void SampleSkater(int frame, bool revived);
    void CloseRun();
    [[nodiscard]] nlohmann::json RunDocument(const Run& run) const;
    /// The skater's recorded samples of a recorded run, [frame, replay time, x, y, z] (the
    /// frame is the stream's own frame index), without the last of each span, which playback
    /// never applies: what a watched replay must put him back at.
    [[nodiscard]] static nlohmann::json RecordedTrace(const SkaterReplay& replay);
    [[nodiscard]] static nlohmann::json Counters();
    /// The play frames' median, 99th percentile, maximum and count (ms) and the five slowest.
    [[nodiscard]] nlohmann::json PlayFrameTimes() const;

    engine::Engine& engine_;
    int hashEvery_;
    int frameHook_ = 0;
    int sceneHook_ = 0;
    int storeHook_ = 0;
    int missionHook_ = 0;
    int sectionHook_ = 0;
    bool hasRun_ = false;
    Run run_;
    /// A run that reached game over and waits to learn what the player did next.
    bool awaitingNext_ = false;
    std::vector<double> frameTimes_;
    /// A frame in play: its number and wall time. The render hook marks the frame
    /// (`playFrame_`), the main loop's time of it lands here.
    struct PlayFrame {
        int frame;
        double seconds;
    };
    std::vector<PlayFrame> playFrames_;
    int playFrame_ = -1;
    std::vector<double> drawCalls_;
    std::vector<std::string> earlySections_;
    nlohmann::json lastButtons_ = nlohmann::json::array();
    std::string lastSelected_;
    std::string storedHeadStart_; ///< the head-start preference as last seen
    ShownTexts texts_;
    StartupWatch startup_;
};
