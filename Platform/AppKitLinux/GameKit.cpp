/*
 * Holds the process-wide pointer to the installed service and the default answers for its optional
 * requests. The defaults call their completion before they return, on the caller's thread, so a
 * caller must be ready for the answer at once and must not hold a lock the completion takes.
 */
#include "Platform/AppKitLinux/GameKit.h"

#include <atomic>

namespace appkit
{
namespace
{
std::atomic<GameKit*> s_GameKit{nullptr};
}

GameKit* GetGameKit()
{
    return s_GameKit.load(std::memory_order_acquire);
}

void SetGameKit(GameKit* service)
{
    // The release store pairs with the acquire load in GetGameKit, so a thread that sees the
    // pointer also sees the service fully built.
    s_GameKit.store(service, std::memory_order_release);
}

namespace
{
constexpr const char* kNotOffered = "The game-centre service does not offer this.";
} // namespace

void GameKit::LoadFriendPlayers(std::function<void(std::vector<Player>)> done)
{
    done({});
}

void GameKit::LoadPlayers(const std::vector<std::string>&,
                          std::function<void(std::optional<std::vector<Player>>)> done)
{
    done(std::nullopt);
}

void GameKit::LoadPlayerPhoto(const Player&, std::function<void(std::optional<Photo>)> done)
{
    done(std::nullopt);
}

void GameKit::LoadAchievementDescriptions(
    std::function<void(std::optional<std::vector<AchievementDescription>>, const std::string&)> done)
{
    done(std::nullopt, kNotOffered);
}

void GameKit::LoadAchievementDescriptionImage(const AchievementDescription&,
                                              std::function<void(std::optional<Photo>)> done)
{
    done(std::nullopt);
}

void GameKit::LoadLeaderboardScores(
    const LeaderboardQuery&, std::function<void(std::optional<LeaderboardScores>, const std::string&)> done)
{
    done(std::nullopt, kNotOffered);
}

bool GameKit::PresentGameCenterView(const View&, std::function<void()>)
{
    return false;
}
} // namespace appkit
