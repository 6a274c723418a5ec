#pragma once

#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

/// An event channel of particle effects: each item's type id, position, rotation and optional
/// velocity, played again when the replay clock passes its time.
class FxRecordingSystem {
public:
    static constexpr int VERSION = 1;
    /// Most items the signed 16-bit count reads back.
    static constexpr std::size_t MAX_ITEMS = 32767;

    struct FxItem {
        float timestamp = 0.0f; ///< replay time (s) of the spawn
        int type = 0;           ///< the effect's type id; 0..255 when written
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
    };
    using Result = std::function<void(int type, glm::vec3 position, glm::quat rotation)>;
    using ResultWithVelocity = std::function<void(int type, glm::vec3 position, glm::quat rotation, glm::vec3 velocity)>;

    explicit FxRecordingSystem(Result result);
    explicit FxRecordingSystem(ResultWithVelocity result);

    int current = 0;
    std::vector<FxItem> items;
    Result result;
    ResultWithVelocity resultWithVelocity;

    /// Appends an item; the cursor stays at the end, so recording plays nothing.
    void AddFxItem(int type, float timestamp, glm::vec3 position, glm::quat rotation,
                   glm::vec3 velocity = glm::vec3(0.0f));
    /// Plays every item with a time strictly before `timestamp`, in recorded order.
    void Update(float timestamp);
    void Reset() { current = 0; }

    /// Throws `std::overflow_error` for a type outside 0..255, `std::length_error` above `MAX_ITEMS`.
    void Write(ReplayWriter& writer) const;
    void Read(ReplayReader& reader);
};
