#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
} // namespace engine

/// One row of the mission list: name, description, icon, a progress bar with its percentage,
/// the first reward's quantity and a "Complete" marker. Values given before the row has found
/// its parts are applied once it has.
class MissionStub : public engine::Serializable<MissionStub> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    std::string name;
    std::string description;
    /// 0 to 1 (not clamped: 1 and above is complete).
    float completeness = 0;
    std::vector<std::string> rewards;
    std::vector<int> qtys;
    std::shared_ptr<engine::Sprite> mission;

    void SetValues(std::string missionName, std::string missionDescription, float missionCompleteness,
                   std::vector<std::string> missionRewards, std::vector<int> missionQtys,
                   std::shared_ptr<engine::Sprite> icon);
    void ApplyValues();

protected:
    void Awake() override;

private:
    engine::Ref<engine::Text> nameTxt_, descriptionTxt_, progressTxt_, rewardQtyTxt_;
    engine::Ref<engine::UIImage> missionImg_, progressFillImg_;
    engine::Ref<engine::GameObject> complete_;
    bool bInited_ = false;
    bool bSet_ = false;
};
