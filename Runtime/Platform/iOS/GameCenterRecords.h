#pragma once

#include "Platform/AppKitLinux/GameKit.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"

#include <cstdint>
#include <vector>

// The managed records game-centre answers carry, made from the service's
// values: objects of the engine API's record classes, their fields at the
// fixed offsets below (after the object header). Strings are null where the
// service gave none. Without the record classes (no engine API loaded) each
// maker answers null. The caller runs attached to scripting; what it gets
// lives until its thread's next safe point unless it is referenced.

// Field offsets of the record classes after the object header.
namespace GcRecordLayout
{
inline constexpr int32_t kUserName = 0, kUserID = 8, kIsFriend = 16, kUserImage = 24;
inline constexpr int32_t kDescIdentifier = 0, kDescTitle = 8, kDescImage = 16, kDescAchieved = 24,
                         kDescUnachieved = 32, kDescHidden = 40, kDescPoints = 44;
inline constexpr int32_t kAchIdentifier = 0, kAchPercent = 8, kAchCompleted = 16, kAchHidden = 20,
                         kAchLastReported = 24;
inline constexpr int32_t kScoreCategory = 0, kScoreValueLow = 8, kScoreValueHigh = 12, kScoreDate = 16,
                         kScoreFormatted = 24, kScorePlayerID = 32, kScoreRank = 40;
} // namespace GcRecordLayout

ScriptingObjectPtr NewGcUserProfileData(const appkit::GameKit::Player& player, bool isFriend,
                                        ScriptingObjectPtr image);
ScriptingObjectPtr
NewGcAchievementDescriptionData(const appkit::GameKit::AchievementDescription& description);
ScriptingObjectPtr NewGcScoreData(const appkit::GameKit::Score& score);
// Arrays of records, one element per value (empty arrays for none).
ScriptingArrayPtr NewGcAchievementDataArray(const std::vector<appkit::GameKit::Achievement>& achievements);
ScriptingArrayPtr NewGcScoreDataArray(const std::vector<appkit::GameKit::Score>& scores);
