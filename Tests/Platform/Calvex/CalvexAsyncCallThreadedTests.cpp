/*
 * Delegate begin and end calls are exercised here against a real second thread: a begin call hands
 * back an AsyncResult, and the matching end call gives the value or raises the exception of that
 * call. Bodies that touch managed code run through RaisedBy, which opens an invocation scope and
 * hands back what was raised; ClassAndMessage turns that into comparable text. Tests spin on
 * atomics or on get_IsCompleted, not on sleeps, so the order of events is fixed whatever the
 * timing. The file-level flags are shared between tests, so a test sets the ones it waits on
 * before it begins a call.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace calvextest;

namespace
{
class CalvexAsyncCallsThreaded : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // The thread may still hold a call's result object: stopped, it has let go.
    void TearDown() override
    {
        // Runs after every test while the runtime is set up once per suite, so a begin call in the
        // next test has to work again after this stop. The safe point and the collection come
        // after it because references held by the thread would keep objects alive through both.
        StopAsyncCalls();
        ScriptingFrameSafePoint();
        CollectGarbage();
    }
};

// What a call raised through to its end (null when nothing was raised).
Ref<Exception> RaisedBy(const std::function<void()>& body)
{
    // Opened outside the try, so the scope is still open while the handler copies the exception
    // out. Several tests drop the returned exception and call RaisedBy for this scope alone.
    InvocationScope invocation;
    try
    {
        body();
    }
    catch (const ManagedThrow& thrown)
    {
        return thrown.exception;
    }
    return nullptr;
}

std::string ClassAndMessage(const Ref<Exception>& exception)
{
    // Success gets a text of its own, so one EXPECT_EQ covers both outcomes; the check must
    // precede GetClass, which needs an object.
    if (exception.IsNull())
        return "nothing raised";
    return FullNameOf(exception->GetClass()) + ": " + exception->_message->ToUtf8();
}

using Adder = Delegate<int32_t(int32_t, int32_t)>;
using Failer = Delegate<void(Ref<String>)>;
using Probe = Delegate<bool(int32_t)>;

// Starts open, so a blocking call passes straight through unless a test has closed the gate first.
std::atomic<bool> s_Release{true};
std::atomic<bool> s_Blocked{false};
std::atomic<int32_t> s_Runs{0};
// A blocking call waits until released; tells whether it ran on the main thread.
bool RunsOnMainThread(int32_t blocks)
{
    if (blocks != 0)
    {
        // Set before the wait, so a test that sees it knows the executing thread is inside this
        // call and can take no other.
        s_Blocked = true;
        while (!s_Release.load())
            std::this_thread::yield();
    }
    // Counted after the wait: a call still held at the gate is not in s_Runs yet.
    ++s_Runs;
    return IsMainThread();
}

std::atomic<bool> s_CallbackRan{false};
std::atomic<bool> s_CallbackSawCompletion{false};
// A plain reference, not an atomic: it is written before s_CallbackRan is set and read only after
// that flag was seen true.
Ref<MObject> s_CallbackState;
void OnCompleted(Ref<AsyncResult> result)
{
    s_CallbackSawCompletion = result->get_IsCompleted();
    s_CallbackState = result->get_AsyncState();
    // Must stay the last store, since it publishes the two values above to the waiting test.
    s_CallbackRan = true;
}

TEST_F(CalvexAsyncCallsThreaded, TheEndCallGivesTheResultOrRaisesWhatTheCallRaised)
{
    Ref<Component> component = New<Component>();
    int32_t sum = 0;
    const Adder add = Adder::Bind<&Component::Add>(component.Get());
    // Begin and end follow each other at once, so either thread may run the addition; only the
    // value is checked here.
    EXPECT_EQ(ClassAndMessage(
                  RaisedBy([&] { sum = DelegateEndInvoke(add, DelegateBeginInvoke(add, {}, {}, 2, 40)); })),
              "nothing raised");
    EXPECT_EQ(sum, 42);

    const Probe probe = Probe::Bind<&RunsOnMainThread>();
    Ref<AsyncResult> probing;
    RaisedBy([&] { probing = DelegateBeginInvoke(probe, {}, {}, 0); });
    // Waiting for completion without ending the call leaves it to the asynchronous thread. An
    // immediate end call could run it on the main thread, and the check below would then fail.
    while (!probing->get_IsCompleted())
        std::this_thread::yield();
    // Starts at the value the test rejects, so an end call that assigned nothing fails too.
    bool onMain = true;
    RaisedBy([&] { onMain = DelegateEndInvoke(probe, probing); });
    EXPECT_FALSE(onMain) << "the call runs on the runtime's asynchronous-call thread";

    const Failer fail = Failer::Bind<&Component::Fail>(component.Get());
    Ref<AsyncResult> failing;
    RaisedBy([&] { failing = DelegateBeginInvoke(fail, {}, {}, String::FromUtf8("it broke")); });
    Ref<Exception> raised = RaisedBy([&] { DelegateEndInvoke(fail, failing); });
    EXPECT_EQ(ClassAndMessage(raised), "System.ArgumentException: it broke");
    EXPECT_TRUE(failing->get_IsCompleted());
    // Compares identity, not text: the end call raises the very object stored in the result, not a
    // copy with the same message.
    EXPECT_TRUE(ReferenceEquals(failing->_exception, raised))
        << "the call's own exception, carried to the end";
}

TEST_F(CalvexAsyncCallsThreaded, TheCallbackRunsOnceTheCallCompletedAndSeesTheState)
{
    s_CallbackRan = false;
    Ref<Component> component = New<Component>();
    Ref<MObject> state = New<Node>();
    const Adder add = Adder::Bind<&Component::Add>(component.Get());
    Ref<AsyncResult> result;
    RaisedBy([&] { result = DelegateBeginInvoke(add, AsyncCallback::Bind<&OnCompleted>(), state, 1, 2); });
    // Waits for the callback's own flag, not for get_IsCompleted: completion comes first, so it
    // could be seen while the callback has not stored the state yet.
    while (!s_CallbackRan.load())
        std::this_thread::yield();
    EXPECT_TRUE(s_CallbackSawCompletion.load());
    EXPECT_TRUE(ReferenceEquals(s_CallbackState, state));
    EXPECT_TRUE(ReferenceEquals(result->get_AsyncState(), state));
    int32_t sum = 0;
    // The callback does not use up the result: it can still be ended once, giving 1 + 2 = 3.
    RaisedBy([&] { sum = DelegateEndInvoke(add, result); });
    EXPECT_EQ(sum, 3);
    // The global would otherwise keep the node alive beyond this test and its collection.
    s_CallbackState = nullptr;
}

TEST_F(CalvexAsyncCallsThreaded, AnEndCallRunsACallTheThreadHasNotReachedYet)
{
    const Probe probe = Probe::Bind<&RunsOnMainThread>();
    s_Runs = 0;
    // The gate is closed before the blocking call begins; otherwise that call could run through
    // and leave the thread free.
    s_Release = false;
    s_Blocked = false;
    Ref<AsyncResult> blocking;
    Ref<AsyncResult> queued;
    RaisedBy([&] { blocking = DelegateBeginInvoke(probe, {}, {}, 1); });
    // Only once the thread is known to be stuck is the second call begun, so that call cannot be
    // picked up by the thread.
    while (!s_Blocked.load())
        std::this_thread::yield();
    bool onMain = false;
    RaisedBy(
        [&]
        {
            queued = DelegateBeginInvoke(probe, {}, {}, 0);
            // The thread is held at the gate, so this end call has to run the queued call itself,
            // on the main thread, which makes the probe return true.
            onMain = DelegateEndInvoke(probe, queued);
        });
    EXPECT_TRUE(onMain) << "waiting behind the blocked call would never end";
    EXPECT_FALSE(blocking->get_IsCompleted());
    // Has to come before the end call below, which waits for the blocked call and would never
    // return with the gate closed.
    s_Release = true;
    bool first = true;
    RaisedBy([&] { first = DelegateEndInvoke(probe, blocking); });
    EXPECT_FALSE(first);
    EXPECT_EQ(s_Runs.load(), 2) << "each call ran once: the thread skips the call already run";
}

struct EndCase
{
    const char* what;
    const char* raised;
};

TEST_F(CalvexAsyncCallsThreaded, EndCallsThatCannotBeAnsweredRaiseClearErrors)
{
    Ref<Component> component = New<Component>();
    const Adder add = Adder::Bind<&Component::Add>(component.Get());
    // Same method, different component: only the target tells this delegate from the first one.
    const Adder other = Adder::Bind<&Component::Add>(New<Component>().Get());
    Ref<AsyncResult> ended;
    Ref<AsyncResult> begun;
    RaisedBy(
        [&]
        {
            // One result is already ended and one is left open, so the table can try both states.
            // The open one must survive the refusals and is ended after the loop.
            ended = DelegateBeginInvoke(add, {}, {}, 1, 1);
            DelegateEndInvoke(add, ended);
            begun = DelegateBeginInvoke(add, {}, {}, 1, 1);
        });
    // Allocated directly on the heap, so it is a genuine AsyncResult that belongs to no delegate.
    Ref<AsyncResult> neverBegun(static_cast<AsyncResult*>(Heap::NewObject(ClassOf<AsyncResult>())));

    // The bodies are only stored here; each runs in the loop below, inside RaisedBy, in table
    // order.
    const std::pair<EndCase, std::function<void()>> cases[] = {
        {{"null", "System.ArgumentNullException: Value cannot be null.\nParameter name: asyncResult"},
         [&] { DelegateEndInvoke(add, Ref<AsyncResult>()); }},
        {{"made by no begin call",
          "System.InvalidOperationException: The IAsyncResult object provided does not match this delegate."},
         [&] { DelegateEndInvoke(add, neverBegun); }},
        {{"begun by another delegate",
          "System.InvalidOperationException: The IAsyncResult object provided does not match this delegate."},
         [&] { DelegateEndInvoke(other, begun); }},
        {{"of another signature",
          "System.InvalidOperationException: The IAsyncResult object provided does not match this delegate."},
         [&] { DelegateEndInvoke(Probe::Bind<&RunsOnMainThread>(), begun); }},
        {{"ended twice", "System.InvalidOperationException: EndInvoke can only be called once for each "
                         "asynchronous operation."},
         [&] { DelegateEndInvoke(add, ended); }},
        {{"begun on an empty delegate",
          "System.NullReferenceException: Object reference not set to an instance of an object"},
         [&] { DelegateBeginInvoke(Adder(), {}, {}, 1, 1); }},
    };
    for (const auto& [c, body] : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassAndMessage(RaisedBy(body)), c.raised);
    }
    int32_t sum = 0;
    // Two cases tried to end this result through the wrong delegate. Its own delegate still gets 1
    // + 1 = 2, so a refusal must not mark the result as ended.
    RaisedBy([&] { sum = DelegateEndInvoke(add, begun); });
    EXPECT_EQ(sum, 2) << "a refused end call leaves the call to its own delegate";
}
} // namespace
