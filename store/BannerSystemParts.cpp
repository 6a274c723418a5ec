// BannerSystem's banners and groups.

#include <span>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "screens/ScreenChildren.h"
#include "store/BannerSystem.h"
#include "world/SeededRandom.h"

BannerSystem::BannerGroup BannerSystem::earnBannerGroup;
BannerSystem::BannerGroup BannerSystem::spendBannerGroup;
BannerSystem::BannerGroup BannerSystem::promoBannerGroup;

// The faces are looked up by child path. The result face is optional, and later calls test each
// reference before using it.
BannerSystem::Banner::Banner(std::string id, engine::Transform& object, std::function<void()> click,
                             std::function<bool()> isEligible, int rewardAmount)
    : ID(std::move(id)), root(&object), button(object.gameObject().GetComponent<engine::Button>()),
      onClick(std::move(click)), IsEligible(isEligible ? std::move(isEligible) : [] { return true; }),
      onAppear(ScreenChildren::Object(&object, "OnAppear")), onAppearTxt(ScreenChildren::TextAt(&object, "OnAppear/Text")),
      onConsume(ScreenChildren::Object(&object, "OnConsume")),
      onConsumeTxt(ScreenChildren::TextAt(&object, "OnConsume/Text")) {
    // The listener captures this, so a Banner must stay at its address for as long as its button
    // can fire. Sharing it through BannerPtr keeps that address fixed.
    if (button) button->onClick.AddListener([this] { OnClick(); });
    // The amount is written just for a banner with an item, so MakeBanner's default of -1 does not
    // reach the others.
    if (ScreenChildren::Object(&object, "OnAppear/Item") != nullptr)
        ScreenChildren::SetText(&object, "OnAppear/Item/RewardAmount", std::to_string(rewardAmount));
}

bool BannerSystem::Banner::inUse() const {
    const engine::Transform* parent = root ? root->parent() : nullptr;
    return parent != nullptr && parent != bannerRoot.get();
}

void BannerSystem::Banner::SetFillState(const std::string& appear, const std::string& consume) {
    ScreenChildren::SetActive(onAppear.get(), !appear.empty());
    if (!appear.empty() && onAppearTxt) onAppearTxt->SetText(appear);
    ScreenChildren::SetActive(onConsume.get(), !consume.empty());
    if (!consume.empty() && onConsumeTxt) onConsumeTxt->SetText(consume);
    if (button) button->SetInteractable(!appear.empty());
}

void BannerSystem::Banner::SetVisibleState(bool showOnAppear) {
    ScreenChildren::SetActive(onAppear.get(), showOnAppear);
    ScreenChildren::SetActive(onConsume.get(), !showOnAppear);
    if (button) button->SetInteractable(showOnAppear);
}

void BannerSystem::Banner::Flash() {
    if (!inUse()) return;
    SetActive(false);
    SetActive(true);
}

void BannerSystem::Banner::SetActive(bool on) {
    if (root) root->gameObject().SetActive(on);
}

void BannerSystem::Banner::OnClick() {
    if (onClick) onClick();
}

void BannerSystem::BannerGroup::Setup(std::vector<BannerPtr> group) {
    // Game overs that rebuild a group of the same size go on from the saved index. Only the sizes
    // are compared, not the banners themselves.
    if (banners.empty() || group.size() != banners.size()) lastBannerIndex = 0;
    banners = std::move(group);
}

// With two eligible banners, index 0 and one requested, the first is added and the index moves to
// 1, so the next call begins with the second.
void BannerSystem::BannerGroup::Evaluate(int& tally, const std::function<void(Banner&)>& add, int requested) {
    const int size = static_cast<int>(banners.size());
    if (size == 0 || requested == 0) return;
    lastBannerIndex %= size;
    const int start = lastBannerIndex;
    int i = start;
    while (tally < NUM_BANNER_SLOTS) {
        Banner& banner = *banners[static_cast<std::size_t>(i)];
        if (banner.IsEligible()) {
            add(banner);
            // The caller's tally runs across groups, so what one group adds leaves fewer slots for
            // the next.
            ++tally;
            // A request of -1 counts down away from 0 and therefore sets no limit.
            --requested;
        }
        // The index also moves past ineligible banners, so the next call resumes after the last
        // one looked at.
        lastBannerIndex = (lastBannerIndex + 1) % size;
        i = lastBannerIndex;
        if (lastBannerIndex == 0) Shuffle();
        // Coming back to the start ends the loop even with slots left, otherwise a group with
        // nothing eligible would spin forever.
        if (requested == 0 || i == start) break;
    }
}

void BannerSystem::BannerGroup::Shuffle() {
    const int size = static_cast<int>(banners.size());
    // Groups of one or two keep their order, so a pair strictly alternates.
    if (size < 3) return;
    SeededRandom::Unseeded().Shuffle(std::span(banners));
}
