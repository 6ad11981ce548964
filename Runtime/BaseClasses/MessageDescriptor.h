#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <cstring>

// What a message carries besides nothing (0) or an object of a class (its class ID).
enum MessageParameterKind : int32_t
{
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptingObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005, // native only, like every kind below but 100007
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007,
    kMessageParameterAudioMixerFloat = 100008,
    kMessageParameterAudioMixerFlag = 100009,
    kMessageParameterCollider2DUpdate = 100010,
};

enum MessageOptions : int32_t
{
    kMessageOptionNone = 0,
    kMessageSendToScripts = 1,         // script components receive it through their generic handler
    kMessageNotRegistered = 2,         // left out of the dispatch table; keeps index -1
    kMessageNotForDisabledScripts = 4, // not delivered to a disabled script component
};

// One native message: a static instance per message, numbered at start-up.
struct MessageDescriptor
{
    const char* name;
    const char* scriptParameterType; // managed type of an integer payload, or null
    int32_t messageIndex;            // -1 until numbered
    int32_t parameterClassID;        // 0, a class ID or a MessageParameterKind
    int32_t options;                 // MessageOptions bits
};

// What a sender passes with a message; zeroed for messages without payload.
struct MessageData
{
    int32_t kind = 0;
    uint64_t value = 0; // the integer, the boolean (0 or 1), the float's bits, or a pointer
    ScriptingObjectPtr scriptingObject = nullptr;

    void SetInt(int32_t v, int32_t k = kMessageParameterInt)
    {
        kind = k;
        value = static_cast<uint64_t>(static_cast<int64_t>(v));
    }
    int32_t GetInt() const { return static_cast<int32_t>(value); }
    void SetFloat(float v)
    {
        kind = kMessageParameterFloat;
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        value = bits;
    }
    float GetFloat() const
    {
        const uint32_t bits = static_cast<uint32_t>(value);
        float v;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    void SetPointer(const void* p, int32_t k)
    {
        kind = k;
        value = reinterpret_cast<uintptr_t>(p);
    }
    void* GetPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }
};

// The process-wide list of descriptors, in registration order; the dispatch
// table numbers the messages found here.
void RegisterMessageDescriptor(MessageDescriptor& descriptor);
const dynamic_array<MessageDescriptor*>& GetMessageDescriptors();
void ClearMessageDescriptors();
