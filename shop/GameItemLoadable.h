#pragma once

#include <string>

#include "core/DataSetItem.h"

/// A data-set entry that has a template object in the resources.
class GameItemLoadable : public DataSetItem {
public:
    /// The template's file name.
    std::string fileName;

    void VisitFields(engine::FieldVisitor& v) override {
        DataSetItem::VisitFields(v);
        engine::Field(v, "fileName", fileName);
    }
};
