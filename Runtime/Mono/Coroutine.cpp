/*
 * Steps script coroutines and decides from each yielded value when the next step comes. Run calls
 * the enumerator's MoveNext, ProcessCurrent fetches the value, ProcessYieldValue hands Continue to
 * a timer, an operation or another coroutine, and Continue leads back to Run. Each pending wake-up
 * owns one count in refCount, given back through Release. At zero the links are cut, but the
 * record's memory stays until the scripting handle is gone too, so whichever of FinalRelease and
 * ReleaseFromScripting comes second deletes it.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

namespace
{
constexpr uint32_t kNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;
constexpr uint32_t kFixedStepMode = kRunFixedFrameRate;
constexpr uint32_t kEndOfFrameMode = kEndOfFrame;
constexpr size_t kFirstFieldOffset = calvex::kObjectHeaderSize;

// T must be the real type of the object's first field: the seconds of a wait, or the native
// pointer a managed wrapper holds. Copying the bytes avoids reading the object through an
// unrelated type.
template <typename T> T ReadFirstField(ScriptingObjectPtr object)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + kFirstFieldOffset, sizeof(value));
    return value;
}

bool IsA(ScriptingClassPtr klass, ScriptingClassPtr candidate)
{
    // A class that was not found is null in the class records; testing it here makes that case
    // simply not match.
    return candidate != nullptr && ScriptingClassIsSubclassOf(klass, candidate);
}

CoroutineTransferWait s_TransferWait = nullptr;

// Names the object that exceptions and delayed calls are tied to; 0 when there is no behaviour.
int32_t BehaviourInstanceID(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

} // namespace

void SetCoroutineTransferWait(CoroutineTransferWait wait)
{
    s_TransferWait = wait;
}

Coroutine* GetCoroutineFromHandle(ScriptingObjectPtr handle)
{
    return handle != nullptr ? ReadFirstField<Coroutine*>(handle) : nullptr;
}

void Coroutine::FinalRelease(Coroutine& coroutine)
{
    // Scripts may still hold the handle; a later yield on it sees this flag and continues at once
    // instead of waiting.
    coroutine.finished = 1;
    // A coroutine still waiting here is not resumed, it only loses the reference taken when it
    // began to wait. Both links are cut before Release, because that may finalize the waiting one,
    // which would otherwise follow waitingFor back to this record.
    if (Coroutine* waiting = coroutine.continueWhenFinished)
    {
        coroutine.continueWhenFinished = nullptr;
        waiting->waitingFor = nullptr;
        Release(waiting);
    }
    // The awaited coroutine goes on by itself; it must only forget this record, which may be
    // deleted below.
    if (Coroutine* awaited = coroutine.waitingFor)
    {
        awaited->continueWhenFinished = nullptr;
        coroutine.waitingFor = nullptr;
    }
    if (coroutine.behaviour != nullptr)
        coroutine.behaviour->UnlinkCoroutine(coroutine);
    if (coroutine.asyncOperation != nullptr)
    {
        // Removed before the operation is released, so that an operation living on cannot call
        // back into this record.
        coroutine.asyncOperation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine.asyncOperation->Release();
        coroutine.asyncOperation = nullptr;
    }
    FreeScriptingGCHandle(coroutine.enumeratorHandle);
    coroutine.enumeratorHandle = 0;
    // With a handle still set, a managed object points at this record; ReleaseFromScripting then
    // finds refCount 0 and deletes it.
    if (coroutine.scriptingHandle == 0)
        OrvelDelete(&coroutine, kMemScriptManager);
}

// Takes an untyped pointer so that it can serve as the cleanup function of delayed calls,
// operations and transfers. The caller must not use the record afterwards unless it holds another
// reference.
void Coroutine::Release(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;
    FinalRelease(*coroutine);
}

// The return value tells whether the call went without an exception; whether the enumerator has
// another value comes back in more.
bool Coroutine::MoveNext(Coroutine& coroutine, bool& more)
{
    ScriptingInvocation invocation(coroutine.moveNext);
    invocation.target = coroutine.enumerator;
    invocation.objectInstanceIDContextForException = BehaviourInstanceID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    more = invocation.InvokeBool(&exception);
    return exception == nullptr;
}

void Coroutine::Run(Coroutine& coroutine)
{
    // The script may stop its own coroutine during the step; this extra count keeps the record
    // valid until MoveNext has returned.
    ++coroutine.refCount;
    bool more = false;
    const bool ok = MoveNext(coroutine, more);
    // Read before Release, which may delete the record. Entered with a count of 1, Run raises it
    // to 2; if the script gave up the other one meanwhile, noted is 1, Release finalizes and the
    // record must not be touched again.
    const int32_t noted = coroutine.refCount;
    Release(&coroutine);
    if (noted == 1 || !ok)
        return;
    if (!more)
    {
        if (Coroutine* waiting = coroutine.continueWhenFinished)
        {
            // The links are cleared before the waiting coroutine runs, since its next step may
            // make it wait for something else and set waitingFor anew. Its waiting reference is
            // dropped only after that step.
            coroutine.continueWhenFinished = nullptr;
            waiting->waitingFor = nullptr;
            if (waiting->behaviour != nullptr)
                Run(*waiting);
            Release(waiting);
        }
        return;
    }
    if (coroutine.behaviour != nullptr)
        ProcessCurrent(coroutine);
}

// The caller must have raised refCount for this call already; Release is passed along to give that
// count back.
void Coroutine::QueueContinuation(Coroutine& coroutine, uint32_t mode, float delay)
{
    GetDelayedCallManager().CallDelayed(&Coroutine::Continue, BehaviourInstanceID(coroutine), &coroutine,
                                        &Coroutine::Release, mode, delay, 0.0f);
}

void Coroutine::ProcessCurrent(Coroutine& coroutine)
{
    ScriptingInvocation invocation(coroutine.current);
    invocation.target = coroutine.enumerator;
    invocation.objectInstanceIDContextForException = BehaviourInstanceID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = invocation.Invoke(&exception);
    // An exception in the getter ends the stepping: nothing is queued, so no further step follows
    // from here.
    if (exception != nullptr)
        return;
    // A plain "yield return null" waits for the next frame.
    if (value == nullptr)
    {
        ++coroutine.refCount;
        QueueContinuation(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    // Holds the yielded object while it is examined, as starting a nested coroutine from it can
    // run script code.
    calvex::Ref<calvex::MObject> keep = calvex::Ref<calvex::MObject>::FromObject(value);
    ProcessYieldValue(coroutine, value);
}

// The first matching class decides, so the order of the tests matters. Paths that arrange a later
// wake-up raise refCount first.
void Coroutine::ProcessYieldValue(Coroutine& coroutine, ScriptingObjectPtr value)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    ScriptingClassPtr klass = GetScriptingClassOfObject(value);
    if (IsA(klass, engine.waitForSeconds))
    {
        ++coroutine.refCount;
        // A yielded wait of 2 seconds is queued in the next-frame mode with a delay of 2.0.
        QueueContinuation(coroutine, kNextFrameMode, ReadFirstField<float>(value));
        return;
    }
    if (IsA(klass, engine.waitForFixedUpdate))
    {
        ++coroutine.refCount;
        QueueContinuation(coroutine, kFixedStepMode, 0.0f);
        return;
    }
    if (IsA(klass, engine.waitForEndOfFrame))
    {
        ++coroutine.refCount;
        QueueContinuation(coroutine, kEndOfFrameMode, -1.0f);
        return;
    }
    if (IsA(klass, GetCommonScriptingClasses().iEnumerator))
    {
        // Counted before the nested coroutine starts. The same reference then belongs either to
        // the link from the nested coroutine or, when none came back, to a call in the next frame.
        ++coroutine.refCount;
        Coroutine* nested = coroutine.behaviour->StartCoroutineFromEnumerator(value, ScriptingMethodPtr{});
        if (nested != nullptr)
        {
            nested->continueWhenFinished = &coroutine;
            coroutine.waitingFor = nested;
        }
        else
            QueueContinuation(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    if (IsA(klass, engine.coroutine))
    {
        Coroutine* other = GetCoroutineFromHandle(value);
        if (other == nullptr || other->finished)
        {
            // Nothing to wait for, so the next step runs right here, inside the current one, and
            // needs no reference.
            Continue(coroutine.behaviour, &coroutine);
            return;
        }
        // The link has room for one waiting coroutine. A second one is logged and gets neither a
        // reference nor a wake-up from this yield.
        if (other->continueWhenFinished != nullptr)
        {
            LogString(
                "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                "wait for another coroutine!",
                0, "", __LINE__, kLogModeLog, BehaviourInstanceID(coroutine), 0, nullptr);
            return;
        }
        ++coroutine.refCount;
        other->continueWhenFinished = &coroutine;
        coroutine.waitingFor = other;
        return;
    }
    // Without an installed transfer wait this case is skipped and the value is judged by the tests
    // below.
    if (s_TransferWait != nullptr && IsA(klass, engine.www))
    {
        void* transfer = ReadFirstField<void*>(value);
        if (transfer == nullptr)
            return;
        ++coroutine.refCount;
        s_TransferWait(transfer, &Coroutine::Continue, coroutine.behaviour, &coroutine, &Coroutine::Release);
        return;
    }
    if (IsA(klass, engine.asyncOperation))
    {
        ++coroutine.refCount;
        auto* operation = ReadFirstField<AsyncOperation*>(value);
        if (operation != nullptr && !operation->IsDone())
        {
            // An operation holds a single callback; overwriting it would strand the first
            // coroutine, so the second is only put off to the next frame.
            if (operation->HasCoroutineCallback())
            {
                ORVEL_LOG_ERROR(
                    "This asynchronous operation is already being yielded from another coroutine. An "
                    "asynchronous operation can only be yielded once.");
                QueueContinuation(coroutine, kNextFrameMode, 0.0f);
                return;
            }
            operation->SetCoroutineCallback(&Coroutine::Continue, coroutine.behaviour, &coroutine,
                                            &Coroutine::Release);
            if (coroutine.asyncOperation != nullptr)
                coroutine.asyncOperation->Release();
            // Kept retained until a later operation takes its place or FinalRelease lets it go, so
            // the pointer stays valid for removing the callback.
            coroutine.asyncOperation = operation;
            operation->Retain();
            return;
        }
        QueueContinuation(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    // Any other object, a boxed number for example, counts like null: one frame of waiting.
    ++coroutine.refCount;
    QueueContinuation(coroutine, kNextFrameMode, 0.0f);
}

void Coroutine::Continue(Object* behaviour, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // Runs the step only for the behaviour the coroutine still belongs to; a coroutine detached in
    // the meantime has a null behaviour and is refused.
    if (coroutine->behaviour == nullptr || coroutine->behaviour != behaviour)
    {
        ORVEL_LOG_ERROR("Coroutine continue failure");
        return;
    }
    Run(*coroutine);
}

void Coroutine::ReleaseFromScripting(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->scriptingHandle == 0)
        return;
    // FinalRelease has already run and left the memory because of the handle, so it is freed here.
    // With references left, clearing the handle passes that duty to FinalRelease.
    if (coroutine->refCount == 0)
    {
        if (coroutine->IsInList())
            ORVEL_LOG_ERROR("coroutine->IsInList()");
        OrvelDelete(coroutine, kMemScriptManager);
        return;
    }
    coroutine->scriptingHandle = 0;
}

bool Coroutine::MatchesMethodName(void* userData, void* name)
{
    const auto* coroutine = static_cast<const Coroutine*>(userData);
    // Coroutines started directly from an enumerator, such as nested ones, carry no method and
    // therefore match no name.
    return !coroutine->method.IsNull() &&
           std::strcmp(GetScriptingMethodName(coroutine->method), static_cast<const char*>(name)) == 0;
}

bool Coroutine::MatchesEnumerator(void* userData, void* enumerator)
{
    // Compares identity: two enumerators from the same method are different coroutines.
    return static_cast<const Coroutine*>(userData)->enumerator == enumerator;
}

bool Coroutine::MatchesRecord(void* userData, void* record)
{
    return userData == record;
}
