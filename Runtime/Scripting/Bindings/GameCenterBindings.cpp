/*
 * Connects scripts to Game Center: sign-in state, achievements, scores, friends and the system
 * views. The platform calls convert managed strings and arrays to native ones where needed and
 * forward to the object GameCenter::Get returns. Leaderboard objects differ, because each keeps a
 * pointer to a native record inside the managed object. StartLeaderboardLoad replaces that record,
 * BoardLoading queries it and BoardDispose frees it, so a script has to call Dispose when it is
 * done with a leaderboard.
 */
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <string>
#include <vector>

using appkit::GameKit;

namespace
{
// A null managed string reads as the empty identifier.
std::string NativeText(ScriptingStringPtr text)
{
    // The std::string holds its own copy, so it stays valid after the converted text is gone.
    return text != nullptr ? std::string(ScriptingStringToUtf8(text).c_str()) : std::string();
}

// Null elements read as empty identifiers; a null array as none.
std::vector<std::string> NativeTexts(ScriptingArrayPtr texts)
{
    std::vector<std::string> result;
    // Order and duplicates are kept: an array of "a", null, "a" gives three entries with an empty
    // one in the middle.
    for (uint32_t i = 0; i < GetScriptingArrayLength(texts); ++i)
        result.push_back(NativeText(static_cast<ScriptingStringPtr>(GetScriptingArrayRefElement(texts, i))));
    return result;
}

void Authenticate()
{
    // Gives no outcome back; scripts ask Authenticated for the state.
    GameCenter::Get().Authenticate();
}

bool Authenticated()
{
    return GameCenter::Get().IsAuthenticated();
}

ScriptingStringPtr UserName()
{
    return NewScriptingString(GameCenter::Get().GetUserName().c_str());
}

ScriptingStringPtr UserID()
{
    return NewScriptingString(GameCenter::Get().GetUserID().c_str());
}

bool Underage()
{
    return GameCenter::Get().IsUnderage();
}

void ReportProgress(ScriptingStringPtr identifier, double progress)
{
    GameCenter::Get().ReportProgress(NativeText(identifier), progress);
}

void ResetAllAchievements()
{
    GameCenter::Get().ResetAllAchievements();
}

void ShowDefaultAchievementBanner(bool show)
{
    GameCenter::Get().SetShowsCompletionBanner(show);
}

void ReportScore(int64_t score, ScriptingStringPtr leaderboard)
{
    GameCenter::Get().ReportScore(score, NativeText(leaderboard));
}
ScriptingObjectPtr UserImage()
{
    // Already a scripting object, so it is returned without wrapping.
    return GameCenter::Get().GetUserImage();
}

void LoadFriends()
{
    GameCenter::Get().LoadFriends();
}

void LoadUsers(ScriptingArrayPtr userIDs)
{
    GameCenter::Get().LoadUsers(NativeTexts(userIDs));
}

void LoadAchievementDescriptions()
{
    GameCenter::Get().LoadAchievementDescriptions();
}

void LoadAchievements()
{
    GameCenter::Get().LoadAchievements();
}

void LoadScores(ScriptingStringPtr leaderboard)
{
    GameCenter::Get().LoadScores(NativeText(leaderboard));
}

void ShowAchievementsUI()
{
    // Only the achievements flag is changed; the other fields keep the defaults of GameKit::View.
    GameKit::View view;
    view.achievements = true;
    GameCenter::Get().ShowView(view);
}

void ShowLeaderboardUI()
{
    // Passes a default view: neither the achievements flag nor a leaderboard is set here.
    GameCenter::Get().ShowView(GameKit::View());
}

void ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboard, int32_t timeScope)
{
    GameKit::View view;
    // A null name becomes the empty identifier, and the time scope goes on as the script's raw
    // number, unchecked here.
    view.leaderboard = NativeText(leaderboard);
    view.timeScope = timeScope;
    GameCenter::Get().ShowView(view);
}

// The leaderboard's record sits in its first field; a new load replaces it.
GcLeaderboardRecord*& LeaderboardField(ScriptingObjectPtr self)
{
    // The null check has to come before the offset is added, since null plus the header size would
    // no longer look like null. Returning a reference lets callers replace the pointer in place.
    return *reinterpret_cast<GcLeaderboardRecord**>(reinterpret_cast<uint8_t*>(ScriptingNullCheck(self)) +
                                                    calvex::kObjectHeaderSize);
}

void StartLeaderboardLoad(ScriptingObjectPtr self, const GameKit::LeaderboardQuery& query)
{
    GcLeaderboardRecord*& field = LeaderboardField(self);
    GameCenter::FreeLeaderboard(field);
    // Cleared before the new load starts, so the field does not point at the freed record while
    // LoadLeaderboard runs.
    field = nullptr;
    field = GameCenter::Get().LoadLeaderboard(self, query);
}

void BoardLoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t from, int32_t count,
                     int32_t playerScope, int32_t timeScope)
{
    GameKit::LeaderboardQuery query;
    query.identifier = NativeText(leaderboard);
    query.timeScope = timeScope;
    query.playerScope = playerScope;
    // The range goes on as the script gave it, with no bounds check here.
    query.rangeFrom = from;
    query.rangeCount = count;
    StartLeaderboardLoad(self, query);
}

void BoardLoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t timeScope,
                              ScriptingArrayPtr userIDs)
{
    GameKit::LeaderboardQuery query;
    query.identifier = NativeText(leaderboard);
    query.playerIDs = NativeTexts(userIDs);
    query.timeScope = timeScope;
    // The managed call passes no player scope or range, so they are fixed here: scope 0, start 1,
    // count 10. A list of 25 users still sends a count of 10.
    query.playerScope = 0;
    query.rangeFrom = 1;
    query.rangeCount = 10;
    StartLeaderboardLoad(self, query);
}

bool BoardLoading(ScriptingObjectPtr self)
{
    return GameCenter::IsLeaderboardLoading(GetHandleAddress<GcLeaderboardRecord>(self));
}

void BoardDispose(ScriptingObjectPtr self)
{
    // A second Dispose stops here, because the first one left the field null.
    if (GetHandleAddress<GcLeaderboardRecord>(self) == nullptr)
        return;
    GameCenter::FreeLeaderboard(LeaderboardField(self));
    // Without this, a later Dispose or load would free the same record again.
    LeaderboardField(self) = nullptr;
}
} // namespace

void RegisterGameCenterBindings()
{
// Adjacent string literals are joined at compile time, so each entry below registers one full
// name, class prefix and method together.
#define GAME_CENTER "OrvelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
    RegisterBinding(GAME_CENTER "Internal_Authenticate", &Authenticate);
    RegisterBinding(GAME_CENTER "Internal_Authenticated", &Authenticated);
    RegisterBinding(GAME_CENTER "Internal_UserName", &UserName);
    RegisterBinding(GAME_CENTER "Internal_UserID", &UserID);
    RegisterBinding(GAME_CENTER "Internal_Underage", &Underage);
    RegisterBinding(GAME_CENTER "Internal_ReportProgress", &ReportProgress);
    RegisterBinding(GAME_CENTER "Internal_ResetAllAchievements", &ResetAllAchievements);
    RegisterBinding(GAME_CENTER "Internal_ShowDefaultAchievementBanner", &ShowDefaultAchievementBanner);
    RegisterBinding(GAME_CENTER "Internal_ReportScore", &ReportScore);
    RegisterBinding(GAME_CENTER "Internal_UserImage", &UserImage);
    RegisterBinding(GAME_CENTER "Internal_LoadFriends", &LoadFriends);
    RegisterBinding(GAME_CENTER "Internal_LoadUsers", &LoadUsers);
    RegisterBinding(GAME_CENTER "Internal_LoadAchievementDescriptions", &LoadAchievementDescriptions);
    RegisterBinding(GAME_CENTER "Internal_LoadAchievements", &LoadAchievements);
    RegisterBinding(GAME_CENTER "Internal_LoadScores", &LoadScores);
    RegisterBinding(GAME_CENTER "Internal_ShowAchievementsUI", &ShowAchievementsUI);
    RegisterBinding(GAME_CENTER "Internal_ShowLeaderboardUI", &ShowLeaderboardUI);
    RegisterBinding(GAME_CENTER "Internal_ShowSpecificLeaderboardUI", &ShowSpecificLeaderboardUI);
#undef GAME_CENTER
// The same joining for the leaderboard class. Loading and Dispose carry no Internal_ prefix, so
// the prefix cannot be moved into the macro.
#define LEADERBOARD "OrvelEngine.SocialPlatforms.GameCenter.GcLeaderboard::"
    RegisterBinding(LEADERBOARD "Internal_LoadScores", &BoardLoadScores);
    RegisterBinding(LEADERBOARD "Internal_LoadScoresWithUsers", &BoardLoadScoresWithUsers);
    RegisterBinding(LEADERBOARD "Loading", &BoardLoading);
    RegisterBinding(LEADERBOARD "Dispose", &BoardDispose);
#undef LEADERBOARD
}
