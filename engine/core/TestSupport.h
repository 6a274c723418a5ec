#pragma once

// Helpers for the engine's own tests: a fresh engine per test and a component that records
// every lifecycle call it receives. Header-only; not part of the library.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Cloneable.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/time/Time.h"

namespace engine::testing {

constexpr double kFrame = 1.0 / 60.0;

/// A fresh engine for every test.
class EngineTest : public ::testing::Test {
protected:
    void StepFrames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    std::vector<std::string> log;  // before the engine: shutdown still records
    Engine engine;
};

/// Writes "<tag>.<Call>" into a log for every lifecycle call; per-frame steps only when asked.
class Recorder : public Cloneable<Recorder> {
public:
    Recorder(std::vector<std::string>* log, std::string tag, bool steps = false)
        : log_(log), tag_(std::move(tag)), steps_(steps) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (steps_) Note("Update");
    }
    void LateUpdate() override {
        if (steps_) Note("LateUpdate");
    }
    void FixedUpdate() override {
        if (steps_) Note("FixedUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* call) { log_->push_back(tag_ + "." + call); }
    std::vector<std::string>* log_;
    std::string tag_;
    bool steps_;
};

} // namespace engine::testing
