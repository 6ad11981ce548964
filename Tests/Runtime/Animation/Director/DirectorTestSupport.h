/*
 * Supplies the shared pieces of the director tests: a log capture, a mutex-guarded trace of
 * callbacks, recording subclasses of the playable and the player, and a fixture that gives a test
 * its own director manager. The overrides append lines through TraceDirector, and a test empties
 * that list with TakeDirectorTrace to check what ran and in which order. The trace and the manager
 * are process-wide, so the fixture resets both before and after a test.
 */
#pragma once

#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The engine log's error entries while it lives, printing nothing.
struct DirectorLogCapture : LogCapture
{
    DirectorLogCapture()
    {
        // Current() names this object before the static hooks are installed, and the destructor
        // removes the hooks before it clears Current(), so the hooks are not left installed with a
        // null pointer behind them.
        Current() = this;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    ~DirectorLogCapture()
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
    }
    std::vector<std::string> Errors() const { return Messages(kLogTypeError); }
};

// What the recording playables and the test player saw, in order.
inline std::vector<std::string>& DirectorTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}
inline std::mutex& DirectorTraceLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
inline void TraceDirector(const std::string& line)
{
    // Playables may be prepared on workers, so lines from parallel nodes land in the order the
    // lock is taken.
    std::lock_guard<std::mutex> lock(DirectorTraceLock());
    DirectorTrace().push_back(line);
}
inline std::vector<std::string> TakeDirectorTrace()
{
    std::lock_guard<std::mutex> lock(DirectorTraceLock());
    std::vector<std::string> trace;
    // The swap empties the shared list under the lock, so a second call returns just the lines
    // traced since this one.
    trace.swap(DirectorTrace());
    return trace;
}

// An engine-only playable that records its prepare and process calls.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(std::string name, bool workerSafe = true)
        : Playable(static_cast<ScriptingObjectPtr>(nullptr)), m_Name(std::move(name)),
          m_WorkerSafe(workerSafe)
    {
    }
    bool CanPrepareOnWorker() const override { return m_WorkerSafe; }
    void PrepareFrame(const DirectorFrameData&) override { TraceDirector("prepare " + m_Name); }
    void ProcessFrame(DirectorPlayer*, const DirectorFrameData&, int32_t) override
    {
        TraceDirector("process " + m_Name);
    }

private:
    std::string m_Name;
    bool m_WorkerSafe;
};

// A director player of a chosen prepare phase, batch-callback phase and
// time mode, recording its batch-callback requests and topology changes.
class TestDirectorPlayer : public DirectorPlayer
{
public:
    TestDirectorPlayer() : DirectorPlayer(kMemBaseObject, kCreationModeNormal) {}
    // Stops while this class's overrides still apply; once the base destructor runs, virtual calls
    // no longer reach them.
    ~TestDirectorPlayer() override { Stop(); }

    void GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks) override
    {
        TraceDirector("batch callbacks");
        callbacks.push_back(
            DirectorBatchCallbackRequest{&DirectorPlayer::ProcessPlayablesCallback, callbackPhase});
    }
    void OnGraphTopologyChanged(const DirectorFrameData& frame, Playable*, int32_t outputPort) override
    {
        TraceDirector("topology changed " + std::to_string(frame.frameID) + " port " +
                      std::to_string(outputPort));
    }
    int32_t GetTimeUpdateMode() const override { return timeMode; }
    void SetPreparePhase() override
    {
        // The phase is written only while registered is 0, so a graph already registered keeps the
        // phase it has.
        if (m_Graph != nullptr && m_Graph->registered == 0)
            m_Graph->preparePhase = preparePhase;
    }

    int32_t preparePhase = 2;
    int32_t callbackPhase = 2;
    int32_t timeMode = 1;
};

// A director manager of the test's own, the one found before put back after.
class DirectorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only the existence of an earlier manager is remembered: TearDown creates a new one,
        // without the old one's state.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        TakeDirectorTrace();
    }
    void TearDown() override
    {
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        TakeDirectorTrace();
    }
    static DirectorManager& Manager() { return *GetDirectorManagerPtr(); }

    bool m_HadManager = false;
};

// Engine-only playables are their owner's: tests free them through this.
struct PlayableDeleter
{
    // Plain delete suits nodes made with plain new; nodes placed in ORVEL_MALLOC_ALIGNED memory go
    // to QueuePlayableDestroyed instead.
    void operator()(Playable* playable) const { delete playable; }
};
using PlayablePtr = std::unique_ptr<Playable, PlayableDeleter>;
