#pragma once

/// A traffic lane of a street section.
class VehicleSpawner {
public:
    /// While false, no traffic moves.
    static inline bool bAllowUpdates = false;
};
