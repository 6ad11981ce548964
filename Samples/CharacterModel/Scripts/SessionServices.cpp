/*
 * Stands in for the game behind the character: it keeps the session's flags in plain fields and
 * answers text lookups from a fixed table. Install creates the object and hands it to the
 * character library, which then reaches it through the CharacterGameServices interface. Installed
 * finds the same object again as its concrete type, for callers that need fields the interface
 * does not offer, such as season.
 */
#include "SessionServices.h"

#include <string_view>
#include <utility>

using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
// The lines of the sample character's voices (Sample/character.toml names their keys).
constexpr std::pair<std::string_view, std::string_view> kLines[] = {
    {"line-greeting", "Hello, nice to meet you!"},
    {"line-morning", "Good morning."},
    {"line-midday", "Lunch time soon."},
    {"line-evening", "Good evening."},
    {"line-night", "Good night."},
    {"line-springsummer", "Warm days."},
    {"line-autumn", "The leaves are falling."},
    {"line-winter", "So cold."},
    {"line-stage1", "Welcome back."},
    {"line-stage2", "Let us play."},
    {"line-bonus1", "A present?"},
    {"line-bonus2", "Thank you!"},
    {"line-tap", "That tickles."},
    {"line-flick", "Hey!"},
    {"line-shake", "Whoa, stop shaking!"},
    {"line-delayed", "Still there?"},
};
} // namespace

void SessionServices::Reflect(calvex::ClassBuilder<SessionServices>& r)
{
    // Marks the methods that fulfil the interface. Ctor and Install are registered without it
    // because they are not part of CharacterGameServices.
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<Puppet::CharacterGameServices>();
    r.Field("season", &SessionServices::season, calvex::FA::Public);
    r.Native(&SessionServices::greetingPending);
    r.Native(&SessionServices::firstStagePlayed);
    r.Native(&SessionServices::secondStagePlayed);
    r.Native(&SessionServices::bonusPending);
    r.Native(&SessionServices::characterNumber);
    r.Field("characterComponent", &SessionServices::characterComponent, calvex::FA::Private);
    r.Method(".ctor", &SessionServices::Ctor);
    r.Method("Install", &SessionServices::Install);
    r.Method("GetIdleInterval", &SessionServices::GetIdleInterval, kImplements);
    r.Method("GetGreetingPending", &SessionServices::GetGreetingPending, kImplements);
    r.Method("SetGreetingPending", &SessionServices::SetGreetingPending, kImplements);
    r.Method("IsFirstStagePlayed", &SessionServices::IsFirstStagePlayed, kImplements);
    r.Method("SetFirstStagePlayed", &SessionServices::SetFirstStagePlayed, kImplements);
    r.Method("IsSecondStagePlayed", &SessionServices::IsSecondStagePlayed, kImplements);
    r.Method("SetSecondStagePlayed", &SessionServices::SetSecondStagePlayed, kImplements);
    r.Method("IsBonusPending", &SessionServices::IsBonusPending, kImplements);
    r.Method("SetBonusPending", &SessionServices::SetBonusPending, kImplements);
    r.Method("GetCharacterNumber", &SessionServices::GetCharacterNumber, kImplements);
    r.Method("SetCurrentCharacter", &SessionServices::SetCurrentCharacter, kImplements);
    r.Method("SetRecordedSeason", &SessionServices::SetRecordedSeason, kImplements);
    r.Method("SetRecordedDayPeriod", &SessionServices::SetRecordedDayPeriod, kImplements);
    r.Method("IsInputReady", &SessionServices::IsInputReady, kImplements);
    r.Method("GetItemEffectSource", &SessionServices::GetItemEffectSource, kImplements);
    r.Method("GetText", &SessionServices::GetText, kImplements);
    r.Method("GetSeason", &SessionServices::GetSeason, kImplements);
    r.Method("GetDayPeriod", &SessionServices::GetDayPeriod, kImplements);
}

// Gives the state of a fresh session: a greeting is pending, no stage has been played and no bonus
// waits. The season set here is a default that SessionProbe replaces in its Awake. The component
// is not touched; SetCurrentCharacter supplies it along with the number.
void SessionServices::Ctor()
{
    season = 1;
    greetingPending = 1;
    firstStagePlayed = false;
    secondStagePlayed = false;
    bonusPending = false;
    characterNumber = 0;
}

void SessionServices::Install()
{
    // Each call makes a new object, so its season and flags start from Ctor's values instead of
    // carrying over from an earlier one.
    Puppet::CharacterServices::Install(
        Ref<Puppet::CharacterGameServices>(calvex::New<SessionServices>().Get()));
}

Ref<SessionServices> SessionServices::Installed()
{
    // The cast yields null both when nothing is installed and when the installed services are of
    // another class, so callers must test the result.
    return Ref<SessionServices>(dynamic_cast<SessionServices*>(Puppet::CharacterServices::Get().Get()));
}

void SessionServices::SetCurrentCharacter(Ref<OrvelEngine::Component> component, int32_t number)
{
    // component is this function's own copy, so it can be moved into the field. The reference and
    // the number are set together and describe the same character.
    characterComponent = std::move(component);
    characterNumber = number;
}

SessionServices::Text SessionServices::GetText(Text key)
{
    // Checked first because the conversion below dereferences the key.
    if (key.IsNull())
        return nullptr;
    const std::string wanted = key->ToUtf8();
    // Searches the table in order for an exact match, case included: "line-tap" gives "That
    // tickles.", while "line-Tap" finds nothing. Every hit creates a new string.
    for (const auto& [name, line] : kLines)
        if (wanted == name)
            return calvex::NewString(line);
    // An unknown key gives null, not an empty text, so a caller can tell a missing line from a
    // blank one.
    return nullptr;
}
} // namespace CharacterModelSample
