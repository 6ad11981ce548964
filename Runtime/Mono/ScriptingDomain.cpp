/*
 * Hands domain and thread requests straight to the calvex runtime and keeps no state here; the
 * domain given to an attach call is ignored.
 */
#include "Runtime/Mono/ScriptingDomain.h"

#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Threads.h"

ScriptingDomainPtr GetScriptingDomain()
{
    return calvex::GetDomain();
}

ScriptingThreadPtr GetCurrentScriptingThread()
{
    return calvex::CurrentThread();
}

ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr /*domain*/)
{
    return calvex::AttachCurrentThread();
}

void DetachScriptingThread(ScriptingThreadPtr thread)
{
    calvex::DetachThread(thread);
}
