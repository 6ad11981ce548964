/*
 * Builds the managed records and arrays that carry game-centre data to scripts. A record is
 * allocated from its scripting class and its fields are written straight into memory at the
 * offsets of GcRecordLayout, so offsets and value sizes must agree with the managed classes;
 * nothing here checks them. A class that is not present gives null instead of a record or array.
 */
#include "Runtime/Platform/iOS/GameCenterRecords.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"

#include <cmath>
#include <cstring>
#include <limits>

using appkit::GameKit;
namespace L = GcRecordLayout;

namespace
{
// Offsets count from the end of the object header, so offset 0 is the first byte after it.
uint8_t* FieldAt(ScriptingObjectPtr record, int32_t offset)
{
    return reinterpret_cast<uint8_t*>(record) + calvex::kObjectHeaderSize + offset;
}

// References go through the runtime's setter, not through the raw copy that SetValue makes.
void SetRef(ScriptingObjectPtr record, int32_t offset, ScriptingObjectPtr value)
{
    calvex::SetScriptingRefAt(reinterpret_cast<calvex::MObject**>(FieldAt(record, offset)), value);
}

// Absent text becomes a null reference, while empty text becomes an empty managed string, so
// scripts can tell them apart.
void SetText(ScriptingObjectPtr record, int32_t offset, const std::optional<std::string>& text)
{
    SetRef(record, offset, text ? NewScriptingString(text->c_str()) : nullptr);
}

// Writes exactly sizeof(T) bytes, so the argument's type must be as wide as the field. That is why
// flags are passed as int32_t: a bool would fill one byte and leave the rest of the field as it
// was.
template <class T> void SetValue(ScriptingObjectPtr record, int32_t offset, T value)
{
    std::memcpy(FieldAt(record, offset), &value, sizeof(value));
}

// Seconds since 1970, truncated; dates an i32 cannot hold are clamped
// rather than converted with undefined results.
int32_t Seconds(double date)
{
    // NaN compares false with both limits and would reach the cast, so it is caught first.
    // Otherwise 1.9 gives 1, and 3000000000 gives 2147483647.
    if (std::isnan(date))
        return 0;
    if (date >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (date <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(date);
}

// Null means only that the class is absent; a failed allocation raises out-of-memory instead.
ScriptingObjectPtr NewRecord(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr record = calvex::Heap::NewObject(klass);
    if (record == nullptr)
        calvex::RaiseOutOfMemory();
    return record;
}

void FillScore(ScriptingObjectPtr record, const GameKit::Score& score)
{
    // The 64-bit score is stored as two 32-bit halves, split as unsigned so that the shift brings
    // in no sign bits. 4294967301 gives low 5 and high 1; -1 gives -1 in both.
    const uint64_t value = static_cast<uint64_t>(score.value);
    SetText(record, L::kScoreCategory, score.leaderboard);
    SetValue(record, L::kScoreValueLow, static_cast<int32_t>(static_cast<uint32_t>(value)));
    SetValue(record, L::kScoreValueHigh, static_cast<int32_t>(static_cast<uint32_t>(value >> 32)));
    SetValue(record, L::kScoreDate, Seconds(score.date));
    SetText(record, L::kScoreFormatted, score.formattedValue);
    SetText(record, L::kScorePlayerID, score.playerID);
    SetValue(record, L::kScoreRank, score.rank);
}

// The class serves for the array's elements and for the records in it. It is checked before the
// loop, so `fill` is not handed a null record for want of a class.
template <class T, class Fill>
ScriptingArrayPtr NewRecordArray(ScriptingClassPtr klass, const std::vector<T>& values, Fill fill)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(void*), static_cast<int64_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
    {
        ScriptingObjectPtr record = NewRecord(klass);
        fill(record, values[i]);
        SetScriptingArrayElementRef(array, static_cast<uint32_t>(i), record);
    }
    return array;
}
} // namespace

ScriptingObjectPtr NewGcUserProfileData(const GameKit::Player& player, bool isFriend,
                                        ScriptingObjectPtr image)
{
    ScriptingObjectPtr record = NewRecord(GetEngineScriptingClasses().gcUserProfileData);
    if (record == nullptr)
        return nullptr;
    SetText(record, L::kUserName, player.alias);
    SetText(record, L::kUserID, player.playerID);
    SetValue(record, L::kIsFriend, int32_t(isFriend ? 1 : 0));
    // The image may be null, as it is without a texture factory; the field then holds no
    // reference.
    SetRef(record, L::kUserImage, image);
    return record;
}

ScriptingObjectPtr NewGcAchievementDescriptionData(const GameKit::AchievementDescription& description)
{
    ScriptingObjectPtr record = NewRecord(GetEngineScriptingClasses().gcAchievementDescriptionData);
    if (record == nullptr)
        return nullptr;
    SetText(record, L::kDescIdentifier, description.identifier);
    SetText(record, L::kDescTitle, description.title);
    SetText(record, L::kDescAchieved, description.achievedDescription);
    SetText(record, L::kDescUnachieved, description.unachievedDescription);
    SetValue(record, L::kDescHidden, int32_t(description.hidden ? 1 : 0));
    SetValue(record, L::kDescPoints, description.maximumPoints);
    return record;
}

ScriptingObjectPtr NewGcScoreData(const GameKit::Score& score)
{
    ScriptingObjectPtr record = NewRecord(GetEngineScriptingClasses().gcScoreData);
    if (record != nullptr)
        FillScore(record, score);
    return record;
}

ScriptingArrayPtr NewGcAchievementDataArray(const std::vector<GameKit::Achievement>& achievements)
{
    return NewRecordArray(GetEngineScriptingClasses().gcAchievementData, achievements,
                          [](ScriptingObjectPtr record, const GameKit::Achievement& achievement)
                          {
                              SetText(record, L::kAchIdentifier, achievement.identifier);
                              SetValue(record, L::kAchPercent, achievement.percentComplete);
                              SetValue(record, L::kAchCompleted, int32_t(achievement.completed ? 1 : 0));
                              SetValue(record, L::kAchHidden, int32_t(achievement.hidden ? 1 : 0));
                              // Clamped to 32 bits in the same way as score dates.
                              SetValue(record, L::kAchLastReported, Seconds(achievement.lastReportedDate));
                          });
}

ScriptingArrayPtr NewGcScoreDataArray(const std::vector<GameKit::Score>& scores)
{
    // Uses the same FillScore as NewGcScoreData, so a score in a list and the local player's
    // single score are laid out alike.
    return NewRecordArray(GetEngineScriptingClasses().gcScoreData, scores, &FillScore);
}
