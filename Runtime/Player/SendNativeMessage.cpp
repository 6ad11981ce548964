/*
 * Packs an object name, a method name and a text into one string-typed queue entry, with -1 in
 * both numeric fields, and moves it into the native message queue.
 */
#include "Runtime/Player/SendNativeMessage.h"

#include "Runtime/Player/NativeMessageQueue.h"

#include <utility>

void SendNativeMessage(const char* objectName, const char* methodName, const char* message)
{
    NativeMessage queued;
    queued.objectName = objectName != nullptr ? objectName : "";
    queued.methodName = methodName != nullptr ? methodName : "";
    queued.value.type = kNativeMessageString;
    queued.value.integer = -1;
    queued.value.number = -1.0f;
    queued.value.text = message != nullptr ? message : "";
    GetNativeMessageQueue().Push(std::move(queued));
}
