/*
 * Answers name and tag questions on the animator records and registers the fields of those records
 * with the runtime. Names are never stored as text: each query hashes its argument through
 * Animator::StringToHash and compares it with hashes the engine filled in. The Reflect functions
 * are free functions because some of the records are plain native structs or aliases of them.
 */
#include "Scripts/EngineAPI/Animation/AnimatorRecords.h"

#include "Scripts/EngineAPI/Animation/Animator.h"

using calvex::FA::Private;
using calvex::FA::Public;

namespace OrvelEngine
{
bool AnimatorStateInfo::IsName(calvex::Ref<calvex::String> name) const
{
    const int32_t hash = Animator::StringToHash(name);
    // One name may match in any of three forms. If m_Name holds the hash of "Run" and m_FullPath
    // that of "Base Layer.Run", both strings answer true. Equality of hashes is the whole test,
    // and a null name, hashing to 0, matches a zeroed record.
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(calvex::Ref<calvex::String> tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

bool AnimatorTransitionInfo::IsName(calvex::Ref<calvex::String> name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(calvex::Ref<calvex::String> name) const
{
    // The user name is compared apart from the other hashes: IsName does not look at it, so a
    // transition's custom name is found only through this method.
    return Animator::StringToHash(name) == m_UserName;
}

void ReflectAnimatorStateInfo(calvex::ClassBuilder<AnimatorStateInfo>& r)
{
    // These nine fields at four bytes each make up the 36 bytes the header asserts. A field added
    // to the native record needs a line here and a new size there.
    r.Field("m_Name", &AnimatorStateInfo::m_Name, Private);
    r.Field("m_Path", &AnimatorStateInfo::m_Path, Private);
    r.Field("m_FullPath", &AnimatorStateInfo::m_FullPath, Private);
    r.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, Private);
    r.Field("m_Length", &AnimatorStateInfo::m_Length, Private);
    r.Field("m_Speed", &AnimatorStateInfo::m_Speed, Private);
    r.Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, Private);
    r.Field("m_Tag", &AnimatorStateInfo::m_Tag, Private);
    r.Field("m_Loop", &AnimatorStateInfo::m_Loop, Private);
}

void ReflectAnimatorTransitionInfo(calvex::ClassBuilder<AnimatorTransitionInfo>& r)
{
    r.Field("m_FullPath", &AnimatorTransitionInfo::m_FullPath, Private);
    r.Field("m_UserName", &AnimatorTransitionInfo::m_UserName, Private);
    r.Field("m_Name", &AnimatorTransitionInfo::m_Name, Private);
    r.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, Private);
    r.Field("m_NextStateHash", &AnimatorTransitionInfo::m_NextStateHash, Private);
    // Holds bit flags rather than a plain number: the header reads bit 1 as entry and bit 2 as
    // exit, so 2 means entry, 4 means exit and 6 means both.
    r.Field("m_TransitionType", &AnimatorTransitionInfo::m_TransitionType, Private);
}

void ReflectAnimatorClipInfo(calvex::ClassBuilder<AnimatorClipInfo>& r)
{
    r.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, Private);
    r.Field("m_Weight", &AnimatorClipInfo::m_Weight, Private);
}

void ReflectHumanLimit(calvex::ClassBuilder<HumanLimit>& r)
{
    r.Field("m_Min", &HumanLimit::m_Min, Private);
    r.Field("m_Max", &HumanLimit::m_Max, Private);
    r.Field("m_Center", &HumanLimit::m_Center, Private);
    r.Field("m_AxisLength", &HumanLimit::m_AxisLength, Private);
    r.Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues, Private);
}

void ReflectHumanBone(calvex::ClassBuilder<HumanBone>& r)
{
    r.Field("m_BoneName", &HumanBone::m_BoneName, Private);
    r.Field("m_HumanName", &HumanBone::m_HumanName, Private);
    // The limit is nested by value, so changing the layout of HumanLimit also changes that of
    // HumanBone.
    r.Field("limit", &HumanBone::limit, Public);
}

void ReflectSkeletonBone(calvex::ClassBuilder<SkeletonBone>& r)
{
    r.Field("name", &SkeletonBone::name, Public);
    r.Field("position", &SkeletonBone::position, Public);
    r.Field("rotation", &SkeletonBone::rotation, Public);
    r.Field("scale", &SkeletonBone::scale, Public);
    r.Field("transformModified", &SkeletonBone::transformModified, Public);
}
} // namespace OrvelEngine
