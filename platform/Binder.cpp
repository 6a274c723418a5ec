/*
 * Serves binder calls arriving by method name. A transact call unpacks its arguments, answers the
 * interface query itself and hands other codes to the virtual OnTransact, turning what that raises
 * into an exception in the reply. Names not handled here go on to the base class.
 */
#include "platform/Binder.h"

#include "platform/Bridge.h"
#include "platform/Parcel.h"

namespace platform {

bool Binder::OnTransact(std::int32_t, Parcel&, Parcel&, std::int32_t) { return false; }

Value Binder::Call(Args& args) {
    const std::string& m = args.method();
    if (m == "transact") {
        // The argument checks stand outside the try, so what they raise goes straight to the
        // caller and not into the reply.
        args.Expect(4);
        const auto code = args.Int(0);
        auto data = args.NonNull<Parcel>(1);
        auto reply = args.Obj<Parcel>(2);
        const auto flags = args.Int(3);
        Parcel scratch;  // a one-way call may pass no reply
        Parcel& out = reply ? *reply : scratch;
        if (code == kInterfaceTransaction) {
            out.Write(Parcel::Kind::String, descriptor_);
            return true;
        }
        try {
            return OnTransact(code, *data, out, flags);
        } catch (const BridgeException& e) {
            // The exception class is kept here, while other standard exceptions are reported as
            // kRemote. Either way the result is true, because the code was understood.
            out.WriteException(e.exceptionClass(), e.what());
        } catch (const std::exception& e) {
            out.WriteException(exceptions::kRemote, e.what());
        }
        return true;
    }
    if (m == "getInterfaceDescriptor") {
        args.Expect(0);
        return descriptor_;
    }
    if (m == "pingBinder" || m == "isBinderAlive") {
        args.Expect(0);
        return true;
    }
    return Object::Call(args);
}

void RegisterBinderClass() {
    ClassInfo info;
    info.construct = [](Args& args) -> ObjPtr {
        args.Expect(0);
        return std::make_shared<Binder>();
    };
    Bridge::RegisterClass("android.os.Binder", std::move(info));
}

}  // namespace platform
