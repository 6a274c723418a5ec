// The event channels: their bytes, the due rule and the on-field values.

#include "replay/FxRecordingSystem.h"
#include "replay/PickupRecordingSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Each case writes through its own lambda into a fresh writer, and only the byte count is
// compared. The empty sizes come from 16-bit fields: version and count for effects (4), and
// version, on-field count and claimed count for pickups (6).
TEST(EventChannels, EmptyAndSingleItemSizes) {
    struct Case {
        const char* name;
        std::function<void(ReplayWriter&)> write;
        std::size_t bytes;
    };
    const std::vector<Case> cases{
        {"empty effects", [](ReplayWriter& w) { FxRecordingSystem(FxRecordingSystem::Result{}).Write(w); }, 4},
        {"empty pickups", [](ReplayWriter& w) { PickupRecordingSystem(nullptr).Write(w); }, 6},
        // version, count, one float32 time, type, position, rotation, no velocity
        {"one effect",
         [](ReplayWriter& w) {
             // The callback type is spelled out because a bare nullptr would fit both constructors
             // and be ambiguous.
             FxRecordingSystem fx(FxRecordingSystem::Result{});
             // No velocity is passed, so it defaults to zero and only its flag byte is written: 28
             // bytes in total.
             fx.AddFxItem(3, 1.5f, {1, 2, 3}, glm::quat(1, 0, 0, 0));
             fx.Write(w);
         },
         4 + 4 + 1 + 12 + 6 + 1},
        {"one claimed pickup",
         [](ReplayWriter& w) {
             PickupRecordingSystem p(nullptr);
             // Adds 4 bytes of time, 1 of index and 4 of duration to the 6 of the empty channel,
             // 15 in all.
             p.AddClaimedPickup(2.0f, 1, 8.0f);
             p.Write(w);
         },
         6 + 4 + 1 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.Size(), c.bytes);
    }
}

// Follows the cursor through recording and replay. Three adds leave it at 3, past the last item,
// so even a late time plays nothing until Reset moves it back to 0.
TEST(EventChannels, DueItemsFireStrictlyAfterTheirTimeInOrder) {
    std::vector<int> fired;
    PickupRecordingSystem channel([&](int index, float) { fired.push_back(index); });
    channel.AddClaimedPickup(1.0f, 0, 5.0f);
    channel.AddClaimedPickup(2.0f, 1, 5.0f);
    channel.AddClaimedPickup(3.0f, 2, 5.0f);
    channel.UpdateClaimedPickups(10.0f); // recording: the cursor is at the end
    EXPECT_TRUE(fired.empty());
    channel.Reset();
    channel.UpdateClaimedPickups(1.0f); // equal time waits
    EXPECT_TRUE(fired.empty());
    channel.UpdateClaimedPickups(3.5f); // a jump fires every overdue item at once
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
}

// Both channels go into one writer with nothing between them, so they have to be read back in the
// order they were written. A wrong length in the first would upset the second.
TEST(EventChannels, ChannelsReadBackWhatTheyWrote) {
    FxRecordingSystem fx(FxRecordingSystem::Result{});
    // The negative w exercises the sign handling of the packed rotation. The check below takes the
    // absolute dot product because q and -q are the same rotation.
    fx.AddFxItem(7, 0.5f, {1, 2, 3}, glm::normalize(glm::quat(-0.8f, -0.2f, -0.4f, -0.4f)), {0.25f, 0.5f, 0.0f});
    fx.AddFxItem(9, 1.5f, {4, 5, 6}, glm::quat(1, 0, 0, 0));
    PickupRecordingSystem pickups(nullptr);
    pickups.AddPickup(4);
    pickups.AddClaimedPickup(0.7f, 3, 12.0f);
    ReplayWriter writer;
    fx.Write(writer);
    pickups.Write(writer);

    ReplayReader reader(writer.Bytes());
    FxRecordingSystem fxBack(FxRecordingSystem::Result{});
    fxBack.Read(reader);
    PickupRecordingSystem pickupsBack(nullptr);
    pickupsBack.Read(reader);
    ASSERT_EQ(fxBack.items.size(), 2u);
    EXPECT_EQ(fxBack.items[0].type, 7);
    EXPECT_EQ(fxBack.items[1].position, glm::vec3(4, 5, 6));
    // The velocity is written in the packed vector form, so it is compared with a tolerance,
    // unlike the position.
    EXPECT_NEAR(fxBack.items[0].velocity.y, 0.5f, 1e-4f);
    // A zero velocity is stored as a false flag only; the reader then keeps the default of FxItem.
    EXPECT_EQ(fxBack.items[1].velocity, glm::vec3(0.0f));
    // w < 0 is stored negated (its x, y, z become positive, which the unsigned form keeps).
    EXPECT_NEAR(std::abs(glm::dot(fxBack.items[0].rotation, fx.items[0].rotation)), 1.0f, 1e-3f);
    EXPECT_NEAR(fxBack.items[1].timestamp, 1.5f, 1e-3f);
    // Read leaves the cursor at 0, so the values can be taken without a Reset. Past the end the
    // answer stays -1 on repeated calls.
    EXPECT_EQ(pickupsBack.GetNextPickup(), 4);
    EXPECT_EQ(pickupsBack.GetNextPickup(), -1);
    EXPECT_EQ(pickupsBack.GetNextPickup(), -1);
    ASSERT_EQ(pickupsBack.pickupsClaimed.size(), 1u);
    EXPECT_EQ(pickupsBack.pickupsClaimed[0].pickupIndex, 3);
    EXPECT_EQ(pickupsBack.pickupsClaimed[0].duration, 12.0f);
}

// Both channels narrow to 16 bits before the range check: -1 becomes 65535 and 256 stays 256, so
// both are above 255 and throw.
TEST(EventChannels, ValuesOutsideAByteAreRefused) {
    FxRecordingSystem fx(FxRecordingSystem::Result{});
    fx.AddFxItem(-1, 0.0f, {}, glm::quat(1, 0, 0, 0)); // the default effect id
    ReplayWriter writer;
    EXPECT_THROW(fx.Write(writer), std::overflow_error);
    PickupRecordingSystem pickups(nullptr);
    pickups.AddPickup(256);
    EXPECT_THROW(pickups.Write(writer), std::overflow_error);
}

} // namespace
