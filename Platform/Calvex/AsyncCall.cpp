/*
 * Runs delegate calls in the background and hands their outcome to whoever ends them.
 * BeginAsyncCall wraps a call in a result object and queues it; WorkerLoop takes it off, claims it
 * and executes it. EndAsyncCall waits for that, or claims and executes the call itself. Moving the
 * state from Queued to Running under the call's lock decides which thread runs it. The worker's
 * lock guards the queue and the thread, and no function here holds both locks.
 */
#include "Platform/Calvex/AsyncCall.h"

#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Threads.h"
#include "Platform/Calvex/UnhandledException.h"

#include <deque>
#include <string>
#include <thread>

namespace calvex
{
namespace
{
// One thread runs the calls in the order they were begun. A call that ends
// before the thread reached it runs on the ending thread instead, so an end
// call never waits on work queued behind it.
struct AsyncWorker
{
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Ref<AsyncResult>> queue;
    std::thread thread;
    bool stopping = false;
};
// Never destroyed: a thread still waiting at exit must find its lock alive.
AsyncWorker& Worker()
{
    static AsyncWorker* s_Worker = new AsyncWorker();
    return *s_Worker;
}

void RunCallback(AsyncResult& result, const AsyncCallback& callback)
{
    if (callback.IsEmpty())
        return;
    InvocationScope invocation;
    try
    {
        callback(Ref<AsyncResult>(&result));
    }
    catch (const ManagedThrow& thrown)
    {
        // The callback runs on the runtime's own thread: no script code is there to catch.
        if (RaiseUnhandledException(thrown.exception.Get()))
            return;
        std::string text =
            "Exception in an asynchronous call's callback: " + FullNameOf(thrown.exception->GetClass());
        if (thrown.exception->_message)
            text += ": " + thrown.exception->_message->ToUtf8();
        LogMessage(text.c_str(), true);
    }
}

// Runs a call its runner has claimed (state Running), keeps what it raised,
// publishes completion, then runs the callback.
void Execute(AsyncResult& result)
{
    detail::AsyncCallBase& call = *result.m_Call;
    MObject* raised = nullptr;
    {
        InvocationScope invocation;
        try
        {
            call.Run();
        }
        catch (...)
        {
            raised = detail::TakeCaughtException();
        }
    }
    // Stored before Done is set under the lock, so an end call that sees Done also sees the
    // exception. It stays null when the call returned normally.
    result._exception = Ref<Exception>(static_cast<Exception*>(raised));
    {
        std::lock_guard<std::mutex> guard(call.lock);
        call.state = detail::AsyncCallBase::State::Done;
    }
    call.done.notify_all();
    // The state is already Done and the lock free, so a callback may end this same call without
    // blocking.
    RunCallback(result, call.callback);
}

bool Claim(detail::AsyncCallBase& call)
{
    std::lock_guard<std::mutex> guard(call.lock);
    // False means an ending thread took the call first; its entry stays in the queue until the
    // worker pops and drops it.
    if (call.state != detail::AsyncCallBase::State::Queued)
        return false;
    call.state = detail::AsyncCallBase::State::Running;
    return true;
}

void WorkerLoop()
{
    ThreadRecord* record = AttachCurrentThread();
    AsyncWorker& worker = Worker();
    for (;;)
    {
        Ref<AsyncResult> next;
        {
            std::unique_lock<std::mutex> guard(worker.lock);
            // The condition is tested before sleeping, so a notification sent while the thread was
            // busy is not lost.
            worker.wake.wait(guard, [&] { return worker.stopping || !worker.queue.empty(); });
            if (worker.stopping)
                break;
            next = std::move(worker.queue.front());
            worker.queue.pop_front();
        }
        ManagedWorkScope scope; // the reference is dropped inside it
        if (Claim(*next->m_Call))
            Execute(*next);
        // Declared before the scope, the reference would otherwise outlive it.
        next = nullptr;
    }
    DetachThread(record);
}

// Lists built separately match when they hold the same methods and targets in the same order: {A,
// B} equals another {A, B}, but not {B, A}.
bool SameTargets(const DelegateList* a, const DelegateList* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->entries.size() != b->entries.size())
        return false;
    for (size_t i = 0; i < a->entries.size(); ++i)
        if (a->entries[i].method != b->entries[i].method ||
            a->entries[i].target.Object() != b->entries[i].target.Object())
            return false;
    return true;
}

[[noreturn]] void RaiseInvalidOperation(const char* message)
{
    Raise(NewException(SystemExceptionClass("InvalidOperationException"), message));
}
} // namespace

bool AsyncResult::get_IsCompleted() const
{
    if (m_Call == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(m_Call->lock);
    return m_Call->state == detail::AsyncCallBase::State::Done;
}

// Afterwards the object acts like one without a call: get_IsCompleted gives false and EndAsyncCall
// raises. References EndAsyncCall returned earlier become invalid.
void AsyncResult::ReleaseCall()
{
    delete m_Call;
    m_Call = nullptr;
}

Ref<AsyncResult> detail::BeginAsyncCall(std::unique_ptr<AsyncCallBase> call, const Ref<DelegateList>& target,
                                        Ref<MObject> state)
{
    Ref<AsyncResult> result(static_cast<AsyncResult*>(Heap::NewObject(ClassOf<AsyncResult>())));
    if (result.IsNull())
        RaiseOutOfMemory();
    result->_asyncState = std::move(state);
    result->_asyncDelegate = target;
    result->m_Call = call.release();
    AsyncWorker& worker = Worker();
    {
        std::lock_guard<std::mutex> guard(worker.lock);
        // True before the first call and again after StopAsyncCalls moved the thread out. The flag
        // is cleared first, or the new thread would leave its loop at once.
        if (!worker.thread.joinable())
        {
            worker.stopping = false;
            worker.thread = std::thread(&WorkerLoop);
        }
        worker.queue.push_back(result);
    }
    worker.wake.notify_one();
    return result;
}

detail::AsyncCallBase& detail::EndAsyncCall(const Ref<AsyncResult>& result, const Ref<DelegateList>& target,
                                            const void* signature)
{
    if (result.IsNull())
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"),
                       "Value cannot be null.\nParameter name: asyncResult");
    AsyncCallBase* call = result->m_Call;
    // The signature must match because DelegateEndInvoke casts the returned call to the type for
    // its own R(A...).
    if (call == nullptr || call->signature != signature ||
        !SameTargets(result->_asyncDelegate.Get(), target.Get()))
        RaiseInvalidOperation("The IAsyncResult object provided does not match this delegate.");
    bool endedBefore = false;
    bool runHere = false;
    {
        std::unique_lock<std::mutex> guard(call->lock);
        endedBefore = call->ended;
        // Set before waiting, so a second end call raises at once even while the first still
        // waits.
        call->ended = true;
        if (!endedBefore && call->state == AsyncCallBase::State::Queued)
        {
            call->state = AsyncCallBase::State::Running;
            runHere = true;
        }
        else if (!endedBefore)
            call->done.wait(guard, [&] { return call->state == AsyncCallBase::State::Done; });
    }
    if (endedBefore)
        RaiseInvalidOperation("EndInvoke can only be called once for each asynchronous operation.");
    // Outside the block above, since Execute takes the same non-recursive lock. The callback then
    // also runs on this thread, before the end call returns.
    if (runHere)
        Execute(*result.Get());
    if (!result->_exception.IsNull())
        Raise(result->_exception);
    return *call;
}

void StopAsyncCalls()
{
    AsyncWorker& worker = Worker();
    std::thread thread;
    std::deque<Ref<AsyncResult>> unstarted; // their result objects keep them for the end call
    {
        std::lock_guard<std::mutex> guard(worker.lock);
        worker.stopping = true;
        // Moved out so the join happens without the lock, which the worker needs in order to see
        // the flag. A call already running finishes first.
        thread = std::move(worker.thread);
        // These calls stay Queued, so EndAsyncCall can still claim them.
        unstarted.swap(worker.queue);
    }
    worker.wake.notify_all();
    if (thread.joinable())
        thread.join();
}
} // namespace calvex
