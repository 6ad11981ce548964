#pragma once

#include "Scripts/CharacterModel/Character/CharacterGameServices.h"

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

namespace CharacterModelSample
{
// The session's own game services, installed by Install as the game loads
// (the manifest's runOnLoad): an idle interval of 5 s, day period 0, the
// season the session probe sets, the settings in memory as the game starts
// them (greeting pending, flags off), input always ready, no item effect,
// and the lines of the sample character's voices by their text keys.
class SessionServices : public calvex::MObject, public Puppet::CharacterGameServices
{
    CALVEX_CLASS(SessionServices, calvex::MObject);

public:
    static constexpr float kIdleInterval = 5.0f;

    int32_t season;
    int32_t greetingPending;
    bool firstStagePlayed;
    bool secondStagePlayed;
    bool bonusPending;
    int32_t characterNumber;
    calvex::Ref<OrvelEngine::Component> characterComponent;

    void Ctor();
    static void Install();
    // The installed session services, null before Install.
    static calvex::Ref<SessionServices> Installed();

    float GetIdleInterval() override { return kIdleInterval; }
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
    void SetRecordedSeason(int32_t) override {}
    void SetRecordedDayPeriod(int32_t) override {}
    bool IsInputReady() override { return true; }
    calvex::Ref<OrvelEngine::AudioSource> GetItemEffectSource() override { return nullptr; }
    Text GetText(Text key) override;
    int32_t GetSeason() override { return season; }
    int32_t GetDayPeriod() override { return 0; }
};
} // namespace CharacterModelSample
