/*
 * Holds the notification list, the popup and address hooks, and the icon cache, all as state
 * shared by the whole process. `AddNotification` stores a note and then tells `notificationAdded`;
 * `RemoveNotification` tells the note itself and then takes it out of the list. Popups are not
 * stored: `ShowPopup` hands them straight to the listeners. `Reset` puts the list and hooks back
 * to their starting values, with `openUrl` pointing at the platform opener again.
 */
#include "online/BriskoMessages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "online/DownloadCache.h"
#include "online/OnlineEnvironment.h"
#include "online/Translation.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace {

// The platform's address opener: a VIEW intent for the address, started from the activity.
// Without a platform (tests, tools) nothing opens.
void OpenWithPlatform(const std::string& address) {
    using platform::Bridge;
    if (!platform::Platform::Exists()) return;
    try {
        platform::ObjectRef activity =
            platform::ToObject(Bridge::GetStatic(platform::Platform::kPlayerClass, "currentActivity"));
        // `setData` takes a Uri object, not text, so the address is parsed first. A
        // BridgeException from this or another step ends the attempt in the catch below.
        platform::ObjectRef uri = platform::ToObject(Bridge::CallStatic("android.net.Uri", "parse", {address}));
        platform::ObjectRef intent = Bridge::New("android.content.Intent", {std::string("android.intent.action.VIEW")});
        Bridge::Call(intent, "setData", {uri});
        Bridge::Call(activity, "startActivity", {intent});
    } catch (const platform::BridgeException&) {
        // No app for that address: the tap does nothing, as on a phone without one.
    }
}

// Folders of an older layout under the app's cache folder; whatever fails is left alone.
void RemoveOldFolders() {
    const auto& cache = OnlineEnvironment::Get().cacheDir;
    // With an empty cache folder the joined path would be a relative "messages", and `remove_all`
    // would delete a folder of that name under the working directory.
    if (cache.empty()) return;
    for (const char* old : {"messages_images", "messages"}) {
        // The overload with an error code reports a failure here instead of throwing, so the
        // second folder is still tried when the first fails.
        std::error_code error;
        std::filesystem::remove_all(cache / old, error);
    }
}

} // namespace

engine::Event<const BriskoMessages::NotificationPtr&> BriskoMessages::notificationAdded;
engine::Event<const BriskoMessages::Popup&> BriskoMessages::showPopup;
std::function<void(const std::string&)> BriskoMessages::openUrl = OpenWithPlatform;
std::function<void(const nlohmann::json&)> BriskoMessages::setCrossPromotion;
// None means no note was added since the start or `Reset`; after the last note is removed this is
// an empty list, not none.
std::optional<std::vector<BriskoMessages::NotificationPtr>> BriskoMessages::notifications_;

DownloadCache& BriskoMessages::imageCache() {
    // The static initializer runs the cleanup once, at the first call and before the cache is
    // built, so `cacheDir` must be set by then.
    static const bool cleaned = (RemoveOldFolders(), true);
    (void)cleaned;
    static DownloadCache cache("images", false, 100, false);
    return cache;
}

void BriskoMessages::AddNotification(NotificationPtr note) {
    if (!note) return;
    if (!notifications_) notifications_.emplace();
    auto same = std::find_if(notifications_->begin(), notifications_->end(),
                             [&](const NotificationPtr& n) { return n->id == note->id; });
    // Replacing in place keeps the card's position. The replaced note's `onRemove` is not raised.
    if (same != notifications_->end())
        *same = note;
    else
        notifications_->push_back(note);
    // Raised after storing, for new and replaced notes alike, so a listener can already find the
    // note by its id.
    notificationAdded.Invoke(note);
}

void BriskoMessages::RemoveNotification(const std::string& id) {
    // This shared pointer keeps the note alive while its own event runs, even if a listener drops
    // it from the list.
    const NotificationPtr note = GetNotification(id);
    if (!note) return;
    note->OnRemove();
    // The listener may have removed or replaced it already: take out this note only.
    std::erase(*notifications_, note);
}

// The list is copied but the notes are shared: a caller may add or remove notes while looping, yet
// edits to a note are seen everywhere.
std::optional<std::vector<BriskoMessages::NotificationPtr>> BriskoMessages::GetNotifications() {
    return notifications_;
}

BriskoMessages::NotificationPtr BriskoMessages::GetNotification(const std::string& id) {
    if (!notifications_) return nullptr;
    for (const auto& note : *notifications_)
        if (note->id == id) return note;
    return nullptr;
}

void BriskoMessages::ShowPopup(const Popup& popup) {
    if (showPopup.size() > 0) showPopup.Invoke(popup);
}

void BriskoMessages::Reset() {
    notifications_.reset();
    notificationAdded = {};
    showPopup = {};
    openUrl = OpenWithPlatform;
    setCrossPromotion = nullptr;
}

// These getters translate at each call and leave the stored text as it was.
std::string BriskoMessages::Notification::GetTitle() const { return Translation::Str(title); }
std::string BriskoMessages::Notification::GetSubTitle() const { return Translation::Str(sub); }
std::string BriskoMessages::Popup::GetHead() const { return Translation::Str(head); }
std::string BriskoMessages::Popup::GetBody() const { return Translation::Str(body); }

std::string BriskoMessages::Popup::GetButtonLabel(int i) const {
    // An index of -1, the unset `defaultBtn`, ends here with an empty text.
    if (i < 0 || static_cast<std::size_t>(i) >= buttonLabels.size()) return {};
    return Translation::Str(buttonLabels[static_cast<std::size_t>(i)]);
}
