#include "Tools/OrvelPlayer/StopSignals.h"

#include "Platform/AppKitLinux/RunLoop.h"

#include <csignal>
#include <unistd.h>

namespace
{
volatile sig_atomic_t s_Received = 0;
// The watch whose work is queued on the main run loop; the work finds it gone
// through this when the watch went first.
StopSignalWatch* s_Watch = nullptr;

// Async-signal-safe: a flag, or _exit.
void OnStopSignal(int number)
{
    if (s_Received != 0)
        _exit(128 + number);
    s_Received = number;
}

void SetAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

void InstallStopSignals()
{
    s_Received = 0;
    SetAction(&OnStopSignal);
}

void RemoveStopSignals()
{
    SetAction(SIG_DFL);
    s_Received = 0;
}

int StopSignalReceived()
{
    return s_Received;
}

StopSignalWatch::StopSignalWatch(std::function<void(int)> onStop) : m_OnStop(std::move(onStop))
{
    s_Watch = this;
    Look();
}

StopSignalWatch::~StopSignalWatch()
{
    if (s_Watch == this)
        s_Watch = nullptr;
}

void StopSignalWatch::Look()
{
    if (!m_Heard && StopSignalReceived() != 0)
    {
        m_Heard = true;
        m_OnStop(StopSignalReceived());
    }
    if (!m_Heard)
        appkit::RunLoop::Main().PerformOnNextTurn(
            [self = this]
            {
                if (s_Watch == self)
                    self->Look();
            });
}
