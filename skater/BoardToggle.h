#pragma once
// Groups of objects on a board skin shown or hidden by scene and by crash.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class SkateController;

/// Sits on a board skin two levels below its `Board`. In the home scene (build index 2, the
/// shop) it shows the shop's lists, elsewhere the game's; when the skater that rides this board
/// crashes, it swaps the crash lists; `Reset` (the board mounted again) swaps them back. The
/// intro's start hides `hideBeforeIntro`, its end shows `showAfterIntro`.
class BoardToggle : public engine::Serializable<BoardToggle> {
public:
    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;
    /// The home scene's build index, where the shop shows boards.
    static constexpr int HOME_SCENE = 2;

    void VisitFields(engine::FieldVisitor& v);

    ObjectList hideInGame, showInGame, hideOnCrash, showOnCrash, hideInShop, showInShop, hideBeforeIntro,
        showAfterIntro;

    /// Shows `hideOnCrash`, hides `showOnCrash`.
    void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCrashSet(SkateController* controller, bool crashed);
    int crashSetHandler_ = 0;
    int introStartHandler_ = 0;
    int introEndHandler_ = 0;
};
