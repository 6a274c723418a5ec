/*
 * Runs the upload of a replay as a chain of HTTP callbacks, each of which checks one answer and
 * starts the next request. Start asks for the submit address, onSubmitUriReady fetches the
 * instructions, onInit uploads the bytes, onUploaded forwards the upload's answer and onConfirmed
 * hands out the link. The first answer stays in `process`, because the later steps take their
 * request descriptions from it. Requests described by the server go through Send, which refuses
 * unacceptable descriptions before anything is built.
 */
#include "screens/ReplayShareExchange.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>

#include "online/BriskoHttp.h"
#include "online/CloudConfig.h"
#include "online/Translation.h"

namespace {

// A server text shown to the player: a "t9n:" key is translated, anything else shown as it is.
std::string ServerText(const nlohmann::json& value, const char* fallback) {
    // A value that is no text, such as a bare `true` or a number, gives the fallback.
    return value.is_string() ? Translation::Str(value.get<std::string>()) : std::string(fallback);
}

// False for anything but an object, so a `process` that was reset to null simply has no keys and
// the callers can index after this check.
bool Has(const nlohmann::json& object, const char* key) { return object.is_object() && object.contains(key); }

bool Printable(const std::string& text) {
    // The bytes are compared as unsigned: the UTF-8 byte 0xC3 is 195 and passes, while a signed
    // char would make it negative and reject it. Carriage return (0x0D) and line feed (0x0A) are
    // refused.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// What the server may describe: an https address, and headers and a method that cannot break
// out of their line of the request.
bool AcceptableDescription(const nlohmann::json& d) {
    // A description is either the bare address or an object with a "uri"; any other shape leaves
    // the pointer null and is refused.
    const nlohmann::json* uri = d.is_string() ? &d : d.is_object() && d.contains("uri") ? &d["uri"] : nullptr;
    if (uri == nullptr || !uri->is_string()) return false;
    const std::string address = uri->get<std::string>();
    // rfind from position 0 can match only at the start, which makes it a prefix test. A space
    // counts as printable, so it needs its own check.
    if (address.rfind("https://", 0) != 0 || !Printable(address) || address.find(' ') != std::string::npos) return false;
    if (!d.is_object()) return true;
    if (auto m = d.find("method"); m != d.end() && m->is_string()) {
        const std::string method = m->get<std::string>();
        // all_of is true for an empty text, hence the separate test. "POST" passes, "post" does
        // not.
        if (method.empty() || !std::all_of(method.begin(), method.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; }))
            return false;
    }
    if (auto h = d.find("headers"); h != d.end() && h->is_object()) {
        for (const auto& [name, value] : h->items()) {
            // Values that are no text are checked in their JSON form: the number 5 is tested as
            // "5".
            const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            // A colon would end the header's name early and turn the rest of it into the value.
            if (name.empty() || !Printable(name) || name.find(':') != std::string::npos || !Printable(text)) return false;
        }
    }
    for (const char* key : {"referer", "contentType"})
        if (auto v = d.find(key); v != d.end() && v->is_string() && !Printable(v->get<std::string>())) return false;
    return true;
}

} // namespace

// `replay_md5` is computed from the member `replay`, not from the moved-from parameter, so
// `replay` must stay declared before it in the class.
ReplayShareExchange::ReplayShareExchange(std::vector<std::uint8_t> replayFile)
    : replay(std::move(replayFile)), replay_md5(Md5(replay)) {}

std::array<std::uint8_t, 16> ReplayShareExchange::Md5(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    // An MD5 digest is 16 bytes long, which fills the array exactly.
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

void ReplayShareExchange::Start() {
    done = false;
    Progress("onlinereplays.contactingserver");
    // The callback owns a share of the exchange and keeps it alive until the answer comes. This
    // needs the object to be held by a shared_ptr already; shared_from_this throws otherwise.
    auto self = shared_from_this();
    CloudConfig::GetReplaySubmitUri(static_cast<std::int64_t>(replay.size()),
                                    std::vector<std::uint8_t>(replay_md5.begin(), replay_md5.end()),
                                    [self](std::optional<std::string> address) { self->onSubmitUriReady(address); });
}

// Marks the end before telling the listener, so a handler that looks at `done` already sees a
// finished attempt.
void ReplayShareExchange::Fail(Failure failure) {
    done = true;
    if (onFailure) onFailure(failure);
}

void ReplayShareExchange::Progress(const char* key) {
    if (onProgress) onProgress(key);
}

// True means that the request was created and its handler attached; false leaves the caller to end
// the attempt. With a null handler the answer is dropped.
bool ReplayShareExchange::Send(const nlohmann::json& description, std::optional<std::vector<std::uint8_t>> body,
                               const std::string& contentType, void (ReplayShareExchange::*handler)(BriskoHttp&)) {
    if (!AcceptableDescription(description)) return false;
    BriskoHttp::Ptr http;
    try {
        http = BriskoHttp::Request(description, std::move(body), contentType);
    } catch (const std::invalid_argument&) {
        // A description can pass the checks above and still be turned down by the request itself;
        // both cases look the same to the caller.
        return false;
    }
    // Keeps the request's timeout between 1 and 120 seconds: 0 becomes 1 and 600 becomes 120.
    http->timeout = std::clamp(http->timeout, 1, 120);
    if (handler != nullptr) {
        auto self = shared_from_this();
        http->onResponse = [self, handler](BriskoHttp& answer) { ((*self).*handler)(answer); };
    } else {
        http->onResponse = [](BriskoHttp&) {};
    }
    return true;
}

void ReplayShareExchange::onSubmitUriReady(const std::optional<std::string>& address) {
    done = true;
    if (!address || address->empty()) return Fail({"Error - No Server Found"});
    auto http = BriskoHttp::Request("GET", *address, std::optional<std::vector<std::uint8_t>>{}, "");
    http->timeout = initTimeout;
    auto self = shared_from_this();
    http->onResponse = [self](BriskoHttp& answer) { self->onInit(answer); };
    // Reached only once the request exists and has its handler; the early return above leaves the
    // attempt ended.
    done = false;
}

void ReplayShareExchange::onInit(BriskoHttp& http) {
    done = true;
    // An empty answer counts as a failed connection even without an error message, and then gets
    // the default text.
    if (http.errorMessage || !http.text || http.text->empty()) {
        switch (http.webException) {
        case BriskoHttp::NameResolutionFailure: return Fail({"Error - could not resolve server address"});
        case BriskoHttp::ConnectFailure: return Fail({"Error - connection failure"});
        case BriskoHttp::RequestCanceled: return Fail({"Error - connection timed out"});
        default: return Fail({"Error - Can't connect to server."});
        }
    }
    // With exceptions off, malformed JSON gives a discarded value instead of a throw. It is no
    // object, so the next line turns it into null and the attempt ends as a bad init response.
    process = nlohmann::json::parse(*http.text, nullptr, false);
    if (!process.is_object()) process = nullptr;
    // Only a literal false means that no update is needed. This is tested before "error", so an
    // answer with both sends the player to the store.
    if (Has(process, "upgrade") && process["upgrade"] != false)
        return Fail({ServerText(process["upgrade"], "Error - You need to be on the latest version to use this feature"),
                     "onlinereplays.update", true});
    if (Has(process, "error")) return Fail({ServerText(process["error"], "Server refused upload.")});
    // `replay` is copied into the request, so the member still holds the whole file afterwards.
    if (!Has(process, "upload") || !Send(process["upload"], replay, "application/binary", &ReplayShareExchange::onUploaded))
        return Fail({"Error - Bad init response."});
    Progress("onlinereplays.uploadingreplay");
    done = false;
}

void ReplayShareExchange::onUploaded(BriskoHttp& http) {
    done = true;
    if (http.errorMessage) {
        // The report's own outcome is not waited for.
        if (Has(process, "onError")) {
            // The error text itself is the report's body, sent as plain text.
            const std::string& message = *http.errorMessage;
            (void)Send(process["onError"], std::vector<std::uint8_t>(message.begin(), message.end()), "text/plain", nullptr);
        }
        return Fail({"Error - upload failed"});
    }
    if (!Has(process, "onUploaded")) return Fail({"Error"});
    // The upload's answer is passed on as it came: its text if there is one, else its raw bytes,
    // else an empty body.
    std::vector<std::uint8_t> body;
    if (http.text) body.assign(http.text->begin(), http.text->end());
    else if (http.bytes) body = *http.bytes;
    const std::string type = http.response ? http.response->contentType : std::string();
    if (!Send(process["onUploaded"], std::move(body), type, &ReplayShareExchange::onConfirmed)) return Fail({"Error"});
    Progress("onlinereplays.verifying");
    done = false;
}

// The last step: `done` stays true on every path, since no further request follows.
void ReplayShareExchange::onConfirmed(BriskoHttp& http) {
    done = true;
    if (http.errorMessage || !http.text || http.text->empty()) return Fail({"Error"});
    const nlohmann::json reply = nlohmann::json::parse(*http.text, nullptr, false);
    if (!reply.is_object()) return Fail({"Error - Bad confirm response."});
    if (reply.contains("error")) return Fail({ServerText(reply["error"], "Error validating upload.")});
    // A link that is no text could not be shared: it counts as a bad answer, and the next
    // attempt uploads again.
    if (!reply.contains("url") || !reply["url"].is_string() || reply["url"].get<std::string>().empty())
        return Fail({"Error - Bad confirm response."});
    Link link;
    link.url = reply["url"].get<std::string>();
    // A subject or message that is no text keeps the game's own.
    if (auto s = reply.find("subject"); s != reply.end() && s->is_string()) link.subject = s->get<std::string>();
    if (auto b = reply.find("body"); b != reply.end() && b->is_string()) link.body = b->get<std::string>();
    // Link starts with default texts, so a reply with only a "url" still gives a complete share
    // message.
    if (onShared) onShared(link);
}
