/*
 * Checks the social records that scripts read: the defaults of new ones, the conversion of Game
 * Centre data into them, and the storing of a profile in an array. Data records are filled field
 * by field, converted, then compared through getters and their text form. The text is compared
 * whole, so a change to its order, separators or date format fails here.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Platform/SocialPlatformRecords.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <string>

namespace
{
using calvex::Ref;
using namespace OrvelEngine;

using SocialPlatformRecords = ScriptFixture;

// Gives a null string a printable form instead of dereferencing it. A string whose content is
// "null" looks the same.
std::string Text(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "null" : text->ToUtf8();
}

TEST_F(SocialPlatformRecords, NewRecordsHoldTheirDefaults)
{
    Ref<LocalPlayer> player = calvex::New<LocalPlayer>();
    EXPECT_EQ(player->get_state(), PlayerState::Offline);
    EXPECT_FALSE(player->get_isFriend());
    EXPECT_FALSE(player->get_authenticated());
    ASSERT_FALSE(player->get_image().IsNull());
    EXPECT_EQ(player->get_friends()->Length(), 0u);

    Ref<LeaderboardRecord> board = calvex::New<LeaderboardRecord>();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_playerScope(), PlayerScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);
    EXPECT_EQ(board->m_LocalPlayerScore->get_value(), 0);
    EXPECT_EQ(board->m_LocalPlayerScore->m_Rank, -1);
    EXPECT_EQ(Text(board->ToString()),
              "identifier no leaderboard, title no leaderboard, loading False, range from 1, range count 10, "
              "max range 0, scores 0, player scope Global, time scope AllTime, player filter 0");

    Ref<AchievementRecord> achievement = calvex::New<AchievementRecord>();
    // Zero ticks is what prints as 01/01/0001 00:00:00 in the text below.
    EXPECT_EQ(achievement->get_lastReportedDate().ticks, 0);
    EXPECT_EQ(Text(achievement->ToString()), "no achievement - 0 - False - False - 01/01/0001 00:00:00");
}

TEST_F(SocialPlatformRecords, GameCentreRecordsConvert)
{
    struct Case
    {
        int32_t low;
        int32_t high;
        int64_t value;
    };
    // The value is high * 2^32 plus the low half read as unsigned. If the low half were
    // sign-extended, the first case would give -2147483647 instead of 2147483649. High -1 with low
    // 5 gives -4294967296 + 5 = -4294967291.
    for (const Case& c :
         {Case{static_cast<int32_t>(0x80000001u), 0, 0x80000001LL},
          Case{static_cast<int32_t>(0xFFFFFFFFu), 1, 0x1FFFFFFFFLL}, Case{5, -1, -(1LL << 32) + 5}})
    {
        Ref<GcScoreData> data = calvex::New<GcScoreData>();
        data->m_Category = calvex::NewString("board");
        data->m_ValueLow = c.low;
        data->m_ValueHigh = c.high;
        // Seconds counted from the start of 1970, so 3600 prints as 01:00:00 on the first day.
        data->m_Date = 3600;
        data->m_PlayerID = calvex::NewString("p1");
        data->m_FormattedValue = calvex::NewString("5 pts");
        data->m_Rank = 3;
        Ref<ScoreRecord> score = data->ToScore();
        EXPECT_EQ(score->get_value(), c.value);
        EXPECT_EQ(Text(score->get_leaderboardIdentifier()), "board");
        EXPECT_EQ(DateText(score->m_Date), "01/01/1970 01:00:00");
    }

    // Just the value 1 makes a friend: 2 and -1 convert to false, unlike a plain non-zero test.
    for (int32_t flag : {0, 1, 2, -1})
    {
        Ref<GcUserProfileData> profile = calvex::New<GcUserProfileData>();
        profile->userName = calvex::NewString("Ann");
        profile->userID = calvex::NewString("G:1");
        profile->isFriend = flag;
        Ref<PlayerProfile> converted = profile->ToPlayerProfile();
        EXPECT_EQ(converted->get_isFriend(), flag == 1) << flag;
        EXPECT_EQ(Text(converted->ToString()),
                  std::string("G:1 - Ann - ") + (flag == 1 ? "True" : "False") + " - Offline");
    }

    Ref<GcAchievementData> achieved = calvex::New<GcAchievementData>();
    achieved->m_Identifier = calvex::NewString("first");
    achieved->m_PercentCompleted = 50.5;
    // Unlike isFriend above, a 2 counts as true here.
    achieved->m_Completed = 2;
    // One day plus 61 seconds, which is 00:01:01 on 2 January 1970.
    achieved->m_LastReportedDate = 86400 + 61;
    Ref<AchievementRecord> record = achieved->ToAchievement();
    EXPECT_TRUE(record->get_completed());
    EXPECT_FALSE(record->get_hidden());
    EXPECT_EQ(Text(record->ToString()), "first - 50.5 - True - False - 01/02/1970 00:01:01");
}

TEST_F(SocialPlatformRecords, ProfilesStoredOutsideTheArrayLogAndChangeNothing)
{
    Ref<LocalPlayer::Profiles> profiles = LocalPlayer::Profiles::New(2);
    Ref<GcUserProfileData> data = calvex::New<GcUserProfileData>();
    data->userName = calvex::NewString("Bo");
    data->userID = calvex::NewString("G:2");
    // With two slots, -1 and 2 lie just outside either end. The valid index comes last, to show
    // that a refused store does not block a later one.
    for (int32_t index : {-1, 2, 1})
        data->AddToArray(profiles, index);
    EXPECT_TRUE(profiles->Elements()[0].IsNull());
    ASSERT_FALSE(profiles->Elements()[1].IsNull());
    EXPECT_EQ(Text(profiles->Elements()[1]->get_name()), "Bo");
    EXPECT_EQ(LogsContaining("no player profile stored").size(), 2u);
}
} // namespace
