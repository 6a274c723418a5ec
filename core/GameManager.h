#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "ui/UIScreenManager.h"

class AudioManager;
class Skater;

/// The run controller of the level scene: loads the run, plays the intro, hands control to the
/// player and reacts to the crash with the crash screen, an optional revive and the game-over
/// screen. One routine per state runs while its state lasts; a state changes by writing
/// `currentState`, and the running routine notices on its next frame and starts the next one.
/// Also the ways out of a level (restart, home), interstitial pacing, muting for ads, the pause
/// and photo mode (GameManagerLeaving.cpp).
class GameManager : public engine::Serializable<GameManager> {
public:
    enum class LevelState {
        Load = 0, Intro = 1, Play = 2, Replay = 3, Crash = 4, Revive = 5, GameOver = 6,
        Settings = 7, Credits = 8, Brisko = 9, ChallengeReplay = 10
    };
    using Clock = std::chrono::system_clock;

    static constexpr int MAX_REVIVES = 1;
    static constexpr float REVIVE_TIMER_LENGTH = 5.0f;
    /// Megabytes of system memory at or below which leaving a level unloads theme data.
    static constexpr float LOW_MEMORY_THRESHOLD = 512.0f;
    static constexpr std::string_view SCENE_LEVEL = "Level";
    static constexpr std::string_view SCENE_HOME = "Home";
    /// Interstitial pacing: games between interstitials, and foreground time.
    static constexpr int GAMES_BETWEEN_ADS = 3;
    static constexpr std::chrono::minutes TIME_BETWEEN_ADS{4};

    void VisitFields(engine::FieldVisitor& v);

    // --- Level content ----------------------------------------------------------------------
    engine::Ref<Skater> skater;
    /// Where the skater is placed at load; origin of the travelled distance.
    engine::Ref<engine::Transform> startPosition;
    /// Where the skater is placed when the intro is skipped; the first respawn point.
    engine::Ref<engine::Transform> startSkipPosition;
    /// Layers of the static street (read by street props).
    int32_t staticEnvironment = 0;
    /// The intro cinematic's root, active during `Intro`.
    engine::Ref<engine::GameObject> introRoot;
    engine::Ref<engine::GameObject> mainLights;
    engine::Ref<UIScreenManager> screens;
    /// Activated when play starts.
    engine::Ref<engine::GameObject> renderScaleManager;
    /// Seconds of the intro (real time) before it may be skipped.
    float minIntroTime = 0.5f;
    /// Seconds after the intro during which turning stays blocked.
    float turnInputDelay = 1.5f;

    // --- Run state (reset with every level) --------------------------------------------------
    LevelState currentState = LevelState::Load;
    bool gameStarted = false;
    bool gameStartedAndIntroOver = false;
    bool allowInput = false;
    bool introSkipped = false;
    bool revived = false;
    int reviveCount = 0;
    /// Seconds left on the revive countdown.
    float waitTime = 0;
    float startingBestDistance = 0;
    bool screenshotMode = false;

    // --- Statics ---------------------------------------------------------------------------
    static inline GameManager* instance = nullptr;
    /// The next level load goes straight into the run, without the intro cinematic: set by the
    /// pause and game-over screens' restart and by the animatic, cleared by the game-over
    /// screen's way home and whenever the home scene starts.
    static inline bool bSkipToGame = false;

    static inline engine::Event<> onGameStarted;
    static inline engine::Event<> onGameplayStarted;
    static inline engine::Event<> onGameEnded;
    static inline engine::Event<int32_t> onCollectCoin;
    static inline engine::Event<int32_t> onCollectKey;
    static inline engine::Event<> onPaused;
    static inline engine::Event<> onUnPaused;
    static inline engine::Event<> onScreenShotToggled;

    /// Games left before the next interstitial: 0 in a new process, 3 after a new profile.
    static inline int gamesUntilAd = 0;
    /// Foreground time counted since the last interstitial.
    static inline Clock::duration timeSinceAd{};
    /// The last moment up to which `timeSinceAd` was counted; unset until first used.
    static inline Clock::time_point lastAdTime{};
    /// Skip the interstitial at the next restart (set after a rewarded video).
    static inline bool delayInterstitial = false;
    static inline bool muted = false;
    static inline bool bPausedBeforeMute = false;
    static inline int unmutedFrameRate = 60;
    static inline bool paused = false;
    /// The UTC clock of the ad pacing (tests replace it).
    static inline std::function<Clock::time_point()> utcNow = [] { return Clock::now(); };
    /// The device's system memory in megabytes (tests replace it).
    static inline std::function<float()> systemMemoryMegabytes;

    // --- Start-up and scenes -----------------------------------------------------------------
    /// Loads the player profile once per process; a new profile is saved at once, with three
    /// games until the first interstitial and theme preference 1.
    static void LoadGameData();
    /// Before a level is loaded: applies the theme of a chosen ghost or replay.
    static void ConfigureNextScene();
    /// Loads the level through the bridge scene.
    static void LoadGameScene();

    // --- State changes ---------------------------------------------------------------------
    void ChangeState(LevelState state) { currentState = state; }
    /// `currentState` = Play (the intro's end).
    void Play() { currentState = LevelState::Play; }
    /// On `instance`: Replay when a replay plays back, else Play.
    static void StartGame();
    /// On `instance`: GameOver.
    static void EndGame();
    /// `EndGame`, then `onGameEnded`.
    static void SkipRevive();
    /// After a paid revive: puts the skater back at the last respawn point.
    void Revive();
    /// Input allowed: raises `onGameplayStarted` and applies a stored head start.
    void StartGameplay();
    /// Starts the power-up stored as the head start once, and empties the preference.
    void ApplyHeadstart();
    static void RefreshCoins();
    static void RefreshKeys();
    /// Slow motion for a crash: 0.3 s in, held, 0.3 s back, 1 s in all.
    static void CrashTimescale();
    [[nodiscard]] bool isPlaying() const {
        return currentState == LevelState::Play || currentState == LevelState::Replay;
    }
    /// True when the input manager blocks neither jump nor turn.
    [[nodiscard]] bool playerHasControl() const;

    // --- Leaving the level, ads, pause, photo mode --------------------------------------------
    /// Leaves the level and loads it again through the bridge, with the interstitial rule
    /// unless `noAd`; `resetSeed` draws a fresh street seed.
    void Restart(bool noAd, bool resetSeed);
    /// Leaves the level for the home scene, directly.
    void ToHome();
    /// Tears the level down.
    void Unload();
    /// Configures and loads the next level.
    void Begin();
    static void DelayInterstitialAd() { delayInterstitial = true; }
    /// Steps 1-5 of the interstitial rule of a restart: counts the game and the foreground time
    /// and shows an interstitial when one is due. True when one is now showing.
    static bool ApplyInterstitialRule();
    /// Mutes and freezes the game for an ad or the share sheet; a second call changes nothing.
    static void MuteGame();
    static void UnmuteGame();
    /// true: time stops; false: time runs again.
    static void Pause(bool pause);
    /// Flip, set or clear the manager's own `paused` flag, raising `onPaused` or `onUnPaused`
    /// when it changed. Nothing in the game calls them; the time-scale controller listens.
    void PauseToggle();
    void Pause();
    void UnPause();
    /// Toggles photo mode.
    void ScreenshotMode();
    [[nodiscard]] static bool isPaused() { return paused; }
    /// The objects this level's content lacked, in the order they were first missed.
    [[nodiscard]] const std::vector<std::string>& reportedMissing() const { return reported_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool pausing) override;
    void OnApplicationQuit() override;

private:
    void NextState();
    void BeginPlaySession();
    void Load();
    void SetupGameStart();
    void BuildPools();
    void ApplyLighting();
    /// Far layers (props, traffic, pickups) drawn only up to their distance on both cameras.
    void ApplyLayerCullDistances();
    void AutomaticPause();
    static void SetPausedFlag(bool value);
    /// The level's screen of type T; null when the level has none.
    template <class T>
    T* Screen() const {
        return screens ? screens->Get<T>() : nullptr;
    }
    /// Reports, once per name, an object the level's content lacks.
    void Missing(std::string_view what);
    /// The level's screen of type T; a missing one is reported once as `what`.
    template <class T>
    T* RequireScreen(std::string_view what) {
        T* screen = Screen<T>();
        if (screen == nullptr) Missing(what);
        return screen;
    }
    /// The audio manager; a missing one is reported once.
    AudioManager* Audio();

    engine::Routine LoadState();
    engine::Routine IntroState();
    engine::Routine ChallengeReplayState();
    engine::Routine PlayState();
    engine::Routine ReplayState();
    engine::Routine CrashState();
    engine::Routine ReviveState();
    engine::Routine GameOverState();
    engine::Routine WaitWhileIn(LevelState state);
    static engine::Routine MuteUntilAdClosed(engine::Ref<GameManager> manager);

    int introEndedHandler_ = 0;
    int shotBHandler_ = 0;
    float turnDelay_ = 0;
    bool turnDelayRunning_ = false;
    std::vector<std::string> reported_;
};
