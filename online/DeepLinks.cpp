#include "online/DeepLinks.h"

#include <stdexcept>

#include "engine/time/Time.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace {

std::map<std::string, DeepLinks::Handler>& Handlers() {
    static std::map<std::string, DeepLinks::Handler> handlers;
    return handlers;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The characters an address may hold outside percent-escapes (unreserved, sub-delimiters,
// ":", "@", "/" and "?"). Anything else (spaces, quotes, back-slashes, control or non-ASCII
// bytes, "#") makes the link unreadable.
bool IsAddressChar(char c) {
    if (IsAlpha(c) || IsDigit(c)) return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(':
    case ')': case '*': case '+': case ',': case ';': case '=': case ':': case '@': case '/':
    case '?': case '%':
        return true;
    default:
        return false;
    }
}

// Percent-escapes must be complete ("%" and two hex digits).
bool EscapesWellFormed(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
        i += 2;
    }
    return true;
}

// The command names a handler: letters, digits, "-", "_" and "." only.
bool IsCommand(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The launch intent's link through the platform, and the time stamp that marks it as taken.
// Answers the link only when this intent has not been taken in this process.
std::optional<std::string> TakeLaunchLink() {
    using platform::Bridge;
    if (!platform::Platform::Exists()) return std::nullopt;
    platform::ObjectRef activity =
        platform::ToObject(Bridge::GetStatic(platform::Platform::kPlayerClass, "currentActivity"));
    const platform::Value launch = Bridge::Call(activity, "getIntent");
    if (platform::IsNull(launch)) return std::nullopt;
    platform::ObjectRef intent = platform::ToObject(launch);
    const std::string link = platform::ToString(Bridge::Call(intent, "getDataString"));
    Bridge::Call(intent, "putExtra", {std::string("DUMMY_VALUE"), std::string()});
    if (platform::ToBool(Bridge::Call(intent, "hasExtra", {std::string("KEY_TIMESTAMP")}))) {
        const float taken = platform::ToFloat(Bridge::Call(intent, "getFloatExtra", {std::string("KEY_TIMESTAMP"), -1.0f}));
        if (taken <= DeepLinks::lastDeeplinkTimestamp) return std::nullopt;
    }
    DeepLinks::lastDeeplinkTimestamp = engine::Time::time();
    Bridge::Call(intent, "putExtra", {std::string("KEY_TIMESTAMP"), DeepLinks::lastDeeplinkTimestamp});
    return link;
}

} // namespace

void DeepLinks::RegisterDeeplinkHandler(const std::string& command, Handler handler) {
    if (!Handlers().emplace(command, std::move(handler)).second)
        throw std::logic_error("the deep-link command \"" + command + "\" already has a handler");
}

void DeepLinks::ResumeApplication() { bWaitingToCheckForDeeplinks = true; }

void DeepLinks::DoDeepPendingDeeplinks() {
    if (!bWaitingToCheckForDeeplinks) return;
    bWaitingToCheckForDeeplinks = false;
    std::optional<std::string> text;
    try {
        text = TakeLaunchLink();
    } catch (const platform::BridgeException&) {
        // No activity or intent to ask: there is no link to take.
        return;
    }
    if (!text || text->empty() || deeplinkProtocol.empty()) return;
    const std::optional<Link> link = Parse(*text);
    if (!link || !EqualsIgnoringCase(link->scheme, deeplinkProtocol)) {
        // Another app's address is none of our business; a broken one of ours is worth a word.
        const std::string prefix = deeplinkProtocol + ":";
        if (onRejected && text->size() >= prefix.size() && EqualsIgnoringCase(text->substr(0, prefix.size()), prefix))
            onRejected(*text);
        return;
    }
    const auto it = Handlers().find(link->command);
    if (it == Handlers().end() || !it->second) {
        if (onRejected) onRejected(*text);
        return;
    }
    ExecuteDeeplink(link->command, link->path, link->arguments);
}

void DeepLinks::ExecuteDeeplink(const std::string& command, const std::string& path,
                                const std::optional<Arguments>& arguments) {
    const auto it = Handlers().find(command);
    if (it == Handlers().end() || !it->second) return;
    // A copy: the handler may register or reset while it runs.
    const Handler handler = it->second;
    handler(path, arguments);
}

std::optional<DeepLinks::Arguments> DeepLinks::GetQueryArguments(const std::string& query) {
    std::vector<std::string> tokens(1);
    for (char c : query) {
        if (c == '=' || c == '&' || c == ';')
            tokens.emplace_back();
        else
            tokens.back() += c;
    }
    if (tokens.size() % 2 != 0) return std::nullopt;
    Arguments arguments;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        // A repeated key is ambiguous: rather no arguments than a guess at which one was meant.
        if (!arguments.emplace(tokens[i], tokens[i + 1]).second) return std::nullopt;
    }
    return arguments;
}

// scheme "://" command [ "/" path ] [ "?" query ]: the scheme a letter followed by letters,
// digits, "+", "-", "."; the command as `IsCommand` (no user, no port); the whole link within
// `kMaxLinkLength`, of address characters only, with complete percent-escapes and no fragment.
std::optional<DeepLinks::Link> DeepLinks::Parse(const std::string& text) {
    if (text.empty() || text.size() > kMaxLinkLength) return std::nullopt;
    for (char c : text)
        if (!IsAddressChar(c)) return std::nullopt;
    if (!EscapesWellFormed(text)) return std::nullopt;
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
    Link link;
    link.scheme = text.substr(0, colon);
    for (char c : link.scheme)
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = text.find_first_of("/?", hostStart);
    link.command = text.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (!IsCommand(link.command)) return std::nullopt;
    if (hostEnd == std::string::npos) return link;
    const std::size_t queryStart = text.find('?', hostEnd);
    const std::string path = text.substr(hostEnd, queryStart == std::string::npos ? std::string::npos : queryStart - hostEnd);
    link.path = path.empty() ? path : path.substr(1);
    if (queryStart != std::string::npos) link.arguments = GetQueryArguments(text.substr(queryStart + 1));
    return link;
}

void DeepLinks::Reset() {
    Handlers().clear();
    deeplinkProtocol.clear();
    lastDeeplinkTimestamp = -1.0f;
    bWaitingToCheckForDeeplinks = true;
    onRejected = {};
}
