#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstdint>
#include <string>
#include <vector>

// The script messages platform code sends to game objects by name from any
// thread (SendNativeMessage.h): they wait here and are delivered on the
// main thread once per frame, each to the script components of the active
// game object at its path. A message has a value: an integer, a float, a
// text or an array of values; deeper than 10 nested levels a value arrives
// as none.
enum NativeMessageValueType : int32_t
{
    kNativeMessageNone = 0,
    kNativeMessageInteger = 2,
    kNativeMessageFloat = 3,
    kNativeMessageString = 4,
    kNativeMessageArray = 5,
};

struct NativeMessageValue
{
    int32_t type = kNativeMessageNone;
    int32_t integer = 0;
    float number = 0.0f;
    std::string text;
    std::vector<NativeMessageValue> elements;
};

struct NativeMessage
{
    std::string objectName;
    std::string methodName;
    NativeMessageValue value;
};

// One per process, made on first use and kept to the end. A recursive
// mutex orders senders against delivery, so a script that sends while
// messages are delivered does not block.
class NativeMessageQueue
{
public:
    // Any thread.
    void Push(NativeMessage message);
    size_t GetCount() const;
    // Main thread: delivers every message in order, those queued during
    // delivery too, then empties the queue. A missing object or receiver is
    // printed to the console and the message dropped.
    void Deliver();

private:
    mutable Mutex m_Mutex;
    std::vector<NativeMessage> m_Messages;
};

NativeMessageQueue& GetNativeMessageQueue();
// The frame's step: GetNativeMessageQueue().Deliver().
void DeliverNativeMessages();
// The managed form of a value: a boxed integer or float, a string, an object
// array of the converted elements; null for none and for nesting deeper than
// 10 levels. Main thread.
ScriptingObjectPtr NativeMessageValueToScripting(const NativeMessageValue& value);
