/*
 * Answers a character's questions about the game from plain fields and the local clock.
 * CharacterModelComponent writes the stage flags, the current character and the recorded season
 * and day period when it is enabled, and reads the greeting at Start. GetSeason and GetDayPeriod
 * compute afresh from the current time at each call, while the recorded fields keep the values
 * last stored. SeasonOf and DayPeriodOf are pure functions of the time passed in, so they can be
 * checked with fixed dates.
 */
#include "Scripts/CharacterModel/Character/DefaultCharacterGameServices.h"

namespace Puppet
{
void DefaultCharacterGameServices::Reflect(calvex::ClassBuilder<DefaultCharacterGameServices>& r)
{
    using calvex::FA::Public;
    // The flags for the methods that implement CharacterGameServices; the two static helpers at
    // the end of the list are no part of that interface and go without them.
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<CharacterGameServices>();
    r.Field("idleInterval", &DefaultCharacterGameServices::idleInterval, Public);
    r.Field("recordedSeason", &DefaultCharacterGameServices::recordedSeason, Public);
    r.Field("recordedDayPeriod", &DefaultCharacterGameServices::recordedDayPeriod, Public);
    r.Field("greetingPending", &DefaultCharacterGameServices::greetingPending, Public);
    r.Field("firstStagePlayed", &DefaultCharacterGameServices::firstStagePlayed, Public);
    r.Field("secondStagePlayed", &DefaultCharacterGameServices::secondStagePlayed, Public);
    r.Field("characterNumber", &DefaultCharacterGameServices::characterNumber, Public);
    r.Field("characterComponent", &DefaultCharacterGameServices::characterComponent, Public);
    r.Field("bonusPending", &DefaultCharacterGameServices::bonusPending, Public);
    r.Method(".ctor", &DefaultCharacterGameServices::Ctor);
    r.Method("GetIdleInterval", &DefaultCharacterGameServices::GetIdleInterval, kImplements);
    r.Method("GetGreetingPending", &DefaultCharacterGameServices::GetGreetingPending, kImplements);
    r.Method("SetGreetingPending", &DefaultCharacterGameServices::SetGreetingPending, kImplements);
    r.Method("IsFirstStagePlayed", &DefaultCharacterGameServices::IsFirstStagePlayed, kImplements);
    r.Method("SetFirstStagePlayed", &DefaultCharacterGameServices::SetFirstStagePlayed, kImplements);
    r.Method("IsSecondStagePlayed", &DefaultCharacterGameServices::IsSecondStagePlayed, kImplements);
    r.Method("SetSecondStagePlayed", &DefaultCharacterGameServices::SetSecondStagePlayed, kImplements);
    r.Method("IsBonusPending", &DefaultCharacterGameServices::IsBonusPending, kImplements);
    r.Method("SetBonusPending", &DefaultCharacterGameServices::SetBonusPending, kImplements);
    r.Method("GetCharacterNumber", &DefaultCharacterGameServices::GetCharacterNumber, kImplements);
    r.Method("SetCurrentCharacter", &DefaultCharacterGameServices::SetCurrentCharacter, kImplements);
    r.Method("SetRecordedSeason", &DefaultCharacterGameServices::SetRecordedSeason, kImplements);
    r.Method("SetRecordedDayPeriod", &DefaultCharacterGameServices::SetRecordedDayPeriod, kImplements);
    r.Method("IsInputReady", &DefaultCharacterGameServices::IsInputReady, kImplements);
    r.Method("GetItemEffectSource", &DefaultCharacterGameServices::GetItemEffectSource, kImplements);
    r.Method("GetText", &DefaultCharacterGameServices::GetText, kImplements);
    r.Method("GetSeason", &DefaultCharacterGameServices::GetSeason, kImplements);
    r.Method("GetDayPeriod", &DefaultCharacterGameServices::GetDayPeriod, kImplements);
    r.Method("SeasonOf", &DefaultCharacterGameServices::SeasonOf);
    r.Method("DayPeriodOf", &DefaultCharacterGameServices::DayPeriodOf);
}

// Sets only the fields whose default is not zero; the flags, the character number and the
// component rely on starting out as zero.
void DefaultCharacterGameServices::Ctor()
{
    idleInterval = 20.0f;
    // SeasonOf and DayPeriodOf return 0 to 3, so -1 equals no real value and marks that nothing
    // has been recorded yet.
    recordedSeason = -1;
    recordedDayPeriod = -1;
    // CharacterModelComponent::Start compares with exactly 1, so this lets the first greeting
    // play.
    greetingPending = 1;
}

void DefaultCharacterGameServices::SetCurrentCharacter(calvex::Ref<OrvelEngine::Component> component,
                                                       int32_t number)
{
    // Component and number are replaced together, so GetCharacterNumber matches the component
    // stored last.
    characterComponent = std::move(component);
    characterNumber = number;
}

int32_t DefaultCharacterGameServices::GetSeason()
{
    return SeasonOf(calvex::DateTime::get_Now());
}

int32_t DefaultCharacterGameServices::GetDayPeriod()
{
    return DayPeriodOf(calvex::DateTime::get_Now());
}

int32_t DefaultCharacterGameServices::SeasonOf(const calvex::DateTime& local)
{
    // Month and day as one number (15 March is 315), so each season starts at one bound.
    const int32_t day = local.get_Month() * 100 + local.get_Day();
    // This season spans the new year, so it needs two ranges joined by "or", and it must be tested
    // first. Otherwise 20 December (1220) would pass the 915 test below and give 2, and 20 January
    // (120) would fall through to 0.
    if (day >= 1215 || day < 315)
        return 3;
    if (day >= 915)
        return 2;
    // Only 315 to 914 is left here: 14 September (914) gives 1, 14 June (614) gives 0.
    return day >= 615 ? 1 : 0;
}

int32_t DefaultCharacterGameServices::DayPeriodOf(const calvex::DateTime& local)
{
    const int32_t hour = local.get_Hour();
    // Bounds are whole hours and inclusive, so 10:59 still gives 0 and 11:00 gives 1.
    if (hour >= 5 && hour <= 10)
        return 0;
    if (hour >= 11 && hour <= 14)
        return 1;
    // The last value covers both sides of midnight: 20 gives 2, while 21 to 23 and 0 to 4 give 3.
    return hour >= 15 && hour <= 20 ? 2 : 3;
}
} // namespace Puppet
