/*
 * Displays a trick chain while it runs and pays its coins out once it is finalised. Start
 * subscribes to the skater's trick controller, whose events lead to OnReward while the chain grows
 * and to OnFinalize at its end. OnFinalize only stamps the time and stores the total; Update then
 * calls PayOut and Clear as their delays pass. finalizeTime and totalCoinReward carry this state
 * between the calls, and a new reward that arrives early settles the old chain first.
 */
#include "ui/UITricks.h"

#include "core/GameData.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"
#include "skater/TrickData.h"
#include "ui/CoinBlinger.h"
#include "ui/TweenSet.h"
#include "ui/UICoins.h"

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->SetText(std::move(value));
}

} // namespace

void UITricks::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "chainTxt", chainTxt);
    engine::Field(v, "coinTxt", coinTxt);
    engine::Field(v, "multiplierTxt", multiplierTxt);
    engine::Field(v, "coinLine", coinLine);
    engine::Field(v, "coinSpawn", coinSpawn);
    engine::Field(v, "coinBounce", coinBounce);
    engine::Field(v, "rewardDelay", rewardDelay);
    engine::Field(v, "clearDelay", clearDelay);
    engine::Field(v, "maxTrickLength", maxTrickLength);
}

void UITricks::Clear() {
    // Back to "no finalisation", which also stops Update from running its timers.
    finalizeTime = -1;
    totalCoinReward = 0;
    SetText(coinTxt, "");
    SetText(chainTxt, "");
    if (coinLine) coinLine->gameObject().SetActive(false);
    if (multiplierTxt) multiplierTxt->gameObject().SetActive(false);
}

std::string UITricks::BuildChainText(const std::vector<std::string>& titles) const {
    std::string sb;
    sb.reserve(256);
    for (auto it = titles.rbegin(); it != titles.rend(); ++it) {
        if (it != titles.rbegin()) sb += " + ";
        // The size already includes the separator, but the dots are not counted, so the result can
        // pass the limit slightly. With a limit of 10, the titles "Kickflip", "Grind" give
        // "Grind", then 8 + 8 > 10, and so "Grind + ...".
        if (static_cast<int>(sb.size() + it->size()) > maxTrickLength) {
            sb += "...";
            break;
        }
        sb += *it;
    }
    return sb;
}

void UITricks::OnReward(const std::vector<std::string>& titles, int coins, int multiplier) {
    // A new chain can start before rewardDelay has passed. The old total must be paid before
    // Clear, which would set it to 0.
    if (totalCoinReward >= 1) PayOut();
    if (finalizeTime > 0) Clear();
    SetText(chainTxt, BuildChainText(titles));
    if (coinLine) coinLine->gameObject().SetActive(true);
    SetText(coinTxt, std::to_string(coins));
    if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundType::TrickReward);
    if (TweenSet* bounce = coinBounce.get()) {
        // Resets the tween first so that the bounce plays from its start on every reward, even if
        // the last one is still running.
        bounce->HideImmediate();
        bounce->Show();
    }
    if (!multiplierTxt) return;
    if (multiplier <= 1) {
        multiplierTxt->gameObject().SetActive(false);
        return;
    }
    multiplierTxt->gameObject().SetActive(true);
    // With maxTrickCombo at 4, multipliers 2 and 3 use the combo text, and 4 or more the other
    // one.
    const char* key = multiplier < maxTrickCombo ? "trick.combo" : "trick.maxcombo";
    multiplierTxt->SetText(Translation::Format(key, {std::to_string(multiplier)}));
}

void UITricks::OnFinalize(int total) {
    finalizeTime = engine::Time::unscaledTime();
    SetText(coinTxt, "+" + std::to_string(total));
    totalCoinReward = total;
}

void UITricks::PayOut() {
    const int coins = totalCoinReward;
    // Marked as paid before anything else happens, so later updates fail the >= 1 test and the
    // same total is not paid twice.
    totalCoinReward = -1;
    if (coins <= 0) return;
    CoinBlinger* blinger = CoinBlinger::instance.get();
    // Without a coin fly nothing would land to end the counters' hold, so none is started.
    if (blinger) UICoins::WaitForBling(true);
    GameData::AddTrickCoins(coins);
    if (blinger) {
        // Without a spawn object the coins start from this object's own position.
        const glm::vec3 from = coinSpawn ? coinSpawn->transform().position() : transform().position();
        blinger->SpawnBling(CoinBlinger::ConvertPosition({from.x, from.y}), coins);
    }
}

void UITricks::Start() {
    TrickController* tricks = Skater::Instance ? Skater::Instance->gameObject().GetComponent<TrickController>() : nullptr;
    if (!tricks) return;
    listened_ = tricks;
    rewardListener_ = tricks->onReward.Add([this](const std::vector<TrickController::TrickState>& chain, int coins,
                                                  int multiplier) {
        std::vector<std::string> titles;
        titles.reserve(chain.size());
        // A state without a trick adds an empty title, so the list keeps one entry per state.
        for (const auto& state : chain) titles.push_back(state.trick ? state.trick->title : std::string());
        OnReward(titles, coins, multiplier);
    });
    finalizeListener_ = tricks->onFinalize.Add([this](int total) { OnFinalize(total); });
}

void UITricks::OnDestroy() {
    // The listeners capture this, so they must be removed before the object goes away. The
    // reference is empty if Start found no controller.
    if (TrickController* tricks = listened_.get()) {
        tricks->onReward.Remove(rewardListener_);
        tricks->onFinalize.Remove(finalizeListener_);
    }
}

void UITricks::Update() {
    if (finalizeTime <= 0) return;
    const float since = engine::Time::unscaledTime() - finalizeTime;
    // Payment comes before clearing because a slow frame can pass both delays at once. With the
    // defaults, a chain finalised at 10.0 s pays at 10.5 and clears at 11.0.
    if (totalCoinReward >= 1 && since >= rewardDelay) PayOut();
    if (since >= clearDelay) Clear();
}
