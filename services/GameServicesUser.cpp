/*
 * Turns the player's progress into bytes and back, field by field with no names or offsets, so
 * each Save must write in exactly the order its constructor reads. The User record holds maps of
 * statistics and sets, and a set holds maps of missions. Each nested record starts with its own
 * version byte, which lets older layouts load and be saved again in the current one.
 */
#include "services/GameServicesUser.h"

#include <stdexcept>
#include <string_view>

namespace {

[[noreturn]] void UnknownVersion(const char* record, int version)
{
    throw std::runtime_error(std::string("progress record: unknown ") + record + " version " + std::to_string(version));
}

// Each entry is a key followed by a record that reads itself from the same stream. A repeated key
// replaces the earlier entry.
template <class Record>
void ReadMap(ProgressReader& in, std::map<std::string, Record>& map)
{
    const int32_t count = in.Count();
    for (int32_t i = 0; i < count; ++i) {
        // Read into a variable first, because the order in which call arguments are evaluated is
        // not fixed and the key comes before the record.
        std::string key = in.Text();
        map.insert_or_assign(std::move(key), Record(in));
    }
}

template <class Record>
void WriteMap(ProgressWriter& out, const std::map<std::string, Record>& map)
{
    // std::map iterates in key order, so equal progress gives equal bytes.
    out.I32(static_cast<int32_t>(map.size()));
    for (const auto& [key, record] : map) {
        out.Text(key);
        record.Save(out);
    }
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

GameServices::UserAch::UserAch(ProgressReader& in)
{
    const uint8_t version = in.U8();
    if (version != 1 && version != 2) {
        UnknownVersion("mission", version);
    }
    date_ = in.Ticks();
    // Version 1 ends after the date, so its base values stay empty.
    if (version == 2) {
        const int32_t count = in.Count();
        for (int32_t i = 0; i < count; ++i) {
            std::string name = in.Text();
            statBases_.insert_or_assign(std::move(name), in.I64());
        }
    }
}

void GameServices::UserAch::Save(ProgressWriter& out) const
{
    out.U8(Version);
    out.I64(date_);
    out.I32(static_cast<int32_t>(statBases_.size()));
    for (const auto& [name, base] : statBases_) {
        out.Text(name);
        out.I64(base);
    }
}

GameServices::UserAchSet::UserAchSet(ProgressReader& in)
{
    const uint8_t version = in.U8();
    if (version < 1 || version > 3) {
        UnknownVersion("set", version);
    }
    ReadMap(in, completedAchs_);
    // Only version 3 stores missions in progress, between the completed ones and the period key.
    if (version == 3) {
        ReadMap(in, inProgressAchs_);
    }
    // Version 1 kept the key in 32 bits; reading it as signed keeps a stored -1 at -1 in the wider
    // field.
    dayWeekMonth_ = version == 1 ? in.I32() : in.I64();
}

void GameServices::UserAchSet::Save(ProgressWriter& out) const
{
    out.U8(Version);
    WriteMap(out, completedAchs_);
    WriteMap(out, inProgressAchs_);
    out.I64(dayWeekMonth_);
}

GameServices::UserStat::UserStat(ProgressReader& in)
{
    const uint8_t version = in.U8();
    if (version != 1) {
        UnknownVersion("statistic", version);
    }
    value_ = in.I64();
    roundDay_ = in.I64();
}

void GameServices::UserStat::Save(ProgressWriter& out) const
{
    out.U8(Version);
    out.I64(value_);
    out.I64(roundDay_);
}

// "_days" and "_day_streak" need separate tests, as neither is a suffix of the other.
bool GameServices::UserStat::IsDerived(const std::string& name)
{
    return EndsWith(name, PER_ROUND_SUFFIX) || EndsWith(name, FOR_DAYS_SUFFIX) ||
           EndsWith(name, FOR_DAYS_STREAK_SUFFIX);
}

bool GameServices::UserStat::IsPerRound(const std::string& name) { return EndsWith(name, PER_ROUND_SUFFIX); }

GameServices::User::User(ProgressReader& in)
{
    // Checked before anything else, so a foreign file is refused before its bytes are taken for
    // lengths or counts.
    if (in.U32() != Magic) {
        throw std::runtime_error("progress file: wrong magic number");
    }
    const uint8_t version = in.U8();
    if (version != Version) {
        UnknownVersion("file", version);
    }
    uuid_ = in.Text();
    rankId_ = in.Text();
    round_ = in.I64();
    roundActive_ = in.Bool();
    ReadMap(in, stats_);
    ReadMap(in, achs_);
    lastProcessed_ = in.Ticks();
}

void GameServices::User::Save(ProgressWriter& out) const
{
    out.U32(Magic);
    out.U8(Version);
    out.Text(uuid_);
    out.Text(rankId_);
    out.I64(round_);
    out.Bool(roundActive_);
    WriteMap(out, stats_);
    WriteMap(out, achs_);
    out.I64(lastProcessed_);
}
