/*
 * Drives parcels through the bridge by method name rather than through the C++ methods. The cases
 * cover a mixed sequence read back in order, refused reads and use after recycling, and a bundle
 * copied by way of a parcel. Parcels that are filled and then read need no rewind, because writing
 * does not move the read position.
 */
#include "platform/Parcel.h"

#include "platform/PlatformTestSupport.h"

namespace platform {
namespace {

using ParcelTest = testing::PlatformTest;

ObjectRef Obtain() { return ToObject(Bridge::CallStatic("android.os.Parcel", "obtain")); }

TEST_F(ParcelTest, ValuesComeBackInTheOrderWritten) {
    ObjectRef parcel = Obtain();
    Bridge::Call(parcel, "writeInterfaceToken", {std::string("com.example.IThing")});
    Bridge::Call(parcel, "writeInt", {std::int32_t{-7}});
    // 2^40 does not fit in 32 bits, so a long cut down to an int on the way would show.
    Bridge::Call(parcel, "writeLong", {std::int64_t{1} << 40});
    // The null comes before a real string, so losing it would shift the reads that follow.
    Bridge::Call(parcel, "writeString", {Value{}});
    Bridge::Call(parcel, "writeString", {std::string("text")});
    ObjectRef binder = Bridge::New("android.os.Binder");
    Bridge::Call(parcel, "writeStrongBinder", {binder});

    Bridge::Call(parcel, "enforceInterface", {std::string("com.example.IThing")});
    EXPECT_EQ(ToInt(Bridge::Call(parcel, "readInt")), -7);
    EXPECT_EQ(ToLong(Bridge::Call(parcel, "readLong")), std::int64_t{1} << 40);
    EXPECT_TRUE(IsNull(Bridge::Call(parcel, "readString")));
    EXPECT_EQ(ToString(Bridge::Call(parcel, "readString")), "text");
    EXPECT_EQ(ToObject(Bridge::Call(parcel, "readStrongBinder")).get(), binder.get());
    // Six writes and six reads, counting the token check, leave nothing over.
    EXPECT_EQ(ToInt(Bridge::Call(parcel, "dataAvail")), 0);
}

TEST_F(ParcelTest, MisreadsAndRecycledParcelsAreRefused) {
    ObjectRef parcel = Obtain();
    Bridge::Call(parcel, "writeString", {std::string("not an int")});
    for (const char* read : {"readInt", "readException"}) {
        // Puts both rounds on the same string entry, whatever the read before did to the position.
        Bridge::Call(parcel, "setDataPosition", {std::int32_t{0}});
        try {
            Bridge::Call(parcel, read);
            ADD_FAILURE() << read;
        } catch (const BridgeException& e) {
            EXPECT_EQ(e.exceptionClass(), exceptions::kBadParcelable) << read;
        }
    }
    Bridge::Call(parcel, "recycle");
    EXPECT_THROW(Bridge::Call(parcel, "writeInt", {std::int32_t{1}}), BridgeException);
}

TEST_F(ParcelTest, ABundleTravelsThroughAParcelWithItsTypes) {
    ObjectRef bundle = Bridge::New("android.os.Bundle");
    Bridge::Call(bundle, "putInt", {std::string("RESPONSE_CODE"), std::int32_t{7}});
    Bridge::Call(bundle, "putFloat", {std::string("scale"), 1.5f});
    // The single constructor argument is a capacity, so this list is empty and has to come back
    // empty, not null.
    Bridge::Call(bundle, "putStringArrayList", {std::string("empty"), Bridge::New("java.util.ArrayList", {std::int32_t{0}})});
    ObjectRef parcel = Obtain();
    Bridge::Call(bundle, "writeToParcel", {parcel, std::int32_t{0}});
    ObjectRef copy = ToObject(Bridge::Call(ToObject(Bridge::GetStatic("android.os.Bundle", "CREATOR")), "createFromParcel", {parcel}));

    // The int comes back from get as an object, so its value is asked for with intValue.
    ObjectRef boxed = ToObject(Bridge::Call(copy, "get", {std::string("RESPONSE_CODE")}));
    EXPECT_EQ(ToInt(Bridge::Call(boxed, "intValue")), 7);
    EXPECT_EQ(ToFloat(Bridge::Call(copy, "getFloat", {std::string("scale")})), 1.5f);
    EXPECT_EQ(ToInt(Bridge::Call(copy, "getInt", {std::string("scale")})), 0);  // another type reads as the default
    ObjectRef empty = ToObject(Bridge::Call(copy, "getStringArrayList", {std::string("empty")}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(ToInt(Bridge::Call(empty, "size")), 0);
    EXPECT_TRUE(IsNull(Bridge::Call(copy, "get", {std::string("absent")})));
    EXPECT_TRUE(IsNull(Bridge::Call(copy, "getStringArrayList", {std::string("scale")})));
}

}  // namespace
}  // namespace platform
