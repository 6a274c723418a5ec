#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

class DownloadCache;

/// Notifications (the cards of the notification area), popups (dialogs the front screen shows)
/// and the small JSON action language that can describe both. The game adds its own cards in
/// code; the JSON readers serve descriptions that come from data. Main thread only; nothing is
/// stored: notifications live for the process.
class BriskoMessages {
public:
    /// An icon: "res:<sprite path>" or an address fetched through `imageCache`.
    struct ImageInfo {
        std::string url;
        /// Drawn as a signed-distance-field image.
        bool sdf = false;
        /// Tint, red, green, blue, alpha in 0..1; white unless set.
        std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};

        /// Reads {"url", "sdf", "color"}; a value that is no object gives the default (white, no url).
        [[nodiscard]] static ImageInfo Parse(const nlohmann::json& value);
        /// Hex colour text: 8 digits are RRGGBBAA; any other length is a number whose low 24 bits
        /// are RRGGBB with alpha 1. None for text that is not hexadecimal (a "#" included).
        [[nodiscard]] static std::optional<std::array<float, 4>> ParseColor(const std::string& text);
    };

    /// One step of the action language, kept as its JSON object; "type" picks what it does
    /// ("link", "deeplink", "xPromo", "notification.add", "notification.remove", "popup").
    struct Action {
        nlohmann::json data;
        /// Runs the action; a missing or unknown type, or a missing required key, does nothing.
        void Invoke() const;
        /// One action per element; an element that is no object gives an action that does nothing.
        [[nodiscard]] static std::vector<Action> ParseArray(const nlohmann::json& list);
    };

    /// A callback made from an action object ("onTap", a button's "action", ...).
    using Callback = std::function<void()>;

    struct Notification {
        std::string id;
        std::optional<std::string> title;
        std::optional<std::string> sub;
        ImageInfo icon;
        Callback onTap;
        Callback onDismiss;
        /// The card removes the note after running `onTap`.
        bool autoCancel = false;
        /// The player cannot dismiss the card.
        bool persist = false;
        /// Raised when the note is removed (before it leaves the list).
        engine::Event<> onRemove;

        /// The title and sub-title, "t9n:" keys translated now.
        [[nodiscard]] std::string GetTitle() const;
        [[nodiscard]] std::string GetSubTitle() const;
        void OnRemove() const { onRemove.Invoke(); }

        /// Fills this note from a JSON object; false (nothing usable) without an object or a
        /// non-empty text "id". `autoCancel` and `persist` are set by the keys' presence.
        [[nodiscard]] bool Parse(const nlohmann::json& object);
        /// The same from JSON text; unreadable text is false.
        [[nodiscard]] bool Parse(const std::string& text);
    };

    struct Popup {
        std::optional<std::string> head;
        std::optional<std::string> body;
        ImageInfo icon;
        /// Parallel lists, one slot per button; a slot may be empty.
        std::vector<std::optional<std::string>> buttonLabels;
        std::vector<Callback> buttonActions;
        /// The button selected first; -1 lets the display select the first one.
        int defaultBtn = -1;
        /// Runs when the popup closes without a chosen button that has an action.
        Callback onAbort;
        /// Runs last whenever the popup closes.
        Callback onClose;

        [[nodiscard]] std::string GetHead() const;
        [[nodiscard]] std::string GetBody() const;
        /// The label of button `i`; empty outside the list.
        [[nodiscard]] std::string GetButtonLabel(int i) const;

        [[nodiscard]] bool Parse(const nlohmann::json& object);
        [[nodiscard]] bool Parse(const std::string& text);
    };

    /// A described message: its JSON object and its "actions".
    struct Message {
        nlohmann::json data;
        std::vector<Action> actions;

        /// From an object (anything else gives an empty message) or JSON text (unreadable: empty).
        [[nodiscard]] static Message Parse(const nlohmann::json& object);
        [[nodiscard]] static Message Parse(const std::string& text);
        /// A JSON list of message objects; unreadable text or no list gives none.
        [[nodiscard]] static std::vector<Message> ParseArray(const std::string& text);
        /// Runs the actions in order.
        void InvokeActions() const;
    };

    using NotificationPtr = std::shared_ptr<Notification>;

    /// The cache "images" of notification and popup icons (files folder, 100 entries).
    [[nodiscard]] static DownloadCache& imageCache();
    /// Raised by `AddNotification`.
    static engine::Event<const NotificationPtr&> notificationAdded;
    /// Raised by `ShowPopup` and by the "popup" action.
    static engine::Event<const Popup&> showPopup;
    /// Opens an address outside the game (the "link" action); the platform's address opener
    /// unless tests set another.
    static std::function<void(const std::string& address)> openUrl;
    /// Sets and saves the cross-promotion record from an action object (the "xPromo" action);
    /// empty until the store's cross-promotion is there.
    static std::function<void(const nlohmann::json& record)> setCrossPromotion;

    /// Stores the note under its id, replacing a note with that id, and raises `notificationAdded`.
    static void AddNotification(NotificationPtr note);
    /// Raises the note's `onRemove`, then removes it; an id that is not there changes nothing.
    static void RemoveNotification(const std::string& id);
    /// A copy of the current notes in the order they were first added (a replaced note keeps
    /// its place); none before the first note was ever added.
    [[nodiscard]] static std::optional<std::vector<NotificationPtr>> GetNotifications();
    [[nodiscard]] static NotificationPtr GetNotification(const std::string& id);
    /// Raises `showPopup` when someone listens; otherwise the popup is dropped.
    static void ShowPopup(const Popup& popup);

    /// Drops every note and listener (tests: a new process).
    static void Reset();

private:
    static std::optional<std::vector<NotificationPtr>> notifications_;
};
