#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// Replaces `file` with `text` so that a crash leaves the old or the new content, never a
/// mix: a temporary file in the same folder, flushed and synced, renamed over the old one, and
/// the folder synced. `mode` is the new file's permission bits. False when any step failed (the
/// old file is then untouched).
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, int mode = 0644);

/// Keeps an unreadable `file` beside itself as "<file>.corrupt" (replacing an older one), so a
/// fresh start loses nothing that could still be looked at.
void SetAsideCorrupt(const std::filesystem::path& file);

}  // namespace platform
