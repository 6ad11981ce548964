/*
 * Checks how SetPlayerPause moves the player between its pause states and who hears of it: the
 * audio module, the playerPauseChanged callbacks and the time manager. The fixture puts a time
 * manager into its slot and drives it with a virtual clock, so paused time is measured without
 * waiting. A recording audio module and a global callback log keep the notifications in order, and
 * the tests compare them as lists of booleans. A test that needs a pause to take effect installs
 * build settings first, because without them the request changes nothing.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Input/VirtualClock.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/SceneManager/PlayerPause.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <vector>

namespace
{
struct RecordingAudio : IAudio
{
    // The player's pause is not the scripts' pause: only SetPlayerPause may be called.
    void SetPause(bool) override { ADD_FAILURE() << "the player pause reached the script pause"; }
    void SetPlayerPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

// Global because the registered callback is a plain function that cannot reach the fixture; SetUp
// clears it so that entries of one test do not reach the next.
std::vector<bool> s_PauseCallbacks;
void RecordPauseCallback(bool pausedByApplication)
{
    s_PauseCallbacks.push_back(pausedByApplication);
}

class PlayerPauseTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        m_Time = static_cast<TimeManager*>(Produce(TimeManager::kClassID));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Time->ResetTime(true);
        m_Time->Update();
        m_Time->Update();
        s_PauseCallbacks.clear();
        GetCallbackRegistry().playerPauseChanged.Register(&RecordPauseCallback);
        SetIAudio(&m_Audio);
    }

    void TearDown() override
    {
        // Going back to running also needs build settings, so a test that never installed them
        // gets them here; otherwise a paused state could stay for the next test.
        InstallBuildSettings();
        SetPlayerPause(kPlayerRunning, false);
        SetIAudio(nullptr);
        GetCallbackRegistry().playerPauseChanged.Unregister(&RecordPauseCallback);
        // The slot lets go of its manager before the loop below destroys that object.
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        for (Object* object : m_Produced)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

    // The pause only asks whether build settings are loaded; any manager in
    // their slot stands in for them.
    void InstallBuildSettings()
    {
        if (!GetManagerTable().HasManager(kBuildSettingsSlot))
            GetManagerTable().SetManager(kBuildSettingsSlot,
                                         static_cast<GameManager*>(Produce(TagManager::kClassID)));
    }

    Object* Produce(int32_t classID)
    {
        // The list owns what is made here and TearDown destroys it, so a test must not destroy
        // these objects itself.
        m_Produced.push_back(Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal));
        return m_Produced.back();
    }

    VirtualClock m_Clock{50.0};
    RecordingAudio m_Audio;
    TimeManager* m_Time = nullptr;
    std::vector<Object*> m_Produced;
};
} // namespace

TEST_F(PlayerPauseTest, BeforeBuildSettingsNothingChanges)
{
    SetPlayerPause(kPlayerPausedByApplication, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(m_Audio.calls.empty());
    EXPECT_TRUE(s_PauseCallbacks.empty());
    m_Clock.Advance(0.1);
    m_Time->Update();
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.1f, 1e-6f) << "the clock was not told of a pause";
}

TEST_F(PlayerPauseTest, PauseAndResumeReachAudioCallbacksAndTheClock)
{
    InstallBuildSettings();
    SetPlayerPause(kPlayerPausedByApplication, true);
    SetPlayerPause(kPlayerPausedByApplication, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);
    EXPECT_EQ(m_Audio.calls, std::vector<bool>{true}) << "the second pause changes nothing";
    EXPECT_EQ(s_PauseCallbacks, std::vector<bool>{true});

    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication) << "the application's pause is kept";

    m_Clock.Advance(30.0);
    // Read before the resume, so the difference taken below would contain the 30 seconds if the
    // resume or the update after it let them through.
    const double before = m_Time->GetCurTime();
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(m_Audio.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(s_PauseCallbacks, (std::vector<bool>{true, false}));
    m_Time->Update();
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.02, 1e-7) << "half a minute paused is one short step";
}

TEST_F(PlayerPauseTest, CallbacksRunOnlyWhenAskedAndForRunningOrApplicationPause)
{
    InstallBuildSettings();
    // Callbacks are asked for, yet this state runs none; the audio module is told all the same.
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_TRUE(s_PauseCallbacks.empty());
    EXPECT_EQ(m_Audio.calls, std::vector<bool>{true});
    // Going from one kind of pause to the other is a change of state, so audio hears true a second
    // time. With false as the second argument, neither this step nor the resume runs a callback.
    SetPlayerPause(kPlayerPausedByApplication, false);
    SetPlayerPause(kPlayerRunning, false);
    EXPECT_TRUE(s_PauseCallbacks.empty());
    EXPECT_EQ(m_Audio.calls, (std::vector<bool>{true, true, false}));

    SetIAudio(nullptr);
    SetPlayerPause(kPlayerPausedByApplication, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication) << "pausing works without an audio module";
    EXPECT_EQ(m_Audio.calls.size(), 3u);
}
