#include "presentation/AnimaticSequence.h"

#include "core/GameManager.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

/// A key, a mouse or pad button, or a finger went down this frame.
bool PressedThisFrame() {
    if (engine::Input::anyKeyDown()) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

} // namespace

void AnimaticSequence::Awake() { openedTime = engine::Time::time(); }

void AnimaticSequence::Update() {
    // The splash is loaded at the end of this frame; until then a second reason to leave (a
    // press after the time ran out) must not ask for it again.
    if (left_) return;
    if (engine::Time::time() - openedTime <= ANIMATIC_DURATION && !PressedThisFrame()) return;
    left_ = true;
    GameManager::bSkipToGame = true;
    engine::SceneManager::Get().LoadScene(0);
}
