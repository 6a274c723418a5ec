/*
 * Keeps entries in arrival order under one mutex; readers get a copy to use unlocked.
 */
#include "platform/Vibration.h"

namespace platform {

void Vibration::Record(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<Vibration::Entry> Vibration::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

}  // namespace platform
