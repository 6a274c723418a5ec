#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
} // namespace engine
class MissionStub;

/// The player's missions and rank, filled from the missions engine each time it opens and torn
/// down each time it closes. Always opened through `Show` with an exit callback (the front end
/// and the game-over screen). The rank list is the child "RankInfoPopup", opened by the
/// "ViewRanks" button and closed by its "Dialog/Close" button.
class MissionScreen : public engine::Serializable<MissionScreen, UIScreen> {
public:
    static constexpr const char* MISSION_ICON_PATH = "Common/MissionIcons";
    static constexpr const char* RANK_ICON_PATH = "Common/RankIcons";

    /// The player's rank panel (the child "RankInfo").
    struct RankInfo {
        engine::Ref<engine::UIImage> fillImg;
        engine::Ref<engine::Text> infoTxt, rankTxt;
        engine::Ref<engine::UIImage> rankIcon;
        void Fill(const std::string& title, float progression, const std::string& info,
                  const std::shared_ptr<engine::Sprite>& badge);
    };
    /// One row of the rank list.
    struct RankStub {
        engine::Ref<engine::GameObject> rowObject;
        engine::Ref<engine::Text> nameTxt, goalTxt, rewardTxt;
        engine::Ref<engine::UIImage> badgeImg;
        engine::Ref<engine::GameObject> earned;
        void Fill(const std::string& name, const std::string& goal, const std::shared_ptr<engine::Sprite>& badge,
                  bool isCurrent, const std::string& rewards);
    };

    void VisitFields(engine::FieldVisitor& v);

    /// The screen of the current scene.
    static inline MissionScreen* instance = nullptr;

    /// One badge per rank, by rank index (set in the scene).
    std::vector<std::shared_ptr<engine::Sprite>> rankIcons;
    std::vector<engine::Ref<MissionStub>> missions;
    int missionIndex = 0;
    std::vector<RankStub> ranks;
    int rankIndex = 0;
    RankInfo rankInfo;
    int playerRank = 0;

    /// Keeps `onExit` and opens the screen.
    void Show(std::function<void()> onExit);
    /// Plays the back sound, calls and forgets the exit callback, and closes the screen.
    void Back();
    [[nodiscard]] bool rankPopupOpen() const;

    void FillPlayerRank(int index, const std::string& name, const std::string& description, float progress,
                        int64_t value, int64_t valueToNext);
    void AllocateMissionList(int qty);
    void FillMissionStub(const std::string& name, const std::string& description, float ratio,
                         const std::vector<std::string>& rewards, const std::vector<int>& qtys, const std::string& icon);
    void AllocateRankList(int qty);
    void FillRankStub(int rank, const std::string& name, const std::string& desc, int64_t distGoal,
                      const std::string& reward, int64_t rewardQty);

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    [[nodiscard]] std::shared_ptr<engine::Sprite> RankIcon(int rank) const;
    std::function<void()> onExit_;
    engine::Ref<engine::GameObject> rankInfoPopup_;
    engine::Ref<engine::Transform> missionsContentRoot_, rankInfoContentRoot_;
    engine::Ref<engine::GameObject> missionStubTemplate_, rankInfoStubTemplate_;
};
