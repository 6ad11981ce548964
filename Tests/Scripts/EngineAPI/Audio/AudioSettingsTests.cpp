/*
 * Checks how the audio manager tells scripts about a changed configuration, and that a few script
 * audio properties reach their native objects. Loading the manager again with another DSP buffer
 * size calls the static handler at once, and the handler records its flag in the fixture through
 * s_Test. A device change is only marked, and the next Update reports it. When the handler
 * reconfigures the manager itself, the calls nest until the engine refuses one.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Audio/AudioSettings.h"

#include <string>
#include <vector>

namespace
{
using OrvelEngine::AudioSettings;

// The audio manager on the manual output, with the scripts' configuration-changed handler recording
// each call; a handler may change the configuration itself (`reconfigure`).
class AudioSettingsScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Chosen before the manager is made and loaded, so that its system starts on the manual
        // output.
        SetAudioOutputChoice({skit::FMOD_OUTPUTTYPE_MANUAL, ""});
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        audio->Reset();
        audio->AfterLoad(0);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
        s_Test = this;
        // Added only after the first load, so nothing from starting the manager lands in calls,
        // and after s_Test is set, because the handler dereferences it.
        AudioSettings::add_OnAudioConfigurationChanged(Handler());
    }
    void TearDown() override
    {
        // The handler goes before s_Test is cleared, so a late notification cannot reach a null
        // fixture. One test has already removed it by now, so removing it twice has to be
        // harmless.
        AudioSettings::remove_OnAudioConfigurationChanged(Handler());
        s_Test = nullptr;
        DestroyObjectInstance(audio);
        SetAudioOutputChoice({});
        ScriptFixture::TearDown();
    }

    // Called anew for adding and for removing; the two results match because they bind the same
    // static function.
    static AudioSettings::AudioConfigurationChangeHandler Handler()
    {
        return AudioSettings::AudioConfigurationChangeHandler::Bind<&Changed>();
    }
    // The flag is stored before any reconfiguring, so nested calls appear in the list from the
    // outermost inwards.
    static void Changed(bool deviceWasChanged)
    {
        AudioSettingsScripts& test = *s_Test;
        test.calls.push_back(deviceWasChanged);
        if (test.reconfigure)
            test.ChangeDSPBuffer();
    }
    // A load with unchanged settings notifies nobody, so the size has to differ each time: 512
    // becomes 1024, and anything else becomes 512. This also holds at each nested level.
    void ChangeDSPBuffer()
    {
        audio->m_DSPBufferSize = audio->m_DSPBufferSize == 512 ? 1024 : 512;
        audio->AfterLoad(0);
    }

    static inline AudioSettingsScripts* s_Test = nullptr;
    AudioManager* audio = nullptr;
    std::vector<bool> calls;
    bool reconfigure = false;
};

TEST_F(AudioSettingsScripts, ARebuildCallsTheHandlerOnceAndADeviceChangeSaysSo)
{
    audio->AfterLoad(0);
    audio->Update();
    EXPECT_TRUE(calls.empty()) << "the same settings again change nothing";
    // The handler runs inside AfterLoad, before any Update, and gets false because no device
    // changed.
    ChangeDSPBuffer();
    EXPECT_EQ(calls, std::vector<bool>{false});
    audio->Update();
    EXPECT_EQ(calls.size(), 1u) << "nothing pending after the call";
    audio->MarkDeviceChanged();
    audio->Update();
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    audio->Update();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AudioSettingsScripts, AHandlerThatReconfiguresIsStoppedAtTheThirdNestedCall)
{
    reconfigure = true;
    // The first call records false and changes the buffer, the second does the same from inside
    // it, and the third is logged as an error message instead of reaching the handler.
    ChangeDSPBuffer();
    EXPECT_EQ(calls, (std::vector<bool>{false, false})) << "two calls run, the third is refused";
    std::vector<ScriptLogEntry> refused =
        LogsContaining("OnAudioConfigurationChanged is being called recursively");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(
        refused[0].message,
        "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
        "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
        "AudioSettings.SetConfiguration in response to device changes.");
    reconfigure = false;
    // The refused notification is dropped, not kept for the next Update.
    audio->Update();
    EXPECT_EQ(calls.size(), 2u);
    ChangeDSPBuffer();
    EXPECT_EQ(calls.size(), 3u) << "the depth is back to 0";
}

TEST_F(AudioSettingsScripts, WithoutAHandlerTheInvocationDoesNothing)
{
    AudioSettings::remove_OnAudioConfigurationChanged(Handler());
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    ChangeDSPBuffer();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Exceptions().empty());
}

// The clip's length and the listener's pause reach the native clip and the manager; the pause needs no
// listener.
TEST_F(AudioSettingsScripts, TheClipLengthAndTheListenerPauseAreBound)
{
    auto* clip = static_cast<::AudioClip*>(
        Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Written straight to the native field, so the script getter can return 2.5 only by reading
    // the native clip.
    clip->m_Length = 2.5f;
    calvex::Ref<OrvelEngine::AudioClip> script(
        static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(clip)));
    ASSERT_FALSE(script.IsNull());
    EXPECT_EQ(script->get_length(), 2.5f);
    DestroyObjectInstance(clip);
    EXPECT_EQ(Raised([&] { script->get_length(); }).rfind("System.NullReferenceException", 0), 0u)
        << "a destroyed clip";

    // The static pause property finds the manager through this table. The slot is emptied again at
    // the end, since TearDown destroys the manager and would leave a dangling pointer there.
    GetManagerTable().SetManager(kAudioManagerSlot, audio);
    OrvelEngine::AudioListener::set_pause(true);
    EXPECT_TRUE(audio->GetPause());
    OrvelEngine::AudioListener::set_pause(false);
    EXPECT_FALSE(audio->GetPause());
    GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
}
} // namespace
