/*
 * Fills one mission row, whichever arrives first: its values or its parts. Awake finds the child
 * parts and sets bInited_, while SetValues stores the data and sets bSet_. The later of the two
 * calls ApplyValues, which writes the data to the parts; a further SetValues refreshes the row at
 * once.
 */
#include "screens/MissionStub.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "screens/ScreenChildren.h"

void MissionStub::Awake() {
    engine::Transform* self = &transform();
    nameTxt_ = ScreenChildren::TextAt(self, "Text/Name");
    descriptionTxt_ = ScreenChildren::TextAt(self, "Text/Description");
    missionImg_ = ScreenChildren::ImageAt(self, "Icon");
    progressFillImg_ = ScreenChildren::ImageAt(self, "Progress/Color/Fill");
    if (progressFillImg_) progressTxt_ = progressFillImg_->gameObject().GetComponentInChildren<engine::Text>(true);
    rewardQtyTxt_ = ScreenChildren::TextAt(self, "Reward/Text");
    complete_ = ScreenChildren::Object(self, "Complete");
    bInited_ = true;
    if (bSet_) ApplyValues();
}

void MissionStub::SetValues(std::string missionName, std::string missionDescription, float missionCompleteness,
                            std::vector<std::string> missionRewards, std::vector<int> missionQtys,
                            std::shared_ptr<engine::Sprite> icon) {
    name = std::move(missionName);
    description = std::move(missionDescription);
    completeness = missionCompleteness;
    rewards = std::move(missionRewards);
    qtys = std::move(missionQtys);
    mission = std::move(icon);
    bSet_ = true;
    // Before Awake the part references are still null, so applying now would show nothing; Awake
    // does it instead.
    if (bInited_) ApplyValues();
}

void MissionStub::ApplyValues() {
    if (progressFillImg_) progressFillImg_->fillAmount = completeness;
    // Whole percent, truncated: 0.999 shows 99 and no marker.
    if (progressTxt_) progressTxt_->SetText(std::to_string(static_cast<int>(completeness * 100.0f)) + "%");
    if (nameTxt_) nameTxt_->SetText(name);
    if (descriptionTxt_) descriptionTxt_->SetText(description);
    // Only the first quantity is shown: {40, 5} gives "x40", and an empty list gives an empty
    // text.
    if (rewardQtyTxt_) rewardQtyTxt_->SetText(qtys.empty() ? std::string() : "x" + std::to_string(qtys.front()));
    ScreenChildren::SetActive(complete_.get(), completeness >= 1.0f);
    // A null icon, as from a failed load, leaves the row's own picture.
    if (missionImg_ && mission) missionImg_->sprite = mission;
}
