// The JSON readers of notifications, popups and messages, and the action language.

#include <cstdint>

#include "online/BriskoMessages.h"
#include "online/DeepLinks.h"

using json = nlohmann::json;

namespace {

std::optional<std::string> TextOf(const json& object, const char* key) {
    const auto it = object.find(key);
    // A value of another type counts as missing: {"title": 5} gives none, not "5".
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A callback that builds the action from `value` and runs it; none when `value` is no object.
BriskoMessages::Callback CallbackOf(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return nullptr;
    // The callback owns a copy of the JSON object, so the parsed document may be gone when it
    // runs. The action's type is looked at only then: an object with an unknown type still gives a
    // non-null callback, which does nothing.
    return [action = BriskoMessages::Action{*it}] { action.Invoke(); };
}

std::optional<json> ParseJson(const std::string& text) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    // The text "null" is valid JSON and passes here; the callers' type checks turn it away.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::array<float, 4>> BriskoMessages::ImageInfo::ParseColor(const std::string& text) {
    // 64 bits hold any length a colour needs; longer texts keep their low digits as the
    // number would (only the low 24 bits are used then).
    if (text.empty()) return std::nullopt;
    // Each digit shifts the value left by four bits. "FF8000" becomes 0xFF8000, read as red 255,
    // green 128, blue 0, so about {1, 0.502, 0, 1}.
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    auto byte = [&](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    // The length decides, not the value: "FF800080" takes red from bits 24 to 31 and alpha 128/255
    // from the lowest byte. Short forms are not widened: "F00" is 0x000F00, a dark green of
    // 15/255.
    if (text.size() == 8) return std::array<float, 4>{byte(24), byte(16), byte(8), byte(0)};
    return std::array<float, 4>{byte(16), byte(8), byte(0), 1.0f};
}

BriskoMessages::ImageInfo BriskoMessages::ImageInfo::Parse(const json& value) {
    ImageInfo info;
    if (!value.is_object()) return info;
    if (auto url = TextOf(value, "url")) info.url = *url;
    // Presence alone counts, so {"sdf": false} also turns it on.
    info.sdf = value.contains("sdf");
    // A colour that is missing or unreadable leaves the default white.
    if (auto color = TextOf(value, "color"))
        if (auto rgba = ParseColor(*color)) info.color = *rgba;
    return info;
}

// The id is checked before a field is written, so a false result leaves the note unchanged. On
// success the fields read here are overwritten, and missing keys clear their old values;
// `onRemove` and its listeners stay.
bool BriskoMessages::Notification::Parse(const json& object) {
    if (!object.is_object()) return false;
    auto idText = TextOf(object, "id");
    if (!idText || idText->empty()) return false;
    id = *idText;
    title = TextOf(object, "title");
    sub = TextOf(object, "sub");
    // A missing icon is passed as a null value, which `ImageInfo::Parse` answers with the default.
    // `at` on a missing key would throw, hence the `contains` check.
    icon = ImageInfo::Parse(object.contains("icon") ? object.at("icon") : json());
    onTap = CallbackOf(object, "onTap");
    onDismiss = CallbackOf(object, "onDismiss");
    autoCancel = object.contains("autoCancel");
    persist = object.contains("persist");
    return true;
}

bool BriskoMessages::Notification::Parse(const std::string& text) {
    const auto value = ParseJson(text);
    return value && Parse(*value);
}

// An object is enough for success, even an empty one, since a popup has no required key.
bool BriskoMessages::Popup::Parse(const json& object) {
    if (!object.is_object()) return false;
    head = TextOf(object, "head");
    body = TextOf(object, "body");
    icon = ImageInfo::Parse(object.contains("icon") ? object.at("icon") : json());
    // Cleared so that a popup parsed a second time does not keep its earlier buttons.
    buttonLabels.clear();
    buttonActions.clear();
    if (auto buttons = object.find("buttons"); buttons != object.end() && buttons->is_array()) {
        for (const json& button : *buttons) {
            // Both lists grow by one for every element, so index i means the same button in each.
            // [{"label": "A"}, 5] gives the labels "A" and none, with two empty actions.
            const bool isObject = button.is_object();
            buttonLabels.push_back(isObject ? TextOf(button, "label") : std::nullopt);
            buttonActions.push_back(isObject ? CallbackOf(button, "action") : nullptr);
        }
    }
    defaultBtn = -1;
    // Fractions and numbers outside the range of int leave -1: 2 is taken, 1.5 and 3000000000 are
    // not. The value is not compared with the number of buttons.
    if (auto d = object.find("defaultBtn"); d != object.end() && d->is_number_integer()) {
        const auto n = d->get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) defaultBtn = static_cast<int>(n);
    }
    onAbort = CallbackOf(object, "onAbort");
    onClose = CallbackOf(object, "onClose");
    return true;
}

bool BriskoMessages::Popup::Parse(const std::string& text) {
    const auto value = ParseJson(text);
    return value && Parse(*value);
}

BriskoMessages::Message BriskoMessages::Message::Parse(const json& object) {
    Message message;
    if (!object.is_object()) return message;
    // The whole object is kept, "actions" included, so other keys stay readable from `data`.
    message.data = object;
    if (auto actions = object.find("actions"); actions != object.end() && actions->is_array())
        message.actions = Action::ParseArray(*actions);
    return message;
}

BriskoMessages::Message BriskoMessages::Message::Parse(const std::string& text) {
    const auto value = ParseJson(text);
    return value ? Parse(*value) : Message{};
}

std::vector<BriskoMessages::Message> BriskoMessages::Message::ParseArray(const std::string& text) {
    std::vector<Message> messages;
    const auto value = ParseJson(text);
    if (!value || !value->is_array()) return messages;
    // Elements that are no objects become empty messages, so the positions match the JSON list.
    for (const json& element : *value) messages.push_back(Parse(element));
    return messages;
}

void BriskoMessages::Message::InvokeActions() const {
    for (const Action& action : actions) action.Invoke();
}

std::vector<BriskoMessages::Action> BriskoMessages::Action::ParseArray(const json& list) {
    std::vector<Action> actions;
    if (!list.is_array()) return actions;
    // A null stands in for an element that is no object, which keeps the positions; `Invoke` stops
    // at its first check for it.
    for (const json& element : list) actions.push_back(Action{element.is_object() ? element : json()});
    return actions;
}

void BriskoMessages::Action::Invoke() const {
    if (!data.is_object()) return;
    const auto type = TextOf(data, "type");
    if (!type) return;
    if (*type == "link") {
        // The key is "URL" in capitals here, while an icon uses "url"; JSON keys are
        // case-sensitive.
        if (auto url = TextOf(data, "URL"); url && openUrl) openUrl(*url);
    } else if (*type == "deeplink") {
        const auto command = TextOf(data, "command");
        if (!command) return;
        // Stays none without an "args" object, while an empty object gives an empty set of
        // arguments, so the two cases reach `ExecuteDeeplink` differently.
        std::optional<DeepLinks::Arguments> arguments;
        if (auto args = data.find("args"); args != data.end() && args->is_object()) {
            arguments.emplace();
            // Only text values are arguments, as a link's query would give.
            for (const auto& [key, value] : args->items())
                if (value.is_string()) (*arguments)[key] = value.get<std::string>();
        }
        DeepLinks::ExecuteDeeplink(*command, TextOf(data, "path").value_or(""), arguments);
    } else if (*type == "xPromo") {
        // The record is the whole action object, with its "type" key.
        if (setCrossPromotion) setCrossPromotion(data);
    } else if (*type == "notification.add") {
        // The note's fields sit beside "type" in the same object. Its "onTap" may hold a further
        // action, which is run when that callback is called.
        auto note = std::make_shared<Notification>();
        if (note->Parse(data)) AddNotification(note);
    } else if (*type == "notification.remove") {
        if (auto id = TextOf(data, "id")) RemoveNotification(*id);
    } else if (*type == "popup") {
        Popup popup;
        if (popup.Parse(data)) ShowPopup(popup);
    }
}
