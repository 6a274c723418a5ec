#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <functional>
#include <vector>

/// An event channel of claimed items (an index and a duration, applied when their replay time
/// comes) and of on-field values a consumer takes one by one in recorded order. It knows
/// nothing of what the items mean: the owner gives the times and the callback.
class PickupRecordingSystem {
public:
    static constexpr int VERSION = 1;

    struct PickupItem {
        float timestamp = 0.0f; ///< replay time (s) of the claim
        int pickupIndex = 0;    ///< 0..255 when written
        float duration = 0.0f;  ///< seconds
    };

    explicit PickupRecordingSystem(std::function<void(int pickupIndex, float duration)> apply);

    std::function<void(int, float)> applyClaimedPickup;
    std::vector<PickupItem> pickupsClaimed;
    /// 0..255 when written.
    std::vector<int> pickupsOnField;
    int pickupOnFieldCurrent = 0;
    int pickupClaimedCurrent = 0;

    /// Appends a claimed item; the cursor stays at the end, so recording plays nothing.
    void AddClaimedPickup(float timestamp, int pickupIndex, float duration);
    /// Plays every claimed item with a time strictly before `timestamp`, in recorded order.
    void UpdateClaimedPickups(float timestamp);
    void AddPickup(int value);
    /// The next on-field value, or -1 (without advancing) when none is left.
    [[nodiscard]] int GetNextPickup();
    void Reset();

    /// Throws `std::overflow_error` for an index or value outside 0..255.
    void Write(ReplayWriter& writer) const;
    void Read(ReplayReader& reader);
};
