#pragma once

#include "Runtime/Mono/ScriptingBridge.h"

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;

// One running coroutine of a script component: the managed enumerator it
// steps and what resumes it. Every party that will resume it holds one
// count (a pending delayed call, an asynchronous operation's callback, the
// coroutine it waits for, a running step); the last release ends it. A
// record that a managed Coroutine handle still names is freed by the handle's
// finalizer instead. Main thread only: the scripting layer runs finalizers
// there too.
struct Coroutine
{
    Coroutine* previous = nullptr;
    Coroutine* next = nullptr;
    ScriptingObjectPtr enumerator = nullptr;
    uint32_t enumeratorHandle = 0;
    ScriptingMethodPtr method{};
    ScriptingMethodPtr moveNext{};
    ScriptingMethodPtr current{};
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 1;
    int32_t scriptingHandle = 0;
    uint8_t finished = 0;
    Coroutine* continueWhenFinished = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;

    bool IsInList() const { return previous != nullptr || next != nullptr; }

    // One step: MoveNext, then what the yielded value asks for.
    static void Run(Coroutine& coroutine);
    // The continuation of delayed calls and completion callbacks.
    static void Continue(Object* behaviour, void* userData);
    // Their clean-up: one count less.
    static void Release(void* userData);
    // The managed handle's finalizer.
    static void ReleaseFromScripting(Coroutine* coroutine);

    static bool MatchesMethodName(void* userData, void* name);
    static bool MatchesEnumerator(void* userData, void* enumerator);
    static bool MatchesRecord(void* userData, void* record);

private:
    static bool MoveNext(Coroutine& coroutine, bool& more);
    static void ProcessCurrent(Coroutine& coroutine);
    static void ProcessYieldValue(Coroutine& coroutine, ScriptingObjectPtr value);
    static void QueueContinuation(Coroutine& coroutine, uint32_t mode, float delay);
    static void FinalRelease(Coroutine& coroutine);
};

// How a coroutine waits for a yielded web transfer (the native object in the
// managed WWW's first field): the callback runs with the behaviour and the
// record once the transfer is done, then the clean-up with the record. The
// player layer installs it; without one a yielded WWW waits one frame.
using CoroutineTransferWait = void (*)(void* transfer, void (*callback)(Object*, void*), Object* behaviour,
                                       void* coroutine, void (*cleanup)(void*));
void SetCoroutineTransferWait(CoroutineTransferWait wait);

// The record behind a managed Coroutine handle (its first field), or null.
Coroutine* GetCoroutineFromHandle(ScriptingObjectPtr handle);
