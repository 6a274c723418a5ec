/*
 * Runs the missions panel, one cycle per opening. Awake looks up the child parts by path and hides
 * the two row templates. Enabled then passes callbacks to GameServices for the player's rank, the
 * missions and the rank list, and OnDisable destroys the rows again. For each list an Allocate
 * call sizes a vector and zeroes its index, then Fill calls clone the template and take the next
 * slot. Back runs the exit callback and closes the panel.
 */
#include "screens/MissionScreen.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "screens/MissionStub.h"
#include "screens/ScreenChildren.h"
#include "services/GameServices.h"
#include "ui/Gamepad.h"

namespace {

void Play(SoundType type) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySoundEffect(type);
}

// Turns a failed load into null, so one bad path cannot throw out of FillMissionStub and cut the
// list short.
std::shared_ptr<engine::Sprite> LoadIcon(const std::string& path) {
    try {
        return engine::Resources::Load<engine::Sprite>(path);
    } catch (const std::exception&) {
        return nullptr; // a bad icon leaves the row's own picture
    }
}

} // namespace

// A part that Awake did not find is skipped. A null badge keeps the picture already there, which
// covers the null that RankIcon gives for an unknown rank.
void MissionScreen::RankInfo::Fill(const std::string& title, float progression, const std::string& info,
                                   const std::shared_ptr<engine::Sprite>& badge) {
    if (fillImg) fillImg->fillAmount = progression;
    if (infoTxt) infoTxt->SetText(info);
    if (rankTxt) rankTxt->SetText(title);
    if (rankIcon && badge) rankIcon->sprite = badge;
}

void MissionScreen::RankStub::Fill(const std::string& name, const std::string& goal,
                                   const std::shared_ptr<engine::Sprite>& badge, bool isCurrent,
                                   const std::string& rewards) {
    if (nameTxt) nameTxt->SetText(name);
    if (goalTxt) goalTxt->SetText(goal);
    if (badgeImg && badge) badgeImg->sprite = badge;
    ScreenChildren::SetActive(earned.get(), isCurrent);
    if (rewardTxt) rewardTxt->SetText(rewards);
}

void MissionScreen::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "rankIcons", rankIcons); }

void MissionScreen::Awake() {
    engine::Transform* self = &transform();
    (void)ScreenChildren::OnClick(self, "Back", [this] { Back(); });
    rankInfo.fillImg = ScreenChildren::ImageAt(self, "RankInfo/ProgressBar/Color/Fill");
    if (rankInfo.fillImg) rankInfo.infoTxt = rankInfo.fillImg->gameObject().GetComponentInChildren<engine::Text>(true);
    rankInfo.rankTxt = ScreenChildren::TextAt(self, "RankInfo/Title");
    rankInfo.rankIcon = ScreenChildren::ImageAt(self, "RankInfo/Badge");

    rankInfoPopup_ = ScreenChildren::Object(self, "RankInfoPopup");
    if (rankInfoPopup_) {
        engine::Transform* popup = &rankInfoPopup_->transform();
        rankInfoContentRoot_ = popup->Find("Dialog/Items/Viewport/Content");
        rankInfoStubTemplate_ = ScreenChildren::Object(popup, "Dialog/Items/Viewport/Content/Stub");
        (void)ScreenChildren::OnClick(popup, "Dialog/Close", [this] { ScreenChildren::SetActive(rankInfoPopup_.get(), false); });
        rankInfoPopup_->SetActive(false);
    }
    // The template is a child of the content it is cloned into; left active it would show as an
    // extra, unfilled row.
    ScreenChildren::SetActive(rankInfoStubTemplate_.get(), false);
    (void)ScreenChildren::OnClick(self, "ViewRanks", [this] {
        Play(SoundType::UI_Select);
        ScreenChildren::SetActive(rankInfoPopup_.get(), true);
    });
    missionsContentRoot_ = self->Find("Items/Viewport/Content");
    missionStubTemplate_ = ScreenChildren::Object(self, "Items/Viewport/Content/Item");
    ScreenChildren::SetActive(missionStubTemplate_.get(), false);
    instance = this;
}

void MissionScreen::OnDestroy() {
    // A newer screen may already have set instance in its own Awake; the check keeps this one from
    // clearing that pointer.
    if (instance == this) instance = nullptr;
}

void MissionScreen::Show(std::function<void()> onExit) {
    onExit_ = std::move(onExit);
    gameObject().SetActive(true);
}

// Requests three sets of data in an order that matters: the player's rank comes first because
// FillRankStub marks the current rank by comparing with playerRank. Each list's quantity callback
// has to run before its row callbacks, or the rows find no slots.
void MissionScreen::Enabled() {
    GameServices::CreateRankStub([this](int index, const std::string& name, const std::string& description, float progress,
                                        int64_t value, int64_t valueToNext) {
        FillPlayerRank(index, name, description, progress, value, valueToNext);
    });
    GameServices::CreateAchievementStubs(
        [this](int qty) { AllocateMissionList(qty); },
        [this](const std::string& name, const std::string& description, float ratio, const std::vector<std::string>& rewards,
               const std::vector<int>& qtys, const std::string& icon) {
            FillMissionStub(name, description, ratio, rewards, qtys, icon);
        });
    GameServices::CreateOtherRankStubs(
        [this](int qty) { AllocateRankList(qty); },
        [this](int rank, const std::string& name, const std::string& desc, int64_t distGoal, const std::string& reward,
               int64_t rewardQty) { FillRankStub(rank, name, desc, distGoal, reward, rewardQty); });
}

void MissionScreen::OnDisable() {
    // Each opening rebuilds the rows from the engine.
    for (auto& row : missions)
        if (row) engine::Destroy(&row->gameObject());
    for (auto& row : ranks)
        if (row.rowObject) engine::Destroy(row.rowObject.get());
    // The vectors refer to the rows just destroyed, so they are emptied together with the indices.
    // The templates are not in them and stay for the next opening.
    missions.clear();
    ranks.clear();
    missionIndex = rankIndex = 0;
}

void MissionScreen::Update() {
    // With the rank list open, BACK leaves the screen alone and the list stays up.
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) && !rankPopupOpen()) Back();
}

bool MissionScreen::rankPopupOpen() const { return rankInfoPopup_ && rankInfoPopup_->activeSelf(); }

void MissionScreen::Back() {
    Play(SoundType::UI_Button_Back);
    // The callback is moved out before it is called, so a second Back finds none. It runs while
    // this screen is still active; the closing comes after it.
    if (auto exit = std::exchange(onExit_, {})) exit();
    gameObject().SetActive(false);
}

std::shared_ptr<engine::Sprite> MissionScreen::RankIcon(int rank) const {
    // With 5 icons, ranks 0 to 4 give a badge, while -1 or 5 gives null.
    return rank >= 0 && rank < static_cast<int>(rankIcons.size()) ? rankIcons[static_cast<std::size_t>(rank)] : nullptr;
}

void MissionScreen::FillPlayerRank(int index, const std::string& name, const std::string&, float progress,
                                   int64_t value, int64_t valueToNext) {
    playerRank = index;
    // Integer division drops the remainder: a value of 12999 is shown as 12.
    const std::string info =
        Translation::Format("missions.rankingdistance", {std::to_string(value / 1000), std::to_string(valueToNext / 1000)});
    rankInfo.Fill(name, progress, info, RankIcon(index));
}

void MissionScreen::AllocateMissionList(int qty) {
    // A negative quantity counts as 0. The slots start as null references, which OnDisable skips
    // if no row has filled them.
    missions.assign(static_cast<std::size_t>(std::max(0, qty)), {});
    missionIndex = 0;
}

void MissionScreen::FillMissionStub(const std::string& name, const std::string& description, float ratio,
                                    const std::vector<std::string>& rewards, const std::vector<int>& qtys,
                                    const std::string& icon) {
    // A row beyond the allocated quantity is dropped: after AllocateMissionList(2) and two filled
    // rows, a third call finds missionIndex at 2 and returns.
    if (!missionStubTemplate_ || !missionsContentRoot_ || missionIndex >= static_cast<int>(missions.size())) return;
    engine::GameObject* row = engine::Instantiate(*missionStubTemplate_, missionsContentRoot_.get(), false);
    row->SetActive(true);
    auto* stub = row->GetComponent<MissionStub>();
    if (stub == nullptr) return;
    stub->SetValues(name, description, ratio, rewards, qtys, LoadIcon(std::string(MISSION_ICON_PATH) + "/" + icon));
    missions[static_cast<std::size_t>(missionIndex++)] = stub;
}

void MissionScreen::AllocateRankList(int qty) {
    ranks.assign(static_cast<std::size_t>(std::max(0, qty)), {});
    rankIndex = 0;
}

// The row's reward text is taken from desc; the reward name and quantity are not used. The goal is
// cut to whole thousands, so 2999 reads as 2.
void MissionScreen::FillRankStub(int rank, const std::string& name, const std::string& desc, int64_t distGoal,
                                 const std::string&, int64_t) {
    if (!rankInfoStubTemplate_ || !rankInfoContentRoot_ || rankIndex >= static_cast<int>(ranks.size())) return;
    engine::GameObject* row = engine::Instantiate(*rankInfoStubTemplate_, rankInfoContentRoot_.get(), false);
    row->SetActive(true);
    engine::Transform* t = &row->transform();
    RankStub stub;
    stub.rowObject = row;
    stub.nameTxt = ScreenChildren::TextAt(t, "Info/Name");
    stub.goalTxt = ScreenChildren::TextAt(t, "Info/Goal");
    stub.rewardTxt = ScreenChildren::TextAt(t, "Rewards/Text");
    stub.badgeImg = ScreenChildren::ImageAt(t, "Info/Badge");
    stub.earned = ScreenChildren::Object(t, "Earned");
    stub.Fill(name, Translation::Format("missions.travelled", {std::to_string(distGoal / 1000)}), RankIcon(rank),
              rank == playerRank, desc);
    ranks[static_cast<std::size_t>(rankIndex++)] = stub;
}
