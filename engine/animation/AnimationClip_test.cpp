/*
 * Checks curve evaluation and clip preparation on small hand-built data. `Curve` prepares what it
 * builds, as loading would, so a bad key already throws there.
 */
#include "engine/animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Quat.h"
#include "engine/resources/LoadError.h"

namespace engine {
namespace {

ClipCurve Curve(std::string property, std::vector<ClipKey> keys, std::string interpolation = "linear") {
    ClipCurve curve;
    curve.property = std::move(property);
    curve.interpolation = std::move(interpolation);
    curve.keys = std::move(keys);
    curve.Prepare(curve.property == "localRotation");
    return curve;
}

TEST(ClipCurveTest, InterpolationModes) {
    const std::vector<ClipKey> keys = {{0, {0}, {}, {}}, {1, {1}, {}, {}}, {2, {0}, {}, {}}};
    struct Case {
        const char* mode;
        float time, value;
    };
    for (const Case& c : {Case{"linear", 0.5f, 0.5f}, Case{"linear", 1.5f, 0.5f}, Case{"constant", 0.99f, 0.0f},
                          Case{"constant", 1.0f, 1.0f}, Case{"smooth", 1.0f, 1.0f}, Case{"linear", -1.0f, 0.0f},
                          Case{"linear", 3.0f, 0.0f}}) {
        EXPECT_NEAR(Curve("weight", keys, c.mode).Evaluate(c.time).x, c.value, 1e-5f) << c.mode << " at " << c.time;
    }
    // A smooth curve is flat at an interior peak's neighbours' average slope (here 0).
    const ClipCurve smooth = Curve("weight", keys, "smooth");
    // A straight line would give exactly 0.9 here; flattening towards the peak lifts the curve
    // above it.
    EXPECT_GT(smooth.Evaluate(0.9f).x, 0.9f);
    // Explicit tangents win.
    const ClipCurve tangent = Curve("weight", {{0, {0}, {}, {2}}, {1, {0}, {0}, {}}});
    // Both keys are 0, so a linear blend would stay at 0; a cubic leaving with slope 2 and
    // arriving flat gives about 0.28.
    EXPECT_GT(tangent.Evaluate(0.25f).x, 0.2f);
}

TEST(ClipCurveTest, EulerRotationKeysBlendTheShortWay) {
    // Blending the angles as plain numbers would pass through 180 degrees; the short way from 350
    // to 10 passes through 0.
    const ClipCurve curve = Curve("localRotation", {{0, {0, 350, 0}, {}, {}}, {1, {0, 10, 0}, {}, {}}});
    const glm::vec4 mid = curve.Evaluate(0.5f);
    const glm::quat q = glm::normalize(glm::quat(mid.w, mid.x, mid.y, mid.z));
    EXPECT_LT(Quat::Angle(q, Quat::Identity), 0.5f);
    // Three Euler angles went in, but prepared rotation keys hold the four components of a
    // quaternion.
    EXPECT_EQ(curve.dimension(), 4);
}

TEST(ClipCurveTest, KeyWithoutValuesIsALoadError) {
    EXPECT_THROW(Curve("weight", {{0, {}, {}, {}}}), LoadError);
    EXPECT_THROW(Curve("weight", {{0, {1, 2, 3, 4, 5}, {}, {}}}), LoadError);
}

TEST(AnimationClipTest, LengthIsTheLastKeyUnlessGiven) {
    AnimationClip clip;
    clip.curves = {Curve("a", {{0, {0}, {}, {}}, {1.5f, {1}, {}, {}}})};
    // Listed out of order on purpose, to show that `OnEnable` sorts them.
    clip.events = {{1.0f, "B", ""}, {0.5f, "A", ""}};
    clip.OnEnable();
    EXPECT_FLOAT_EQ(clip.duration(), 1.5f);
    EXPECT_EQ(clip.events.front().functionName, "A");
    // A second `OnEnable` recomputes the duration, and the given length now beats the last key at
    // 1.5.
    clip.length = 3.0f;
    clip.OnEnable();
    EXPECT_FLOAT_EQ(clip.duration(), 3.0f);
}

} // namespace
} // namespace engine
