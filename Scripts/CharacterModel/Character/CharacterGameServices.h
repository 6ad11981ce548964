#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/Component.h"

#include <cstdint>

// What the character uses of the game that links this library: the settings
// it reads and writes (idle interval, greeting pending, the two stage flags,
// bonus pending, the current character and its number, the recorded season
// and day period), whether input is ready, the item effect's audio source,
// the text of a key and the current season and day period. The game installs
// its own at start-up (CharacterServices::Install); until then, and after
// Install(null), a DefaultCharacterGameServices serves. Main thread only.
namespace Puppet
{
class CharacterGameServices
{
public:
    using Text = calvex::Ref<calvex::String>;

    virtual float GetIdleInterval() = 0;
    // 1 until character 0 has greeted.
    virtual int32_t GetGreetingPending() = 0;
    virtual void SetGreetingPending(int32_t value) = 0;
    virtual bool IsFirstStagePlayed() = 0;
    virtual void SetFirstStagePlayed(bool played) = 0;
    virtual bool IsSecondStagePlayed() = 0;
    virtual void SetSecondStagePlayed(bool played) = 0;
    virtual bool IsBonusPending() = 0;
    virtual void SetBonusPending(bool pending) = 0;
    // The number of the character that became active last.
    virtual int32_t GetCharacterNumber() = 0;
    virtual void SetCurrentCharacter(calvex::Ref<OrvelEngine::Component> component, int32_t number) = 0;
    virtual void SetRecordedSeason(int32_t season) = 0;
    virtual void SetRecordedDayPeriod(int32_t period) = 0;
    virtual bool IsInputReady() = 0;
    // Null while the game shows no item effect.
    virtual calvex::Ref<OrvelEngine::AudioSource> GetItemEffectSource() = 0;
    // The key's line in the current language; null or empty when there is none.
    virtual Text GetText(Text key) = 0;
    // 0 spring, 1 summer, 2 autumn, 3 winter; 0 morning, 1 midday, 2 evening, 3 night.
    virtual int32_t GetSeason() = 0;
    virtual int32_t GetDayPeriod() = 0;
    static void Reflect(calvex::ClassBuilder<CharacterGameServices>& r);

protected:
    ~CharacterGameServices() = default;
};

// The one installed CharacterGameServices, kept for the process.
class CharacterServices : public calvex::MObject
{
    CALVEX_CLASS(CharacterServices, calvex::MObject);

public:
    // The installed services, or the default (made on first use).
    static calvex::Ref<CharacterGameServices> Get();
    // Null goes back to a fresh default.
    static void Install(calvex::Ref<CharacterGameServices> services);

private:
    static calvex::Ref<CharacterGameServices> s_Services;
};
} // namespace Puppet
