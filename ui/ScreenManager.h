#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

/// A screen that holds screens: it shows exactly one of its child screens at a time. A child
/// can be a manager itself, so a front end is a tree opened by a path of two indices.
class ScreenManager : public engine::Serializable<ScreenManager, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The child screens by index (null where the child is missing).
    std::vector<engine::Ref<UIScreen>> screens;
    /// The child shown now; -1 for none.
    int current = -1;
    /// The child opened when no sub-screen is given.
    int defaultScreen = 0;

    /// `screens` = the UIScreen of the direct child named `names[i]`, for each i; every one found
    /// is switched off.
    void FindScreens(const std::vector<std::string>& names);
    /// The child screen at `screen`, or null.
    [[nodiscard]] virtual UIScreen* Get(int screen);
    /// Shows child `screen` (the one shown before goes off at once); a child that is a manager
    /// opens `subScreen`, or its own default when `subScreen` is negative.
    virtual void Open(int screen, int subScreen);
    [[nodiscard]] bool isShowingScreen(int screenId) const { return screenId == current; }
    /// The names of the screens from the outermost manager's child down to `leaf`
    /// ("Home/Front"): how the session report names a shown screen.
    [[nodiscard]] static std::string PathOf(const UIScreen& leaf);

protected:
    void Enabled() override {}
};
