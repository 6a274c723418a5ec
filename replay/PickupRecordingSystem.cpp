/*
 * Keeps two separate lists for the replay: claimed items, played by time through a callback, and
 * on-field values, handed out one at a time. Each list has its own cursor, which follows the end
 * while recording and is rewound by Reset. Write and Read share one layout: version, on-field
 * list, claimed count, then a block of times followed by an index and a duration per item.
 */
#include "replay/PickupRecordingSystem.h"

#include "replay/ReplayFunctions.h"

#include <stdexcept>

namespace {

// Turns an index or value into its single stored byte. Going through unsigned 16 bits means one
// comparison catches both ends: 256 stays 256, and -1 becomes 65535.
std::uint8_t ToByte(int value) {
    // Narrowed to 16 bits first, as the format always did, then checked.
    const auto narrowed = static_cast<std::uint16_t>(value);
    if (narrowed > 255) throw std::overflow_error("replay channel value outside 0..255");
    return static_cast<std::uint8_t>(narrowed);
}

} // namespace

PickupRecordingSystem::PickupRecordingSystem(std::function<void(int, float)> apply)
    : applyClaimedPickup(std::move(apply)) {
    pickupsClaimed.reserve(20);
    pickupsOnField.reserve(20);
}

void PickupRecordingSystem::AddClaimedPickup(float timestamp, int pickupIndex, float duration) {
    pickupsClaimed.push_back({timestamp, pickupIndex, duration});
    // Keeps the cursor just past the last item, so UpdateClaimedPickups finds nothing due until
    // Reset.
    pickupClaimedCurrent += 1;
}

void PickupRecordingSystem::UpdateClaimedPickups(float timestamp) {
    // The loop ends at the first item that is not due, so items must be added in time order.
    while (pickupClaimedCurrent >= 0 && static_cast<std::size_t>(pickupClaimedCurrent) < pickupsClaimed.size() &&
           pickupsClaimed[static_cast<std::size_t>(pickupClaimedCurrent)].timestamp < timestamp) {
        // Copied so that the callback may add items without invalidating the values in use.
        const PickupItem item = pickupsClaimed[static_cast<std::size_t>(pickupClaimedCurrent)];
        if (applyClaimedPickup) applyClaimedPickup(item.pickupIndex, item.duration);
        pickupClaimedCurrent += 1;
    }
}

void PickupRecordingSystem::AddPickup(int value) {
    pickupsOnField.push_back(value);
    // Recording moves this cursor as well, so GetNextPickup answers -1 until Reset is called.
    pickupOnFieldCurrent += 1;
}

int PickupRecordingSystem::GetNextPickup() {
    if (pickupOnFieldCurrent < 0 || static_cast<std::size_t>(pickupOnFieldCurrent) >= pickupsOnField.size()) return -1;
    return pickupsOnField[static_cast<std::size_t>(pickupOnFieldCurrent++)];
}

// Rewinds both cursors and keeps the recorded data, so the same recording can be played again.
void PickupRecordingSystem::Reset() {
    pickupOnFieldCurrent = 0;
    pickupClaimedCurrent = 0;
}

void PickupRecordingSystem::Write(ReplayWriter& writer) const {
    writer.WriteUInt16(VERSION);
    std::vector<int> onField;
    onField.reserve(pickupsOnField.size());
    // The whole list is checked before any of it is written, though the version is already in the
    // writer if this throws.
    for (int value : pickupsOnField) onField.push_back(ToByte(value));
    ReplayFunctions::WriteUInt8List(onField, writer);
    // The count is stored in 16 bits; a larger one would be cut off and the reader would lose its
    // place.
    if (pickupsClaimed.size() > ReplayFunctions::MAX_LIST_COUNT)
        throw std::length_error("too many claimed items for their count");
    writer.WriteUInt16(static_cast<std::uint16_t>(pickupsClaimed.size()));
    // With no claimed items there is no time block either, and Read returns at the same point.
    if (pickupsClaimed.empty()) return;
    std::vector<float> times;
    times.reserve(pickupsClaimed.size());
    for (const PickupItem& item : pickupsClaimed) times.push_back(item.timestamp);
    ReplayFunctions::EncodeTimestamps(writer, times);
    for (const PickupItem& item : pickupsClaimed) {
        writer.WriteUInt8(ToByte(item.pickupIndex));
        writer.WriteFloat(item.duration);
    }
}

void PickupRecordingSystem::Read(ReplayReader& reader) {
    (void)reader.ReadUInt16(); // the version is never compared
    const std::vector<int> onField = ReplayFunctions::ReadUInt8List(reader);
    pickupsOnField.reserve(pickupsOnField.size() + onField.size());
    // On-field values are added behind those already held, while claimed items below replace the
    // old ones. Neither cursor moves, so a newly made object is ready to play right after reading.
    pickupsOnField.insert(pickupsOnField.end(), onField.begin(), onField.end());
    const int count = reader.ReadUInt16();
    // Returns before the clear, so a count of 0 leaves any claimed items in place.
    if (count == 0) return;
    const std::vector<float> times = ReplayFunctions::DecodeTimestamps(reader, count);
    pickupsClaimed.clear();
    pickupsClaimed.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PickupItem item;
        item.timestamp = times[static_cast<std::size_t>(i)];
        item.pickupIndex = reader.ReadUInt8();
        item.duration = reader.ReadFloat();
        pickupsClaimed.push_back(item);
    }
}
