/*
 * Runs a level as a chain of coroutines, one for each stage. A state routine works while
 * currentState names its own stage, and on the way out NextState starts the routine for the stage
 * now set; GameOver ends the chain. Code outside a routine steers it by assigning currentState or
 * by setting flags such as revived and allowInput, which the loops poll once per frame. Load leads
 * to the intro, a replay or a challenge, then play, crash, revive and game over. Cameras, screens,
 * audio and the skater may be absent, so they are tested before use and the run carries on.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/GameData.h"
#include "engine/render/Light.h"
#include "core/Global.h"
#include "core/PoolPrewarmData.h"
#include "core/TimeScaleController.h"
#include "core/Splash.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Shader.h"
#include "engine/routines/Wait.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/ActionCamera.h"
#include "presentation/AudioManager.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroSequence.h"
#include "replay/ReplayManager.h"
#include "replay/ScreenShotCameraController.h"
#include "replay/SkaterReplayManager.h"
#include "screens/CrashScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/HUDScreen.h"
#include "screens/IntroScreen.h"
#include "screens/LoadingBackground.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/ReviveScreen.h"
#include "services/BriskoCompass.h"
#include "skater/CrashEffect.h"
#include "skater/PowerupDataSet.h"
#include "skater/PowerupManager.h"
#include "skater/RespawnPoint.h"
#include "skater/Skater.h"
#include "store/InterstitialAd.h"
#include "ui/Fader.h"
#include "ui/Gamepad.h"
#include "ui/InputManager.h"
#include "ui/UIScreenManager.h"
#include "world/SkaterThemeInfo.h"
#include "world/SkyboxRenderer.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"
#include "world/traffic/VehicleSpawner.h"

void GameManager::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "skater", skater);
    engine::Field(v, "startPosition", startPosition);
    engine::Field(v, "startSkipPosition", startSkipPosition);
    engine::Field(v, "staticEnvironment", staticEnvironment);
    engine::Field(v, "introRoot", introRoot);
    engine::Field(v, "mainLights", mainLights);
    engine::Field(v, "screens", screens);
    engine::Field(v, "renderScaleManager", renderScaleManager);
    engine::Field(v, "minIntroTime", minIntroTime);
    engine::Field(v, "turnInputDelay", turnInputDelay);
}

// Reports a given name once per manager, because callers such as Audio may ask again and again
// during a run.
void GameManager::Missing(std::string_view what) {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.emplace_back(what);
    // The view need not end in a null character, so its length goes along as the precision.
    std::fprintf(stderr, "zorbi-skater: the level has no %.*s; the run goes on without it\n",
                 static_cast<int>(what.size()), what.data());
}

// May return null after reporting it, so callers test the result before using it.
AudioManager* GameManager::Audio() {
    if (AudioManager::instance == nullptr) Missing("audio manager");
    return AudioManager::instance;
}

namespace {

// Accepts null so that a routine can pass on the result of a screen lookup without a test of its
// own.
void Activate(UIScreen* screen) {
    if (screen != nullptr) screen->Show();
}

void Hide(UIScreen* screen) {
    if (screen != nullptr) screen->Hide();
}

bool TapOrSkipPressed() {
    // A touch counts for as long as a finger is down, while the mouse and keys are asked for a new
    // press. A finger already resting on the display therefore skips the intro as soon as skipping
    // is allowed.
    return engine::Input::touchCount() > 0 || engine::Input::GetMouseButtonDown(0) ||
           engine::Input::GetKeyDown(engine::KeyCode::LeftControl) ||
           Gamepad::GetButtonDown(Gamepad::Button::BACK) || Gamepad::GetButtonDown(Gamepad::Button::MENU);
}

} // namespace

// --- Lifecycle -------------------------------------------------------------------------------

void GameManager::Awake() {
    if (!GameData::IsLoaded()) {
        // A level opened without a profile: start over from the splash.
        Splash::nextScene = 2;
        engine::SceneManager::Get().LoadScene(0);
        // Leaving before instance is set keeps this manager idle until the scene changes, since
        // Start and Update both compare instance with this.
        return;
    }
    instance = this;
    // The controller gets the addresses of the events, and a callback that looks the manager up
    // through instance. Once OnDestroy has cleared instance, the callback answers false instead of
    // touching a dead object.
    TimeScaleController::gameManagerEvents = {&onPaused, &onUnPaused, &onScreenShotToggled,
                                              [] { return instance != nullptr && instance->screenshotMode; }};
    if (!GameData::HasPaidToRemoveAds()) InterstitialAd::LoadAd();
    SkyboxRenderer::Unload(-1);
    SkyboxRenderer::ApplySkybox(-1, true);
    ApplyLighting();
    CrashEffect::Load();
}

void GameManager::Start() {
    // Skips a manager that gave up in Awake.
    if (instance != this) return;
    // The skater is a root of the level scene of its own, which the manager's template cannot
    // name: the first skater created is the player's.
    if (!skater) skater = Skater::Instance;
    ApplyLayerCullDistances();
    engine::Shader::SetGlobalColor("globalColor", engine::Color{1, 1, 1, 1});
    RefreshCoins();
    // Sets the chain of state routines going; from here on the routines call NextState themselves.
    NextState();
}

// The handles are kept because the callbacks hold this, and OnDisable needs them to take exactly
// these two off the events again.
void GameManager::OnEnable() {
    introEndedHandler_ = IntroSequence::onIntroEnded.Add([this] { Play(); });
    // This is how play is handed over: PlayState activates the camera and waits, and the start of
    // the camera's second shot runs StartGameplay, which sets allowInput.
    shotBHandler_ = GameCamera::onShotBStart.Add([this] { StartGameplay(); });
}

void GameManager::OnDisable() {
    IntroSequence::onIntroEnded.Remove(introEndedHandler_);
    GameCamera::onShotBStart.Remove(shotBHandler_);
}

void GameManager::OnDestroy() {
    // Another manager may have registered itself in the meantime, and its entry must not be wiped.
    if (instance == this) instance = nullptr;
}

void GameManager::Update() {
    // SetupGameStart sets gameStartedAndIntroOver, so nothing is measured during loading or the
    // intro.
    if (instance != this || !gameStartedAndIntroOver) return;
    // The travelled distance follows the rider's pelvis from the first start of play until the
    // level unloads, so also while crashed and at game over.
    Skater* player = skater ? skater.get() : Skater::Instance;
    if (player == nullptr || !player->rider || !player->rider->pelvis || !startPosition) return;
    // The distance is the present offset along z and not a sum of steps: from a start at z 10, a
    // pelvis at z 460 gives 450, and sliding back lowers it again.
    GameData::travelledDistance = player->rider->pelvis->position().z - startPosition->position().z;
}

void GameManager::OnApplicationQuit() {
    InterstitialAd::CleanUp();
    (void)GameData::Save();
}

void GameManager::ApplyLighting() {
    // Without a theme the fog, ambient light and main light stay as the level has them. With one,
    // the main light changes only if the theme asks for it.
    if (const SkaterThemeInfo* theme = SkaterThemeInfo::Current()) {
        theme->ApplyFogSettings();
        theme->ApplyAmbientLightSettings();
        if (theme->overrideLighting && mainLights) {
            mainLights->transform().SetLocalEulerAngles(theme->lightRotation);
            if (auto* light = mainLights->GetComponentInChildren<engine::Light>(true)) {
                light->color = theme->lightColor;
                light->intensity = theme->lightIntensity;
            }
        }
    }
    engine::Shader::SetGlobalColor("globalColor", engine::Color{1, 1, 1, 1});
}

void GameManager::ApplyLayerCullDistances() {
    struct Distance {
        const char* layer;
        float metres;
    };
    static constexpr Distance kDistances[] = {{"Destructible", 200}, {"DestructibleSmall", 75}, {"Shadow", 75},
                                              {"PickUp", 75},        {"Pedestrian", 100},      {"Vehicle", 200},
                                              {"Debris", 150},       {"Hazard", 150}};
    // Layers that the table does not name keep the value 0.
    std::array<float, 32> distances{};
    for (const Distance& d : kDistances) {
        const int layer = engine::LayerMask::NameToLayer(d.layer);
        // The check covers a name the engine does not know as well as a number that would fall
        // outside the 32 entries.
        if (layer >= 0 && layer < 32) {
            distances[static_cast<std::size_t>(layer)] = d.metres;
        } else {
            Missing(std::string("layer ") + d.layer);
        }
    }
    if (GameCamera::Instance != nullptr && GameCamera::Instance->gameCamera)
        GameCamera::Instance->gameCamera->layerCullDistances = distances;
    // The screenshot camera gets the same table, so a picture drops distant objects at the same
    // range as the view in play.
    if (ScreenShotCameraController::Instance != nullptr && ScreenShotCameraController::Instance->screenshotCamera)
        ScreenShotCameraController::Instance->screenshotCamera->layerCullDistances = distances;
}

// --- Operations --------------------------------------------------------------------------------

void GameManager::StartGame() {
    if (instance == nullptr) return;
    // Only the state changes here. The routine that is running notices on its next check, leaves
    // its loop and calls NextState, so no routine is started twice.
    instance->currentState = SkaterReplayManager::PlayingReplay ? LevelState::Replay : LevelState::Play;
}

void GameManager::EndGame() {
    // Raises no event; the callers invoke onGameEnded themselves once the state is set.
    if (instance != nullptr) instance->currentState = LevelState::GameOver;
}

void GameManager::SkipRevive() {
    // ReviveState leaves its loop silently when the state changes from outside, so the event has
    // to be raised here. The state comes first, so that listeners already see GameOver.
    EndGame();
    onGameEnded.Invoke();
}

void GameManager::Revive() {
    if (AudioManager* audio = Audio()) {
        audio->StartMusic();
        audio->IntroSkipped();
    }
    // There may be no respawn point. The skater is given the pointer as it is, but the camera
    // reset needs a position and is left out.
    engine::Transform* respawn = RespawnPoint::lastTransform.get();
    if (Skater::Instance != nullptr) Skater::Instance->Revive(respawn);
    if (SkaterReplayManager::instance != nullptr) SkaterReplayManager::instance->NotifyAttachedToBoard();
    if (ActionCamera::Instance != nullptr) ActionCamera::Instance->Deactivate();
    if (GameCamera::Instance != nullptr && respawn != nullptr)
        GameCamera::Instance->Reset(respawn->position(), respawn->rotation());
    // ReviveState polls this flag and makes the switch to Play itself. It is set last, when the
    // skater and the cameras are back in place.
    revived = true;
}

void GameManager::StartGameplay() {
    // Ends the wait in PlayState. StartGameplay is reached from the camera's event or, without a
    // follow camera, straight from PlayState.
    allowInput = true;
    onGameplayStarted.Invoke();
    if (engine::Prefs::GetInt("RecordReplay", 0) != 0) ReplayManager::StartRecording(false);
    ApplyHeadstart();
}

void GameManager::ApplyHeadstart() {
    const std::string id = engine::Prefs::GetString("HeadStartPowerup", "");
    if (id.empty()) return;
    PowerupDataSet* powerups = PowerupDataSet::instance();
    const Powerup::Data* data = powerups != nullptr ? powerups->GetData(id) : nullptr;
    // A stored id that names no power-up starts nothing and stays stored.
    if (data == nullptr || PowerupManager::instance == nullptr) return;
    PowerupManager::instance->ActivatePowerup(id, data->maxDuration);
    // Cleared only after the power-up has started, so a head start is used once and is not lost if
    // it could not begin.
    engine::Prefs::SetString("HeadStartPowerup", "");
    // The replay also has to know of the head start, as no pickup on the road accounts for it.
    if (SkaterReplayManager::instance != nullptr)
        SkaterReplayManager::instance->AddClaimedPickupToCurrent(id, data->maxDuration);
}

void GameManager::RefreshCoins() {
    // The total is worked out only if somebody listens, and only once there is a profile to read.
    if (onCollectCoin.size() > 0 && GameData::IsLoaded()) onCollectCoin.Invoke(GameData::GetTotalCoinCount());
}

void GameManager::RefreshKeys() {
    if (onCollectKey.size() > 0 && GameData::IsLoaded()) onCollectKey.Invoke(GameData::GetTotalKeyCount());
}

void GameManager::CrashTimescale() {
    if (TimeScaleController::instance != nullptr) TimeScaleController::instance->SetTimescale(0.3f, 1.0f);
}

bool GameManager::playerHasControl() const {
    const InputManager* input = InputManager::Instance;
    // Either block is enough to take control away, so the answer stays false while jumping is
    // already allowed but turning still waits for its delay. Without an input manager nothing can
    // block.
    return input == nullptr || (!input->blockJump && !input->blockTurn);
}

// --- States ----------------------------------------------------------------------------------

void GameManager::NextState() {
    // currentState must hold the next stage before this call. A routine calls it once, as its last
    // step; a second call would leave two routines working on the same stage.
    switch (currentState) {
    case LevelState::Load: StartRoutine(LoadState()); break;
    case LevelState::Intro: StartRoutine(IntroState()); break;
    case LevelState::Play: StartRoutine(PlayState()); break;
    case LevelState::Replay: StartRoutine(ReplayState()); break;
    case LevelState::Crash: StartRoutine(CrashState()); break;
    case LevelState::Revive: StartRoutine(ReviveState()); break;
    case LevelState::GameOver: StartRoutine(GameOverState()); break;
    // The settings, credits and maker screens are never entered: their states only wait.
    case LevelState::Settings:
    case LevelState::Credits:
    case LevelState::Brisko: StartRoutine(WaitWhileIn(currentState)); break;
    case LevelState::ChallengeReplay: StartRoutine(ChallengeReplayState()); break;
    }
}

// The state is taken by value, so the loop compares with the stage it was started for even after
// currentState has moved on.
engine::Routine GameManager::WaitWhileIn(LevelState state) {
    while (currentState == state) co_await engine::NextFrame();
    NextState();
}

engine::Routine GameManager::LoadState() {
    co_await engine::NextFrame();
    // Chooses the stage that NextState starts below, so it has to come first.
    BeginPlaySession();
    BuildPools();
    NextState();
}

void GameManager::BeginPlaySession() {
    RespawnPoint::ResetRespawn(startSkipPosition.get());
    Load();
    // The skater stands still through the intro until SetupGameStart turns movement on again.
    if (Skater::Instance != nullptr) Skater::Instance->EnableMovement(false);
    // The loading slideshow, kept over the loads from the home scene, ends as the level fades in.
    if (engine::GameObject* loading = engine::GameObject::Find(LoadingBackground::SCREEN_OBJECT)) engine::Destroy(loading);
    if (Fader::instance != nullptr) Fader::instance->FadeIn(0.2f, true);
    // Playing a replay is tested first and wins if both flags are set.
    if (SkaterReplayManager::PlayingReplay) {
        currentState = LevelState::Replay;
    } else if (SkaterReplayManager::ChallengingReplay) {
        currentState = LevelState::ChallengeReplay;
    } else {
        currentState = LevelState::Intro;
    }
}

void GameManager::Load() {
    SkaterReplayManager::StartRun();
    Skater* player = Skater::Instance;
    if (player == nullptr) Missing("skater");
    if (WorldBuilder::instance != nullptr) {
        // The world is built around the rider's pelvis; without a skater or rider the builder is
        // handed null.
        engine::Transform* pelvis = player && player->rider ? player->rider->pelvis.get() : nullptr;
        WorldBuilder::instance->StartBuild(pelvis);
    } else {
        Missing("world builder");
    }
    if (player != nullptr) {
        player->Load();
        if (startPosition) {
            player->transform().SetPositionAndRotation(startPosition->position(), startPosition->rotation());
        }
        // Grounding follows the move, so that it works from the start position and not from where
        // the skater stood in the scene.
        if (player->movement) player->movement->Ground();
    }
    // The cameras are set up last, when the skater already stands at the start.
    if (ActionCamera::Instance != nullptr) ActionCamera::Instance->Init();
    if (GameCamera::Instance != nullptr) GameCamera::Instance->Init();
}

void GameManager::BuildPools() { PoolPrewarmData::WarmAll(); }

engine::Routine GameManager::IntroState() {
    // On this path input is not blocked and the cinematic mode is not started, so PlayState has
    // nothing to lift. introSkipped makes SetupGameStart move the skater ahead.
    if (bSkipToGame) {
        // A skip to the game (a restart): no intro.
        introSkipped = true;
        if (AudioManager* audio = Audio()) audio->IntroSkipped();
        StartGame();
        NextState();
        co_return;
    }
    IntroScreen* introScreen = RequireScreen<IntroScreen>("intro screen");
    Activate(introScreen);
    if (introRoot) {
        introRoot->SetActive(true);
    } else {
        // Nothing would end the intro: play starts at once.
        Missing("intro cinematic");
        // With the state changed already, the loop below does not run a single pass and the
        // routine goes straight to its closing steps.
        StartGame();
    }
    VertexBakeConfig::SaveAllBakes();
    if (AudioManager* audio = Audio()) audio->StartMusic();
    if (InputManager::Instance != nullptr) {
        // PlayState lifts both blocks: jumping at once, turning after turnInputDelay.
        InputManager::Instance->blockJump = true;
        InputManager::Instance->blockTurn = true;
    }
    // Unscaled time keeps the minimum length in real seconds, whatever the time scale is.
    const double introStart = engine::Time::unscaledTimeAsDouble();
    // Read before the flag is set at the end of this routine, so the first viewing cannot be
    // skipped and later ones can.
    const bool skipAllowed = GameData::GetFlag(GameData::GameFlag::WatchedCutscene);
    if (HUDScreen* hud = RequireScreen<HUDScreen>("heads-up display")) hud->StartCinematicMode();

    while (currentState == LevelState::Intro) {
        // With minIntroTime at 2, a tap after 1.5 seconds does nothing and one after 2 seconds is
        // accepted.
        const bool longEnough = engine::Time::unscaledTimeAsDouble() - introStart >= minIntroTime;
        if (longEnough && skipAllowed && TapOrSkipPressed()) {
            introSkipped = true;
            if (AudioManager* audio = Audio()) audio->IntroSkipped();
            StartGame();
            break;
        }
        co_await engine::NextFrame();
    }
    if (introRoot) introRoot->SetActive(false);
    GameData::SetFlag(GameData::GameFlag::WatchedCutscene);
    Hide(introScreen);
    NextState();
}

engine::Routine GameManager::ChallengeReplayState() {
    // Counts as a skipped intro, so the skater starts from startSkipPosition and the camera is
    // told so too.
    introSkipped = true;
    if (InputManager::Instance != nullptr) {
        InputManager::Instance->blockJump = true;
        InputManager::Instance->blockTurn = true;
    }
    // Needed for more than looks: PlayState lifts the input blocks set above in the branch for a
    // display in cinematic mode.
    if (HUDScreen* hud = RequireScreen<HUDScreen>("heads-up display")) hud->StartCinematicMode();
    if (AudioManager* audio = Audio()) {
        audio->StartMusic();
        audio->IntroSkipped();
    }
    co_await engine::NextFrame();
    currentState = LevelState::Play;
    NextState();
}

void GameManager::SetupGameStart() {
    gameStarted = true;
    // From here on Update measures the distance.
    gameStartedAndIntroOver = true;
    VehicleSpawner::bAllowUpdates = true;
    if (Skater::Instance != nullptr) {
        Skater::Instance->EnableMovement(true);
        // Revive has already put the skater at the respawn point, and moving him here would undo
        // that. After a full intro he stays where he is. Only the position changes, the rotation
        // is kept.
        if (introSkipped && !revived && startSkipPosition) {
            Skater::Instance->transform().SetPosition(startSkipPosition->position());
        }
    }
    // PlayState comes through here again after a revive, so the round start and onGameStarted can
    // occur more than once in a run and listeners must cope with that.
    if (!SkaterReplayManager::bReplayNext() && !SkaterReplayManager::PlayingReplay) BriskoCompass::StartRound();
    onGameStarted.Invoke();
    Global::EnableScreenDimmer();
    if (renderScaleManager) renderScaleManager->SetActive(true);
}

engine::Routine GameManager::PlayState() {
    startingBestDistance = GameData::GetTravelledDistanceMax();
    SetupGameStart();
    HUDScreen* hud = RequireScreen<HUDScreen>("heads-up display");
    Activate(hud);
    if (ActionCamera::Instance != nullptr) ActionCamera::Instance->Deactivate();
    if (GameCamera::Instance != nullptr) {
        // Input is not released here. The wait below lasts until the camera's event has led to
        // StartGameplay, or until the state changes.
        GameCamera::Instance->Activate(introSkipped);
    } else {
        Missing("follow camera");
        StartGameplay();  // nothing else would hand the player control
    }

    while (currentState == LevelState::Play && !allowInput) co_await engine::NextFrame();

    // A player who has not seen the instructions yet gets no widgets from here, and blocks set by
    // the intro stay in force.
    if (SkaterReplayManager::ChallengingReplay || GameData::GetFlag(GameData::GameFlag::ViewedHowToPlay)) {
        // A display outside cinematic mode means that no intro came before, as after a restart or
        // revive, so there are no blocks to lift. The other branch ends the cinematic mode and
        // gives back control, provided the wait did not end through a change of state.
        if (hud != nullptr && !hud->isCinematicMode()) {
            hud->Show();
            hud->ShowWidgets(true, false);
        } else if (allowInput) {
            if (hud != nullptr) {
                hud->EndCinematicMode();
                hud->ShowWidgets(true, false);
            }
            if (InputManager::Instance != nullptr) InputManager::Instance->blockJump = false;
            // Jumping is free at once, but turning waits. With a delay of 0.25 and frames of 0.125
            // seconds, the loop below goes from 0.25 to 0.125 to 0 and allows turning on its
            // second pass.
            turnDelay_ = turnInputDelay;
            turnDelayRunning_ = true;
        }
    }

    while (currentState == LevelState::Play) {
        // The countdown lives in members, so if play is interrupted before it ends, the next
        // PlayState carries on with the rest.
        if (turnDelayRunning_) {
            turnDelay_ -= engine::Time::deltaTime();
            if (turnDelay_ <= 0) {
                turnDelayRunning_ = false;
                if (InputManager::Instance != nullptr) InputManager::Instance->blockTurn = false;
            }
        }
        co_await engine::NextFrame();
    }
    if (screenshotMode) ScreenshotMode();
    if (PauseScreen* pause = Screen<PauseScreen>()) pause->gameObject().SetActive(false);
    Hide(hud);
    NextState();
}

engine::Routine GameManager::ReplayState() {
    ReplayScreen* replayScreen = RequireScreen<ReplayScreen>("replay screen");
    Activate(replayScreen);
    // This routine does not call StartGameplay, so it neither opens player input nor starts a
    // recording or a head start.
    SetupGameStart();
    if (GameCamera::Instance != nullptr) GameCamera::Instance->Deactivate();
    if (ActionCamera::Instance != nullptr) {
        ActionCamera::Instance->Activate();
        ActionCamera::Instance->handheldWobble = true;
    }
    if (AudioManager* audio = Audio()) {
        audio->StartMusic();
        audio->IntroSkipped();
    }
    while (currentState == LevelState::Replay) co_await engine::NextFrame();
    // The action camera also films crashes, so the wobble must not outlast the replay.
    if (ActionCamera::Instance != nullptr) ActionCamera::Instance->handheldWobble = false;
    if (screenshotMode) ScreenshotMode();
    Hide(replayScreen);
    NextState();
}

engine::Routine GameManager::CrashState() {
    if (AudioManager* audio = Audio()) audio->StopMusic();
    CrashScreen* crashScreen = RequireScreen<CrashScreen>("crash screen");
    Activate(crashScreen);
    if (GameCamera::Instance != nullptr) GameCamera::Instance->Deactivate();
    if (ActionCamera::Instance != nullptr) ActionCamera::Instance->Activate();
    if (!CrashEffect::active) CrashTimescale();

    // Gives the crash one frame to begin before the rider is tested for rest.
    co_await engine::NextFrame();
    while (currentState == LevelState::Crash) {
        const Skater* player = Skater::Instance;
        // A rider who fell off the street never comes to rest: he counts as rested once he is as
        // far below it as the out-of-bounds crash.
        const bool atRest =
            player == nullptr || !player->rider || player->rider->skaterAtRest || player->riderOutOfBounds();
        const bool skipped = crashScreen != nullptr && crashScreen->skipped;
        // A rider at rest still has to wait for the crash effect to end, while a skip ends the
        // stage at once. A missing skater or rider counts as at rest, otherwise the loop would
        // have nothing to end it.
        if ((atRest && !CrashEffect::active) || skipped) {
            if (ActionCamera::Instance != nullptr) ActionCamera::Instance->playerRested = true;
            if (ReviveScreen::IsReviveEligible()) {
                // Counts offers and not accepted revives. Eligibility is asked first, so it is
                // judged before this offer is added.
                ++reviveCount;
                currentState = LevelState::Revive;
            } else {
                // The state is set before the event, as in SkipRevive, so listeners find the game
                // already over.
                EndGame();
                onGameEnded.Invoke();
            }
            break;
        }
        co_await engine::NextFrame();
    }
    Hide(crashScreen);
    NextState();
}

engine::Routine GameManager::ReviveState() {
    // A revive accepted earlier leaves the flag set, and this offer would be taken as accepted on
    // the first pass. Clearing it before the pause also means that a Revive during the pause still
    // counts.
    revived = false;
    // Real time, because a crash may have slowed the game: at a scale of 0.3, three game seconds
    // would take ten real ones.
    co_await engine::WaitForSecondsRealtime(3.0f);
    ReviveScreen* reviveScreen = RequireScreen<ReviveScreen>("revive screen");
    if (reviveScreen != nullptr) {
        reviveScreen->SetCountdownTime(-1);
        reviveScreen->Show();
    }
    waitTime = REVIVE_TIMER_LENGTH;
    while (currentState == LevelState::Revive) {
        // Tested before the clock, so a revive that arrives on the last frame still wins.
        if (revived) {
            CrashEffect::Cancel();
            currentState = LevelState::Play;
            break;
        }
        // The countdown stands still while muted is set, and the offer stays open.
        if (!muted) {
            waitTime -= engine::Time::unscaledDeltaTime();
            // With 0.01 seconds left and a frame of 0.02 the time falls to -0.01 and the game
            // ends, before the screen could be given a negative count.
            if (waitTime < 0) {
                EndGame();
                onGameEnded.Invoke();
                break;
            }
            if (reviveScreen != nullptr) reviveScreen->SetCountdownTime(waitTime);
        }
        co_await engine::NextFrame();
    }
    Hide(reviveScreen);
    NextState();
}

engine::Routine GameManager::GameOverState() {
    // The offers start from zero again for the next run, whichever way this one ended.
    reviveCount = 0;
    Activate(RequireScreen<GameOverScreen>("game-over screen"));
    // The game-over screen leaves the level (Restart or ToHome); this routine only waits.
    while (currentState == LevelState::GameOver) co_await engine::NextFrame();
}
