/*
 * Keeps an animation clip's derived state in step with its curves: a cached time range, the muscle
 * data and the ring of state links that play the clip. Changes go through AfterChange, which
 * messages the clip's users, drops the cached range and hands the ring to one callback shared by
 * all clips. GetRange then rebuilds the range at the next request. Data just read can be screened
 * for keys that are not finite, and rotation curves convert to and from a compressed form. On
 * destruction the links are detached, so no state is left pointing into a dead clip.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{

constexpr int32_t kAnimatorClassID = 95;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Both hooks are shared by every clip and are null until set. While null, events are not
// dispatched and changes are not reported to the states.
AnimationClip::EventDispatcher s_EventDispatcher = nullptr;
AnimationClip::ClipChangedCallback s_ClipChangedCallback = nullptr;

// Looks at the first and last key alone, so it relies on keys being in time order. A curve without
// keys leaves the range as it was.
template <typename Curve> void Widen(const Curve& curve, float& first, float& last)
{
    if (curve.GetKeyCount() == 0)
        return;
    first = std::min(first, curve.GetKey(0).time);
    last = std::max(last, curve.GetKey(curve.GetKeyCount() - 1).time);
}

// Time and value finite; a slope may be +infinity (a step), never NaN or -infinity, which evaluate to NaN.
template <typename T> bool IsFiniteKey(const KeyframeTpl<T>& key)
{
    if (!std::isfinite(key.time))
        return false;
    for (int i = 0; i < kCurveComponents<T>; ++i)
    {
        // An inSlope of +infinity passes as a step, while -infinity or NaN on either side of one
        // component refuses the whole key.
        const float in = CurveComponent(key.inSlope, i), out = CurveComponent(key.outSlope, i);
        if (!std::isfinite(CurveComponent(key.value, i)) || std::isnan(in) || std::isnan(out) ||
            in == -kInfinity || out == -kInfinity)
            return false;
    }
    return true;
}

bool IsFiniteKey(const PPtrKeyframe& key)
{
    return std::isfinite(key.time);
}

// The two KeysOf overloads let FindNonFiniteKey walk curve objects and plain key arrays with the
// same code.
template <typename T> const dynamic_array<KeyframeTpl<T>>& KeysOf(const AnimationCurveTpl<T>& curve)
{
    return curve.GetKeys();
}

const dynamic_array<PPtrKeyframe>& KeysOf(const dynamic_array<PPtrKeyframe>& keys)
{
    return keys;
}

template <typename Records> void WidenAll(const Records& records, float& first, float& last)
{
    for (const auto& record : records)
        Widen(record.curve, first, last);
}

} // namespace

// Detaching first lets a link that is already in a ring be moved. The position must itself be in a
// ring, since its next is followed at once.
void AnimationClipStateLink::InsertAfter(AnimationClipStateLink& position)
{
    Detach();
    previous = &position;
    next = position.next;
    next->previous = this;
    position.next = this;
}

void AnimationClipStateLink::Detach()
{
    // A null next marks a link that is in no ring, so detaching twice does nothing the second
    // time.
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

AnimationClip::AnimationClip(int32_t label, CreationMode mode) : Motion(label, mode)
{
    // The head points at itself, which is the empty ring. The loops that detach states end when
    // next is the head again.
    m_States.previous = &m_States;
    m_States.next = &m_States;
    // A clip filled in code before any read or change answers its real range, not a stale (0, 0).
    InvalidateRange();
}

AnimationClip::~AnimationClip()
{
    ReleaseMuscleData();
    // States outliving the clip must not point into it.
    while (m_States.next != &m_States)
        m_States.next->Detach();
}

void AnimationClip::PrepareForDestroy()
{
    // The callback gets a null clip, the sign that it is going away, and must run before the
    // detaching below, while the ring still lists the states.
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(nullptr, m_States);
    while (m_States.next != &m_States)
        m_States.next->Detach();
    m_Users.SendMessage(kDidDeleteMotion);
    Motion::PrepareForDestroy();
}

void AnimationClip::AfterLoad(int32_t /*mode*/)
{
    AfterChange();
}

void AnimationClip::AfterChange()
{
    m_Users.SendMessage(kDidModifyMotion);
    // Dropped before the callback, so a callback that asks for the range or length gets it from
    // the new curves.
    InvalidateRange();
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_States);
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base call, which replaces the old name. Null counts as the empty name,
    // and setting the same name sends no message.
    bool changed = std::strcmp(GetName(), name == nullptr ? "" : name) != 0;
    Motion::SetName(name);
    if (changed)
        m_Users.SendMessage(kDidModifyMotion);
}

float AnimationClip::GetDuration()
{
    const trovant::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle == nullptr ? 0.0f : muscle->m_StopTime - muscle->m_StartTime;
}

float AnimationClip::GetAverageAngularSpeed()
{
    const trovant::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle == nullptr ? 0.0f : muscle->m_AverageAngularSpeed;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    const trovant::ClipMuscleConstant* muscle = GetMuscleClip();
    if (muscle == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(muscle->m_AverageSpeed.x, muscle->m_AverageSpeed.y, muscle->m_AverageSpeed.z);
}

// Scales the length of the average speed by 1 + (angular speed / 2)². For a speed of (3, 0, 4) and
// an angular speed of 1, that is 5 * 1.25 = 6.25.
float AnimationClip::GetTurnScaledSpeed()
{
    Vector3f speed = GetAverageSpeed();
    double length =
        std::sqrt(double(speed.x) * speed.x + double(speed.y) * speed.y + double(speed.z) * speed.z);
    double half = double(GetAverageAngularSpeed()) * 0.5;
    return static_cast<float>(length * (1.0 + half * half));
}

// Two routes to yes: a float curve on class 95 whose attribute lies beyond the root attributes,
// or, with a muscle clip present, a generic binding on class 95. Root attributes alone do not
// count on the first route.
bool AnimationClip::HasHumanoidCurves()
{
    for (const ClipFloatCurve& record : m_FloatCurves)
    {
        if (record.classID != kAnimatorClassID)
            continue;
        uint32_t id = CRC32(record.attribute.c_str(), record.attribute.size());
        if (trovant::FindHumanoidAttribute(id) > trovant::kLastRootAttribute)
            return true;
    }
    if (GetMuscleClip() == nullptr)
        return false;
    return std::any_of(m_GenericBindings.begin(), m_GenericBindings.end(),
                       [](const GenericBinding& binding) { return binding.classID == kAnimatorClassID; });
}

bool AnimationClip::GetLoopTime()
{
    const trovant::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle != nullptr && muscle->m_LoopTime;
}

dynamic_array<int32_t> AnimationClip::CollectClipIDs()
{
    dynamic_array<int32_t> ids;
    ids.push_back(GetInstanceID());
    return ids;
}

void AnimationClip::InvalidateRange()
{
    // The inverted infinite pair means "not computed", and is also the start value from which min
    // and max can widen.
    m_CachedRange = {kInfinity, -kInfinity};
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kInfinity || m_CachedRange.second != -kInfinity)
        return m_CachedRange;
    float first = kInfinity;
    float last = -kInfinity;
    WidenAll(m_RotationCurves, first, last);
    WidenAll(m_EulerCurves, first, last);
    WidenAll(m_PositionCurves, first, last);
    WidenAll(m_ScaleCurves, first, last);
    WidenAll(m_FloatCurves, first, last);
    for (const ClipPPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        // With a last key at 1.0 and a sample rate of 10, the range ends at 1.1.
        first = std::min(first, record.curve.front().time);
        // The last object stays for one sample.
        last = std::max(last, record.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        first = std::min(first, m_Events.front().time);
        last = std::max(last, m_Events.back().time);
    }
    // Nothing widened the range, so a clip without keys or events counts as one second long. This
    // also keeps the "not computed" pair out of the cache.
    if (first == kInfinity && last == -kInfinity)
    {
        first = 0.0f;
        last = 1.0f;
    }
    m_CachedRange = {first, last};
    return m_CachedRange;
}

float AnimationClip::GetLength()
{
    const trovant::ClipMuscleConstant* muscle = GetMuscleClip();
    if (!m_Legacy && muscle != nullptr)
        return muscle->m_StopTime - muscle->m_StartTime;
    // The end time, not the span: keys from 1 to 3 give a length of 3. A legacy clip comes here
    // even when it has muscle data.
    return GetRange().second;
}

const trovant::ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::MarkModified(bool releaseMuscleData)
{
    // Released before AfterChange, so users and the callback no longer find the old muscle clip.
    if (releaseMuscleData)
        ReleaseMuscleData();
    AfterChange();
}

void AnimationClip::ReleaseMuscleData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.Release();
    m_GenericBindings = dynamic_array<ClipGenericBinding>();
    m_PPtrCurveMapping = dynamic_array<PPtr<Object>>();
}

void AnimationClip::ClearCurves()
{
    ClearCurveLists();
    MarkModified(true);
}

// Empties the lists without telling anyone or dropping the cached range; ClearCurves adds that
// through MarkModified. Events are kept.
void AnimationClip::ClearCurveLists()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
}

void AnimationClip::FireEvents(Object* target, void* caller, void* callerData, bool backwards, float from,
                               float to)
{
    if (s_EventDispatcher == nullptr)
        return;
    FireAnimationEventsBetween(m_Events, from, to, backwards,
                               [&](const AnimationEvent& event)
                               { s_EventDispatcher(event, target, nullptr, caller, callerData); });
}

// A null muscleFault means the muscle clip was sound. A bad key takes precedence: curves and
// muscle data both go, and the muscle fault is not logged. With a muscle fault alone, this
// function just logs and leaves the curves in place.
void AnimationClip::RefuseDamagedReadData(const char* muscleFault)
{
    std::string path;
    std::string message;
    if (const char* kind = FindNonFiniteKey(path))
    {
        message = "AnimationClip '" + std::string(GetName()) + "' has a key that is not finite (" + kind +
                  " '" + path + "'); it is loaded without curves";
        ClearCurveLists();
        ReleaseMuscleData();
    }
    else if (muscleFault != nullptr)
        message = "AnimationClip '" + std::string(GetName()) + "' has a damaged muscle clip (" + muscleFault +
                  "); it is loaded without one";
    else
        return;
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
}

// Returns the kind of the first list holding a bad key, or null. The path is written only on a
// hit, and curves without keys pass.
const char* AnimationClip::FindNonFiniteKey(std::string& path) const
{
    auto find = [&](const auto& records, const char* kind) -> const char*
    {
        for (const auto& record : records)
        {
            const auto& keys = KeysOf(record.curve);
            if (!std::all_of(keys.begin(), keys.end(), [](const auto& key) { return IsFiniteKey(key); }))
            {
                path = record.path.c_str();
                return kind;
            }
        }
        return nullptr;
    };
    const char* kind = find(m_RotationCurves, "rotation curve");
    // Once a kind is found the later lists are not searched, so path stays that of the curve
    // reported.
    kind = kind != nullptr ? kind : find(m_EulerCurves, "Euler curve");
    kind = kind != nullptr ? kind : find(m_PositionCurves, "position curve");
    kind = kind != nullptr ? kind : find(m_ScaleCurves, "scale curve");
    kind = kind != nullptr ? kind : find(m_FloatCurves, "float curve");
    return kind != nullptr ? kind : find(m_PPtrCurves, "object reference curve");
}

void AnimationClip::LogDamagedRotationCurves()
{
    std::string message = "AnimationClip '" + std::string(GetName()) +
                          "' has damaged compressed rotation curves; they are loaded without keys";
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void AnimationClip::SetEventDispatcher(EventDispatcher dispatcher)
{
    s_EventDispatcher = dispatcher;
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    s_ClipChangedCallback = callback;
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed)
{
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const ClipRotationCurve& record = m_RotationCurves[i];
        // One warning per clip is enough, and the first key is the earliest. A time of -0.000005
        // is tolerated as rounding, while -0.01 warns. The curve is compressed either way.
        if (!warned && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < -0.00001f)
        {
            std::string message =
                "Animation Clip " + std::string(GetName()) +
                " contains negative time keys. This may cause your animation to look wrong, as "
                "negative time keys are not supported in compressed animation clips!";
            LogString(message.c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, nullptr);
            warned = true;
        }
        compressed[i].CompressQuatCurve(record.curve, record.path.c_str());
    }
}

// Replaces the rotation curve list, one record per compressed entry in the same order. A damaged
// entry turns the answer false but does not stop the rest from being read.
bool AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize(compressed.size());
    bool whole = true;
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        ClipRotationCurve& record = m_RotationCurves[i];
        if (!compressed[i].DecompressQuatCurve(record.curve, record.path))
        {
            // A bad record leaves no keys of whatever curve was here before.
            record = ClipRotationCurve();
            whole = false;
        }
        // The keys were just rewritten, so whatever the curve had cached from earlier keys must
        // not be used.
        record.curve.InvalidateCache();
    }
    return whole;
}

void RegisterClass_AnimationClip()
{
    // The base class has to be known before the class that names it as parent. The check avoids
    // registering Motion twice.
    if (Object::ClassIDToClassInfo(Motion::kClassID) == nullptr)
        RegisterClass_Motion();
    Object::RegisterClass(AnimationClip::kClassID, Motion::kClassID, "AnimationClip", sizeof(AnimationClip),
                          &ProduceObject<AnimationClip>, false);
}

void InitializeAnimationClipClass()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    trovant::InitializeHumanoidAttributes();
}
