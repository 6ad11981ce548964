#pragma once

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Native threads that call into scripts attach for the duration of the call.
// Attachments nest per thread: a thread already attached only counts up, and
// it is detached from the runtime when its count returns to 0. Any number of
// threads may be attached at once.

// The calling thread's identifier; 0 only when the runtime refused the thread.
ThreadId AttachCurrentThreadToScripting(ScriptingDomainPtr domain);
// False, changing nothing, when the calling thread holds no attachment.
bool DetachCurrentThreadFromScripting();
