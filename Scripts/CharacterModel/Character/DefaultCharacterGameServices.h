#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/DateTime.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"

// The services a character has without the game: the settings in memory with
// the game's defaults (idle interval 20 s, season and day period -1,
// greeting pending 1, every flag false, character 0), input always ready, no
// item effect and no texts (so no speech line is announced), and the season
// and day period of the local date and hour.
namespace Puppet
{
class DefaultCharacterGameServices : public calvex::MObject, public CharacterGameServices
{
    CALVEX_CLASS(DefaultCharacterGameServices, calvex::MObject);

public:
    float idleInterval;
    int32_t recordedSeason;
    int32_t recordedDayPeriod;
    int32_t greetingPending;
    bool firstStagePlayed;
    bool secondStagePlayed;
    int32_t characterNumber;
    calvex::Ref<OrvelEngine::Component> characterComponent;
    bool bonusPending;

    void Ctor();

    float GetIdleInterval() override { return idleInterval; }
    int32_t GetGreetingPending() override { return greetingPending; }
    void SetGreetingPending(int32_t value) override { greetingPending = value; }
    bool IsFirstStagePlayed() override { return firstStagePlayed; }
    void SetFirstStagePlayed(bool played) override { firstStagePlayed = played; }
    bool IsSecondStagePlayed() override { return secondStagePlayed; }
    void SetSecondStagePlayed(bool played) override { secondStagePlayed = played; }
    bool IsBonusPending() override { return bonusPending; }
    void SetBonusPending(bool pending) override { bonusPending = pending; }
    int32_t GetCharacterNumber() override { return characterNumber; }
    void SetCurrentCharacter(calvex::Ref<OrvelEngine::Component> component, int32_t number) override;
    void SetRecordedSeason(int32_t season) override { recordedSeason = season; }
    void SetRecordedDayPeriod(int32_t period) override { recordedDayPeriod = period; }
    bool IsInputReady() override { return true; }
    calvex::Ref<OrvelEngine::AudioSource> GetItemEffectSource() override { return nullptr; }
    Text GetText(Text) override { return nullptr; }
    int32_t GetSeason() override;
    int32_t GetDayPeriod() override;

    // 0 from 15 March, 1 from 15 June, 2 from 15 September, 3 from 15 December to 14 March.
    static int32_t SeasonOf(const calvex::DateTime& local);
    // 0 for the hours 5 to 10, 1 for 11 to 14, 2 for 15 to 20, 3 otherwise.
    static int32_t DayPeriodOf(const calvex::DateTime& local);
};
} // namespace Puppet
