#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Datum.h"
#include "platform/Object.h"

namespace platform {

/// Actions, categories, flags and extras the game and the desktop mapping name.
namespace intents {
inline constexpr const char* kActionMain = "android.intent.action.MAIN";
inline constexpr const char* kActionView = "android.intent.action.VIEW";
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
inline constexpr const char* kCategoryHome = "android.intent.category.HOME";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraStream = "android.intent.extra.STREAM";
inline constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
inline constexpr const char* kExtraTitle = "android.intent.extra.TITLE";
inline constexpr std::int32_t kFlagGrantReadUriPermission = 0x1;
inline constexpr std::int32_t kFlagNewDocument = 0x80000;
}  // namespace intents

/// "android.content.Intent": action, categories, flags, MIME type, data address, target package
/// and typed extras. Setters answer the intent itself, as the platform's builders do.
class Intent : public Object {
public:
    Intent() : Object("android.content.Intent") {}
    Value Call(Args& args) override;

    [[nodiscard]] std::string StringExtra(const std::string& key) const;
    [[nodiscard]] ObjPtr ObjectExtra(const std::string& key) const;

    std::string action;
    std::set<std::string> categories;
    std::int32_t flags = 0;
    std::string type;
    std::shared_ptr<class Uri> data;
    std::string package;
    std::map<std::string, Datum> extras;
};

/// "android.content.IntentSender": something the activity can start for a result.
/// `start` runs on the platform thread with the request code.
class IntentSender : public Object {
public:
    explicit IntentSender(std::function<void(std::int32_t requestCode)> start)
        : Object("android.content.IntentSender"), start(std::move(start)) {}
    const std::function<void(std::int32_t)> start;
};

/// "android.app.PendingIntent": hands out its `getIntentSender`.
class PendingIntent : public Object {
public:
    explicit PendingIntent(std::shared_ptr<IntentSender> sender)
        : Object("android.app.PendingIntent"), sender_(std::move(sender)) {}
    Value Call(Args& args) override;

private:
    std::shared_ptr<IntentSender> sender_;
};

/// Platform class entries: "android.content.Intent" (constructors, `createChooser`),
/// "android.net.Uri" (`parse`), "java.io.File" (constructor) and
/// "android.support.v4.content.FileProvider" (`getUriForFile`).
void RegisterIntentClasses();

}  // namespace platform
