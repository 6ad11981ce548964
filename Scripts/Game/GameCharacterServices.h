#pragma once

#include "Scripts/CharacterModel/Character/CharacterGameServices.h"

namespace TouchGame
{
// What the character library asks of the game, answered by the game's own parts: the settings record
// (idle interval, greeting, stage and bonus flags, the current character and its number, the recorded
// season and day period), its input gate, the current item-effect player's audio source, the text
// table's texts and the time periods of the local clock. GameServices installs it at start-up.
class GameCharacterServices : public calvex::MObject, public Puppet::CharacterGameServices
{
    CALVEX_CLASS(GameCharacterServices, calvex::MObject);

public:
    float GetIdleInterval() override;
    int32_t GetGreetingPending() override;
    void SetGreetingPending(int32_t value) override;
    bool IsFirstStagePlayed() override;
    void SetFirstStagePlayed(bool played) override;
    bool IsSecondStagePlayed() override;
    void SetSecondStagePlayed(bool played) override;
    bool IsBonusPending() override;
    void SetBonusPending(bool pending) override;
    int32_t GetCharacterNumber() override;
    void SetCurrentCharacter(calvex::Ref<OrvelEngine::Component> component, int32_t number) override;
    void SetRecordedSeason(int32_t season) override;
    void SetRecordedDayPeriod(int32_t period) override;
    bool IsInputReady() override;
    // Null without a current item-effect player or when its source is gone.
    calvex::Ref<OrvelEngine::AudioSource> GetItemEffectSource() override;
    Text GetText(Text key) override;
    int32_t GetSeason() override;
    int32_t GetDayPeriod() override;
};
} // namespace TouchGame
