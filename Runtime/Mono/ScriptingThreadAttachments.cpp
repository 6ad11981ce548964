#include "Runtime/Mono/ScriptingThreadAttachments.h"

#include "Runtime/Mono/ScriptingDomain.h"

namespace
{
// One record per thread, kept by the thread itself, so there is no table to
// fill up and no lock to take.
struct Attachment
{
    ScriptingThreadPtr thread;
    int32_t count;
    bool owned; // false when the thread was attached by other means (the main thread)
};
thread_local Attachment t_Attachment{nullptr, 0, false};
} // namespace

ThreadId AttachCurrentThreadToScripting(ScriptingDomainPtr domain)
{
    if (t_Attachment.count == 0)
    {
        t_Attachment.owned = GetCurrentScriptingThread() == nullptr;
        t_Attachment.thread = AttachScriptingThread(domain);
        if (t_Attachment.thread == nullptr)
            return ThreadId{};
    }
    ++t_Attachment.count;
    return Thread::GetCurrentThreadID();
}

bool DetachCurrentThreadFromScripting()
{
    if (t_Attachment.count == 0)
        return false;
    if (--t_Attachment.count == 0)
    {
        if (t_Attachment.owned)
            DetachScriptingThread(t_Attachment.thread);
        t_Attachment.thread = nullptr;
    }
    return true;
}
