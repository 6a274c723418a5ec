/*
 * Turns each billing call into one binder transaction. A method creates a `Call`, writes its
 * arguments after the interface token, transacts on `mRemote` and reads the answer from the reply,
 * either a response code or an optional bundle. Parcels carry no field names, so the order of the
 * writes and reads is the protocol and must match the service's.
 */
#include "store/InAppBillingService.h"

#include "store/android/Parcel.h"

namespace {

using android::os::Bundle;
using android::os::Parcel;

/// Two parcels from the pool, recycled reply first when the call ends, whichever way.
struct Call {
    Parcel data = Parcel::obtain();
    Parcel reply = Parcel::obtain();
    // The token has to come before any argument, since the service reads it first to check that
    // the call is meant for its interface.
    Call() { data.writeInterfaceToken(InAppBillingService::DESCRIPTOR); }
    // An exception leaving a destructor would end the program, so failures stop here.
    ~Call() {
        try {
            reply.recycle();
            data.recycle();
        } catch (const std::exception&) {
            // a parcel that cannot go back to the pool is the pool's loss, not the call's
        }
    }
    // A copy would recycle the same two parcels a second time.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    void Transact(android::os::IBinder& remote, std::int32_t code) {
        (void)remote.transact(code, data, reply, 0);
        // The reply begins with the exception header, so this must be read before any result;
        // otherwise the results would be read from the wrong position.
        reply.readException();
    }
    std::optional<Bundle> ReplyBundle() {
        // A nullable bundle is preceded by a marker: 0 for none, otherwise its content follows.
        if (reply.readInt() == 0) return std::nullopt;
        return Bundle::createFromParcel(reply);
    }
};

}  // namespace

std::int32_t InAppBillingService::isBillingSupported(std::int32_t apiVersion, const std::string& packageName,
                                                     const std::string& type) {
    Call call;
    call.data.writeInt(apiVersion);
    call.data.writeString(packageName);
    call.data.writeString(type);
    call.Transact(mRemote, TRANSACTION_isBillingSupported);
    return call.reply.readInt();
}

std::optional<Bundle> InAppBillingService::getSkuDetails(std::int32_t apiVersion, const std::string& packageName,
                                                         const std::string& type, Bundle* skusBundle) {
    Call call;
    call.data.writeInt(apiVersion);
    call.data.writeString(packageName);
    call.data.writeString(type);
    // The request uses the same marker as the reply, so a null bundle still writes its 0.
    if (skusBundle != nullptr) {
        call.data.writeInt(1);
        skusBundle->writeToParcel(call.data, 0);
    } else {
        call.data.writeInt(0);
    }
    call.Transact(mRemote, TRANSACTION_getSkuDetails);
    return call.ReplyBundle();
}

std::optional<Bundle> InAppBillingService::getBuyIntent(std::int32_t apiVersion, const std::string& packageName,
                                                        const std::string& sku, const std::string& type,
                                                        const std::string& developerPayload) {
    Call call;
    call.data.writeInt(apiVersion);
    call.data.writeString(packageName);
    // The product id goes before the type here. Both are strings, so swapping them would compile
    // and send a wrong request.
    call.data.writeString(sku);
    call.data.writeString(type);
    call.data.writeString(developerPayload);
    call.Transact(mRemote, TRANSACTION_getBuyIntent);
    return call.ReplyBundle();
}

std::optional<Bundle> InAppBillingService::getPurchases(std::int32_t apiVersion, const std::string& packageName,
                                                        const std::string& type,
                                                        const std::optional<std::string>& continuationToken) {
    Call call;
    call.data.writeInt(apiVersion);
    call.data.writeString(packageName);
    call.data.writeString(type);
    // Written even when there is no token, so that the request keeps its four values.
    call.data.writeString(continuationToken);
    call.Transact(mRemote, TRANSACTION_getPurchases);
    return call.ReplyBundle();
}

std::int32_t InAppBillingService::consumePurchase(std::int32_t apiVersion, const std::string& packageName,
                                                  const std::string& purchaseToken) {
    Call call;
    call.data.writeInt(apiVersion);
    call.data.writeString(packageName);
    call.data.writeString(purchaseToken);
    call.Transact(mRemote, TRANSACTION_consumePurchase);
    // A refusal by the store comes back as a nonzero code, not as an exception, so the caller has
    // to compare it.
    return call.reply.readInt();
}
