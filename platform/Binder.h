#pragma once

#include <string>

#include "platform/Object.h"

namespace platform {

class Parcel;

/// "android.os.Binder": a platform binder. `transact` (int code, Parcel data, Parcel reply,
/// int flags) runs the transaction at once on the calling thread and answers whether the code
/// was understood. The interface transaction writes the descriptor; other codes go to
/// `OnTransact`. A failure raised while serving is written into the reply as an exception, so
/// the caller meets it in `readException`.
class Binder : public Object {
public:
    static constexpr std::int32_t kFirstCallTransaction = 1;
    static constexpr std::int32_t kInterfaceTransaction = 0x5F4E5446;

    explicit Binder(std::string descriptor = {}) : Object("android.os.Binder"), descriptor_(std::move(descriptor)) {}
    Value Call(Args& args) override;

    [[nodiscard]] const std::string& descriptor() const { return descriptor_; }

protected:
    /// Serves one transaction; false for a code the binder does not know. The default knows none.
    virtual bool OnTransact(std::int32_t code, Parcel& data, Parcel& reply, std::int32_t flags);

private:
    std::string descriptor_;
};

/// The platform class entry for "android.os.Binder" (a plain binder made by the game).
void RegisterBinderClass();

}  // namespace platform
