#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The single scripting domain and the runtime's view of native threads.

// Created on first use.
ScriptingDomainPtr GetScriptingDomain();
// The calling thread's record, null when it is not attached.
ScriptingThreadPtr GetCurrentScriptingThread();
// Attaches the calling thread (the existing record when it is attached).
ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr domain);
void DetachScriptingThread(ScriptingThreadPtr thread);
