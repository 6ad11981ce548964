/*
 * Forwards the character library's calls to the game's static state, so the library needs no
 * knowledge of GameSettings, TextTable or TimePeriods. The object has no fields of its own: a
 * value set through it is at once visible to the whole game, and another instance would give the
 * same answers. Most methods read or write one GameSettings field; the others ask the input gate,
 * the effect player, the text table or the clock.
 */
#include "Scripts/Game/GameCharacterServices.h"

#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/ItemEffectPlayer.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TimePeriods.h"

using calvex::Ref;

namespace TouchGame
{
void GameCharacterServices::Reflect(calvex::ClassBuilder<GameCharacterServices>& r)
{
    // Virtual and Final together register the methods as implementations of the interface named
    // below that a derived class does not override.
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    using S = GameCharacterServices;
    r.Implements<Puppet::CharacterGameServices>();
    r.Method("GetIdleInterval", &S::GetIdleInterval, kImplements);
    r.Method("GetGreetingPending", &S::GetGreetingPending, kImplements);
    r.Method("SetGreetingPending", &S::SetGreetingPending, kImplements);
    r.Method("IsFirstStagePlayed", &S::IsFirstStagePlayed, kImplements);
    r.Method("SetFirstStagePlayed", &S::SetFirstStagePlayed, kImplements);
    r.Method("IsSecondStagePlayed", &S::IsSecondStagePlayed, kImplements);
    r.Method("SetSecondStagePlayed", &S::SetSecondStagePlayed, kImplements);
    r.Method("IsBonusPending", &S::IsBonusPending, kImplements);
    r.Method("SetBonusPending", &S::SetBonusPending, kImplements);
    r.Method("GetCharacterNumber", &S::GetCharacterNumber, kImplements);
    r.Method("SetCurrentCharacter", &S::SetCurrentCharacter, kImplements);
    r.Method("SetRecordedSeason", &S::SetRecordedSeason, kImplements);
    r.Method("SetRecordedDayPeriod", &S::SetRecordedDayPeriod, kImplements);
    r.Method("IsInputReady", &S::IsInputReady, kImplements);
    r.Method("GetItemEffectSource", &S::GetItemEffectSource, kImplements);
    r.Method("GetText", &S::GetText, kImplements);
    r.Method("GetSeason", &S::GetSeason, kImplements);
    r.Method("GetDayPeriod", &S::GetDayPeriod, kImplements);
}

float GameCharacterServices::GetIdleInterval()
{
    return GameSettings::idleInterval;
}

// A number rather than a flag, since it is kept as an integer preference: GameSettings::Load reads
// it with a default of 1 and Save writes it back.
int32_t GameCharacterServices::GetGreetingPending()
{
    return GameSettings::greetingPending;
}

void GameCharacterServices::SetGreetingPending(int32_t value)
{
    GameSettings::greetingPending = value;
}

// The two stage flags and the bonus flag below are not among the values Save writes, so they start
// as false in each run of the game.
bool GameCharacterServices::IsFirstStagePlayed()
{
    return GameSettings::firstMotionPlayed;
}

void GameCharacterServices::SetFirstStagePlayed(bool played)
{
    GameSettings::firstMotionPlayed = played;
}

bool GameCharacterServices::IsSecondStagePlayed()
{
    return GameSettings::secondMotionPlayed;
}

void GameCharacterServices::SetSecondStagePlayed(bool played)
{
    GameSettings::secondMotionPlayed = played;
}

bool GameCharacterServices::IsBonusPending()
{
    return GameSettings::bonusReactionPending;
}

void GameCharacterServices::SetBonusPending(bool pending)
{
    GameSettings::bonusReactionPending = pending;
}

int32_t GameCharacterServices::GetCharacterNumber()
{
    return GameSettings::characterIndex;
}

// Component and number are replaced together, so that currentCharacter and the index
// GetCharacterNumber returns describe the same character.
void GameCharacterServices::SetCurrentCharacter(Ref<OrvelEngine::Component> component, int32_t number)
{
    GameSettings::currentCharacter = std::move(component);
    GameSettings::characterIndex = number;
}

// Stores the season last recorded, which is -1 until the first call. GetSeason does not read this
// field but asks TimePeriods, so the two can differ; the day period works the same way.
void GameCharacterServices::SetRecordedSeason(int32_t season)
{
    GameSettings::season = season;
}

void GameCharacterServices::SetRecordedDayPeriod(int32_t period)
{
    GameSettings::dayPeriod = period;
}

// More than the pause flag: after a resume the answer stays false for another 0.04 s of engine
// time.
bool GameCharacterServices::IsInputReady()
{
    return GameSettings::IsInputReady();
}

Ref<OrvelEngine::AudioSource> GameCharacterServices::GetItemEffectSource()
{
    const Ref<ItemEffectPlayer>& player = ItemEffectPlayer::current;
    // The order matters: player->source may be read only once the player itself is known to exist.
    // Exists is asked for both because a reference can outlast the engine object behind it.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(player.Get())) ||
        !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(player->source.Get())))
        return {};
    return player->source;
}

GameCharacterServices::Text GameCharacterServices::GetText(Text key)
{
    return TextTable::GetInstance()->GetText(key);
}

int32_t GameCharacterServices::GetSeason()
{
    return TimePeriods::GetSeason();
}

int32_t GameCharacterServices::GetDayPeriod()
{
    return TimePeriods::GetDayPeriod();
}
} // namespace TouchGame
