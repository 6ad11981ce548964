#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Exception.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>

namespace calvex
{
namespace detail
{
class AsyncCallBase;
} // namespace detail

// What DelegateBeginInvoke gives (System.IAsyncResult): the call's state for
// DelegateEndInvoke, the caller's state object, and whether it completed.
class AsyncResult : public MObject
{
    CALVEX_CLASS(AsyncResult, MObject);

public:
    Ref<MObject> _asyncState;
    Ref<DelegateList> _asyncDelegate;
    Ref<Exception> _exception;     // what the call raised, for the end call
    detail::AsyncCallBase* m_Call; // null when no BeginInvoke made the object

    bool get_IsCompleted() const;
    Ref<MObject> get_AsyncState() const { return _asyncState; }
    void ReleaseCall();
};

// Called on the thread that ran the call, once it completed.
using AsyncCallback = Delegate<void(Ref<AsyncResult>)>;

namespace detail
{
// The native side of one asynchronous call: what it runs and how far it got.
// Runs once, on the runtime's asynchronous-call thread or, when nothing has
// started it yet, on the thread that ends it.
class AsyncCallBase
{
public:
    virtual ~AsyncCallBase() = default;
    virtual void Run() = 0; // may raise; the runner keeps the exception

    enum class State
    {
        Queued,
        Running,
        Done,
    };
    const void* signature = nullptr; // identifies R(A...), so an end call reads the right result
    AsyncCallback callback;
    std::mutex lock;
    std::condition_variable done;
    State state = State::Queued;
    bool ended = false;
};

template <class R, class... A> class AsyncCallOf final : public AsyncCallBase
{
public:
    AsyncCallOf(Delegate<R(A...)> target, A... args) : m_Target(std::move(target)), m_Arguments(args...) {}
    void Run() override
    {
        auto call = [this](A&... args) { return m_Target(args...); };
        if constexpr (std::is_void_v<R>)
            std::apply(call, m_Arguments);
        else
            m_Result.emplace(std::apply(call, m_Arguments));
    }
    R TakeResult()
    {
        if constexpr (!std::is_void_v<R>)
            return std::move(*m_Result);
    }

private:
    Delegate<R(A...)> m_Target;
    std::tuple<A...> m_Arguments;
    std::conditional_t<std::is_void_v<R>, char, std::optional<R>> m_Result;
};

template <class R, class... A> const void* AsyncSignature()
{
    static const char s_Identity = 0;
    return &s_Identity;
}

// Makes the result object owning the call and queues the call.
Ref<AsyncResult> BeginAsyncCall(std::unique_ptr<AsyncCallBase> call, const Ref<DelegateList>& target,
                                Ref<MObject> state);
// Waits for the call (running it here when it has not started), marks it
// ended and raises what it raised. InvalidOperationException for a result
// that no BeginInvoke of this delegate made, or one already ended.
AsyncCallBase& EndAsyncCall(const Ref<AsyncResult>& result, const Ref<DelegateList>& target,
                            const void* signature);
} // namespace detail

// Calls a delegate with the arguments on the runtime's asynchronous-call
// thread (attached, in a managed work scope); the callback, when given, runs
// there once the call completed. The arguments are kept until then. An empty delegate raises
// NullReferenceException.
template <class R, class... A>
Ref<AsyncResult> DelegateBeginInvoke(const Delegate<R(A...)>& target, AsyncCallback callback,
                                     Ref<MObject> state, std::type_identity_t<A>... args)
{
    static_assert((!std::is_reference_v<A> && ...), "asynchronous calls take their arguments by value");
    if (target.IsEmpty())
        RaiseNullReference();
    auto call = std::make_unique<detail::AsyncCallOf<R, A...>>(target, args...);
    call->signature = detail::AsyncSignature<R, A...>();
    call->callback = std::move(callback);
    return detail::BeginAsyncCall(std::move(call), target.List(), std::move(state));
}

// The result of a call that DelegateBeginInvoke of the same delegate began:
// waits for it, and raises the exception the call raised. Null raises
// ArgumentNullException; a result of another delegate, one no BeginInvoke
// made, or one already ended raises InvalidOperationException.
template <class R, class... A>
R DelegateEndInvoke(const Delegate<R(A...)>& target, const Ref<AsyncResult>& result)
{
    auto& call = static_cast<detail::AsyncCallOf<R, A...>&>(
        detail::EndAsyncCall(result, target.List(), detail::AsyncSignature<R, A...>()));
    return call.TakeResult();
}

// Stops the asynchronous-call thread (it starts again with the next call);
// calls it had not started run when they are ended.
void StopAsyncCalls();
} // namespace calvex
