/*
 * Declares managed records whose accessors read and write member fields directly, storing each
 * argument as it comes. An object gets its values from the Ctor family, which are ordinary member
 * functions and not C++ constructors, and later from its setters or its public fields. A
 * leaderboard ties records together by holding an array of scores and the local player's own
 * score. A score names its player and its leaderboard by string, so renaming either record leaves
 * the score's text as it was.
 */
#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/DateTime.h"

#include <cstdint>

// The social platform's plain records: player profiles, the local player,
// achievements and their descriptions, scores, leaderboards and score
// ranges. They hold what the Game Center platform fills in, give it out
// through read-only properties and render themselves as text.
namespace OrvelEngine
{
class Texture2D;

// Zero is Online, so a zero-filled state reads as a player who is online; Offline has to be stored
// as 3. The numbers are written out, so reordering the entries does not change stored values.
enum class PlayerState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
};

enum class PlayerScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// Zero is Today, the narrowest span, so a board meant to cover all scores needs AllTime set
// explicitly.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Has no member initialisers: "ScoreRange r;" leaves both numbers indeterminate, while "ScoreRange
// r{};" gives 0 and 0.
struct ScoreRange
{
    int32_t from;
    int32_t count;
};

// The friend flag and the state have getters but no setter. Code that must change them after
// CtorWith writes the public fields.
class PlayerProfile : public calvex::MObject
{
    CALVEX_CLASS(PlayerProfile, calvex::MObject);

public:
    void Ctor();
    void CtorWith(calvex::Ref<calvex::String> name, calvex::Ref<calvex::String> identifier, bool isFriend,
                  PlayerState state, calvex::Ref<Texture2D> image);
    virtual calvex::Ref<calvex::String> get_name() { return m_PlayerName; }
    virtual calvex::Ref<calvex::String> get_identifier() { return m_PlayerId; }
    virtual bool get_isFriend() { return m_IsFriend; }
    virtual PlayerState get_state() { return m_State; }
    calvex::Ref<Texture2D> get_image() { return m_Image; }
    void SetName(calvex::Ref<calvex::String> name) { m_PlayerName = name; }
    void SetIdentifier(calvex::Ref<calvex::String> identifier) { m_PlayerId = identifier; }
    void SetImage(calvex::Ref<Texture2D> image) { m_Image = image; }
    calvex::Ref<calvex::String> ToString();

    calvex::Ref<calvex::String> m_PlayerName;
    calvex::Ref<calvex::String> m_PlayerId;
    bool m_IsFriend;
    PlayerState m_State;
    calvex::Ref<Texture2D> m_Image;
};

// Adds three fields to the inherited profile. The inherited CtorWith has no parameters for them,
// so they are filled through Ctor or the setters here.
class LocalPlayer : public PlayerProfile
{
    CALVEX_CLASS(LocalPlayer, PlayerProfile);

public:
    using Profiles = calvex::Array<calvex::Ref<PlayerProfile>>;

    // Hides PlayerProfile::Ctor and is not declared virtual there, so the static type of the
    // reference decides which one runs. Called through a PlayerProfile reference, Ctor is the base
    // version.
    void Ctor();
    // Hands out the array the player holds, so writing an element through the result changes this
    // player's friends.
    calvex::Ref<Profiles> get_friends() { return m_Friends; }
    virtual bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    void SetFriends(calvex::Ref<Profiles> friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    calvex::Ref<Profiles> m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

// The percentage and the completed flag are separate fields, and no accessor derives one from the
// other. The completed and hidden flags and the date have no setter.
class AchievementRecord : public calvex::MObject
{
    CALVEX_CLASS(AchievementRecord, calvex::MObject);

public:
    void Ctor();
    void CtorWithPercent(calvex::Ref<calvex::String> identifier, double percent);
    // The caller gives both the percentage and the completed flag and must keep them in agreement.
    void CtorWith(calvex::Ref<calvex::String> identifier, double percent, bool completed, bool hidden,
                  calvex::DateTime lastReportedDate);
    virtual calvex::Ref<calvex::String> get_identifier() { return m_Identifier; }
    virtual void set_identifier(calvex::Ref<calvex::String> identifier) { m_Identifier = identifier; }
    virtual double get_percentCompleted() { return m_PercentCompleted; }
    // Changes the percentage alone: after set_percentCompleted(100.0), get_completed still answers
    // the flag stored before.
    virtual void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
    virtual bool get_completed() { return m_Completed; }
    virtual bool get_hidden() { return m_Hidden; }
    virtual calvex::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    calvex::Ref<calvex::String> ToString();

    bool m_Completed;
    bool m_Hidden;
    calvex::DateTime m_LastReportedDate;
    calvex::Ref<calvex::String> m_Identifier;
    double m_PercentCompleted;
};

// Ctor takes all seven values at once; afterwards only the identifier and the image have setters.
// The hidden flag is separate from the one in AchievementRecord, and nothing in the two classes
// keeps them equal.
class AchievementInfo : public calvex::MObject
{
    CALVEX_CLASS(AchievementInfo, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> identifier, calvex::Ref<calvex::String> title,
              calvex::Ref<Texture2D> image, calvex::Ref<calvex::String> achievedText,
              calvex::Ref<calvex::String> unachievedText, bool hidden, int32_t points);
    virtual calvex::Ref<calvex::String> get_identifier() { return m_Identifier; }
    virtual void set_identifier(calvex::Ref<calvex::String> identifier) { m_Identifier = identifier; }
    virtual calvex::Ref<calvex::String> get_title() { return m_Title; }
    virtual calvex::Ref<calvex::String> get_achievedText() { return m_AchievedText; }
    virtual calvex::Ref<calvex::String> get_unachievedText() { return m_UnachievedText; }
    virtual bool get_hidden() { return m_Hidden; }
    virtual int32_t get_points() { return m_Points; }
    calvex::Ref<Texture2D> get_image() { return m_Image; }
    void SetImage(calvex::Ref<Texture2D> image) { m_Image = image; }
    calvex::Ref<calvex::String> ToString();

    calvex::Ref<calvex::String> m_Title;
    calvex::Ref<Texture2D> m_Image;
    calvex::Ref<calvex::String> m_AchievedText;
    calvex::Ref<calvex::String> m_UnachievedText;
    bool m_Hidden;
    int32_t m_Points;
    calvex::Ref<calvex::String> m_Identifier;
};

class ScoreRecord : public calvex::MObject
{
    CALVEX_CLASS(ScoreRecord, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> leaderboardIdentifier, int64_t value);
    // Takes the four values that the shorter Ctor has no parameters for: player, date, formatted
    // text and rank.
    void CtorWith(calvex::Ref<calvex::String> leaderboardIdentifier, int64_t value,
                  calvex::Ref<calvex::String> playerIdentifier, calvex::DateTime date,
                  calvex::Ref<calvex::String> formattedValue, int32_t rank);
    virtual calvex::Ref<calvex::String> get_leaderboardIdentifier() { return m_LeaderboardId; }
    virtual void set_leaderboardIdentifier(calvex::Ref<calvex::String> identifier)
    {
        m_LeaderboardId = identifier;
    }
    virtual int64_t get_value() { return m_Value; }
    // Leaves m_FormattedValue alone. A score of 1500 with the text "1500" that is set to 2000
    // still carries "1500", so replace the text as well when it is shown.
    virtual void set_value(int64_t value) { m_Value = value; }
    calvex::Ref<calvex::String> ToString();

    // The date, the formatted text, the player and the rank have no accessors in this class; other
    // code reads these public fields directly.
    calvex::DateTime m_Date;
    calvex::Ref<calvex::String> m_FormattedValue;
    calvex::Ref<calvex::String> m_PlayerId;
    int32_t m_Rank;
    calvex::Ref<calvex::String> m_LeaderboardId;
    int64_t m_Value;
};

// The identifier, both scopes and the range have virtual get and set pairs. The title, the scores,
// the maximum range and the local player's score have only setters, so they are read from the
// fields.
class LeaderboardRecord : public calvex::MObject
{
    CALVEX_CLASS(LeaderboardRecord, calvex::MObject);

public:
    using Scores = calvex::Array<calvex::Ref<ScoreRecord>>;
    using Identifiers = calvex::Array<calvex::Ref<calvex::String>>;

    void Ctor();
    virtual calvex::Ref<calvex::String> get_identifier() { return m_Identifier; }
    virtual void set_identifier(calvex::Ref<calvex::String> identifier) { m_Identifier = identifier; }
    virtual PlayerScope get_playerScope() { return m_PlayerScope; }
    virtual void set_playerScope(PlayerScope scope) { m_PlayerScope = scope; }
    // Returns a copy. To change only the count, take the range, edit it and pass the whole struct
    // to set_range.
    virtual ScoreRange get_range() { return m_Range; }
    virtual void set_range(ScoreRange range) { m_Range = range; }
    virtual TimeScope get_timeScope() { return m_TimeScope; }
    virtual void set_timeScope(TimeScope scope) { m_TimeScope = scope; }
    void SetLocalPlayerScore(calvex::Ref<ScoreRecord> score) { m_LocalPlayerScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(calvex::Ref<Scores> scores) { m_Scores = scores; }
    void SetTitle(calvex::Ref<calvex::String> title) { m_Title = title; }
    // The player list has no setter here; it is replaced through m_PlayerIds.
    calvex::Ref<Identifiers> GetPlayerFilter() { return m_PlayerIds; }
    calvex::Ref<calvex::String> ToString();

    bool m_Loading;
    calvex::Ref<ScoreRecord> m_LocalPlayerScore;
    // Unsigned, while ScoreRange::count is signed. Comparing the two directly converts the count,
    // so -1 would compare as 4294967295; check the sign first.
    uint32_t m_MaxRange;
    calvex::Ref<Scores> m_Scores;
    calvex::Ref<calvex::String> m_Title;
    calvex::Ref<Identifiers> m_PlayerIds;
    calvex::Ref<calvex::String> m_Identifier;
    PlayerScope m_PlayerScope;
    ScoreRange m_Range;
    TimeScope m_TimeScope;
};

// The invariant text of a date, "MM/dd/yyyy HH:mm:ss".
std::string DateText(calvex::DateTime date);

void RegisterSocialPlatformClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine
