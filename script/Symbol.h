#pragma once
#include <cstdint>
#include <string>

#include "script/AstNode.h"
#include "script/Function.h"

namespace BriskoScript {

/// A name of a scope: a variable, a constant or a function.
struct Symbol {
    std::string name;
    Str text;                             ///< the name as the tree's references hold it (shared by them)
    bool isConst = false;                 ///< true for a constant
    FunctionPtr func;                     ///< set for a declared or imported function
    ValueType type = ValueType::Void;     ///< the variable's or constant's type; Void for a function
    std::int32_t index = -1;              ///< the local slot within its type; -1 for constants and functions
    AstNodePtr ast = nullptr;             ///< a constant's folded value (in the parser's arena)
};

}  // namespace BriskoScript
