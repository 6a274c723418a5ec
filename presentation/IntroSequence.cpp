#include "presentation/IntroSequence.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

void IntroSequence::OnEnable() {
    elapsed_ = 0;
    isPlaying = true;
    onIntroStarted.Invoke();
}

void IntroSequence::OnDisable() {
    isPlaying = false;
    onIntroEnded.Invoke();
}

void IntroSequence::Update() {
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= length) gameObject().SetActive(false);
}
