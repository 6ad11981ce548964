/*
 * Describes the model setting interface to the runtime by registering each getter under its name
 * as an abstract slot. The registrations follow the order in which the header declares the
 * methods, and that order is the slot order. A getter that is added, removed or moved must
 * therefore change in both places alike, and in the classes that implement the interface.
 */
#include "Scripts/CharacterModel/Framework/IModelSetting.h"

namespace Puppet
{
void IModelSetting::Reflect(calvex::ClassBuilder<IModelSetting>& r)
{
    // One set of flags serves all the getters: the interface supplies no bodies, so an
    // implementing class must provide them.
    constexpr uint16_t kSlot = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("GetModelName", &IModelSetting::GetModelName, kSlot);
    r.Method("GetModelFile", &IModelSetting::GetModelFile, kSlot);
    // A count getter comes before the index getters it bounds; valid indices run from 0 to the
    // count minus 1.
    r.Method("GetTextureNum", &IModelSetting::GetTextureNum, kSlot);
    r.Method("GetTextureFile", &IModelSetting::GetTextureFile, kSlot);
    r.Method("GetTextureFiles", &IModelSetting::GetTextureFiles, kSlot);
    r.Method("GetHitAreasNum", &IModelSetting::GetHitAreasNum, kSlot);
    r.Method("GetHitAreaID", &IModelSetting::GetHitAreaID, kSlot);
    r.Method("GetHitAreaName", &IModelSetting::GetHitAreaName, kSlot);
    r.Method("GetPhysicsFile", &IModelSetting::GetPhysicsFile, kSlot);
    r.Method("GetPoseFile", &IModelSetting::GetPoseFile, kSlot);
    r.Method("GetExpressionNum", &IModelSetting::GetExpressionNum, kSlot);
    r.Method("GetExpressionFile", &IModelSetting::GetExpressionFile, kSlot);
    r.Method("GetExpressionFiles", &IModelSetting::GetExpressionFiles, kSlot);
    r.Method("GetExpressionName", &IModelSetting::GetExpressionName, kSlot);
    r.Method("GetExpressionNames", &IModelSetting::GetExpressionNames, kSlot);
    r.Method("GetMotionGroupNames", &IModelSetting::GetMotionGroupNames, kSlot);
    // Motions are counted per group, so an index is valid only together with the group it was
    // counted for.
    r.Method("GetMotionNum", &IModelSetting::GetMotionNum, kSlot);
    r.Method("GetMotionFile", &IModelSetting::GetMotionFile, kSlot);
    r.Method("GetMotionSound", &IModelSetting::GetMotionSound, kSlot);
    r.Method("GetMotionFadeIn", &IModelSetting::GetMotionFadeIn, kSlot);
    r.Method("GetMotionFadeOut", &IModelSetting::GetMotionFadeOut, kSlot);
    r.Method("GetLayout", &IModelSetting::GetLayout, kSlot);
    r.Method("GetInitParamNum", &IModelSetting::GetInitParamNum, kSlot);
    r.Method("GetInitParamValue", &IModelSetting::GetInitParamValue, kSlot);
    r.Method("GetInitParamID", &IModelSetting::GetInitParamID, kSlot);
    r.Method("GetInitPartsVisibleNum", &IModelSetting::GetInitPartsVisibleNum, kSlot);
    r.Method("GetInitPartsVisibleValue", &IModelSetting::GetInitPartsVisibleValue, kSlot);
    r.Method("GetInitPartsVisibleID", &IModelSetting::GetInitPartsVisibleID, kSlot);
}
} // namespace Puppet
