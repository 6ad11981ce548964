#include "Tools/OrvelPlayer/StopSignals.h"

#include <csignal>
#include <unistd.h>

namespace
{
volatile sig_atomic_t s_Received = 0;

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
