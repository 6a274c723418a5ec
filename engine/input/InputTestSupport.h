#pragma once

// A fresh engine with an input system reading the project's input settings and a script.

#include <memory>
#include <string_view>

#include "engine/core/TestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace engine::testing {

inline InputAxes ContentAxes() { return InputAxes(InputAxes::LoadProjectSettings()); }

class InputTest : public EngineTest {
protected:
    void Play(std::string_view script, InputAxes axes = ContentAxes()) {
        input = std::make_unique<InputSystem>(std::move(axes));
        input->AddSource(std::make_unique<InputScript>(InputScript::Parse(script)));
    }
    /// Steps to frame `frame` (Time::frameCount() equals it afterwards).
    void StepTo(int frame) {
        while (Time::frameCount() < frame) engine.Step(kFrame);
    }
    std::unique_ptr<InputSystem> input;
};

} // namespace engine::testing
