/*
 * Tests the decisions of the download cache without a network or files: whether a response is
 * stored, when it goes stale, which byte ranges an entry can answer and how its metadata is
 * written and read. Hand-made responses go through EvaluateResponse, which returns a verdict and
 * fills a CacheFileInfo. The current time is passed in as kNow, so expected expiry times are
 * exact.
 */
#include "online/DownloadCache.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using Verdict = DownloadCache::Verdict;

const HttpTime kNow = sys_days{year{2026} / 3 / 1} + hours{12};

// The content length is 5000 even for a 206 reply, which lets the range test tell it apart from a
// total taken from Content-Range.
BriskoHttp::Response Reply(std::map<std::string, std::string> headers, long status = 200)
{
    BriskoHttp::Response r;
    r.statusCode = status;
    r.headers = std::move(headers);
    r.contentLength = 5000;
    r.responseUri = "https://h.test/f";
    return r;
}

TEST(DownloadCachePolicy, CachingHeadersDecideStorageAndFreshness)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> headers;
        Verdict verdict;
        bool expires;
        HttpTime expiry;
    };
    const std::string date = BriskoHttp::DateString(kNow - hours(1));
    // The fields after the headers are verdict, bExpires and expiry; the last two are compared
    // only for Store. With a Date of 11:00, max-age=3600 ends at 12:00, which is kNow. The old
    // Date form is not read, so its 60 seconds count from kNow. MinDate marks an entry that is
    // stored but stale from the start. An Expires 400 days ahead clears bExpires, one 10 days
    // ahead does not.
    const Case cases[] = {
        {"max-age from Date", {{"cache-control", "max-age=3600"}, {"date", date}}, Verdict::Store, true, kNow},
        {"old Date form ignored", {{"cache-control", "max-age=60"}, {"date", "Sunday, 01-Mar-26 11:00:00 GMT"}},
         Verdict::Store, true, kNow + seconds(60)},
        {"public alone is stored stale", {{"cache-control", "public"}}, Verdict::Store, true, BriskoHttp::MinDate},
        {"immutable max-age never stale", {{"cache-control", "immutable, max-age=60"}}, Verdict::Store, false,
         kNow + seconds(60)},
        {"immutable alone", {{"cache-control", "immutable"}}, Verdict::Drop, false, {}},
        {"no-store", {{"cache-control", "public, no-store"}}, Verdict::Drop, false, {}},
        {"no-cache", {{"cache-control", "max-age=60, no-cache"}}, Verdict::Drop, false, {}},
        {"must-revalidate", {{"cache-control", "Must-Revalidate"}}, Verdict::Drop, false, {}},
        {"nothing", {}, Verdict::Drop, false, {}},
        {"expires in 400 days", {{"expires", BriskoHttp::DateString(kNow + days(400))}}, Verdict::Store, false,
         kNow + days(400)},
        {"expires in 10 days", {{"expires", BriskoHttp::DateString(kNow + days(10))}}, Verdict::Store, true,
         kNow + days(10)},
        {"unparsable expires", {{"expires", "0"}}, Verdict::Store, true, BriskoHttp::MinDate},
        {"quoted max-age", {{"cache-control", "max-age=\"30\""}}, Verdict::Store, true, kNow + seconds(30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadCache::CacheFileInfo info;
        const Verdict v = DownloadCache::EvaluateResponse(Reply(c.headers), "https://h.test/f", kNow, info);
        ASSERT_EQ(v, c.verdict);
        if (v == Verdict::Store) {
            EXPECT_EQ(info.bExpires, c.expires);
            EXPECT_EQ(info.expiry, c.expiry);
            EXPECT_EQ(info.length, 5000);
        }
    }
}

TEST(DownloadCachePolicy, MalformedHeadersThrow)
{
    DownloadCache::CacheFileInfo info;
    // A missing number, a lone quote and a number too large all throw instead of giving a verdict.
    // The last one would fit in 64 bits, so the accepted range is narrower than that.
    for (const char* cc : {"max-age=", "max-age=\"", "max-age=99999999999999999"}) {
        EXPECT_ANY_THROW((void)DownloadCache::EvaluateResponse(Reply({{"cache-control", cc}}), "u", kNow, info)) << cc;
    }
}

TEST(DownloadCachePolicy, PartialAnswersNeedAValidContentRange)
{
    struct Case {
        const char* range;
        Verdict verdict;
        std::int32_t first, last, total;
    };
    // Both ends are inclusive: 0-103 is 104 bytes, and the last valid position of 5000 bytes is
    // 4999, which rules out 0-5000. A total of "*" is stored as length 0, meaning unknown.
    // Reversed ends, a non-number or a missing unit give Unstored, not Drop.
    const Case cases[] = {
        {"bytes 0-103/5000", Verdict::Store, 0, 103, 5000},
        {"bytes 0-103/*", Verdict::Store, 0, 103, 0},
        {"bytes 10-5/5000", Verdict::Unstored, 0, 0, 0},
        {"bytes 0-5000/5000", Verdict::Unstored, 0, 0, 0},
        {"bytes x-1/5", Verdict::Unstored, 0, 0, 0},
        {"0-103/5000", Verdict::Unstored, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        DownloadCache::CacheFileInfo info;
        const auto v = DownloadCache::EvaluateResponse(
            Reply({{"cache-control", "max-age=60"}, {"content-range", c.range}}, 206), "u", kNow, info);
        ASSERT_EQ(v, c.verdict);
        if (v == Verdict::Store) {
            EXPECT_EQ(info.partialStart, c.first);
            EXPECT_EQ(info.partialEnd, c.last);
            EXPECT_EQ(info.length, c.total);
        }
    }
}

TEST(DownloadCachePolicy, RangesAgainstStoredEntries)
{
    DownloadCache::CacheFileInfo partial;
    partial.partialEnd = 103;
    partial.length = 5000;
    EXPECT_TRUE(partial.CanSatisfyRange(0, 103));
    EXPECT_TRUE(partial.CanSatisfyRange(10, 20));
    EXPECT_FALSE(partial.CanSatisfyRange(0, 0));  // to the end: beyond the stored bytes
    EXPECT_FALSE(partial.CanSatisfyRange(0, 104));
    EXPECT_FALSE(partial.CanSatisfyRange(-1, 10));
    // With the total unknown, a request to the end cannot be shown to fit, so it is refused.
    partial.length = 0;  // total "*"
    EXPECT_FALSE(partial.CanSatisfyRange(5, 0));
    DownloadCache::CacheFileInfo whole;
    whole.length = 50;
    EXPECT_TRUE(whole.CanSatisfyRange(7, 9));
    // The end is both input and output. 0 means up to the last byte, here 49, and 400 is cut down
    // to 49. An end before the start, 5 against 10, fails.
    std::int32_t end = 0;
    ASSERT_TRUE(whole.TryConvertRange(10, end));
    EXPECT_EQ(end, 49);
    end = 400;
    ASSERT_TRUE(whole.TryConvertRange(10, end));
    EXPECT_EQ(end, 49);
    end = 5;
    EXPECT_FALSE(whole.TryConvertRange(10, end));
}

TEST(DownloadCachePolicy, MetadataRoundTripsInItsFixedKeyOrder)
{
    DownloadCache::CacheFileInfo info;
    info.uri = "https://h.test/a";
    info.contentType = "application/octet-stream";
    info.bExpires = true;
    info.expiry = kNow;
    info.etag = "\"v1\"";
    info.lastModified = kNow - days(1);
    info.length = 5000;
    info.partialEnd = 103;
    const std::string json = info.ToJson();
    // The zero partialStart is left out of the text, while partialEnd is written.
    EXPECT_EQ(json, "{\"uri\":\"https://h.test/a\",\"contentType\":\"application/octet-stream\",\"expires\":\"" +
                        BriskoHttp::DateString(kNow) + "\",\"etag\":\"\\\"v1\\\"\",\"lastModified\":\"" +
                        BriskoHttp::DateString(kNow - days(1)) + "\",\"length\":5000,\"partialEnd\":103}");
    DownloadCache::CacheFileInfo back;
    back.FromJson(json);
    EXPECT_EQ(back.ToJson(), json);
    DownloadCache::CacheFileInfo fileTime;
    // Values are taken in the order of the text: expires is kept, the bad length ends the reading,
    // and the 5 is not reached. A numeric expires counts file-time ticks, and this one falls on
    // HttpTime zero.
    fileTime.FromJson("{\"expires\":116444736000000000,\"length\":\"bad\",\"partialEnd\":5}");
    EXPECT_TRUE(fileTime.bExpires);
    EXPECT_EQ(fileTime.expiry, HttpTime(seconds(0)));
    EXPECT_EQ(fileTime.partialEnd, 0);  // reading stopped at the bad value
    // The smallest and largest 64-bit tick counts are clamped to MinDate and MaxDate, and both can
    // still be written as dates.
    for (const auto& [ticks, expected] : {std::pair{std::string("-9223372036854775808"), BriskoHttp::MinDate},
                                          {std::string("9223372036854775807"), BriskoHttp::MaxDate}}) {
        DownloadCache::CacheFileInfo extreme;
        extreme.FromJson("{\"expires\":" + ticks + "}");
        EXPECT_EQ(extreme.expiry, expected) << ticks;
        EXPECT_NE(extreme.ToJson().find(BriskoHttp::DateString(expected)), std::string::npos);
    }
}

}  // namespace
