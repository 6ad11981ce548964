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
// The players, photos, descriptions, leaderboards and views have defaults
// that answer as a service without any of them: no players, no photos, load
// errors, no view.
class GameKit
{
public:
    struct Player
    {
        std::optional<std::string> alias;
        std::optional<std::string> playerID;
    };
    // A player's photo or an achievement's image: its size and PNG bytes.
    struct Photo
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> png;
    };
    struct AchievementDescription
    {
        std::optional<std::string> identifier;
        std::optional<std::string> title;
        std::optional<std::string> achievedDescription;
        std::optional<std::string> unachievedDescription;
        bool hidden = false;
        int32_t maximumPoints = 0;
    };
    struct Score
    {
        std::optional<std::string> leaderboard;
        int64_t value = 0;
        // Seconds since 1970.
        double date = 0;
        std::optional<std::string> formattedValue;
        std::optional<std::string> playerID;
        int32_t rank = 0;
    };
    // Which scores a leaderboard load asks for; with player IDs, only theirs.
    struct LeaderboardQuery
    {
        std::string identifier;
        std::vector<std::string> playerIDs;
        int32_t timeScope = 2;
        int32_t playerScope = 0;
        int32_t rangeFrom = 1;
        int32_t rangeCount = 1;
    };
    struct LeaderboardScores
    {
        std::vector<Score> scores;
        std::optional<Score> localPlayerScore;
        uint32_t maxRange = 0;
        std::optional<std::string> title;
    };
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
    // Completes with whether the player is now authenticated. When the
    // service asks the player to sign in first, signInView runs on the main
    // thread with true before its view appears and with false once it closed.
    virtual void AuthenticateLocalPlayer(std::function<void(bool shown)> signInView,
                                         std::function<void(bool authenticated)> done) = 0;
    // Completes with the player's achievements, or nothing on an error.
    virtual void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> done) = 0;
    // False when the report could not be handed over (done is not called then).
    virtual bool ReportAchievement(const Achievement& achievement, std::function<void(bool ok)> done) = 0;
    virtual void ReportScore(int64_t value, const std::string& leaderboard,
                             std::function<void(bool ok)> done) = 0;
    virtual void ResetAchievements(std::function<void(bool ok)> done) = 0;

    // Completes with the local player's friends (errors answer none).
    virtual void LoadFriendPlayers(std::function<void(std::vector<Player>)> done);
    // Completes with the players of those IDs, or nothing on an error.
    virtual void LoadPlayers(const std::vector<std::string>& playerIDs,
                             std::function<void(std::optional<std::vector<Player>>)> done);
    // Completes with the player's photo; none when the player has none or
    // the load failed (a failed load may still bring one).
    virtual void LoadPlayerPhoto(const Player& player, std::function<void(std::optional<Photo>)> done);
    // Completes with the descriptions, or nothing and the error's text.
    virtual void LoadAchievementDescriptions(
        std::function<void(std::optional<std::vector<AchievementDescription>>, const std::string& error)>
            done);
    // Completes with the description's image, or nothing on an error.
    virtual void LoadAchievementDescriptionImage(const AchievementDescription& description,
                                                 std::function<void(std::optional<Photo>)> done);
    // Completes with the scores asked for, or nothing and the error's text.
    virtual void LoadLeaderboardScores(
        const LeaderboardQuery& query,
        std::function<void(std::optional<LeaderboardScores>, const std::string& error)> done);
    // What the service's own view shows: the achievements, or the
    // leaderboards (one of them when an identifier is given, for the scope).
    struct View
    {
        bool achievements = false;
        std::optional<std::string> leaderboard;
        int32_t timeScope = 2;
    };
    // Presents the service's view over the application; false when none could
    // be made. finished runs on the main thread once the user closed it,
    // never before this returns.
    virtual bool PresentGameCenterView(const View& view, std::function<void()> finished);
};

// The installed service, or null. Install before the engine uses it, remove
// after its last answer arrived.
GameKit* GetGameKit();
void SetGameKit(GameKit* service);
} // namespace appkit
