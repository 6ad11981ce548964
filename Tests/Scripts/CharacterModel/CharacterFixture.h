#pragma once

#include "Tests/Scripts/CharacterModel/ModelResourcesFixture.h"

#include "Platform/Calvex/List.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

#include <string>
#include <vector>

class GfxDevice;

// A double of the game's services: settable values, texts by key, and every
// write and text look-up recorded ("first stage true", "character 1",
// "text HELLO", ...).
class RecordingServices : public calvex::MObject, public Puppet::CharacterGameServices
{
    CALVEX_CLASS(RecordingServices, calvex::MObject);

public:
    float idleInterval;
    int32_t greetingPending;
    bool firstStagePlayed;
    bool secondStagePlayed;
    bool bonusPending;
    int32_t characterNumber;
    calvex::Ref<OrvelEngine::Component> component;
    bool inputReady;
    int32_t season;
    int32_t dayPeriod;
    calvex::Ref<Puppet::OrderedMap> texts;
    calvex::Ref<calvex::List<Text>> calls;

    void Ctor();

    float GetIdleInterval() override { return idleInterval; }
    int32_t GetGreetingPending() override { return greetingPending; }
    void SetGreetingPending(int32_t value) override;
    bool IsFirstStagePlayed() override { return firstStagePlayed; }
    void SetFirstStagePlayed(bool played) override;
    bool IsSecondStagePlayed() override { return secondStagePlayed; }
    void SetSecondStagePlayed(bool played) override;
    bool IsBonusPending() override { return bonusPending; }
    void SetBonusPending(bool pending) override;
    int32_t GetCharacterNumber() override { return characterNumber; }
    void SetCurrentCharacter(calvex::Ref<OrvelEngine::Component> current, int32_t number) override;
    void SetRecordedSeason(int32_t value) override;
    void SetRecordedDayPeriod(int32_t value) override;
    bool IsInputReady() override { return inputReady; }
    calvex::Ref<OrvelEngine::AudioSource> GetItemEffectSource() override { return nullptr; }
    Text GetText(Text key) override;
    int32_t GetSeason() override { return season; }
    int32_t GetDayPeriod() override { return dayPeriod; }

    void Record(const std::string& call);
};

// The character over the resource platform: the fixture's files stand in a
// character folder (chars/c/: a 400 x 400 model whose "head" and "body"
// drawables are the hit areas Head (canvas 100..300 x 0..100) and Body
// (100..300 x 200..400), the expressions "smile" and "wink", and one short
// motion per listed group), the game's services are a RecordingServices, the
// model manager is fresh, and every speech line is recorded. The clock, the
// debug switches, the services, the manager, the platform and the speech
// event come back at the end.
class CharacterFixture : public ModelResourcesFixture
{
protected:
    struct Motion
    {
        std::string group;
        std::string file;  // empty: no file
        std::string sound; // empty: no sound
    };

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Writes the setting with these motions (fades 0), and the files it names.
    void AddCharacter(const std::vector<Motion>& motions);
    // A started character of that number (its object active, Start run by one frame); its object
    // carries a mesh filter with a mesh unless withMesh is false.
    calvex::Ref<Puppet::CharacterModelComponent> MakeCharacter(int32_t number, int32_t managerIndex = 0,
                                                               const char* path = "chars/c/setting.json",
                                                               bool withMesh = true);
    // One frame at the model clock's millis, with the scene time advanced by dt; then the model's update.
    void Step(Puppet::CharacterModel& character, int64_t millis, double dt = 0.1);
    std::vector<std::string> TakeSpeech();
    // Resource paths are looked up in lower case.
    static std::string Lowered(std::string path);
    std::vector<std::string> TakeServiceCalls();

    calvex::Ref<RecordingServices> services;
    static inline std::vector<std::string> s_Speech;

private:
    static void RecordSpeech(calvex::Ref<calvex::String> line);
    // A 10 x 10 mesh about the object's origin, on the x-z plane.
    void AddPlaneMesh(Orvel::GameObject& object);

    std::vector<Orvel::GameObject*> m_Objects;
    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_PreviousDevice = nullptr;
    calvex::Ref<Puppet::CharacterGameServices> m_PreviousServices;
    calvex::Ref<Puppet::IPlatformManager> m_PreviousPlatform;
    calvex::Ref<Puppet::ModelManager> m_PreviousManager;
    Puppet::CharacterModel::SpeechHandler m_PreviousSpeech;
    int64_t m_PreviousClock = 0;
    bool m_PreviousFlags[3] = {};
};
