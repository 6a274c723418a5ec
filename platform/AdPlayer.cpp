/*
 * Draws a placeholder ad over the whole screen and tells the ad whether it was watched or left
 * early. The objects are built once and kept hidden; Play stores the ad, restarts the clock and
 * shows them, and Update advances the clock until time runs out or a close is asked for. Both
 * endings go through Finish, and a non-null ad_ is what marks an ad as playing.
 */
#include "platform/AdPlayer.h"

#include <cmath>
#include <string>

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "platform/OverlayKit.h"

namespace platform {

namespace {

const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kShade{0, 0, 0, 0.55f};
const engine::Color kBar{1.0f, 0.78f, 0.1f, 1};

/// The "video": a slow sweep through a few warm and cool colours.
engine::Color Frame(float t) {
    const float pi = 3.14159265f;
    return {0.35f + 0.3f * std::sin(t * 1.3f), 0.3f + 0.25f * std::sin(t * 0.9f + 2 * pi / 3),
            0.45f + 0.3f * std::sin(t * 1.1f + 4 * pi / 3), 1};
}

}  // namespace

void AdPlayer::Build() {
    root_ = OverlayKit::Rect("Player", gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    OverlayKit::Panel("Screen", *root_, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kBlack);
    picture_ = OverlayKit::Panel("Video", *root_, {0, 0}, {1, 1}, {0, 0}, {-160, -200}, Frame(0));
    band_ = OverlayKit::Panel("Band", picture_->gameObject(), {0.5f, 0}, {0.5f, 1}, {0, 0}, {120, 0}, {1, 1, 1, 0.25f});
    headline_ = OverlayKit::Label("Headline", picture_->gameObject(), {0, 0}, {1, 1}, {0, 30}, {-80, -120}, 56, kWhite, "");
    OverlayKit::Label("Kind", *root_, {0, 1}, {0, 1}, {130, -50}, {240, 40}, 22, {1, 1, 1, 0.8f}, "Advertisement");
    engine::GameObject& bar = OverlayKit::Panel("ProgressBack", *root_, {0, 0}, {1, 0}, {0, 60}, {-160, 10}, kShade)->gameObject();
    progress_ = OverlayKit::Panel("Progress", bar, {0, 0}, {0, 1}, {0, 0}, {0, 0}, kBar);
    progress_->gameObject().GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
    countdown_ = OverlayKit::Label("Countdown", *root_, {0.5f, 0}, {0.5f, 0}, {0, 30}, {600, 40}, 24, kWhite, "");
    close_ = &OverlayKit::Panel("Close", *root_, {1, 1}, {1, 1}, {-60, -50}, {84, 64}, kShade)->gameObject();
    OverlayKit::Label("Label", *close_, {0, 0}, {1, 1}, {0, 0}, {0, 0}, 34, kWhite, "X");
    root_->SetActive(false);
}

void AdPlayer::Play(std::shared_ptr<AdSdk::Placeholder> ad) {
    if (root_ == nullptr) Build();
    // Runs before ad_ is replaced, so the old ad gets its own answer; a null `ad` therefore still
    // closes the one playing.
    Close();
    if (!ad) return;
    ad_ = std::move(ad);
    const bool rewarded = ad_->kind() == AdSdk::Placeholder::Kind::Rewarded;
    length_ = rewarded ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    played_ = 0;
    headline_->SetText(rewarded ? "Watch to the end\nfor your reward" : "Your ad here");
    root_->SetActive(true);
    Update();
    if (onShown) onShown(true);
}

void AdPlayer::Close() { Finish(false); }

void AdPlayer::Finish(bool watched) {
    if (!ad_) return;
    // ad_ is emptied before the callbacks run, so a Close made from inside them finds nothing to
    // finish.
    auto ad = std::move(ad_);
    ad_ = nullptr;
    root_->SetActive(false);
    if (onShown) onShown(false);
    watched ? ad->Watch() : ad->Close();
}

void AdPlayer::Update() {
    if (!ad_) return;
    played_ += engine::Time::unscaledDeltaTime();
    // Tested before the close input, so a click in the very frame the video ends still counts as
    // watched.
    if (played_ >= length_) return Finish(true);
    if (autoAnswer == AutoAnswer::Close && played_ >= AUTO_CLOSE_SECONDS) return Close();
    if (autoAnswer == AutoAnswer::None && (OverlayKit::Clicked(*close_) || OverlayKit::Pressed("Cancel"))) return Close();

    picture_->SetColor(Frame(played_));
    // Wraps about every 1.67 s; at 1 s sweep is 0.6, which puts the band at x = 100 in its -500 to
    // 500 run.
    const float sweep = std::fmod(played_ * 0.6f, 1.0f);
    band_->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({(sweep - 0.5f) * 1000.0f, 0});
    progress_->gameObject().GetComponent<engine::RectTransform>()->SetAnchorMax({played_ / length_, 1});
    // Rounded up, so 3.2 s left reads "4 s"; played_ is below length_ here, so it never shows 0.
    const int left = static_cast<int>(std::ceil(length_ - played_));
    const bool rewarded = ad_->kind() == AdSdk::Placeholder::Kind::Rewarded;
    countdown_->SetText((rewarded ? "Reward in " : "Ad ends in ") + std::to_string(left) + " s");
}

}  // namespace platform
