#include "screens/LoadingBackground.h"

#include <span>

#include "core/SessionReport.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "world/SeededRandom.h"

std::vector<std::shared_ptr<engine::Sprite>> LoadingBackground::screens;
int LoadingBackground::index = 0;
namespace {
bool loaded = false;
// A generator of its own: drawing from the engine's shared one before a run would shift every
// draw of a seeded session after it. It is unseeded, but a session with a fixed seed fixes it too.
SeededRandom& Generator() {
    static SeededRandom generator = SeededRandom::Unseeded();
    return generator;
}
} // namespace

void LoadingBackground::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "screenDuration", screenDuration); }

void LoadingBackground::ResetForTests() {
    screens.clear();
    index = 0;
    loaded = false;
}

void LoadingBackground::Awake() {
    display_ = gameObject().GetComponent<engine::UIImage>();
    if (!loaded) {
        screens = engine::Resources::LoadAll<engine::Sprite>(RESOURCE_PATH);
        loaded = true;
    }
}

void LoadingBackground::OnEnable() { openTime_ = engine::Time::time(); }

void LoadingBackground::Update() {
    if (screens.empty() || engine::Time::time() < openTime_ + nextScreenTime_) return;
    if (index == 0) Shuffle();
    const std::shared_ptr<engine::Sprite>& picture = screens[static_cast<std::size_t>(index)];
    if (engine::UIImage* display = display_.get()) display->sprite = picture;
    SessionReport::Append("session", "loadingPictures", picture ? picture->name() : std::string());
    index = (index + 1) % static_cast<int>(screens.size());
    nextScreenTime_ += screenDuration;
}

void LoadingBackground::Shuffle() { Generator().Shuffle(std::span(screens)); }
