#pragma once

#include <cstdint>

/// The board part kinds, with the codes the shop's data sets and the profile use.
/// (The board skin names this type as its `PartType`.)
enum class BoardPartType : int32_t {
    Deck = 0,
    Trucks = 1,
    Graphic = 2,
};
