/*
 * Holds messages from any thread until the main thread delivers them, looking up each target by
 * path and converting the value to a managed object on the way. One mutex covers both pushing and
 * the whole delivery, and a depth counter shared by nested conversions bounds their recursion.
 */
#include "Runtime/Player/NativeMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"

#include <utility>

namespace
{
constexpr int kMaximumValueDepth = 10;

// Conversions in progress on the main thread, outermost first.
int s_ValueDepth = 0;

// Counts one conversion for as long as it is in scope, so every return path gives its level back.
// The counter is a plain int, which is why conversions must stay on one thread.
class ValueDepth
{
public:
    ValueDepth() { ++s_ValueDepth; }
    ~ValueDepth() { --s_ValueDepth; }
    ValueDepth(const ValueDepth&) = delete;
    ValueDepth& operator=(const ValueDepth&) = delete;
    // The outermost value is level 1, so level 10 still converts and level 11 is refused.
    bool TooDeep() const { return s_ValueDepth > kMaximumValueDepth; }
};

void DeliverOne(const std::string& objectName, const std::string& methodName, const NativeMessageValue& value)
{
    Transform* transform = FindGameObjectWithPath(objectName.c_str());
    Orvel::GameObject* target = transform != nullptr ? transform->GetGameObject() : nullptr;
    if (target == nullptr)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", objectName.c_str());
        return;
    }
    // The value is converted before the send, so the depth count has dropped back by the time a
    // script runs.
    if (!SendScriptMessageToGameObject(*target, methodName.c_str(), NativeMessageValueToScripting(value)))
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                      methodName.c_str());
}
} // namespace

void NativeMessageQueue::Push(NativeMessage message)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.push_back(std::move(message));
}

size_t NativeMessageQueue::GetCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.size();
}

void NativeMessageQueue::Deliver()
{
    // Held until the queue is emptied: a push from another thread waits, and cannot slip in
    // between the last size check and the clear, where it would be lost.
    Mutex::AutoLock lock(m_Mutex);
    // Scripts may queue more while a message is delivered: the size is read
    // again each turn, and the message copied out as the array may grow.
    for (size_t i = 0; i < m_Messages.size(); ++i)
    {
        const NativeMessage message = m_Messages[i];
        DeliverOne(message.objectName, message.methodName, message.value);
    }
    m_Messages.clear();
}

NativeMessageQueue& GetNativeMessageQueue()
{
    static NativeMessageQueue* s_Queue = new NativeMessageQueue();
    return *s_Queue;
}

void DeliverNativeMessages()
{
    GetNativeMessageQueue().Deliver();
}

ScriptingObjectPtr NativeMessageValueToScripting(const NativeMessageValue& value)
{
    ValueDepth depth;
    if (depth.TooDeep())
        return nullptr;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    switch (value.type)
    {
    case kNativeMessageInteger:
        return common.int32 != nullptr ? BoxScriptingValue(common.int32, &value.integer) : nullptr;
    case kNativeMessageFloat:
        return common.single != nullptr ? BoxScriptingValue(common.single, &value.number) : nullptr;
    case kNativeMessageString:
        return NewScriptingStringWithLength(value.text.data(), value.text.size());
    case kNativeMessageArray:
    {
        if (common.systemObject == nullptr)
            return nullptr;
        ScriptingArrayPtr array = NewScriptingArray(common.systemObject, 0, int64_t(value.elements.size()));
        // An element that converts to null leaves a null entry, so an array at level 10 keeps its
        // length but holds only nulls.
        for (size_t i = 0; array != nullptr && i < value.elements.size(); ++i)
            SetScriptingArrayElementRef(array, uint32_t(i), NativeMessageValueToScripting(value.elements[i]));
        return array;
    }
    default:
        return nullptr;
    }
}
