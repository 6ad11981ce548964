#pragma once

#include "Platform/SoundKitLinux/Types.h"

// A process-wide observer of the kit's calls, for tests that check what the
// engine asks of the kit and how it copes with refusals. It sees every call
// on a channel and the system's set-up calls and sound creation, by object
// ("Channel", "System") and method name, before the kit acts; when it answers
// anything but FMOD_OK that result is returned in place of the call. It runs
// on the caller's thread, may hold the kit's lock and must not call the kit.
// Install it while no other thread calls the kit.
namespace skit
{
using FMOD_CALL_OBSERVER = FMOD_RESULT (*)(const char* object, const char* call, void* user);

// Null removes the observer.
void SetCallObserver(FMOD_CALL_OBSERVER observer, void* user);
// FMOD_OK without an observer.
FMOD_RESULT ObserveCall(const char* object, const char* call);
} // namespace skit
