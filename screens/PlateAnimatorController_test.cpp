// The front end's stage: the plate's moves between the menu's places, over the shipped controller.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "screens/PlateAnimatorController.h"

namespace {

// Builds the stage and camera objects in code but loads the shipped controllers from the content
// folder, so a change to those assets can fail these tests as well.
class PlatesTest : public engine::testing::EngineTest {
protected:
    // The animators sit on the parents, while the tests read the local positions of the children
    // "Plate" and "Main Camera", which the loaded animations have to move.
    PlatesTest() {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        engine::GameObject* stage = engine::GameObject::Create("Stage");
        plate = engine::GameObject::Create("Plate", &stage->transform());
        auto* animator = stage->AddComponent<engine::Animator>();
        animator->SetController(engine::Resources::Load<engine::AnimatorController>("Zorbi/StartScreen/Stage/Plates"));
        plates = stage->AddComponent<PlateAnimatorController>();
        plates->animator = animator;
        engine::GameObject* rig = engine::GameObject::Create("CameraRig");
        engine::GameObject::Create("Main Camera", &rig->transform());
        camera = rig->AddComponent<engine::Animator>();
        camera->SetController(engine::Resources::Load<engine::AnimatorController>("Zorbi/StartScreen/Stage/CameraMove"));
        plates->cameraAnimator = camera;
    }
    // Steps 60 frames on every call, so two calls in a row look at two successive stretches of
    // time, not at the same moment twice.
    [[nodiscard]] glm::vec3 PlateAfterASecond() {
        StepFrames(60);
        return plate->transform().localPosition();
    }
    engine::GameObject* plate = nullptr;
    PlateAnimatorController* plates = nullptr;
    engine::Animator* camera = nullptr;
};

TEST_F(PlatesTest, ThePlateEndsWhereTheLastMoveSentIt) {
    EXPECT_LT(PlateAfterASecond().y, -1.0f) << "below the view at the splash";
    plates->GotoHome();
    // The repeated call must change nothing: the stage is already home, so no second trigger may
    // stay pending.
    plates->GotoHome();
    EXPECT_EQ(plates->currentLocation, PlateAnimatorController::Location::Home);
    const glm::vec3 home = PlateAfterASecond();
    EXPECT_NEAR(home.y, 0.0f, 1e-3f);
    // Twice to the customisation menu, then home: no move is left over to undo the last.
    plates->GotoCustomise();
    plates->GotoCustomise();
    EXPECT_LT(PlateAfterASecond().x, home.x - 1.0f);
    plates->GotoHome();
    EXPECT_NEAR(PlateAfterASecond().x, home.x, 1e-3f);
    // The second look catches a late move: a trigger left over from the doubled GotoCustomise
    // would carry the plate away again after it had arrived.
    EXPECT_NEAR(PlateAfterASecond().x, home.x, 1e-3f);
    plates->GotoWheel();
    EXPECT_GT(PlateAfterASecond().y, 1.0f);
    plates->GotoHome();
    EXPECT_NEAR(PlateAfterASecond().y, 0.0f, 1e-3f);
}

TEST_F(PlatesTest, TheCameraSettlesOnceTheStageIsFirstHome) {
    StepFrames(2);
    EXPECT_FALSE(plates->cameraMovedToHome) << "not while the splash shows";
    plates->GotoHome();
    StepFrames(1);
    EXPECT_TRUE(plates->cameraMovedToHome);
    // Read after the frame that set the flag, so the comparison below covers just the 60 frames
    // that follow.
    const float z = camera->transform().Find("Main Camera")->localPosition().z;
    StepFrames(60);
    EXPECT_GT(camera->transform().Find("Main Camera")->localPosition().z, z) << "the camera moved in";
}

}  // namespace
