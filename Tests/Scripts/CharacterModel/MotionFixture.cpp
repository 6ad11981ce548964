/*
 * Sets up what the motion tests share: a loaded model with four parameters, an empty queue and a
 * clock that stands where the test puts it. The suite registers a small assembly for ProbeMotion,
 * which must be there before a test creates a probe. Motions are loaded from text through the same
 * call that takes a file's bytes.
 */
#include "Tests/Scripts/CharacterModel/MotionFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace
{
constexpr const char* kTestAssembly = "MotionTests.dll";

void RegisterTestAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<ProbeMotion>("", "ProbeMotion");
}
} // namespace

void ProbeMotion::Reflect(calvex::ClassBuilder<ProbeMotion>& r)
{
    using calvex::FA::Public;
    r.Field("duration", &ProbeMotion::duration, Public);
    r.Field("raises", &ProbeMotion::raises, Public);
    r.Field("frames", &ProbeMotion::frames, Public);
    r.Field("lastFadeWeight", &ProbeMotion::lastFadeWeight, Public);
}

void ProbeMotion::Ctor(int32_t durationMillis)
{
    PuppetMotion::Ctor();
    duration = durationMillis;
    raises = false;
    frames = 0;
    // Lies outside the range of fade weights, so it shows that no frame has run yet.
    lastFadeWeight = -1.0f;
}

void ProbeMotion::UpdateParamExe(const calvex::Ref<Puppet::PuppetModel>&, int64_t, float fadeWeight,
                                 const calvex::Ref<Puppet::MotionQueueEntry>&)
{
    // The frame is counted and its weight kept before raising, so a failing frame can be seen by
    // the test too.
    ++frames;
    lastFadeWeight = fadeWeight;
    if (raises)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                               "probe failed");
}

// This static function hides the base's, so the base's is called by hand. Several suites share the
// process, and the lookup keeps the assembly from being loaded a second time.
void MotionFixture::SetUpTestSuite()
{
    ModelStateFixture::SetUpTestSuite();
    if (calvex::FindImage(kTestAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterTestAssembly});
}

void MotionFixture::SetUp()
{
    ModelStateFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                    Puppet::kAssemblyFileName, "CharacterModelTests.dll", kTestAssembly});
    // Read before a test moves the clock, so that TearDown can put the same value back.
    m_SavedOverride = Puppet::ModelClock::GetOverride();
    PuppetWriter::PuppetData data = OnePart({}, {Triangle("a", Puppet::kRootDeformerName)});
    // The assignment replaces the whole list that came with OnePart, so these four are the model's
    // declared parameters.
    data.parameters = {{"unit", 0.0f, 1.0f, 0.0f},
                       {"ten", 0.0f, 10.0f, 0.0f},
                       {Puppet::kEyeOpenLeftId, -1.0f, 1.0f, 1.0f},
                       {Puppet::kEyeOpenRightId, -1.0f, 1.0f, 1.0f}};
    model = Make(data);
    queue = calvex::New<Puppet::MotionQueue>();
}

void MotionFixture::TearDown()
{
    Puppet::ModelClock::SetOverride(m_SavedOverride);
    ModelStateFixture::TearDown();
}

calvex::Ref<Puppet::KeyframeMotion> MotionFixture::Motion(std::string_view text)
{
    // The array is exactly as long as the text, without a terminator, so the parser meets the end
    // of the file at the last character.
    auto bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<uint32_t>(i)] = static_cast<uint8_t>(text[i]);
    return Puppet::KeyframeMotion::Load(bytes);
}

void MotionFixture::At(int64_t millis)
{
    Puppet::ModelClock::SetOverride(millis);
}

float MotionFixture::Param(const char* name)
{
    return model->GetParamFloat(calvex::NewString(std::string_view(name)));
}
