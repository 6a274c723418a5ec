#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Crc32.h"

namespace engine {

/// What an animator layer plays: read with `Animator::GetCurrentAnimatorStateInfo` and
/// `GetNextAnimatorStateInfo`, and handed to state behaviours. A default value (all hashes 0)
/// means "no state" (for example no next state outside a transition).
struct AnimatorStateInfo {
    /// Crc32 of the state's name ("Walk").
    std::int32_t shortNameHash = 0;
    /// Crc32 of "<layer name>.<state name>" ("Base Layer.Walk").
    std::int32_t fullPathHash = 0;
    /// Time in the state divided by its length: 0 at the start, 1 after one pass; goes on
    /// growing past 1 (looping clips repeat, others hold their last pose).
    float normalizedTime = 0.0f;
    /// Seconds of one pass at speed 1.
    float length = 0.0f;
    /// The state's speed times its speed parameter (not the animator's speed).
    float speed = 1.0f;
    bool loop = false;

    /// True when `name` is the state's name or its "<layer>.<state>" path.
    [[nodiscard]] bool IsName(std::string_view name) const {
        const std::int32_t hash = Crc32(name);
        return shortNameHash != 0 && (hash == shortNameHash || hash == fullPathHash);
    }
};

} // namespace engine
