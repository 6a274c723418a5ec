#include "presentation/IntroSequence.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

void IntroSequence::OnEnable() {
    elapsed_ = 0;
    isPlaying = true;
    Global::DisableScreenDimmer();
    onIntroStarted.Invoke();
}

void IntroSequence::OnDisable() {
    isPlaying = false;
    Global::EnableScreenDimmer();
    onIntroEnded.Invoke();
}

void IntroSequence::Update() {
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= length) gameObject().SetActive(false);
}
