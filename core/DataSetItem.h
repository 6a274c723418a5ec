#pragma once

#include <string>

#include "engine/resources/Fields.h"

/// The base of every entry of an item data set.
class DataSetItem {
public:
    virtual ~DataSetItem() = default;

    /// The entry's identifier; also the store product id of items that can be bought.
    std::string ID;
    /// The item is offered in the game. True unless the file says otherwise.
    bool active = true;
    /// A label set in the editor.
    std::string label;
    /// Position in its data set's array; stamped when the set is loaded, never read from a file.
    int index = -1;

    /// Derived entries visit these first.
    virtual void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "ID", ID);
        engine::Field(v, "active", active);
        engine::Field(v, "label", label);
    }
};
