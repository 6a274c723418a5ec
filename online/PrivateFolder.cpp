/*
 * Creates owner-only folders and checks existing ones, with POSIX calls for the owner and the mode
 * bits.
 */
#include "online/PrivateFolder.h"

#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include <system_error>

namespace {

// lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test whoever owns
// its target. `st` is left filled for the caller's mode check.
bool OwnedFolder(const std::filesystem::path& folder, struct stat& st)
{
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

bool PrivateFolder::Ensure(const std::filesystem::path& path)
{
    // "a/b/" names the folder "a/b".
    const auto folder = path.has_filename() ? path : path.parent_path();
    if (folder.empty()) {
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        const auto parent = folder.parent_path();
        // For a missing "a/b/c" the recursion makes "a", then "a/b". Comparing parent and folder
        // ends it at the root, which is its own parent.
        if (!parent.empty() && parent != folder && !std::filesystem::exists(parent, ec) && !Ensure(parent)) {
            return false;
        }
        // EEXIST is accepted because something may have appeared since the check above; the owner
        // test below decides about it.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    if (!OwnedFolder(folder, st)) {
        return false;
    }
    // Mode 0755 leaves 0055 under the mask and is changed to 0700.
    return (st.st_mode & 0077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

bool PrivateFolder::IsPrivate(const std::filesystem::path& folder)
{
    struct stat st {};
    // Only the write bits of group and others count here, so a folder with mode 0755 passes.
    return OwnedFolder(folder, st) && (st.st_mode & 0022) == 0;
}
