#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace appkit
{
// The game-centre service as the engine uses it. The player has none: with
// nothing installed the service is absent. A test installs its own, which
// may answer on threads of its own; every completion may run on any thread.
class GameKit
{
public:
    struct Achievement
    {
        std::string identifier;
        double percentComplete = 0;
        bool completed = false;
        bool hidden = false;
        // Seconds since 1970.
        double lastReportedDate = 0;
        bool showsCompletionBanner = false;
    };

    virtual ~GameKit() = default;
    virtual bool IsLocalPlayerAuthenticated() = 0;
    virtual std::optional<std::string> LocalPlayerAlias() = 0;
    virtual std::optional<std::string> LocalPlayerID() = 0;
    virtual bool IsLocalPlayerUnderage() = 0;
    // Completes with whether the player is now authenticated.
    virtual void AuthenticateLocalPlayer(std::function<void(bool authenticated)> done) = 0;
    // Completes with the player's achievements, or nothing on an error.
    virtual void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) = 0;
    // False when the report could not be handed over (done is not called then).
    virtual bool ReportAchievement(const Achievement& achievement, std::function<void(bool ok)> done) = 0;
    virtual void ReportScore(int64_t value, const std::string& leaderboard,
                             std::function<void(bool ok)> done) = 0;
    virtual void ResetAchievements(std::function<void(bool ok)> done) = 0;
};

// The installed service, or null. Install before the engine uses it, remove
// after its last answer arrived.
GameKit* GetGameKit();
void SetGameKit(GameKit* service);
} // namespace appkit
