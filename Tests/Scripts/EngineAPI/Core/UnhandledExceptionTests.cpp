#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Classes/CrashReporter.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <chrono>
#include <thread>

namespace
{
using calvex::MObject;
using calvex::Ref;

// Exceptions that leave every script handler reach the engine API's handler
// through the domain's event: logged as errors, then the process stops when
// it happened on the main thread and the shell asks for that.
class UnhandledScriptException : public ScriptFixture
{
protected:
    void TearDown() override
    {
        SetShellCallbacks(ShellCallbacks{});
        ScriptFixture::TearDown();
    }
    static void InstallShellStop()
    {
        ShellCallbacks callbacks;
        callbacks.abortOnUnhandledException = &AbortOnUnhandledException;
        SetShellCallbacks(callbacks);
    }
    // A finalizer runs on the main thread's next safe point.
    static void DropFailingFinalizer()
    {
        Ref<MObject>(calvex::Heap::NewObject(calvex::ClassOf<ScriptCoreTests::FailingFinalizer>()));
        calvex::ScriptingFrameSafePoint();
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.message.find("Exception: ") != std::string::npos)
                errors.push_back(entry.message.substr(0, entry.message.find('\n')));
        return errors;
    }
};

void Nothing()
{
}

void CallbackFails(Ref<calvex::AsyncResult>)
{
    calvex::Raise(
        calvex::NewException(calvex::SystemExceptionClass("NotSupportedException"), "callback failed"));
}

TEST_F(UnhandledScriptException, TheEngineRegistersItsHandlerOnceHoweverOftenItStarts)
{
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests"});
    EXPECT_EQ(calvex::UnhandledExceptionHandlerCount(), 1u);
}

TEST_F(UnhandledScriptException, IsLoggedWithItsInnerExceptionsOutermostFirstAndWithoutAShellTheEngineGoesOn)
{
    DropFailingFinalizer();
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Unhandled Exception: System.Exception: finalizer failed",
                            "Inner Exception: System.InvalidOperationException: its cause",
                        }));
}

TEST_F(UnhandledScriptException, OnTheMainThreadTheShellStopsTheProcessWithStatusThree)
{
    EXPECT_EXIT(
        {
            InstallShellStop();
            DropFailingFinalizer();
            _exit(0);
        },
        testing::ExitedWithCode(kUnhandledExceptionExitStatus),
        "Unhandled script exception on the main thread: stopping.");
}

TEST_F(UnhandledScriptException, OnAnotherThreadItIsLoggedAndTheProcessGoesOnThreaded)
{
    InstallShellStop();
    using Call = calvex::Delegate<void()>;
    const Ref<calvex::AsyncResult> result = calvex::DelegateBeginInvoke(
        Call::Bind<&Nothing>(), calvex::AsyncCallback::Bind<&CallbackFails>(), nullptr);
    // Not ended before it completed: an end call would run it here, on the main thread.
    for (int wait = 0; wait < 2000 && !result->get_IsCompleted(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(result->get_IsCompleted());
    // Stopping the runtime's thread waits for the callback.
    calvex::StopAsyncCalls();
    calvex::DelegateEndInvoke(Call::Bind<&Nothing>(), result);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Unhandled Exception: System.NotSupportedException: callback failed"}));
}
} // namespace
