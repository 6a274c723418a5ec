#pragma once
// Test fixture for the trick and grind tests: a fresh engine over the content folder, the shipped
// tuning and a flat street. Header-only; not part of the game.

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "skater/SkaterTestWorld.h"

namespace skatertest {

class TrickTestWorld : public engine::testing::EngineTest {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    TrickTestWorld() : previousRoot_(engine::Resources::root()) {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        tuning = ShippedTuning();
        FlatStreet(-20.0f, 400.0f);
    }
    ~TrickTestWorld() override { engine::Resources::SetRoot(previousRoot_); }

    /// Frames of 1/60 s for `seconds`; `each` runs before every frame.
    void Run(double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            if (each) each();
            engine.Step(kFrame);
        }
    }
    /// Frames until `done`, at most `seconds`; whether it got there.
    bool Until(const std::function<bool()>& done, double seconds = 3.0) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            engine.Step(kFrame);
        }
        return done();
    }

    std::shared_ptr<SkateMovementData> tuning;

private:
    std::filesystem::path previousRoot_;
};

}  // namespace skatertest
