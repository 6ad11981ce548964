#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Platform/SocialPlatformRecords.h"

#include <cstdint>
#include <vector>

// The scripts' game-centre platform: the social operations scripts call,
// the internal calls into the engine's game centre, the records its answers
// carry, and the static methods through which the answers arrive (by name,
// on the main thread). Each request keeps the script's callback; the
// answers fill the social records and run it.
namespace OrvelEngine
{
class GcLeaderboard;

// The answers' records; their fields keep the offsets the engine writes.
class GcUserProfileData : public calvex::MObject
{
    CALVEX_CLASS(GcUserProfileData, calvex::MObject);

public:
    // A friend only for a flag of exactly 1; state offline.
    calvex::Ref<PlayerProfile> ToPlayerProfile();
    // Stores the profile at index; an index outside the array logs and stores nothing.
    void AddToArray(calvex::Ref<calvex::Array<calvex::Ref<PlayerProfile>>> array, int32_t index);
    calvex::Ref<calvex::String> userName;
    calvex::Ref<calvex::String> userID;
    int32_t isFriend;
    calvex::Ref<calvex::MObject> image;
};

class GcAchievementDescriptionData : public calvex::MObject
{
    CALVEX_CLASS(GcAchievementDescriptionData, calvex::MObject);

public:
    calvex::Ref<AchievementInfo> ToAchievementDescription();
    calvex::Ref<calvex::String> m_Identifier;
    calvex::Ref<calvex::String> m_Title;
    calvex::Ref<calvex::MObject> m_Image;
    calvex::Ref<calvex::String> m_AchievedDescription;
    calvex::Ref<calvex::String> m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
};

class GcAchievementData : public calvex::MObject
{
    CALVEX_CLASS(GcAchievementData, calvex::MObject);

public:
    // Last reported: the epoch plus the record's whole seconds.
    calvex::Ref<AchievementRecord> ToAchievement();
    calvex::Ref<calvex::String> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
};

class GcScoreData : public calvex::MObject
{
    CALVEX_CLASS(GcScoreData, calvex::MObject);

public:
    int64_t Value() const;
    calvex::Ref<ScoreRecord> ToScore();

    calvex::Ref<calvex::String> m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    calvex::Ref<calvex::String> m_FormattedValue;
    calvex::Ref<calvex::String> m_PlayerID;
    int32_t m_Rank;
};

class GameCenterPlatform : public calvex::MObject
{
    CALVEX_CLASS(GameCenterPlatform, calvex::MObject);

public:
    using Profiles = calvex::Array<calvex::Ref<PlayerProfile>>;
    using Descriptions = calvex::Array<calvex::Ref<AchievementInfo>>;
    using Achievements = calvex::Array<calvex::Ref<AchievementRecord>>;
    using Scores = calvex::Array<calvex::Ref<ScoreRecord>>;
    using Identifiers = calvex::Array<calvex::Ref<calvex::String>>;
    using ResultCallback = calvex::Delegate<void(bool)>;
    using DescriptionsCallback = calvex::Delegate<void(calvex::Ref<Descriptions>)>;
    using AchievementsCallback = calvex::Delegate<void(calvex::Ref<Achievements>)>;
    using ScoresCallback = calvex::Delegate<void(calvex::Ref<Scores>)>;
    using ProfilesCallback = calvex::Delegate<void(calvex::Ref<Profiles>)>;
    using Leaderboards = calvex::List<calvex::Ref<GcLeaderboard>>;

    // The platform's statics: the callback of each request kind (kept
    // until the next request of that kind; only authentication's is
    // cleared once it ran), the lists the answers fill, the local player
    // and the leaderboards being served.
    struct State
    {
        ResultCallback authenticate;
        ResultCallback friends;
        DescriptionsCallback descriptions;
        AchievementsCallback achievements;
        ResultCallback progress;
        ResultCallback score;
        ScoresCallback scores;
        ResultCallback leaderboard;
        ProfilesCallback users;
        calvex::Ref<Descriptions> descriptionCache;
        calvex::Ref<Profiles> friendList;
        calvex::Ref<Profiles> userList;
        ResultCallback reset;
        calvex::Ref<LocalPlayer> localPlayer;
        calvex::Ref<Leaderboards> leaderboards;
        // Loads replaced by a newer one of their record while still running:
        // disposed once their answer came.
        std::vector<calvex::Ref<GcLeaderboard>> retired;
    };
    // Empty lists on first use, as the static constructor leaves them.
    static State& GetState();
    // Empty lists, no callbacks, no local player (a fresh domain).
    static void ResetState();

    void Ctor() {}

    // The script-facing operations. Requests needing a signed-in player
    // answer at once (false or an empty array) without one.
    void Authenticate(calvex::Ref<calvex::MObject> user, ResultCallback callback);
    void LoadFriends(calvex::Ref<calvex::MObject> user, ResultCallback callback);
    calvex::Ref<LocalPlayer> get_localUser();
    void LoadAchievementDescriptions(DescriptionsCallback callback);
    void ReportProgress(calvex::Ref<calvex::String> identifier, double percent, ResultCallback callback);
    void LoadAchievements(AchievementsCallback callback);
    void ReportScore(int64_t score, calvex::Ref<calvex::String> leaderboard, ResultCallback callback);
    void LoadScores(calvex::Ref<calvex::String> category, ScoresCallback callback);
    // A leaderboard record's load; a new load of the same record replaces
    // the earlier one.
    void LoadLeaderboardScores(calvex::Ref<calvex::MObject> board, ResultCallback callback);
    // Whether the latest load of that record is still running.
    bool GetLoading(calvex::Ref<calvex::MObject> board);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void LoadUsers(calvex::Ref<Identifiers> userIDs, ProfilesCallback callback);
    calvex::Ref<LeaderboardRecord> CreateLeaderboard();
    calvex::Ref<AchievementRecord> CreateAchievement();
    static void ResetAllAchievements(ResultCallback callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUIForScope(calvex::Ref<calvex::String> leaderboard, TimeScope timeScope);
    // Whether the local player is signed in; logs when not.
    static bool VerifyAuthentication();

    // Answered through "AuthenticateCallbackWrapper".
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    // Empty without a game-centre service.
    static calvex::Ref<calvex::String> Internal_UserName();
    static calvex::Ref<calvex::String> Internal_UserID();
    static bool Internal_Underage();
    // The local player's photo texture; null while no texture maker exists.
    static calvex::Ref<calvex::MObject> Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadUsers(calvex::Ref<Identifiers> userIDs);
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    // Answered through "ProgressCallbackWrapper".
    static void Internal_ReportProgress(calvex::Ref<calvex::String> identifier, double progress);
    // Answered through "TriggerResetAchievementCallback".
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool show);
    // Answered through "ScoreCallbackWrapper".
    static void Internal_ReportScore(int64_t score, calvex::Ref<calvex::String> leaderboard);
    static void Internal_LoadScores(calvex::Ref<calvex::String> leaderboard);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_ShowSpecificLeaderboardUI(calvex::Ref<calvex::String> leaderboard,
                                                   int32_t timeScope);

    // The answers, called by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void PopulateLocalUser();
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(calvex::Ref<GcUserProfileData> data, int32_t index);
    static void SetUser(calvex::Ref<GcUserProfileData> data, int32_t index);
    static void SetFriendImage(calvex::Ref<calvex::MObject> texture, int32_t index);
    static void SetUserImage(calvex::Ref<calvex::MObject> texture, int32_t index);
    static void SafeSetUserImage(calvex::Ref<Profiles> list, calvex::Ref<calvex::MObject> texture,
                                 int32_t index);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(calvex::Ref<GcAchievementDescriptionData> data, int32_t index);
    static void SetAchievementDescriptionImage(calvex::Ref<calvex::MObject> texture, int32_t index);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(calvex::Ref<calvex::Array<calvex::Ref<GcAchievementData>>> data);
    static void ProgressCallbackWrapper(int32_t result);
    static void ScoreCallbackWrapper(int32_t result);
    static void LeaderboardCallbackWrapper(int32_t result);
    static void TriggerResetAchievementCallback(int32_t result);
    static void ScoreLoaderCallbackWrapper(calvex::Ref<calvex::Array<calvex::Ref<GcScoreData>>> data);
};

// One leaderboard load of a script's leaderboard record: the native load it
// started (released by Dispose) and the record its answer fills.
class GcLeaderboard : public calvex::MObject
{
    CALVEX_CLASS(GcLeaderboard, calvex::MObject);

public:
    using ScoreData = calvex::Array<calvex::Ref<GcScoreData>>;

    void Ctor(calvex::Ref<LeaderboardRecord> record) { m_GenericLeaderboard = record; }
    void Internal_LoadScores(calvex::Ref<calvex::String> leaderboard, int32_t from, int32_t count,
                             int32_t playerScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(calvex::Ref<calvex::String> leaderboard, int32_t timeScope,
                                      calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> userIDs);
    // False once disposed.
    bool Loading();
    void Dispose();
    void Finalize() { Dispose(); }

    // The answer; nothing without a record, or once a newer load of the
    // record replaced this one (its answer would overwrite the newer one's).
    void SetScores(calvex::Ref<ScoreData> scores);
    void SetLocalScore(calvex::Ref<GcScoreData> score);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(calvex::Ref<calvex::String> title);

    void* m_InternalLeaderboard;
    calvex::Ref<LeaderboardRecord> m_GenericLeaderboard;
    bool m_Replaced;
};
} // namespace OrvelEngine
