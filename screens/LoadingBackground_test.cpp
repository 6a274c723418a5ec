// The loading slideshow over the shipped pictures: a fresh order for every pass through them, kept
// by the next loading screen of the process.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"
#include "screens/LoadingBackground.h"

namespace {

class LoadingBackgroundTest : public engine::testing::EngineTest {
protected:
    LoadingBackgroundTest() {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        LoadingBackground::ResetForTests();
    }
    ~LoadingBackgroundTest() override { LoadingBackground::ResetForTests(); }

    engine::UIImage* Open(float duration) {
        engine::GameObject* go = engine::GameObject::Create("Background");
        auto* image = go->AddComponent<engine::UIImage>();
        go->AddComponent<LoadingBackground>()->screenDuration = duration;
        return image;
    }
    // The picture on show after each of `frames` frames.
    std::vector<const engine::Sprite*> Shown(engine::UIImage* image, int frames) {
        std::vector<const engine::Sprite*> shown;
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            shown.push_back(image->sprite.get());
        }
        return shown;
    }
};

TEST_F(LoadingBackgroundTest, EveryPassShowsEachPictureOnceInAFreshOrder) {
    engine::UIImage* image = Open(0.0f);  // a new picture every frame
    const std::size_t count = LoadingBackground::screens.size();
    ASSERT_GE(count, 3u);
    const std::vector<const engine::Sprite*> shown = Shown(image, static_cast<int>(count * 40));
    std::set<std::vector<const engine::Sprite*>> orders;
    for (std::size_t pass = 0; pass < 40; ++pass) {
        std::vector<const engine::Sprite*> order(shown.begin() + static_cast<long>(pass * count),
                                                 shown.begin() + static_cast<long>((pass + 1) * count));
        EXPECT_EQ(std::set<const engine::Sprite*>(order.begin(), order.end()).size(), count) << "pass " << pass;
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u);  // reshuffled, not one order repeated
    EXPECT_NE(shown.front(), nullptr);
}

TEST_F(LoadingBackgroundTest, APictureStaysItsDurationAndTheNextScreenGoesOnWhereThisStopped) {
    engine::UIImage* first = Open(0.5f);
    const std::vector<const engine::Sprite*> shown = Shown(first, 45);
    EXPECT_NE(shown[0], nullptr);             // the first picture on the first frame
    EXPECT_EQ(shown[28], shown[0]);           // held for half a second
    EXPECT_NE(shown[31], shown[0]);
    EXPECT_EQ(LoadingBackground::index, 2);
    first->gameObject().SetActive(false);
    engine::UIImage* second = Open(0.5f);
    StepFrames(1);
    EXPECT_EQ(LoadingBackground::index, 3);   // the third picture of the same pass
    EXPECT_NE(second->sprite.get(), shown[0]);
    EXPECT_NE(second->sprite.get(), shown[31]);
}

} // namespace
