/*
 * Checks the default game services in two ways: the static mapping from a local time to season and
 * day-period numbers, and the values a newly made default reports once installed. The second test
 * replaces the shared services, so it keeps the earlier ones first and puts them back as its last
 * step.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Platform/Calvex/DateTime.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/CharacterModel/Character/DefaultCharacterGameServices.h"

namespace
{
using calvex::DateTime;
using Puppet::DefaultCharacterGameServices;

using CharacterServicesDefault = CharacterModelFixture;

TEST_F(CharacterServicesDefault, SeasonsStartOnTheFifteenthAndDayPeriodsAtFiveElevenAndFifteen)
{
    // Rows come in pairs around a boundary: 14 March at 4:30 is still season 3 and period 3, 15
    // March at 5:30 is 0 and 0. Number 3 wraps in both columns, from 15 December into March and
    // from 21h past midnight.
    struct Case
    {
        int32_t month, day, hour;
        int32_t season, period;
    } cases[] = {
        {1, 1, 0, 3, 3},   {3, 14, 4, 3, 3},  {3, 15, 5, 0, 0},   {6, 14, 10, 0, 0},  {6, 15, 11, 1, 1},
        {9, 14, 14, 1, 1}, {9, 15, 15, 2, 2}, {12, 14, 20, 2, 2}, {12, 15, 21, 3, 3}, {12, 31, 23, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day << " " << c.hour << "h");
        const DateTime local =
            DateTime::Make(2026, c.month, c.day, c.hour, 30, 0, calvex::DateTimeKind::Local);
        EXPECT_EQ(DefaultCharacterGameServices::SeasonOf(local), c.season);
        EXPECT_EQ(DefaultCharacterGameServices::DayPeriodOf(local), c.period);
    }
}

TEST_F(CharacterServicesDefault, TheDefaultHoldsTheGamesDefaultsAndInstallingNullGoesBackToAFreshOne)
{
    const calvex::Ref<Puppet::CharacterGameServices> saved = Puppet::CharacterServices::Get();
    const calvex::Ref<DefaultCharacterGameServices> fresh = calvex::New<DefaultCharacterGameServices>();
    Puppet::CharacterServices::Install(calvex::Ref<Puppet::CharacterGameServices>(fresh.Get()));
    Puppet::CharacterGameServices& services = *Puppet::CharacterServices::Get();
    EXPECT_FLOAT_EQ(services.GetIdleInterval(), 20.0f);
    EXPECT_EQ(services.GetGreetingPending(), 1);
    EXPECT_FALSE(services.IsFirstStagePlayed() || services.IsSecondStagePlayed() ||
                 services.IsBonusPending());
    EXPECT_EQ(services.GetCharacterNumber(), 0);
    EXPECT_EQ(fresh->recordedSeason, -1);
    EXPECT_EQ(fresh->recordedDayPeriod, -1);
    EXPECT_TRUE(services.IsInputReady());
    EXPECT_TRUE(services.GetItemEffectSource().IsNull());
    EXPECT_TRUE(services.GetText(calvex::NewString("HELLO")).IsNull()) << "no texts, so no speech line";
    // Moves the value off its default of 1, so the 1 read after the null install must come from
    // another object.
    services.SetGreetingPending(0);
    Puppet::CharacterServices::Install(nullptr);
    // fresh is still held here, so its address cannot have been reused and comparing the pointers
    // is meaningful.
    EXPECT_NE(Puppet::CharacterServices::Get().Get(),
              static_cast<Puppet::CharacterGameServices*>(fresh.Get()));
    EXPECT_EQ(Puppet::CharacterServices::Get()->GetGreetingPending(), 1);
    Puppet::CharacterServices::Install(saved);
}
} // namespace
