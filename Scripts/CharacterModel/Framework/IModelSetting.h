#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

#include <cstdint>

// What the character reads of its description: the files of its model,
// textures, physics, pose, expressions and motions (relative to the model's
// folder), its hit areas, layout and initial values. Optional data absent
// from the description reads as null, 0 or the stated default; an index
// getter outside its count raises, so callers stay below the counts. The
// declaration order is the interface's slot order.
namespace Puppet
{
class IModelSetting
{
public:
    using Texts = calvex::Array<calvex::Ref<calvex::String>>;
    using Text = calvex::Ref<calvex::String>;

    virtual Text GetModelName() = 0;
    virtual Text GetModelFile() = 0;
    virtual int32_t GetTextureNum() = 0;
    virtual Text GetTextureFile(int32_t index) = 0;
    virtual calvex::Ref<Texts> GetTextureFiles() = 0;
    virtual int32_t GetHitAreasNum() = 0;
    virtual Text GetHitAreaID(int32_t index) = 0;
    virtual Text GetHitAreaName(int32_t index) = 0;
    virtual Text GetPhysicsFile() = 0;
    virtual Text GetPoseFile() = 0;
    virtual int32_t GetExpressionNum() = 0;
    virtual Text GetExpressionFile(int32_t index) = 0;
    virtual calvex::Ref<Texts> GetExpressionFiles() = 0;
    virtual Text GetExpressionName(int32_t index) = 0;
    virtual calvex::Ref<Texts> GetExpressionNames() = 0;
    // Null when there are no groups.
    virtual calvex::Ref<Texts> GetMotionGroupNames() = 0;
    virtual int32_t GetMotionNum(Text group) = 0;
    virtual Text GetMotionFile(Text group, int32_t index) = 0;
    virtual Text GetMotionSound(Text group, int32_t index) = 0;
    // Milliseconds; 1000 when the entry gives none.
    virtual int32_t GetMotionFadeIn(Text group, int32_t index) = 0;
    virtual int32_t GetMotionFadeOut(Text group, int32_t index) = 0;
    // Stores every layout member (a boxed float) into the map, replacing what
    // it held under that name; false, map untouched, without a layout.
    virtual bool GetLayout(calvex::Ref<OrderedMap> layout) = 0;
    virtual int32_t GetInitParamNum() = 0;
    virtual float GetInitParamValue(int32_t index) = 0;
    virtual Text GetInitParamID(int32_t index) = 0;
    virtual int32_t GetInitPartsVisibleNum() = 0;
    virtual float GetInitPartsVisibleValue(int32_t index) = 0;
    virtual Text GetInitPartsVisibleID(int32_t index) = 0;

    static void Reflect(calvex::ClassBuilder<IModelSetting>& r);

protected:
    ~IModelSetting() = default;
};
} // namespace Puppet
