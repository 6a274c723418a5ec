/*
 * Carries out intents on a desktop system. Start picks one outcome by action: unwrap a chooser,
 * minimise, write a share to a folder, open a web address, or raise an exception. Shares and web
 * addresses both end in Open, which records the target and passes it to the current opener. One
 * mutex guards the hooks, records and counters; it is held only for short copies and updates,
 * never while a hook, the opener or file work runs.
 */
#include "platform/Desktop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "platform/Intent.h"
#include "platform/Value.h"

namespace platform {

namespace fs = std::filesystem;

Desktop::Desktop(fs::path shareRoot) : shareRoot_(std::move(shareRoot)), opener_(&Desktop::SystemOpen) {}

void Desktop::SetOpener(Opener opener) {
    std::lock_guard lock(mutex_);
    opener_ = std::move(opener);
}

void Desktop::SetMinimiseHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    minimise_ = std::move(hook);
}

bool Desktop::IsWebAddress(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const std::size_t schemeLength = lower.rfind("https://", 0) == 0 ? 8 : 7;
    return web && address.size() > schemeLength &&
           std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

void Desktop::Start(const Intent& intent) {
    if (intent.action == intents::kActionChooser) {
        auto target = std::dynamic_pointer_cast<Intent>(intent.ObjectExtra(intents::kExtraIntent));
        if (!target) throw BridgeException(exceptions::kActivityNotFound, "a chooser without a target intent");
        // The inner intent goes through the same choice, so a chooser can wrap whatever Start
        // accepts, and an unsupported target raises as it would alone.
        Start(*target);
        return;
    }
    if (intent.action == intents::kActionMain && intent.categories.count(intents::kCategoryHome)) {
        // Copied under the lock and called after it is released, so the hook may call back into
        // this object without deadlocking. The count rises even when no hook is set.
        std::function<void()> minimise;
        {
            std::lock_guard lock(mutex_);
            ++minimiseCount_;
            minimise = minimise_;
        }
        if (minimise) minimise();
        return;
    }
    if (intent.action == intents::kActionSend) {
        StartShare(intent);
        return;
    }
    // A view without data, or with an address that is not a web one, falls through to the
    // exception below.
    if (intent.action == intents::kActionView && intent.data && IsWebAddress(intent.data->text)) {
        Open(intent.data->text);
        return;
    }
    throw BridgeException(exceptions::kActivityNotFound,
                          "no activity found to handle the intent { act=" + intent.action +
                              (intent.data ? " dat=" + intent.data->text : std::string()) + " }");
}

// Works in a fixed order: check the stream, name the folder, write the text, copy the image,
// record, then open. A refused stream therefore leaves no folder behind, and a share whose text
// could not be written is neither recorded nor opened.
void Desktop::StartShare(const Intent& intent) {
    Share share;
    share.subject = intent.StringExtra(intents::kExtraSubject);
    share.text = intent.StringExtra(intents::kExtraText);
    share.mimeType = intent.type;
    // The cast gives null when the extra is absent or is not a Uri, and the share then goes on as
    // text only.
    if (auto stream = std::dynamic_pointer_cast<Uri>(intent.ObjectExtra(intents::kExtraStream))) {
        // Only files the game's own file provider named; any other address is not ours to read.
        if (stream->filePath.empty())
            throw BridgeException(exceptions::kSecurity, "the shared address " + stream->text + " is not the game's");
        share.imagePath = stream->filePath;
    }
    {
        std::lock_guard lock(mutex_);
        const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // The serial separates shares made in the same millisecond, for example share-5000-1 and
        // share-5000-2. It is raised under the lock, so two threads cannot get the same number.
        share.folder = shareRoot_ / ("share-" + std::to_string(stamp) + "-" + std::to_string(++shareSerial_));
    }
    std::error_code error;
    fs::create_directories(share.folder, error);
    std::ofstream out(share.folder / "message.txt", std::ios::binary);
    out << "Subject: " << share.subject << "\n\n" << share.text << "\n";
    // Closed before the check, so that a failure to write out buffered text is also seen.
    out.close();
    if (error || !out) throw BridgeException("java.io.IOException", "the share could not be written to " + share.folder.string());
    // A missing image still shares the text, as a phone's share sheet would.
    if (!share.imagePath.empty() && fs::is_regular_file(share.imagePath, error))
        fs::copy_file(share.imagePath, share.folder / fs::path(share.imagePath).filename(),
                      fs::copy_options::overwrite_existing, error);
    {
        std::lock_guard lock(mutex_);
        shares_.push_back(share);
    }
    Open(share.folder.string());
}

void Desktop::Open(const std::string& target) {
    Opener opener;
    {
        // The target is recorded before the opener runs, so it is listed whatever the opener
        // answers. The opener is copied so that it can run without the lock.
        std::lock_guard lock(mutex_);
        opened_.push_back(target);
        opener = opener_;
    }
    if (opener) (void)opener(target);
}

std::vector<Desktop::Share> Desktop::shares() const {
    std::lock_guard lock(mutex_);
    return shares_;
}
std::vector<std::string> Desktop::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}
int Desktop::minimiseCount() const {
    std::lock_guard lock(mutex_);
    return minimiseCount_;
}

namespace {
fs::path FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
        // The last entry has no colon after it, so the end is capped at the length.
        // "/usr/bin:/bin" has 13 characters: the entries end at 8 and 13, then start becomes 14
        // and the loop stops.
        const auto end = std::min(all.find(':', start), all.size());
        const fs::path candidate = fs::path(all.substr(start, end - start)) / program;
        // An empty or relative entry gives a relative candidate, which is skipped, so the result
        // never depends on the current folder.
        if (candidate.is_absolute() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}
}  // namespace

bool Desktop::SystemOpen(const std::string& target) {
    // Headless (tests, servers): there is no desktop to show anything on.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    const fs::path opener = FindOnPath("xdg-open");
    if (opener.empty()) return false;
    // Two forks, so the opener is not left as our zombie and we never wait on it.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::fork() == 0) {
            // The target is a single argument and no shell reads it, so spaces or quotes in a
            // folder name need no escaping.
            const char* argv[] = {"xdg-open", target.c_str(), nullptr};
            ::execv(opener.c_str(), const_cast<char* const*>(argv));
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reports that the launch was handed off, not that the opener showed the target.
    return true;
}

}  // namespace platform
