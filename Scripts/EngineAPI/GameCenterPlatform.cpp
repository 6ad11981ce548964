/*
 * Connects the script-side Game Center class to the engine in both directions. Outgoing calls each
 * pass through a static call slot, with managed strings unwrapped to bare pointers on the way in
 * and wrapped in a Ref on the way out. Incoming calls arrive by method name, and a whole list of
 * names is registered against the single ReceiveAnswer method. No result or state is kept here:
 * each query asks the engine again.
 */
#include "Scripts/EngineAPI/GameCenterPlatform.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;
using ManagedString = calvex::String;

namespace OrvelEngine
{
namespace
{
// Supplies the class prefix by joining string literals, so each slot spells out only its method
// and parameters. It is undefined again after the last slot.
#define GAME_CENTER "OrvelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
InternalCall<void()> s_Authenticate{GAME_CENTER "Internal_Authenticate()"};
InternalCall<bool()> s_Authenticated{GAME_CENTER "Internal_Authenticated()"};
InternalCall<ManagedString*()> s_UserName{GAME_CENTER "Internal_UserName()"};
InternalCall<ManagedString*()> s_UserID{GAME_CENTER "Internal_UserID()"};
InternalCall<bool()> s_Underage{GAME_CENTER "Internal_Underage()"};
// The parameter list in the text must agree with the template arguments: System.String stands for
// ManagedString* and System.Double for double, in the same order. A method without parameters
// still needs its empty parentheses.
InternalCall<void(ManagedString*, double)> s_ReportProgress{
    GAME_CENTER "Internal_ReportProgress(System.String,System.Double)"};
InternalCall<void()> s_ResetAllAchievements{GAME_CENTER "Internal_ResetAllAchievements()"};
InternalCall<void(bool)> s_ShowDefaultAchievementBanner{
    GAME_CENTER "Internal_ShowDefaultAchievementBanner(System.Boolean)"};
// The score is a 64-bit integer in both the template and the signature and comes before the
// leaderboard string; Internal_ReportProgress takes its string first.
InternalCall<void(int64_t, ManagedString*)> s_ReportScore{GAME_CENTER
                                                          "Internal_ReportScore(System.Int64,System.String)"};
#undef GAME_CENTER

// The methods the engine's answers and look-ups call by name.
constexpr const char* kAnswerMethods[] = {"AchievementCallbackWrapper",
                                          "AuthenticateCallbackWrapper",
                                          "ClearAchievementDescriptions",
                                          "ClearFriends",
                                          "ClearUsers",
                                          "LeaderboardCallbackWrapper",
                                          "PopulateLocalUser",
                                          "ProgressCallbackWrapper",
                                          "SafeSetUserImage",
                                          "ScoreCallbackWrapper",
                                          "ScoreLoaderCallbackWrapper",
                                          "SetAchievementDescription",
                                          "SetAchievementDescriptionImage",
                                          "SetFriendImage",
                                          "SetFriends",
                                          "SetUser",
                                          "SetUserImage",
                                          "TriggerAchievementDescriptionCallback",
                                          "TriggerFriendsCallbackWrapper",
                                          "TriggerResetAchievementCallback",
                                          "TriggerUsersCallbackWrapper"};
} // namespace

void GameCenterPlatform::Reflect(calvex::ClassBuilder<GameCenterPlatform>& r)
{
    using G = GameCenterPlatform;
    // The reflected names repeat the method names used in the slot signatures, so the two have to
    // be changed together.
    r.Method("Internal_Authenticate", &G::Internal_Authenticate, Public | Static);
    r.Method("Internal_Authenticated", &G::Internal_Authenticated, Public | Static);
    r.Method("Internal_UserName", &G::Internal_UserName, Public | Static);
    r.Method("Internal_UserID", &G::Internal_UserID, Public | Static);
    r.Method("Internal_Underage", &G::Internal_Underage, Public | Static);
    r.Method("Internal_ReportProgress", &G::Internal_ReportProgress, Public | Static);
    r.Method("Internal_ResetAllAchievements", &G::Internal_ResetAllAchievements, Public | Static);
    r.Method("Internal_ShowDefaultAchievementBanner", &G::Internal_ShowDefaultAchievementBanner,
             Public | Static);
    r.Method("Internal_ReportScore", &G::Internal_ReportScore, Public | Static);
    // Gives every listed name the same target. The engine finds these methods by name, so a new
    // answer needs an entry in kAnswerMethods, and a misspelt entry would not be found under the
    // expected name.
    for (const char* name : kAnswerMethods)
        r.Method(name, &G::ReceiveAnswer, Public | Static);
}

void GameCenterPlatform::Internal_Authenticate()
{
    // The slot returns nothing, so the outcome is not known here; Internal_Authenticated asks for
    // the state separately.
    s_Authenticate();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    return s_Authenticated();
}

Ref<ManagedString> GameCenterPlatform::Internal_UserName()
{
    // The slot yields a bare managed pointer, which is put into a Ref before it is handed to the
    // caller.
    return Ref<ManagedString>(s_UserName());
}

Ref<ManagedString> GameCenterPlatform::Internal_UserID()
{
    return Ref<ManagedString>(s_UserID());
}

bool GameCenterPlatform::Internal_Underage()
{
    return s_Underage();
}

void GameCenterPlatform::Internal_ReportProgress(Ref<ManagedString> identifier, double progress)
{
    // Both values go on as given, with no check of the identifier and no clamping of the progress.
    s_ReportProgress(identifier.Get(), progress);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    s_ResetAllAchievements();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool show)
{
    s_ShowDefaultAchievementBanner(show);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, Ref<ManagedString> leaderboard)
{
    // Returns nothing, so a caller learns nothing here about whether the score was accepted.
    s_ReportScore(score, leaderboard.Get());
}
} // namespace OrvelEngine
