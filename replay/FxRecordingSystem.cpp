/*
 * Records particle effects with their times, plays them back through a callback and converts them
 * to and from bytes. The cursor `current` links recording and playback: adding keeps it at the
 * end, and Reset has to rewind it before Update can play anything. Write stores all times as one
 * block ahead of the item fields, and Read has to take them in the same order.
 */
#include "replay/FxRecordingSystem.h"

#include "replay/ReplayFunctions.h"

#include <glm/geometric.hpp>

#include <stdexcept>

// Each constructor sets one callback and leaves the other empty, which Update tests for. The
// reserve of 20 only saves early reallocations; it is no limit.
FxRecordingSystem::FxRecordingSystem(Result callback) : result(std::move(callback)) { items.reserve(20); }
FxRecordingSystem::FxRecordingSystem(ResultWithVelocity callback) : resultWithVelocity(std::move(callback)) {
    items.reserve(20);
}

void FxRecordingSystem::AddFxItem(int type, float timestamp, glm::vec3 position, glm::quat rotation,
                                  glm::vec3 velocity) {
    items.push_back({timestamp, type, position, rotation, velocity});
    // Moves with the append, so while recording it equals items.size() and Update finds nothing
    // due.
    current += 1;
}

void FxRecordingSystem::Update(float timestamp) {
    // Stops at the first item not yet due, so items must be in time order: an early item behind a
    // later one would wait for it.
    while (current >= 0 && static_cast<std::size_t>(current) < items.size() &&
           items[static_cast<std::size_t>(current)].timestamp < timestamp) {
        // A copy, so the values stay valid even if a callback appends and the vector reallocates.
        const FxItem item = items[static_cast<std::size_t>(current)];
        if (result) result(item.type, item.position, item.rotation);
        if (resultWithVelocity) resultWithVelocity(item.type, item.position, item.rotation, item.velocity);
        current += 1;
    }
}

void FxRecordingSystem::Write(ReplayWriter& writer) const {
    // The reader takes the count as int16: more items would not read back.
    if (items.size() > MAX_ITEMS) throw std::length_error("too many effect items for their count");
    writer.WriteInt16(VERSION);
    writer.WriteUInt16(static_cast<std::uint16_t>(items.size()));
    // An empty channel ends after version and count; Read stops at the same point.
    if (items.empty()) return;
    std::vector<float> times;
    times.reserve(items.size());
    for (const FxItem& item : items) times.push_back(item.timestamp);
    ReplayFunctions::EncodeTimestamps(writer, times);
    for (const FxItem& item : items) {
        // Negative ids become large here, -1 turning into 65535, so one comparison covers both
        // ends. On a throw the writer already holds the bytes written so far.
        const auto type = static_cast<std::uint16_t>(item.type);
        if (type > 255) throw std::overflow_error("effect type outside 0..255");
        writer.WriteUInt8(static_cast<std::uint8_t>(type));
        ReplayFunctions::WriteVector3(item.position, writer, false);
        ReplayFunctions::WriteQuaternion(item.rotation, writer, true, true);
        // Compares the squared length, so a velocity shorter than 1e-5 is stored as none and reads
        // back as zero.
        const bool hasVelocity = glm::dot(item.velocity, item.velocity) >= 1e-10f;
        writer.WriteBool(hasVelocity);
        if (hasVelocity) ReplayFunctions::WriteVector3(item.velocity, writer, true);
    }
}

void FxRecordingSystem::Read(ReplayReader& reader) {
    (void)reader.ReadUInt16(); // the version is never compared
    const int count = reader.ReadInt16();
    // With no items to read, the ones already held stay as they are; otherwise they are replaced
    // below. The cursor is not touched in either case.
    if (count < 1) return;
    const std::vector<float> times = ReplayFunctions::DecodeTimestamps(reader, count);
    items.clear();
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FxItem item;
        item.type = reader.ReadUInt8();
        item.timestamp = times[static_cast<std::size_t>(i)];
        item.position = ReplayFunctions::ReadVector3(reader, false);
        item.rotation = ReplayFunctions::ReadQuaternion(reader, true, true);
        // Without the flag no velocity bytes follow, and the item keeps its zero default.
        if (reader.ReadBool()) item.velocity = ReplayFunctions::ReadVector3(reader, true);
        items.push_back(item);
    }
}
