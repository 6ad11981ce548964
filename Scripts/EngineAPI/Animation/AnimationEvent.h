#pragma once

#include "Scripts/EngineAPI/Animation/AnimationState.h"
#include "Scripts/EngineAPI/Animation/AnimatorRecords.h"

#include <cstdint>

// The record an event function taking an AnimationEvent receives: the event's time, function and
// parameters, and who fired it (a legacy animation's state, or an animator's state and clip). Asking a
// legacy event for the animator's records, or an animator's event for the legacy state, logs an error
// and answers what is stored. Scripts may also make one to add to a clip.
namespace OrvelEngine
{
class AnimationEvent : public calvex::MObject
{
    CALVEX_CLASS(AnimationEvent, calvex::MObject);

public:
    void Ctor();

    float get_time() const { return m_Time; }
    void set_time(float time) { m_Time = time; }
    calvex::Ref<calvex::String> get_functionName() const { return m_FunctionName; }
    void set_functionName(calvex::Ref<calvex::String> name) { m_FunctionName = name; }
    calvex::Ref<calvex::String> get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(calvex::Ref<calvex::String> value) { m_StringParameter = value; }
    [[deprecated("Use stringParameter instead.")]] calvex::Ref<calvex::String> get_data() const
    {
        return m_StringParameter;
    }
    [[deprecated("Use stringParameter instead.")]] void set_data(calvex::Ref<calvex::String> value)
    {
        m_StringParameter = value;
    }
    calvex::Ref<Object> get_objectReferenceParameter() const;
    void set_objectReferenceParameter(calvex::Ref<Object> value);
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_Source == kAnimationEventSourceLegacy; }
    bool get_isFiredByAnimator() const { return m_Source == kAnimationEventSourceAnimator; }
    calvex::Ref<AnimationState> get_animationState() const;
    AnimatorStateInfo get_animatorStateInfo() const;
    AnimatorClipInfo get_animatorClipInfo() const;
    // 33 x the function name's hash + the time's.
    int32_t GetHashCode();

    float m_Time;
    calvex::Ref<calvex::String> m_FunctionName;
    calvex::Ref<calvex::String> m_StringParameter;
    calvex::Ref<calvex::MObject> m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    int32_t m_Source;
    calvex::Ref<calvex::MObject> m_StateSender;
    ManagedAnimatorStateInfo m_AnimatorStateInfo;
    ManagedAnimatorClipInfo m_AnimatorClipInfo;
};
} // namespace OrvelEngine
