/*
 * Drives script coroutines frame by frame and compares the ordered log of calls they make. A test
 * starts a coroutine by name, which runs its first step at once, then runs frames of a chosen
 * length and reads the log through Steps or TakeCalls; reading also empties it, so each check sees
 * just what is new. The remaining tests cover nesting, stopping, destruction, exceptions and
 * refused starts.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

namespace
{
using Calls = std::vector<std::string>;

class CoroutineTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        owner = MakeObject("co");
        behaviour = AddScript(*owner, MakeScript("Coroutines"));
        // Drops what adding the script logged, so the first frame starts with an empty log.
        TakeCalls();
    }

    // Runs the Start coroutine to its end.
    void FinishStart()
    {
        // Start is itself a coroutine that yields once: the first frame runs its beginning and the
        // second its end. Without this its steps would mix with those of the coroutine under test.
        RunFrame();
        RunFrame();
        TakeCalls();
    }

    // Only the coroutine's own steps, not Update and LateUpdate.
    Calls Steps()
    {
        Calls steps;
        for (const std::string& call : TakeCalls())
            if (call != "co:Update" && call != "co:LateUpdate")
                steps.push_back(call);
        return steps;
    }

    Orvel::GameObject* owner = nullptr;
    MonoBehaviour* behaviour = nullptr;
};
} // namespace

TEST_F(CoroutineTest, StartThatReturnsAnEnumeratorRunsAsACoroutine)
{
    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"co:Start", "co:Update", "co:LateUpdate"}))
        << "yield null resumes after Update of a later frame, never the same frame";
    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"co:Update", "co:Start+1", "co:LateUpdate"}));
    RunFrame();
    EXPECT_EQ(Steps(), Calls{});
    EXPECT_EQ(behaviour->GetFirstCoroutine(), nullptr) << "an ended coroutine leaves the list";
}

TEST_F(CoroutineTest, WaitInstructionsResumeInTheirPasses)
{
    FinishStart();
    ASSERT_NE(behaviour->StartCoroutineByName("Waits", nullptr), nullptr);
    EXPECT_EQ(Steps(), (Calls{"co:Waits"})) << "the first step runs inside the start";
    // The wait has not run out after 0.5 seconds but has after 1.1 in total. The fixed steps of
    // that second frame come before its updates, so the fixed-step wait that begins after them has
    // to wait for a later frame.
    RunFrame(0.5);
    EXPECT_EQ(Steps(), Calls{});
    RunFrame(0.6);
    EXPECT_EQ(Steps(), (Calls{"co:AfterSeconds"}));
    RunFrame(0.0);
    EXPECT_EQ(Steps(), Calls{}) << "a frame without a fixed step does not resume a fixed-step wait";
    RunFrame(0.02);
    EXPECT_EQ(TakeCalls(), (Calls{"co:AfterFixed", "co:Update", "co:LateUpdate", "co:AfterEndOfFrame"}))
        << "the next fixed step, before the frame's updates, then the end of that same frame";
    RunFrame(0.0);
    EXPECT_EQ(TakeCalls(), (Calls{"co:Update", "co:AfterFrameWait", "co:LateUpdate"}))
        << "a wait instruction of no kind of its own resumes after the next frame's updates, as null does";
}

TEST_F(CoroutineTest, NestedCoroutineResumesItsCallerWhenItEnds)
{
    FinishStart();
    // The outer coroutine starts the inner one within its own first step, so both log before any
    // frame runs.
    behaviour->StartCoroutineByName("Nested", nullptr);
    EXPECT_EQ(Steps(), (Calls{"co:Nested", "co:Inner"}));
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:Inner+1", "co:AfterInner"})) << "the caller resumes as the nested one ends";
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineResumesAtOnce)
{
    FinishStart();
    // The inner coroutine is started first and has ended by the time the outer one yields it. No
    // further end will come to wake the outer one, so it has to go on directly.
    behaviour->StartCoroutineByName("AwaitsFinished", nullptr);
    EXPECT_EQ(Steps(), (Calls{"co:Inner", "co:AwaitsFinished"}));
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:Inner+1"})) << "the awaited coroutine ends";
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:AfterFinished"})) << "in the same step that yields it";
    EXPECT_EQ(behaviour->GetFirstCoroutine(), nullptr);
}

TEST_F(CoroutineTest, YieldedDownloadResumesOnceItIsDone)
{
    FakeWebShell shell(
        [](const FakeRequest&)
        {
            FakeReply reply;
            reply.pieces = {"body"};
            return reply;
        });
    FinishStart();
    behaviour->StartCoroutineByName("Download", nullptr);
    EXPECT_EQ(Steps(), (Calls{"co:Download"}));
    RunFrame();
    RunFrame();
    EXPECT_EQ(Steps(), Calls{}) << "not while the transfer runs";
    // The fake server answers here and not earlier, which is why the two frames before it leave
    // the coroutine waiting.
    shell.Serve();
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:AfterDownload"}));
    RunFrame();
    EXPECT_EQ(behaviour->GetFirstCoroutine(), nullptr);
}

TEST_F(CoroutineTest, StoppingByNameByHandleAndByDestruction)
{
    FinishStart();
    behaviour->StartCoroutineByName("Forever", nullptr);
    Coroutine* second = behaviour->StartCoroutineByName("Forever", nullptr);
    ScriptingObjectPtr handle = MonoBehaviour::CreateCoroutineHandle(second);
    // Holds on to the managed handle object while the raw pointer is still used to stop the
    // coroutine.
    calvex::Ref<calvex::MObject> keep = calvex::Ref<calvex::MObject>::FromObject(handle);
    EXPECT_EQ(Steps(), (Calls{"co:Forever", "co:Forever"}));
    // Two coroutines of the same name are running; the handle picks out the second, while stopping
    // by name ends the one that is left.
    behaviour->StopCoroutineByHandle(GetCoroutineFromHandle(handle));
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:Forever"})) << "the other one runs on";
    behaviour->StopCoroutineByName("Forever");
    RunFrame();
    EXPECT_EQ(Steps(), Calls{});

    behaviour->StartCoroutineByName("Forever", nullptr);
    Steps();
    // The coroutine is still waiting when its object goes. The next frame must neither resume it
    // nor log a failure to continue it.
    DestroyObjectImmediate(owner, false);
    RunFrame();
    EXPECT_EQ(Steps(), Calls{}) << "a coroutine whose object is destroyed stops";
    EXPECT_TRUE(LogsContaining("Coroutine continue failure").empty());
}

TEST_F(CoroutineTest, ExceptionInsideACoroutineIsLoggedAndEndsIt)
{
    FinishStart();
    behaviour->StartCoroutineByName("Failing", nullptr);
    Steps();
    // Clears earlier entries so that the count below covers this coroutine alone.
    m_Log.clear();
    RunFrame();
    const std::vector<ScriptLogEntry> exceptions = Exceptions();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0].instanceID, behaviour->GetInstanceID());
    EXPECT_NE(exceptions[0].message.find("coroutine failed"), std::string::npos);
    // A further frame shows that the failed coroutine is not resumed and the exception is not
    // logged again.
    RunFrame();
    EXPECT_EQ(Steps(), Calls{});
    EXPECT_EQ(Exceptions().size(), 1u);
}

TEST_F(CoroutineTest, AnOperationWithoutNativeOperationResumesNextFrame)
{
    FinishStart();
    behaviour->StartCoroutineByName("Operation", nullptr);
    EXPECT_EQ(Steps(), (Calls{"co:Operation"}));
    // With no native operation to wait for, the yield acts like null and resumes in the next
    // frame.
    RunFrame();
    EXPECT_EQ(Steps(), (Calls{"co:AfterOperation"}));
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectOrAnUnknownNameIsRefused)
{
    FinishStart();
    // Both refusals return null and log one message naming the method; the second also names the
    // inactive object.
    EXPECT_EQ(behaviour->StartCoroutineByName("NoSuchMethod", nullptr), nullptr);
    EXPECT_EQ(LogsContaining("Coroutine 'NoSuchMethod' couldn't be started!").size(), 1u);
    owner->SetActive(false);
    EXPECT_EQ(behaviour->StartCoroutineByName("Forever", nullptr), nullptr);
    EXPECT_EQ(LogsContaining(
                  "Coroutine 'Forever' couldn't be started because the the game object 'co' is inactive!")
                  .size(),
              1u);
}

// Frames of every length, short ones among them, after a long uptime (large
// clock values): a yield-null loop steps once in each frame, never skipping one
// or stepping twice.
TEST_F(CoroutineTest, YieldNullLoopStepsOnceInEveryFrame)
{
    FinishStart();
    // Moves the clock far ahead before the coroutine starts. Near 100000, neighbouring
    // single-precision values are about 0.0078 apart, so a frame of 0.001 or 0.0001 seconds would
    // be lost in them; whether a step is due cannot depend on such a difference.
    RunFrame(100000.0);
    TakeCalls();
    ASSERT_NE(behaviour->StartCoroutineByName("Forever", nullptr), nullptr);
    EXPECT_EQ(Steps(), Calls{"co:Forever"});
    const double lengths[] = {0.02, 0.001, 0.1, 0.0166, 0.5, 0.0001};
    for (int frame = 0; frame < 60; ++frame)
    {
        // The six lengths repeat, so each is used ten times and short frames follow long ones.
        RunFrame(lengths[frame % std::size(lengths)]);
        EXPECT_EQ(Steps(), Calls{"co:Forever"}) << "frame " << frame;
    }
    behaviour->StopAllCoroutines();
}
