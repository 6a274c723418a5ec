#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

/// The authentication tags of an encrypted protected file: HMAC-SHA256 of the file's bytes (IV
/// and ciphertext) under a key derived from the cipher key. The cipher has no integrity of its
/// own (a flipped bit changes one block of the record silently), so a protected load takes a
/// file only when its bytes match one of the tags of the set's tag list.
///
/// The list is a file of its own beside the set ("<final file>.tag"), so the files keep their
/// layout: the tags of the last saves, newest first, 32 bytes each and nothing else, so a
/// damaged byte spoils one tag and not the others. A save writes the list with the new tag
/// before it renames anything, so every file of the set always has its tag in the list.
class SaveTag {
public:
    static constexpr size_t SIZE = 32;
    /// Tags kept: the new save, the final file and the backup it replaces, and one spare.
    static constexpr size_t KEPT = 4;
    using Tag = std::array<uint8_t, SIZE>;

    /// The tag of a file's bytes; nothing when the key setting is missing.
    [[nodiscard]] static std::optional<Tag> Of(std::span<const uint8_t> fileBytes);

    /// The tag list of the set whose final file is `finalFile`.
    [[nodiscard]] static std::filesystem::path ListPath(const std::filesystem::path& finalFile);

    /// A set's tags. `present` is false when there is no list at all: a set written before
    /// tags existed, whose files are taken on trust once (the next save lists them).
    struct List {
        std::vector<Tag> tags;
        bool present = false;
        bool unreadable = false; ///< there but not readable now: no file of the set can be judged

        /// Whether a file with these bytes may load.
        [[nodiscard]] bool Accepts(std::span<const uint8_t> fileBytes) const;
        /// The list's file bytes.
        [[nodiscard]] std::vector<uint8_t> Bytes() const;
    };
    /// Reads a list; a damaged list is present (the set is tagged) with the whole tags it still
    /// holds.
    [[nodiscard]] static List Read(const std::filesystem::path& listPath);
};
