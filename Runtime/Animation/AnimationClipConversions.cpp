/*
 * Fills in and bounds what a clip's stored form leaves open while it is being read. The
 * reservation bound is applied first, before the muscle clip constant is created. The tolerant
 * read pass then derives bindings from that constant if none were stored, and renames root-motion
 * curves when the stored version is 4 or lower.
 */
#include "Runtime/Animation/AnimationClipConversions.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/ValueNames.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

constexpr uint16_t kTransformClassID = 4;
constexpr uint16_t kAnimatorClassID = 95;

} // namespace

void AppendGenericBindingsFromMuscleClip(const trovant::ClipMuscleConstant& muscle,
                                         dynamic_array<ClipGenericBinding>& bindings)
{
    const trovant::Clip* clip = muscle.m_Clip.Get();
    const trovant::ValueArrayConstant* table = clip == nullptr ? nullptr : clip->m_Binding.Get();
    if (table == nullptr)
        return;
    const uint32_t position = trovant::GetValueNameID(trovant::kPositionXValueName);
    const uint32_t rotation = trovant::GetValueNameID(trovant::kQuaternionXValueName);
    const uint32_t scale = trovant::GetValueNameID(trovant::kScaleXValueName);
    // The step depends on the entry, since a transform entry spans several values. With 8 values,
    // a position at 0 leads to 3, a rotation there leads to 7, and an animator value at 7 ends the
    // walk with three bindings.
    for (uint32_t i = 0; i < table->m_Count;)
    {
        const trovant::ValueConstant& value = table->m_ValueArray[i];
        ClipGenericBinding binding;
        // Only the identifiers of the X values are compared, so the index must land on the first
        // value of each group; a wrong step would turn a Y value into an animator binding.
        if (value.m_TypeID == position || value.m_TypeID == rotation || value.m_TypeID == scale)
        {
            binding.path = value.m_ID;
            binding.classID = kTransformClassID;
            binding.attribute = value.m_TypeID == position ? 1 : value.m_TypeID == rotation ? 2 : 3;
            i += value.m_TypeID == rotation ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorClassID;
            i += 1;
        }
        bindings.push_back(binding);
    }
}

void RenameMotionCurvesToRoot(AnimationClip& clip)
{
    if (clip.HasHumanoidCurves())
        return;
    static const char* const kRenamed[] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (ClipFloatCurve& record : clip.m_FloatCurves)
    {
        // The number 6 is the length of "Motion", here and in the suffix comparison below.
        // "MotionT.x" becomes "RootT.x", while a name whose remainder is not in the table stays as
        // it is.
        if (record.classID != kAnimatorClassID || std::strncmp(record.attribute.c_str(), "Motion", 6) != 0)
            continue;
        for (const char* suffix : kRenamed)
            if (std::strcmp(record.attribute.c_str() + 6, suffix) == 0)
            {
                record.attribute = String((std::string("Root") + suffix).c_str());
                break;
            }
    }
}

uint64_t MuscleClipReservation(uint32_t storedSize, uint64_t bytesLeft)
{
    // A stored size of 1,000,000 with 200 bytes left reserves only 200 bytes plus the constant's
    // own size, so a damaged size cannot demand a huge block.
    return std::min<uint64_t>(storedSize, bytesLeft + sizeof(trovant::ClipMuscleConstant));
}
