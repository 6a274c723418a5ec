#pragma once

#include <filesystem>

/// Folders of the online services (caches, translation overrides) that only the player's own
/// account may read or change: another local user must not be able to plant a file that the
/// game then applies.
class PrivateFolder {
public:
    /// Creates `folder` and any missing parents with mode 0700 and tightens the folder itself
    /// to 0700. False (and nothing created beyond what could be) when it cannot be made, is not
    /// a folder, or belongs to another user.
    [[nodiscard]] static bool Ensure(const std::filesystem::path& folder);
    /// Whether `folder` exists, is a folder owned by this user and no one else may write it.
    [[nodiscard]] static bool IsPrivate(const std::filesystem::path& folder);
};
