#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"

#include <cstdint>

// The scripts' game-centre platform: static calls into the engine's game
// centre, the records its answers carry, and the static methods through
// which the answers arrive (by name, on the main thread or the answering
// thread). The answers fill the platform's friends, users and description
// lists and run the callback a script set for the request's kind; until a
// script-facing social API exists, scripts set those callbacks themselves
// and they receive the records as they came.
namespace OrvelEngine
{
// The answers' records; their fields keep the offsets the engine writes.
class GcUserProfileData : public calvex::MObject
{
    CALVEX_CLASS(GcUserProfileData, calvex::MObject);
    calvex::Ref<calvex::String> userName;
    calvex::Ref<calvex::String> userID;
    int32_t isFriend;
    calvex::Ref<calvex::MObject> image;
};

class GcAchievementDescriptionData : public calvex::MObject
{
    CALVEX_CLASS(GcAchievementDescriptionData, calvex::MObject);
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
    calvex::Ref<calvex::String> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
};

class GcScoreData : public calvex::MObject
{
    CALVEX_CLASS(GcScoreData, calvex::MObject);
    int64_t Value() const;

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
    using Profiles = calvex::Array<calvex::Ref<GcUserProfileData>>;
    using Descriptions = calvex::Array<calvex::Ref<GcAchievementDescriptionData>>;
    using Achievements = calvex::Array<calvex::Ref<GcAchievementData>>;
    using Scores = calvex::Array<calvex::Ref<GcScoreData>>;
    using ResultCallback = calvex::Delegate<void(bool)>;

    // What the answers fill and call; the lists start empty.
    struct State
    {
        ResultCallback authenticate, friends, progress, score, leaderboard, reset;
        calvex::Delegate<void(calvex::Ref<Descriptions>)> descriptions;
        calvex::Delegate<void(calvex::Ref<Achievements>)> achievements;
        calvex::Delegate<void(calvex::Ref<Scores>)> scores;
        calvex::Delegate<void(calvex::Ref<Profiles>)> users;
        calvex::Ref<Descriptions> descriptionCache;
        calvex::Ref<Profiles> friendList;
        calvex::Ref<Profiles> userList;
        // The local player as PopulateLocalUser last read it.
        bool localAuthenticated;
        calvex::Ref<calvex::String> localName;
        calvex::Ref<calvex::String> localID;
        bool localUnderage;
        calvex::Ref<calvex::MObject> localImage;
    };
    static State& GetState();
    // Empty lists, no callbacks (a fresh domain).
    static void ResetState();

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
    static void Internal_LoadUsers(calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> userIDs);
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

    // The answers.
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
    static void AchievementCallbackWrapper(calvex::Ref<Achievements> achievements);
    static void ProgressCallbackWrapper(int32_t result);
    static void ScoreCallbackWrapper(int32_t result);
    static void LeaderboardCallbackWrapper(int32_t result);
    static void TriggerResetAchievementCallback(int32_t result);
    static void ScoreLoaderCallbackWrapper(calvex::Ref<Scores> scores);
};

// One leaderboard load of a script: the native load it started, and what
// the answer brought (scores, the local player's score, range and title).
class GcLeaderboard : public calvex::MObject
{
    CALVEX_CLASS(GcLeaderboard, calvex::MObject);
    void Ctor() {}
    void Internal_LoadScores(calvex::Ref<calvex::String> leaderboard, int32_t from, int32_t count,
                             int32_t playerScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(calvex::Ref<calvex::String> leaderboard, int32_t timeScope,
                                      calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> userIDs);
    bool Loading();
    void Dispose();
    void Finalize() { Dispose(); }

    void SetScores(calvex::Ref<GameCenterPlatform::Scores> scores) { m_Scores = scores; }
    void SetLocalScore(calvex::Ref<GcScoreData> score) { m_LocalScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetTitle(calvex::Ref<calvex::String> title) { m_Title = title; }

    void* m_InternalLeaderboard;
    calvex::Ref<GameCenterPlatform::Scores> m_Scores;
    calvex::Ref<GcScoreData> m_LocalScore;
    uint32_t m_MaxRange;
    calvex::Ref<calvex::String> m_Title;
};
} // namespace OrvelEngine
