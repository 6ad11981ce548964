/*
 * Registers the game services interface and its holder with the class system and keeps the one
 * services object in a static slot. Callers go through Get, which fills an empty slot with a
 * DefaultCharacterGameServices and hands out whatever the slot holds. Install overwrites the slot,
 * so later calls of Get see the new object, while a Ref that a caller took earlier still points at
 * the old one.
 */
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"

#include "Scripts/CharacterModel/Character/DefaultCharacterGameServices.h"

namespace Puppet
{
calvex::Ref<CharacterGameServices> CharacterServices::s_Services;

void CharacterGameServices::Reflect(calvex::ClassBuilder<CharacterGameServices>& r)
{
    // These flags mirror the pure virtual declarations: the registered entries have no body of
    // their own, and a call reaches the installed implementation.
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("GetIdleInterval", &CharacterGameServices::GetIdleInterval, kAbstract);
    r.Method("GetGreetingPending", &CharacterGameServices::GetGreetingPending, kAbstract);
    r.Method("SetGreetingPending", &CharacterGameServices::SetGreetingPending, kAbstract);
    r.Method("IsFirstStagePlayed", &CharacterGameServices::IsFirstStagePlayed, kAbstract);
    r.Method("SetFirstStagePlayed", &CharacterGameServices::SetFirstStagePlayed, kAbstract);
    r.Method("IsSecondStagePlayed", &CharacterGameServices::IsSecondStagePlayed, kAbstract);
    r.Method("SetSecondStagePlayed", &CharacterGameServices::SetSecondStagePlayed, kAbstract);
    r.Method("IsBonusPending", &CharacterGameServices::IsBonusPending, kAbstract);
    r.Method("SetBonusPending", &CharacterGameServices::SetBonusPending, kAbstract);
    r.Method("GetCharacterNumber", &CharacterGameServices::GetCharacterNumber, kAbstract);
    r.Method("SetCurrentCharacter", &CharacterGameServices::SetCurrentCharacter, kAbstract);
    r.Method("SetRecordedSeason", &CharacterGameServices::SetRecordedSeason, kAbstract);
    r.Method("SetRecordedDayPeriod", &CharacterGameServices::SetRecordedDayPeriod, kAbstract);
    r.Method("IsInputReady", &CharacterGameServices::IsInputReady, kAbstract);
    r.Method("GetItemEffectSource", &CharacterGameServices::GetItemEffectSource, kAbstract);
    r.Method("GetText", &CharacterGameServices::GetText, kAbstract);
    r.Method("GetSeason", &CharacterGameServices::GetSeason, kAbstract);
    r.Method("GetDayPeriod", &CharacterGameServices::GetDayPeriod, kAbstract);
}

void CharacterServices::Reflect(calvex::ClassBuilder<CharacterServices>& r)
{
    r.StaticField("services", &CharacterServices::s_Services, calvex::FA::Private);
    r.Method("Get", &CharacterServices::Get);
    r.Method("Install", &CharacterServices::Install);
}

calvex::Ref<CharacterGameServices> CharacterServices::Get()
{
    // The new default is stored, not just returned, so settings written through one call of Get
    // reach the same object on the next call.
    if (s_Services.IsNull())
        s_Services = calvex::New<DefaultCharacterGameServices>();
    return s_Services;
}

void CharacterServices::Install(calvex::Ref<CharacterGameServices> services)
{
    // Nothing is copied over from the old services; state kept in the replaced object stays there.
    s_Services = std::move(services);
}
} // namespace Puppet
