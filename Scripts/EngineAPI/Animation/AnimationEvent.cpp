/*
 * Holds the managed record behind an animation event and describes it to the script runtime. The
 * engine can write the fields straight into the object, so their layout is pinned to a native
 * struct at compile time, and Ctor gives script-made events a defined start. The source field
 * tells a legacy event from an animator's one. The getters for sender data test it, log on a
 * mismatch, and still return the stored value, so a wrong question never raises.
 */
#include "Scripts/EngineAPI/Animation/AnimationEvent.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

#include <cstddef>
#include <string>

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
// The event firing fills an AnimationEvent through these offsets.
#define ORVEL_EVENT_FIELD_AT(member)                                                                         \
    static_assert(CALVEX_OFFSETOF(AnimationEvent, member) ==                                                 \
                  calvex::kObjectHeaderSize + offsetof(ManagedAnimationEventFields, member))
// ManagedAnimationEventFields begins at the first field and knows nothing of the object header, so
// the header size is added before the offsets are compared. Moving, inserting or resizing a member
// on one side only stops the build here instead of letting the firing code write into the wrong
// field.
ORVEL_EVENT_FIELD_AT(m_Time);
ORVEL_EVENT_FIELD_AT(m_FunctionName);
ORVEL_EVENT_FIELD_AT(m_StringParameter);
ORVEL_EVENT_FIELD_AT(m_ObjectReferenceParameter);
ORVEL_EVENT_FIELD_AT(m_FloatParameter);
ORVEL_EVENT_FIELD_AT(m_IntParameter);
ORVEL_EVENT_FIELD_AT(m_MessageOptions);
ORVEL_EVENT_FIELD_AT(m_Source);
ORVEL_EVENT_FIELD_AT(m_StateSender);
ORVEL_EVENT_FIELD_AT(m_AnimatorStateInfo);
ORVEL_EVENT_FIELD_AT(m_AnimatorClipInfo);
#undef ORVEL_EVENT_FIELD_AT

namespace
{
void LogWrongSource(const char* message)
{
    Debug::LogError(Ref<MObject>(String::FromUtf8(message).Get()));
}

// Multiplies by 33 and adds each UTF-8 byte, starting from 5381. For "ab" that is 5381 * 33 + 97 =
// 177670, then 177670 * 33 + 98 = 5863208. A null string hashes to 0, so an event without a
// function name can still be hashed.
int32_t TextHash(const Ref<String>& text)
{
    if (text.IsNull())
        return 0;
    uint32_t hash = 5381;
    // The byte is widened as unsigned: where char is signed, 0xC3 would otherwise add -61 instead
    // of 195 and the hash would differ between platforms. Overflow wraps, because the sum is kept
    // in uint32_t.
    for (const char c : text->ToUtf8())
        hash = hash * 33u + uint8_t(c);
    return int32_t(hash);
}
} // namespace

void AnimationEvent::Reflect(calvex::ClassBuilder<AnimationEvent>& r)
{
    using Self = AnimationEvent;
    using calvex::FA::Private;
    r.Field("m_Time", &Self::m_Time, Private);
    r.Field("m_FunctionName", &Self::m_FunctionName, Private);
    r.Field("m_StringParameter", &Self::m_StringParameter, Private);
    r.Field("m_ObjectReferenceParameter", &Self::m_ObjectReferenceParameter, Private);
    r.Field("m_FloatParameter", &Self::m_FloatParameter, Private);
    r.Field("m_IntParameter", &Self::m_IntParameter, Private);
    r.Field("m_MessageOptions", &Self::m_MessageOptions, Private);
    r.Field("m_Source", &Self::m_Source, Private);
    r.Field("m_StateSender", &Self::m_StateSender, Private);
    r.Field("m_AnimatorStateInfo", &Self::m_AnimatorStateInfo, Private);
    r.Field("m_AnimatorClipInfo", &Self::m_AnimatorClipInfo, Private);
    r.Method(".ctor", &Self::Ctor);
    r.Property("time", &Self::get_time, &Self::set_time);
    r.Property("functionName", &Self::get_functionName, &Self::set_functionName);
    r.Property("stringParameter", &Self::get_stringParameter, &Self::set_stringParameter);
    r.Property("objectReferenceParameter", &Self::get_objectReferenceParameter,
               &Self::set_objectReferenceParameter);
    r.Property("floatParameter", &Self::get_floatParameter, &Self::set_floatParameter);
    r.Property("intParameter", &Self::get_intParameter, &Self::set_intParameter);
    r.Property("messageOptions", &Self::get_messageOptions, &Self::set_messageOptions);
    r.Property("isFiredByLegacy", &Self::get_isFiredByLegacy);
    r.Property("isFiredByAnimator", &Self::get_isFiredByAnimator);
    r.Property("animationState", &Self::get_animationState);
    r.Property("animatorStateInfo", &Self::get_animatorStateInfo);
    r.Property("animatorClipInfo", &Self::get_animatorClipInfo);
    r.Method("GetHashCode", &Self::GetHashCode);
}

void AnimationEvent::Ctor()
{
    m_Time = 0.0f;
    m_FunctionName = String::FromUtf8("");
    m_StringParameter = String::FromUtf8("");
    m_ObjectReferenceParameter = nullptr;
    m_FloatParameter = 0.0f;
    m_IntParameter = 0;
    m_MessageOptions = 0;
    // With no source set, neither isFiredByLegacy nor isFiredByAnimator holds, so a script-made
    // event logs an error when asked for any sender record, then returns the null or zeroed value
    // set below.
    m_Source = kAnimationEventSourceNone;
    m_StateSender = nullptr;
    m_AnimatorStateInfo = ManagedAnimatorStateInfo{};
    m_AnimatorClipInfo = ManagedAnimatorClipInfo{};
}

Ref<Object> AnimationEvent::get_objectReferenceParameter() const
{
    // The field is typed as a plain MObject to match the native layout, and this downcast is
    // unchecked. It relies on whoever fills the field storing an Object or null; the setter below
    // ensures that through its parameter type.
    return Ref<Object>(static_cast<Object*>(m_ObjectReferenceParameter.Get()));
}

void AnimationEvent::set_objectReferenceParameter(Ref<Object> value)
{
    m_ObjectReferenceParameter = Ref<MObject>(value.Get());
}

Ref<AnimationState> AnimationEvent::get_animationState() const
{
    // The error does not end the call: an event fired by an animator goes on to return whatever
    // m_StateSender holds.
    if (!get_isFiredByLegacy())
        LogWrongSource("AnimationEvent was not fired by Animation component, you shouldn't use "
                       "AnimationEvent.animationState");
    return Ref<AnimationState>(static_cast<AnimationState*>(m_StateSender.Get()));
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo() const
{
    if (!get_isFiredByAnimator())
        LogWrongSource("AnimationEvent was not fired by Animator component, you shouldn't use "
                       "AnimationEvent.animatorStateInfo");
    AnimatorStateInfo info;
    // Only the base part is assigned, since AnimatorStateInfo adds methods and no data to the
    // native record. The caller gets its own copy, so later changes to the event do not show in
    // it.
    static_cast<ManagedAnimatorStateInfo&>(info) = m_AnimatorStateInfo;
    return info;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo() const
{
    if (!get_isFiredByAnimator())
        LogWrongSource("AnimationEvent was not fired by Animator component, you shouldn't use "
                       "AnimationEvent.animatorClipInfo");
    AnimatorClipInfo info;
    static_cast<ManagedAnimatorClipInfo&>(info) = m_AnimatorClipInfo;
    return info;
}

int32_t AnimationEvent::GetHashCode()
{
    // Only the name and time take part, so events that differ just in their parameters share a
    // hash. The sum is done unsigned because signed overflow would be undefined. With a null name
    // the result is the time's hash alone.
    return int32_t(33u * uint32_t(TextHash(m_FunctionName)) + uint32_t(FloatHash(m_Time)));
}
} // namespace OrvelEngine
