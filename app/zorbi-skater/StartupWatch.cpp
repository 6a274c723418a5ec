/*
 * Moves one way through three stages, home reached, Play pressed and rider in control, and writes
 * the figures of each stage to the report as it is reached.
 */
#include "StartupWatch.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "screens/LoadingBackground.h"

// Launch time counts from the making of this object, which main does through its observer just
// before loading the first scene.
StartupWatch::StartupWatch() : launch_(std::chrono::steady_clock::now()) {}

double StartupWatch::Seconds(std::chrono::steady_clock::time_point since) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void StartupWatch::Step(int frame) {
    if (done_) return;
    if (!home_) {
        if (engine::SceneManager::Get().GetActiveScene().buildIndex() != 2) return;
        home_ = true;
        SessionReport::Set("startup", "homeFrame", frame);
        SessionReport::Set("startup", "launchToHomeSeconds", Seconds(launch_));
    }
    if (!playing_) {
        // The slideshow loads its pictures when Play first shows it.
        if (LoadingBackground::screens.empty()) return;
        playing_ = true;
        play_ = std::chrono::steady_clock::now();
        playFrame_ = frame;
        lastIndex_ = 0;
        SessionReport::Set("startup", "playFrame", frame);
    }
    // Counts changes of the index from one call to the next, starting from 0: the values 1, 1, 2
    // give two pictures.
    if (LoadingBackground::index != lastIndex_) {
        ++pictures_;
        lastIndex_ = LoadingBackground::index;
    }
    const GameManager* manager = GameManager::instance;
    if (manager == nullptr || !manager->allowInput) return;
    // From here on Step returns at once, so later levels cannot overwrite the figures.
    done_ = true;
    SessionReport::Set("startup", "controlFrame", frame);
    SessionReport::Set("startup", "playToControlFrames", frame - playFrame_);
    SessionReport::Set("startup", "playToControlSeconds", Seconds(play_));
    SessionReport::Set("startup", "picturesBeforeControl", pictures_);
}
