#include "Scripts/EngineAPI/Platform/SocialPlatformRecords.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace OrvelEngine
{
using calvex::DateTime;
using calvex::Ref;
using calvex::String;

namespace
{
constexpr const char* kSocial = "OrvelEngine.SocialPlatforms";
constexpr const char* kNobody = "nobody";
constexpr const char* kNoLeaderboard = "no leaderboard";
constexpr const char* kSeparator = " - ";
constexpr int32_t kRGBA32 = 4;
// 1970-01-01 00:00:00 in ticks of the runtime's dates.
constexpr int64_t kEpochTicks = 621355968000000000;

std::string Text(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

const char* Flag(bool value)
{
    return value ? "True" : "False";
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.15g", value);
    return text;
}

const char* StateName(PlayerState state)
{
    switch (state)
    {
    case PlayerState::Online:
        return "Online";
    case PlayerState::OnlineAndAway:
        return "OnlineAndAway";
    case PlayerState::OnlineAndBusy:
        return "OnlineAndBusy";
    case PlayerState::Offline:
        return "Offline";
    }
    return "?";
}

std::string ScopeName(PlayerScope scope)
{
    return scope == PlayerScope::Global        ? "Global"
           : scope == PlayerScope::FriendsOnly ? "FriendsOnly"
                                               : std::to_string(static_cast<int32_t>(scope));
}

std::string ScopeName(TimeScope scope)
{
    return scope == TimeScope::Today     ? "Today"
           : scope == TimeScope::Week    ? "Week"
           : scope == TimeScope::AllTime ? "AllTime"
                                         : std::to_string(static_cast<int32_t>(scope));
}

// The epoch plus whole seconds; out-of-range seconds cannot occur for 32-bit values.
DateTime EpochPlus(int32_t seconds)
{
    return DateTime::FromTicks(kEpochTicks + static_cast<int64_t>(seconds) * DateTime::kTicksPerSecond);
}

template <class T> Ref<T> Make()
{
    Ref<T> record(static_cast<T*>(calvex::Heap::NewObject(calvex::ClassOf<T>())));
    if (record.IsNull())
        calvex::RaiseOutOfMemory();
    return record;
}
} // namespace

std::string DateText(DateTime date)
{
    // Days to a civil date (proleptic Gregorian, from 0001-01-01).
    const int64_t seconds = date.ticks / DateTime::kTicksPerSecond;
    // Days since 1970-01-01 (0001-01-01 is 719162 days before it), shifted to start at 0000-03-01.
    const int64_t days = seconds / 86400 - 719162 + 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t secondOfDay = seconds % 86400;
    char text[48];
    std::snprintf(text, sizeof(text),
                  "%02" PRId64 "/%02" PRId64 "/%04" PRId64 " %02" PRId64 ":%02" PRId64 ":%02" PRId64, month,
                  day, year, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

void PlayerProfile::Ctor()
{
    m_PlayerName = calvex::NewString(kNobody);
    m_PlayerId = calvex::NewString("0");
    m_IsFriend = false;
    m_State = PlayerState::Offline;
    m_Image = calvex::New<Texture2D>(32, 32, kRGBA32, true);
}

void PlayerProfile::CtorWith(Ref<String> name, Ref<String> identifier, bool isFriend, PlayerState state,
                             Ref<Texture2D> image)
{
    m_PlayerName = name;
    m_PlayerId = identifier;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

Ref<String> PlayerProfile::ToString()
{
    return calvex::NewString(Text(get_identifier()) + kSeparator + Text(get_name()) + kSeparator +
                             Flag(get_isFriend()) + kSeparator + StateName(get_state()));
}

void LocalPlayer::Ctor()
{
    PlayerProfile::Ctor();
    m_Friends = Profiles::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

void AchievementRecord::CtorWith(Ref<String> identifier, double percent, bool completed, bool hidden,
                                 DateTime lastReportedDate)
{
    set_identifier(identifier);
    set_percentCompleted(percent);
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void AchievementRecord::CtorWithPercent(Ref<String> identifier, double percent)
{
    CtorWith(identifier, percent, false, false, DateTime::MinValue());
}

void AchievementRecord::Ctor()
{
    CtorWithPercent(calvex::NewString("no achievement"), 0.0);
}

Ref<String> AchievementRecord::ToString()
{
    return calvex::NewString(Text(get_identifier()) + kSeparator + Number(get_percentCompleted()) +
                             kSeparator + Flag(get_completed()) + kSeparator + Flag(get_hidden()) +
                             kSeparator + DateText(get_lastReportedDate()));
}

void AchievementInfo::Ctor(Ref<String> identifier, Ref<String> title, Ref<Texture2D> image,
                           Ref<String> achievedText, Ref<String> unachievedText, bool hidden, int32_t points)
{
    set_identifier(identifier);
    m_Title = title;
    m_Image = image;
    m_AchievedText = achievedText;
    m_UnachievedText = unachievedText;
    m_Hidden = hidden;
    m_Points = points;
}

Ref<String> AchievementInfo::ToString()
{
    return calvex::NewString(Text(get_identifier()) + kSeparator + Text(get_title()) + kSeparator +
                             Text(get_achievedText()) + kSeparator + Text(get_unachievedText()) + kSeparator +
                             std::to_string(get_points()) + kSeparator + Flag(get_hidden()));
}

void ScoreRecord::CtorWith(Ref<String> leaderboardIdentifier, int64_t value, Ref<String> playerIdentifier,
                           DateTime date, Ref<String> formattedValue, int32_t rank)
{
    set_leaderboardIdentifier(leaderboardIdentifier);
    set_value(value);
    m_PlayerId = playerIdentifier;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

void ScoreRecord::Ctor(Ref<String> leaderboardIdentifier, int64_t value)
{
    CtorWith(leaderboardIdentifier, value, calvex::NewString("0"), DateTime::get_Now(), calvex::NewString(""),
             -1);
}

Ref<String> ScoreRecord::ToString()
{
    return calvex::NewString("rank " + std::to_string(m_Rank) + ", value " + std::to_string(get_value()) +
                             ", leaderboard " + Text(get_leaderboardIdentifier()) + ", player " +
                             Text(m_PlayerId) + ", date " + DateText(m_Date));
}

void LeaderboardRecord::Ctor()
{
    set_identifier(calvex::NewString(kNoLeaderboard));
    set_range(ScoreRange{1, 10});
    set_playerScope(PlayerScope::Global);
    set_timeScope(TimeScope::AllTime);
    m_Loading = false;
    m_LocalPlayerScore = calvex::New<ScoreRecord>(calvex::NewString(kNoLeaderboard), int64_t(0));
    m_MaxRange = 0;
    m_Scores = Scores::New(0);
    m_Title = calvex::NewString(kNoLeaderboard);
    m_PlayerIds = Identifiers::New(0);
}

Ref<String> LeaderboardRecord::ToString()
{
    const ScoreRange range = get_range();
    return calvex::NewString(
        "identifier " + Text(get_identifier()) + ", title " + Text(m_Title) + ", loading " + Flag(m_Loading) +
        ", range from " + std::to_string(range.from) + ", range count " + std::to_string(range.count) +
        ", max range " + std::to_string(m_MaxRange) + ", scores " +
        std::to_string(m_Scores.IsNull() ? 0 : m_Scores->Length()) + ", player scope " +
        ScopeName(get_playerScope()) + ", time scope " + ScopeName(get_timeScope()) + ", player filter " +
        std::to_string(m_PlayerIds.IsNull() ? 0 : m_PlayerIds->Length()));
}

Ref<PlayerProfile> GcUserProfileData::ToPlayerProfile()
{
    Ref<PlayerProfile> profile = Make<PlayerProfile>();
    profile->CtorWith(userName, userID, isFriend == 1, PlayerState::Offline,
                      Ref<Texture2D>(static_cast<Texture2D*>(image.Get())));
    return profile;
}

void GcUserProfileData::AddToArray(Ref<LocalPlayer::Profiles> array, int32_t index)
{
    if (array.IsNull() || index < 0 || static_cast<uint32_t>(index) >= array->Length())
    {
        Debug::Log(Ref<calvex::MObject>(
            calvex::NewString("no player profile stored: index out of range: " + std::to_string(index))
                .Get()));
        return;
    }
    array->Elements()[index] = ToPlayerProfile();
}

Ref<AchievementInfo> GcAchievementDescriptionData::ToAchievementDescription()
{
    return calvex::New<AchievementInfo>(
        m_Identifier, m_Title, Ref<Texture2D>(static_cast<Texture2D*>(m_Image.Get())), m_AchievedDescription,
        m_UnachievedDescription, m_Hidden != 0, m_Points);
}

Ref<AchievementRecord> GcAchievementData::ToAchievement()
{
    Ref<AchievementRecord> achievement = Make<AchievementRecord>();
    achievement->CtorWith(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                          EpochPlus(m_LastReportedDate));
    return achievement;
}

Ref<ScoreRecord> GcScoreData::ToScore()
{
    Ref<ScoreRecord> score = Make<ScoreRecord>();
    score->CtorWith(m_Category, Value(), m_PlayerID, EpochPlus(m_Date), m_FormattedValue, m_Rank);
    return score;
}

void PlayerProfile::Reflect(calvex::ClassBuilder<PlayerProfile>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_PlayerName", &PlayerProfile::m_PlayerName, Private);
    r.Field("m_PlayerId", &PlayerProfile::m_PlayerId, Private);
    r.Field("m_IsFriend", &PlayerProfile::m_IsFriend, Private);
    r.Field("m_State", &PlayerProfile::m_State, Private);
    r.Field("m_Image", &PlayerProfile::m_Image, Private);
    r.Method(".ctor", &PlayerProfile::Ctor);
    r.Method(".ctor", &PlayerProfile::CtorWith);
    r.Method("get_name", &PlayerProfile::get_name, kVirtual);
    r.Method("get_identifier", &PlayerProfile::get_identifier, kVirtual);
    r.Method("get_isFriend", &PlayerProfile::get_isFriend, kVirtual);
    r.Method("get_state", &PlayerProfile::get_state, kVirtual);
    r.Property("image", &PlayerProfile::get_image);
    r.Method("SetName", &PlayerProfile::SetName);
    r.Method("SetIdentifier", &PlayerProfile::SetIdentifier);
    r.Method("SetImage", &PlayerProfile::SetImage);
    r.Method("ToString", &PlayerProfile::ToString, kVirtual);
}

void LocalPlayer::Reflect(calvex::ClassBuilder<LocalPlayer>& r)
{
    using calvex::FA::Private;
    r.Field("m_Friends", &LocalPlayer::m_Friends, Private);
    r.Field("m_Authenticated", &LocalPlayer::m_Authenticated, Private);
    r.Field("m_Underage", &LocalPlayer::m_Underage, Private);
    r.Method(".ctor", &LocalPlayer::Ctor);
    r.Property("friends", &LocalPlayer::get_friends);
    r.Method("get_authenticated", &LocalPlayer::get_authenticated, calvex::MA::Public | calvex::MA::Virtual);
    r.Property("underage", &LocalPlayer::get_underage);
    r.Method("SetFriends", &LocalPlayer::SetFriends);
    r.Method("SetAuthenticated", &LocalPlayer::SetAuthenticated);
    r.Method("SetUnderage", &LocalPlayer::SetUnderage);
}

void AchievementRecord::Reflect(calvex::ClassBuilder<AchievementRecord>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    using A = AchievementRecord;
    r.Field("m_Completed", &A::m_Completed, Private).Field("m_Hidden", &A::m_Hidden, Private);
    r.Field("m_LastReportedDate", &A::m_LastReportedDate, Private);
    r.Field("m_Identifier", &A::m_Identifier, Private);
    r.Field("m_PercentCompleted", &A::m_PercentCompleted, Private);
    r.Method(".ctor", &A::CtorWith).Method(".ctor", &A::CtorWithPercent).Method(".ctor", &A::Ctor);
    r.Method("get_identifier", &A::get_identifier, kVirtual)
        .Method("set_identifier", &A::set_identifier, kVirtual);
    r.Method("get_percentCompleted", &A::get_percentCompleted, kVirtual);
    r.Method("set_percentCompleted", &A::set_percentCompleted, kVirtual);
    r.Method("get_completed", &A::get_completed, kVirtual).Method("get_hidden", &A::get_hidden, kVirtual);
    r.Method("get_lastReportedDate", &A::get_lastReportedDate, kVirtual);
    r.Method("ToString", &A::ToString, kVirtual);
}

void AchievementInfo::Reflect(calvex::ClassBuilder<AchievementInfo>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    using A = AchievementInfo;
    r.Field("m_Title", &A::m_Title, Private).Field("m_Image", &A::m_Image, Private);
    r.Field("m_AchievedText", &A::m_AchievedText, Private);
    r.Field("m_UnachievedText", &A::m_UnachievedText, Private);
    r.Field("m_Hidden", &A::m_Hidden, Private).Field("m_Points", &A::m_Points, Private);
    r.Field("m_Identifier", &A::m_Identifier, Private);
    r.Method(".ctor", &A::Ctor);
    r.Method("get_identifier", &A::get_identifier, kVirtual)
        .Method("set_identifier", &A::set_identifier, kVirtual);
    r.Method("get_title", &A::get_title, kVirtual);
    r.Method("get_achievedText", &A::get_achievedText, kVirtual);
    r.Method("get_unachievedText", &A::get_unachievedText, kVirtual);
    r.Method("get_hidden", &A::get_hidden, kVirtual).Method("get_points", &A::get_points, kVirtual);
    r.Property("image", &A::get_image);
    r.Method("SetImage", &A::SetImage);
    r.Method("ToString", &A::ToString, kVirtual);
}

void ScoreRecord::Reflect(calvex::ClassBuilder<ScoreRecord>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    using S = ScoreRecord;
    r.Field("m_Date", &S::m_Date, Private).Field("m_FormattedValue", &S::m_FormattedValue, Private);
    r.Field("m_PlayerId", &S::m_PlayerId, Private).Field("m_Rank", &S::m_Rank, Private);
    r.Field("m_LeaderboardIdentifier", &S::m_LeaderboardId, Private);
    r.Field("m_Value", &S::m_Value, Private);
    r.Method(".ctor", &S::CtorWith).Method(".ctor", &S::Ctor);
    r.Method("get_leaderboardIdentifier", &S::get_leaderboardIdentifier, kVirtual);
    r.Method("set_leaderboardIdentifier", &S::set_leaderboardIdentifier, kVirtual);
    r.Method("get_value", &S::get_value, kVirtual).Method("set_value", &S::set_value, kVirtual);
    r.Method("ToString", &S::ToString, kVirtual);
}

void LeaderboardRecord::Reflect(calvex::ClassBuilder<LeaderboardRecord>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    using L = LeaderboardRecord;
    r.Field("m_Loading", &L::m_Loading, Private).Field("m_LocalPlayerScore", &L::m_LocalPlayerScore, Private);
    r.Field("m_MaxRange", &L::m_MaxRange, Private).Field("m_Scores", &L::m_Scores, Private);
    r.Field("m_Title", &L::m_Title, Private).Field("m_PlayerIds", &L::m_PlayerIds, Private);
    r.Field("m_Identifier", &L::m_Identifier, Private);
    r.Field("m_PlayerScope", &L::m_PlayerScope, Private);
    r.Field("m_Range", &L::m_Range, Private);
    r.Field("m_TimeScope", &L::m_TimeScope, Private);
    r.Method(".ctor", &L::Ctor);
    r.Method("get_identifier", &L::get_identifier, kVirtual)
        .Method("set_identifier", &L::set_identifier, kVirtual);
    r.Method("get_playerScope", &L::get_playerScope, kVirtual)
        .Method("set_playerScope", &L::set_playerScope, kVirtual);
    r.Method("get_range", &L::get_range, kVirtual).Method("set_range", &L::set_range, kVirtual);
    r.Method("get_timeScope", &L::get_timeScope, kVirtual)
        .Method("set_timeScope", &L::set_timeScope, kVirtual);
    r.Method("SetLocalPlayerScore", &L::SetLocalPlayerScore).Method("SetMaxRange", &L::SetMaxRange);
    r.Method("SetScores", &L::SetScores).Method("SetTitle", &L::SetTitle);
    r.Method("GetPlayerFilter", &L::GetPlayerFilter);
    r.Method("ToString", &L::ToString, kVirtual);
}

namespace
{
void ReflectScoreRange(calvex::ClassBuilder<ScoreRange>& r)
{
    r.Field("from", &ScoreRange::from, calvex::FA::Public)
        .Field("count", &ScoreRange::count, calvex::FA::Public);
}
} // namespace

void RegisterSocialPlatformClasses(calvex::AssemblyBuilder& a)
{
    a.Enum<PlayerState>(kSocial, "PlayerState");
    a.Enum<PlayerScope>(kSocial, "PlayerScope");
    a.Enum<TimeScope>(kSocial, "TimeScope");
    a.Struct<ScoreRange>(kSocial, "ScoreRange", &ReflectScoreRange);
    a.Class<PlayerProfile>(kSocial, "PlayerProfile");
    a.Class<LocalPlayer>(kSocial, "LocalPlayer");
    a.Class<AchievementRecord>(kSocial, "AchievementRecord");
    a.Class<AchievementInfo>(kSocial, "AchievementInfo");
    a.Class<ScoreRecord>(kSocial, "ScoreRecord");
    a.Class<LeaderboardRecord>(kSocial, "LeaderboardRecord");
}
} // namespace OrvelEngine
