/*
 * Checks the layer table against the settings file in the content directory, not a fixture, so an
 * edit to that file can fail these tests. One test covers names and slots, one the collision
 * matrix, and one the errors raised for bad input.
 */
#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PhysicsLayers, ProjectSettingsNameEveryLayerTheGameLooksUp) {
    const auto layers = PhysicsLayers::Load(std::string(ZS_CONTENT_DIR) + "/ProjectSettings/Physics.json");
    for (const char* name : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Skater", "Rider", "Board",
                             "SkaterAttach", "HamsterBall", "PowerupRepel", "PowerupResize", "PowerupCoinMagnet",
                             "PowerupShield", "Pedestrian", "Vehicle", "VehicleDespawn", "Destructible",
                             "DestructibleSmall", "Shadow", "PickUp", "Debris", "Hazard", "SelectionHighlight"}) {
        // Only the existence of each name is checked here; the slots whose numbers matter are
        // pinned one by one below.
        EXPECT_GE(layers.NameToLayer(name), 0) << name;
    }
    // Slots other code relies on by number: the blob-shadow ground mask (8, 16), the skater's
    // own bodies (10, 11) and the body that pushes pedestrians aside (23).
    EXPECT_EQ(layers.LayerToName(8), "Ground");
    EXPECT_EQ(layers.LayerToName(16), "Ramp");
    EXPECT_EQ(layers.NameToLayer("Skater"), 10);
    EXPECT_EQ(layers.NameToLayer("Rider"), 11);
    EXPECT_EQ(layers.NameToLayer("HamsterBall"), 23);
    EXPECT_EQ(layers.NameToLayer("PowerupCoinMagnet"), 22);
    EXPECT_EQ(layers.NameToLayer("Nope"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    // Valid layers end at 31, so 40 takes the out-of-range path.
    EXPECT_EQ(layers.LayerToName(40), "");
}

TEST(PhysicsLayers, MatrixIsSymmetricAndKeepsTheSkatersPartsApart) {
    const auto layers = PhysicsLayers::Load(std::string(ZS_CONTENT_DIR) + "/ProjectSettings/Physics.json");
    const int skater = layers.NameToLayer("Skater"), rider = layers.NameToLayer("Rider");
    const int ground = layers.NameToLayer("Ground"), shadow = layers.NameToLayer("Shadow");
    const int magnet = layers.NameToLayer("PowerupCoinMagnet"), pickup = layers.NameToLayer("PickUp");
    EXPECT_FALSE(layers.Collides(skater, rider));
    EXPECT_FALSE(layers.Collides(rider, skater));
    EXPECT_TRUE(layers.Collides(rider, ground));
    EXPECT_FALSE(layers.Collides(shadow, ground));
    EXPECT_TRUE(layers.Collides(magnet, pickup));
    EXPECT_FALSE(layers.Collides(magnet, ground));
    // Goes through all 32 × 32 ordered pairs, unnamed slots included.
    for (int a = 0; a < PhysicsLayers::kLayerCount; ++a)
        for (int b = 0; b < PhysicsLayers::kLayerCount; ++b) EXPECT_EQ(layers.Collides(a, b), layers.Collides(b, a));
    EXPECT_NEAR(layers.gravity.y, -9.81f, 1e-6f);
}

TEST(PhysicsLayers, BadSettingsThrowWithTheirFault) {
    // Parse lets the JSON library's own exception through, and that type is not a
    // std::runtime_error, hence the broader type here. Load wraps such errors, and throws
    // std::runtime_error itself for an unreadable file.
    EXPECT_THROW((void)PhysicsLayers::Parse("{"), std::exception);
    try {
        (void)PhysicsLayers::Parse(R"({"layers": ["Default"], "ignore": [["Default", "Ghost"]]})");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The array names only "Default", so "Ghost" fails its lookup, and the message must carry
        // the offending name.
        EXPECT_NE(std::string(e.what()).find("Ghost"), std::string::npos);
    }
    EXPECT_THROW((void)PhysicsLayers::Load("/nonexistent/Physics.json"), std::runtime_error);
}

}  // namespace
}  // namespace engine
