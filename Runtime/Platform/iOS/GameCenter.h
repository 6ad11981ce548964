#pragma once

#include "Platform/AppKitLinux/GameKit.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct GcLeaderboardRecord;

// The engine's side of the scripts' game-centre platform over the installed
// game-centre service: authentication and the local player with its photo,
// friends and other players, achievement descriptions, achievements and
// progress, scores and leaderboards, and the service's own views. Answers
// reach the script's platform class at once on the answering thread
// (attached to scripting) or through the queue the player loop delivers one
// per frame (GameCenterCallbacks). Without a service queries answer empty or
// false, authentication answers 0 at once, friends answer
// "TriggerFriendsCallbackWrapper" 0 at once and other requests get no
// answer. Callable from any thread; the service's completions may come on
// any.
class GameCenter
{
public:
    static GameCenter& Get();

    bool IsGameKitAvailable() const { return appkit::GetGameKit() != nullptr; }
    // "AuthenticateCallbackWrapper": 0 at once without the service, 1 at once
    // when already authenticated, else queued with the service's answer
    // (after the player's photo was loaded when authenticated). The engine
    // loses focus while the service's sign-in view is up.
    void Authenticate();
    bool IsAuthenticated() const;
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool IsUnderage() const;
    // The local player's photo when authenticated and one is kept; else a
    // new blank image, which is kept from then on. Main thread.
    ScriptingObjectPtr GetUserImage();

    // Friends: "ClearFriends" n, "SetFriends" per player and "SetFriendImage"
    // per photo at once, then "TriggerFriendsCallbackWrapper" 1 queued once
    // the last photo arrived. Not authenticated: the trigger with 0 at once.
    void LoadFriends();
    // The same for the players of those IDs with "ClearUsers", "SetUser",
    // "SetUserImage" and "TriggerUsersCallbackWrapper" (no argument).
    void LoadUsers(const std::vector<std::string>& playerIDs);
    // "ClearAchievementDescriptions" n, "SetAchievementDescription" per
    // description and "SetAchievementDescriptionImage" per image at once, then
    // "TriggerAchievementDescriptionCallback" queued once every image load
    // answered. A failed load queues "ClearAchievementDescriptions" 0 and the trigger.
    void LoadAchievementDescriptions();
    // Fills the achievement cache from the service and answers
    // "AchievementCallbackWrapper" at once with the achievements (none after
    // an error).
    void LoadAchievements();

    // "ProgressCallbackWrapper", queued: 1 when the progress was reported,
    // 0 when it failed or there was nothing to report (a completed
    // achievement, or progress not above what is stored). Without cached
    // achievements they are loaded first; a failed load reports nothing.
    void ReportProgress(const std::string& identifier, double progress);
    void SetShowsCompletionBanner(bool show);
    // "ScoreCallbackWrapper", queued, 1 on success.
    void ReportScore(int64_t value, const std::string& leaderboard);
    // "TriggerResetAchievementCallback", queued, 1 on success.
    void ResetAllAchievements();
    // The best score of the board (all time): "ScoreLoaderCallbackWrapper" at
    // once with the scores, empty after an error.
    void LoadScores(const std::string& leaderboard);

    // A managed leaderboard's load: a new record for the owner, which the
    // answer reaches ("SetScores", "SetLocalScore", "SetMaxRange", "SetTitle"
    // at once on the owner, then "LeaderboardCallbackWrapper" 1 queued; 0
    // after an error). The owner is kept alive until the answer arrived.
    GcLeaderboardRecord* LoadLeaderboard(ScriptingObjectPtr owner,
                                         const appkit::GameKit::LeaderboardQuery& query);
    static bool IsLeaderboardLoading(const GcLeaderboardRecord* record);
    // Frees the record; an answer still to come finds no record then.
    static void FreeLeaderboard(GcLeaderboardRecord* record);

    // The service's view of the achievements or the leaderboards; the engine
    // loses focus while it is up. Main thread.
    void ShowView(const appkit::GameKit::View& view);

    // The cached achievement of that identifier (tests).
    std::optional<appkit::GameKit::Achievement> GetCachedAchievement(const std::string& identifier) const;
    // Forgets the cache, the photo and the banner flag (a fresh
    // engine in tests).
    void Reset();

private:
    GameCenter() = default;
    void FillCache(const std::vector<appkit::GameKit::Achievement>& achievements);
    void ReportProgressWithCache(const std::string& identifier, double progress);
    void SignInViewChanged(bool shown);
    void KeepPhoto(ScriptingObjectPtr photo);
    void ProcessUsers(const std::vector<appkit::GameKit::Player>& players, bool friends,
                      const std::function<bool(const appkit::GameKit::Player&)>& isFriend);

    // Guards the cache, the photo and the sign-in flag: the service's threads and
    // the main thread all reach them.
    mutable std::mutex m_Mutex;
    std::optional<std::map<std::string, appkit::GameKit::Achievement>> m_AchievementCache;
    bool m_ShowCompletionBanner = false;
    ScriptingGCHandle m_Photo = 0;
    bool m_SignInViewShown = false;
};
