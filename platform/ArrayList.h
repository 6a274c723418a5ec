#pragma once

#include <vector>

#include "platform/Datum.h"
#include "platform/Object.h"

namespace platform {

/// "java.util.ArrayList" (also what "java.util.List" results are): `add`, `get`, `size`,
/// `isEmpty`, `clear`.
class ArrayList : public Object {
public:
    ArrayList() : Object("java.util.ArrayList") {}
    explicit ArrayList(std::vector<Datum> items) : Object("java.util.ArrayList"), items(std::move(items)) {}
    Value Call(Args& args) override;

    /// The items when every one is a string; raises ClassCastException otherwise.
    [[nodiscard]] std::vector<std::string> Strings() const;

    std::vector<Datum> items;
};

}  // namespace platform
