#pragma once

#include "engine/core/Behaviour.h"

/// A preview model that dresses itself as one entry of its item set (a costume part or set, a
/// deck or trucks, a board graphic, a special board).
class ItemPreviewObject : public engine::Behaviour {
public:
    /// Once the model is checked out, before `Skin`; builds what `Skin` needs.
    virtual void Initialize() {}
    /// Dresses the model as entry `index` of its set.
    virtual void Skin(int index) = 0;
};
