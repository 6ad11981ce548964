#pragma once

#include "Platform/AppKitLinux/GameKit.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The engine's side of the scripts' game-centre platform: authentication,
// the local player, achievement progress and scores over the installed
// game-centre service. Without a service queries answer empty or false,
// authentication answers 0 at once and other requests get no answer. Answers reach the script's platform
// class at once or through the queue the player loop delivers (GameCenterCallbacks). Callable from any
// thread; the service's completions may come on any.
class GameCenter
{
public:
    static GameCenter& Get();

    bool IsGameKitAvailable() const { return appkit::GetGameKit() != nullptr; }
    // "AuthenticateCallbackWrapper": 0 at once without the service, 1 at once
    // when already authenticated, else queued with the service's answer.
    void Authenticate();
    bool IsAuthenticated() const;
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool IsUnderage() const;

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
    // Fills the achievement cache from the service (the managed array
    // "AchievementCallbackWrapper" takes is left to the scripting interface).
    void LoadAchievements();

    // The cached achievement of that identifier (tests).
    std::optional<appkit::GameKit::Achievement> GetCachedAchievement(const std::string& identifier) const;
    // Forgets the cache and the banner flag (a fresh engine in tests).
    void Reset();

private:
    GameCenter() = default;
    void FillCache(const std::vector<appkit::GameKit::Achievement>& achievements);
    void ReportProgressWithCache(const std::string& identifier, double progress);

    // Guards the cache and the counters: the service's threads and the main
    // thread both reach them.
    mutable std::mutex m_Mutex;
    std::optional<std::map<std::string, appkit::GameKit::Achievement>> m_AchievementCache;
    bool m_ShowCompletionBanner = false;
};
