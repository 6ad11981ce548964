#include "Runtime/Platform/iOS/GameCenter.h"

#include "Runtime/Player/GameCenterCallbacks.h"

using appkit::GameKit;

namespace
{
constexpr const char* kProgressCallback = "ProgressCallbackWrapper";
} // namespace

GameCenter& GameCenter::Get()
{
    static GameCenter* s_GameCenter = new GameCenter();
    return *s_GameCenter;
}

void GameCenter::Authenticate()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr || kit->IsLocalPlayerAuthenticated())
    {
        CallGameCenterPlatform("AuthenticateCallbackWrapper", kit != nullptr ? 1 : 0);
        return;
    }
    kit->AuthenticateLocalPlayer(
        [](bool authenticated)
        { QueueGameCenterCallback("AuthenticateCallbackWrapper", authenticated ? 1 : 0); });
}

bool GameCenter::IsAuthenticated() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr && kit->IsLocalPlayerAuthenticated();
}

std::string GameCenter::GetUserName() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr ? kit->LocalPlayerAlias().value_or(std::string()) : std::string();
}

std::string GameCenter::GetUserID() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr ? kit->LocalPlayerID().value_or(std::string()) : std::string();
}

bool GameCenter::IsUnderage() const
{
    GameKit* kit = appkit::GetGameKit();
    return kit != nullptr && kit->IsLocalPlayerUnderage();
}

void GameCenter::SetShowsCompletionBanner(bool show)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ShowCompletionBanner = show;
}

void GameCenter::FillCache(const std::vector<GameKit::Achievement>& achievements)
{
    std::map<std::string, GameKit::Achievement> cache;
    for (const GameKit::Achievement& achievement : achievements)
        cache[achievement.identifier] = achievement;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AchievementCache = std::move(cache);
}

void GameCenter::LoadAchievements()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->LoadAchievements(
        [this](std::optional<std::vector<GameKit::Achievement>> achievements)
        {
            if (achievements)
                FillCache(*achievements);
        });
}

void GameCenter::ReportProgress(const std::string& identifier, double progress)
{
    // Without the service nothing is loaded or reported, and no answer follows.
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        cached = m_AchievementCache.has_value();
    }
    if (cached)
    {
        ReportProgressWithCache(identifier, progress);
        return;
    }
    kit->LoadAchievements(
        [this, identifier, progress](std::optional<std::vector<GameKit::Achievement>> achievements)
        {
            if (!achievements)
                return;
            bool stillNone = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                stillNone = !m_AchievementCache.has_value();
            }
            if (stillNone)
                FillCache(*achievements);
            ReportProgressWithCache(identifier, progress);
        });
}

void GameCenter::ReportProgressWithCache(const std::string& identifier, double progress)
{
    std::optional<GameKit::Achievement> toReport;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto& cache = *m_AchievementCache;
        auto found = cache.find(identifier);
        if (found != cache.end())
        {
            GameKit::Achievement& achievement = found->second;
            const bool report = achievement.percentComplete < 100.0 && achievement.percentComplete < progress;
            achievement.showsCompletionBanner = m_ShowCompletionBanner;
            achievement.percentComplete = progress;
            if (report)
                toReport = achievement;
        }
        else
        {
            GameKit::Achievement created;
            created.identifier = identifier;
            created.percentComplete = progress;
            created.showsCompletionBanner = m_ShowCompletionBanner;
            cache[identifier] = created;
            toReport = created;
        }
    }
    GameKit* kit = appkit::GetGameKit();
    if (!toReport || kit == nullptr)
    {
        QueueGameCenterCallback(kProgressCallback, 0);
        return;
    }
    // A report the service could not take was not made: it is a failure.
    if (!kit->ReportAchievement(*toReport,
                                [](bool ok) { QueueGameCenterCallback(kProgressCallback, ok ? 1 : 0); }))
        QueueGameCenterCallback(kProgressCallback, 0);
}

void GameCenter::ReportScore(int64_t value, const std::string& leaderboard)
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->ReportScore(value, leaderboard,
                     [](bool ok) { QueueGameCenterCallback("ScoreCallbackWrapper", ok ? 1 : 0); });
}

void GameCenter::ResetAllAchievements()
{
    GameKit* kit = appkit::GetGameKit();
    if (kit == nullptr)
        return;
    kit->ResetAchievements([](bool ok)
                           { QueueGameCenterCallback("TriggerResetAchievementCallback", ok ? 1 : 0); });
}

std::optional<GameKit::Achievement> GameCenter::GetCachedAchievement(const std::string& identifier) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_AchievementCache)
        return std::nullopt;
    auto found = m_AchievementCache->find(identifier);
    if (found == m_AchievementCache->end())
        return std::nullopt;
    return found->second;
}

void GameCenter::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AchievementCache.reset();
    m_ShowCompletionBanner = false;
}
