#pragma once
// Trick ids and kinds.

#include <cstdint>

/// The trick ids: air and flatland tricks 1 to 20, grinds from 1000.
enum class SkaterTrick : std::int32_t {
    None = 0,
    IndieGrab = 1,
    SuperVasko = 2,
    Handstand = 3,
    Heligrab = 4,
    Ollie = 5,
    OllieImpossible = 6,
    HardFlip = 7,
    Manual = 8,
    HippyJump = 9,
    Kickflip = 10,
    NoseManual = 11,
    Cannonball = 12,
    HangTen = 13,
    OllieFingerflip = 14,
    HalfFlip = 15,
    MelonGrab = 16,
    CrossboneGrab = 17,
    FlatlandDance = 18,
    Airwalk = 19,
    SemiFlip = 20,
    GrindStraight = 1000,
    GrindRailLeft = 1001,
    GrindRailRight = 1002,
    GrindEdgeLeftFront = 1003,
    GrindEdgeLeftRear = 1004,
    GrindEdgeRightFront = 1005,
    GrindEdgeRightRear = 1006,
    Darkside = 1007,
};

/// Where a trick can be done.
enum class SkaterTrickType : std::int32_t {
    Flatland = 1,  ///< on the ground
    Air = 2,
    Grind = 3,
};
