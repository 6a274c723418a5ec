/*
 * Hands out consecutive ids from 0, unique across threads through the atomic increment.
 */
#include "engine/core/ComponentType.h"

namespace engine::detail {

int NextComponentQuery() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine::detail
