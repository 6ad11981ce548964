/*
 * Starts, tracks and stops the coroutines of one script component. A start by name invokes the
 * method and, if it is declared to return IEnumerator, passes the result to
 * StartCoroutineFromEnumerator, which appends a record to the doubly linked list at
 * m_FirstCoroutine and runs it at once. The stop methods first cancel pending delayed calls to
 * Coroutine::Continue, then take the record out through RemoveCoroutine. Script code gets a
 * managed object holding the record's address.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

namespace
{
constexpr int32_t kSearchInstanceOnly = 1;

// Attachment is tested first, because the game object is dereferenced without a null check.
bool IsActiveOwner(const MonoBehaviour& behaviour)
{
    return behaviour.IsAttached() && behaviour.GetGameObject()->IsActiveInHierarchy();
}
} // namespace

Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator,
                                                       ScriptingMethodPtr method)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingMethodPtr moveNext = ResolveScriptingVirtualMethod(enumerator, common.moveNext);
    ScriptingMethodPtr current = ResolveScriptingVirtualMethod(enumerator, common.getCurrent);
    if (enumerator == nullptr || moveNext.IsNull() || current.IsNull())
    {
        const std::string message =
            method.IsNull() ? std::string("Coroutine couldn't be started!")
                            : Format("Coroutine '%s' couldn't be started!", GetScriptingMethodName(method));
        LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
        return nullptr;
    }
    auto* coroutine = OrvelNew<Coroutine>(kMemScriptManager);
    coroutine->enumerator = enumerator;
    coroutine->enumeratorHandle = NewScriptingGCHandle(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = this;
    // Finds the link to fill, so an empty list needs no path of its own: with A and B listed, tail
    // ends at B's next and last is B; with none, tail stays at m_FirstCoroutine and last is null.
    Coroutine** tail = &m_FirstCoroutine;
    Coroutine* last = nullptr;
    while (*tail != nullptr)
    {
        last = *tail;
        tail = &(*tail)->next;
    }
    *tail = coroutine;
    coroutine->previous = last;
    // The record is linked before it runs, so a stop request made during this first run already
    // finds it in the list.
    Coroutine::Run(*coroutine);
    // Read before the release, after which the record may no longer exist. A count of 2 or more
    // means that someone besides this method still holds it; otherwise the caller gets null.
    const int32_t noted = coroutine->refCount;
    Coroutine::Release(coroutine);
    return noted >= 2 ? coroutine : nullptr;
}

ScriptingObjectPtr MonoBehaviour::CreateCoroutineHandle(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    coroutine->scriptingHandle = 1;
    ScriptingObjectPtr handle = NewScriptingObject(GetEngineScriptingClasses().coroutine);
    // The record's address is copied right behind the object header, so the managed class has to
    // keep its pointer field first.
    if (handle != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(handle) + calvex::kObjectHeaderSize, &coroutine,
                    sizeof(coroutine));
    return handle;
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineChecked(ScriptingObjectPtr enumerator)
{
    if (IsActiveOwner(*this))
        return CreateCoroutineHandle(StartCoroutineFromEnumerator(enumerator, ScriptingMethodPtr{}));
    LogString(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName())
                  .c_str(),
              0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    return nullptr;
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!IsActiveOwner(*this))
    {
        LogString(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                         name, GetName())
                      .c_str(),
                  0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
        return nullptr;
    }
    ScriptingMethodPtr method =
        GetInstance() != nullptr
            ? GetScriptingMethodByNameWithFlags(GetClass(), name, -1, kSearchInstanceOnly)
            : ScriptingMethodPtr{};
    if (method.IsNull())
    {
        LogString(Format("Coroutine '%s' couldn't be started!", name).c_str(), 0, "", __LINE__, kLogModeError,
                  GetInstanceID(), 0, nullptr);
        return nullptr;
    }
    return InvokeMethodOrCoroutine(method, argument);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByNameForScript(const char* name, ScriptingObjectPtr argument)
{
    return CreateCoroutineHandle(StartCoroutineByName(name, argument));
}

// The declared return type decides, not the class of the result, and it has to be IEnumerator
// itself: a method declared to return object starts nothing even if it hands back an enumerator.
Coroutine* MonoBehaviour::TryStartCoroutineFromResult(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    ScriptingClassPtr returned = GetScriptingClassFromType(GetScriptingMethodReturnType(method));
    ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    if (enumerator == nullptr || returned != enumerator)
        return nullptr;
    return StartCoroutineFromEnumerator(result, method);
}

// Removing B from A, B, C leaves A.next at C and C.previous at A. A record already unlinked has
// null links and is not the head, so a second call changes nothing.
void MonoBehaviour::UnlinkCoroutine(Coroutine& coroutine)
{
    if (coroutine.previous != nullptr)
        coroutine.previous->next = coroutine.next;
    else if (m_FirstCoroutine == &coroutine)
        m_FirstCoroutine = coroutine.next;
    if (coroutine.next != nullptr)
        coroutine.next->previous = coroutine.previous;
    coroutine.previous = coroutine.next = nullptr;
}

// Unlinking comes first because the release may end the record's life. A record waiting for a
// coroutine or an async operation drops one reference here, never two. The awaited coroutine also
// loses its link back, so that it doesn't continue this one when it finishes.
void MonoBehaviour::RemoveCoroutine(Coroutine& coroutine)
{
    UnlinkCoroutine(coroutine);
    coroutine.behaviour = nullptr;
    if (Coroutine* awaited = coroutine.waitingFor)
    {
        awaited->continueWhenFinished = nullptr;
        coroutine.waitingFor = nullptr;
        Coroutine::Release(&coroutine);
    }
    else if (coroutine.asyncOperation != nullptr)
        Coroutine::Release(&coroutine);
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Continue,
                                              &Coroutine::MatchesMethodName, const_cast<char*>(name));
    for (Coroutine* coroutine = m_FirstCoroutine; coroutine != nullptr; coroutine = coroutine->next)
    {
        if (Coroutine::MatchesMethodName(coroutine, const_cast<char*>(name)))
        {
            // Only the first match in the list is removed. The loop has to end here, since the
            // record may be gone and its next link is cleared.
            RemoveCoroutine(*coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Continue,
                                              &Coroutine::MatchesEnumerator, enumerator);
    for (Coroutine* coroutine = m_FirstCoroutine; coroutine != nullptr; coroutine = coroutine->next)
    {
        if (coroutine->enumerator == enumerator)
        {
            RemoveCoroutine(*coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByHandle(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &Coroutine::Continue,
                                              &Coroutine::MatchesRecord, coroutine);
    // RemoveCoroutine clears behaviour, so a record already removed, or one that belongs to
    // another component, is not taken out here.
    if (coroutine->behaviour == this)
        RemoveCoroutine(*coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_FirstCoroutine == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue);
    // Each removal moves m_FirstCoroutine on to the next record, which is what ends the loop.
    while (m_FirstCoroutine != nullptr)
        RemoveCoroutine(*m_FirstCoroutine);
}
