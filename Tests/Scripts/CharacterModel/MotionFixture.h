#pragma once

#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

#include <cstdint>
#include <string_view>

// A motion that records the fade weight of its last frame and, when asked,
// raises from it ("MotionTests.dll").
class ProbeMotion : public Puppet::PuppetMotion
{
    CALVEX_CLASS(ProbeMotion, Puppet::PuppetMotion);

public:
    int32_t duration;
    bool raises;
    int32_t frames;
    float lastFadeWeight;

    void Ctor(int32_t durationMillis);
    int32_t GetDurationMillis() override { return duration; }
    void UpdateParamExe(const calvex::Ref<Puppet::PuppetModel>& model, int64_t now, float fadeWeight,
                        const calvex::Ref<Puppet::MotionQueueEntry>& entry) override;
};

// A model with parameters "unit" on [0, 1], "ten" on [0, 10], and the two
// eye-open parameters on [-1, 1] at 1, all else 0; the model clock is
// driven through its override, which the fixture restores.
class MotionFixture : public ModelStateFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static calvex::Ref<Puppet::KeyframeMotion> Motion(std::string_view text);
    static void At(int64_t millis);
    float Param(const char* name);

    calvex::Ref<Puppet::PuppetModel> model;
    calvex::Ref<Puppet::MotionQueue> queue;

private:
    int64_t m_SavedOverride = 0;
};
