// What the rider reads of the sections he rides through: progress along the street, the chain,
// the end point, and the forward of a bending section.

#include "world/SkaterWorldSection.h"
#include "world/StreetTestSupport.h"

#include "engine/resources/ResourcesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using street_test::Street;

class RiddenStreet : public engine::testing::ResourcesTest {
protected:
    RiddenStreet() {
        ThemeInfo::SetCurrent(nullptr, 0);
        Write("ResourceRoot.txt", "T");
        // A straight section, the same turned to face back, then a bend that ends 4 m to the right.
        Write("T/rules.txt", "Level\nS -S Bend Level\n");
        Write("T/prop_rules.txt", "Spot\nP\n");
        Write("T/Sections/S.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint"}, {"name": "EndPoint", "position": [0, 0, 20]}]})");
        Write("T/Sections/Bend.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint"}, {"name": "EndPoint", "position": [4, 0, 20]},
            {"name": "SectionPath", "components": [
                {"type": "Spline", "points": [[0, 0, 0], [0, 0, 6], [4, 0, 14], [4, 0, 20]]},
                {"type": "SectionPath"}]}]})");
        Write("T/Props/P.prefab.json", "{}");
        Write("T/Start.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint", "position": [0, 0, -10]}, {"name": "EndPoint", "position": [0, 0, 10]}]})");
    }
};

TEST_F(RiddenStreet, EverySectionReadsAlongTheStreetAndLeadsToTheNext) {
    Street street(engine, 1, "Level", "T/Start");
    street.builder->StartBuild(street.target);
    auto* straight = dynamic_cast<SkaterWorldSection*>(street.builder->GetFirstSection());
    ASSERT_NE(straight, nullptr);
    auto* turned = dynamic_cast<SkaterWorldSection*>(straight->nextSection());
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(turned->reversed);
    auto* bend = dynamic_cast<SkaterWorldSection*>(turned->nextSection());
    ASSERT_NE(bend, nullptr);
    EXPECT_TRUE(bend->hasCustomPath());

    struct Case {
        SkaterWorldSection* section;
        float z;
        float progress;
    };
    for (const Case& c : {Case{straight, 10, 0}, Case{straight, 20, 0.5f}, Case{straight, 31, 1.05f},
                          Case{turned, 30, 0}, Case{turned, 35, 0.25f}, Case{turned, 50, 1}, Case{turned, 5, 0}})
        EXPECT_NEAR(c.section->SectionProgress({0, 0, c.z}), c.progress, 1e-4f) << c.z;
    EXPECT_FLOAT_EQ(turned->GetForward({0, 0, 40}).z, 1.0f) << "the turned section rides forward too";
    ASSERT_TRUE(turned->endPointPosition().has_value());
    EXPECT_FLOAT_EQ(turned->endPointPosition()->z, 50.0f) << "its end along the street";

    // The bend: straight ahead at its start, to the right in its middle, on the curve.
    EXPECT_GT(bend->GetForward({0, 0, 51}).z, 0.99f);
    const glm::vec3 middle = bend->GetForward({2, 0, 60});
    EXPECT_GT(middle.x, 0.2f);
    EXPECT_NEAR(glm::length(middle), 1.0f, 1e-4f);
    EXPECT_NEAR(bend->GetPathPosition({3, 0, 70}).x, 4.0f, 0.05f);
}

}  // namespace
