#pragma once

#include <string>

#include "core/DataSetItem.h"

namespace engine {
class GameObject;
}

/// A data-set entry that has a template object in the resources.
class GameItemLoadable : public DataSetItem {
public:
    /// The template's file name.
    std::string fileName;

    void VisitFields(engine::FieldVisitor& v) override {
        DataSetItem::VisitFields(v);
        engine::Field(v, "fileName", fileName);
    }

    /// A new, unparented instance of the template "<ResourceRoot>/<folderName>/<fileName>";
    /// null when there is no such template (a content error).
    [[nodiscard]] virtual engine::GameObject* LoadObject(const std::string& folderName) const;
};
