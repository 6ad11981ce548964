#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <string>

namespace
{
// A null managed string reads as the empty identifier.
std::string NativeText(ScriptingStringPtr text)
{
    return text != nullptr ? std::string(ScriptingStringToUtf8(text).c_str()) : std::string();
}

void Authenticate()
{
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
} // namespace

void RegisterGameCenterBindings()
{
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
#undef GAME_CENTER
}
