#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

#include <cstdint>

class IAnimationBinding;
class Object;

// What the engine asks of the animation module (see ModuleInterfaces.h).
// Its operations are added by the module and its callers as they need them.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Registers the curve binding of a class's attributes under a binding
    // type; null empties the slot. A module without curve bindings ignores it.
    virtual void RegisterBinding(int32_t /*classID*/, int32_t /*bindingType*/, IAnimationBinding* /*binding*/)
    {
    }

    // Maps bone-name hashes to the animator's skeleton indices; false (the
    // output then means nothing) when any hash is unknown.
    virtual bool GetBoneIndices(Object& /*animator*/, const uint32_t* /*hashes*/, uint32_t /*count*/,
                                int32_t* /*indices*/)
    {
        return false;
    }
    // The animator's fence that orders skin-pose jobs after its evaluation;
    // null when it has none.
    virtual JobFence* GetSkinPoseFence(Object& /*animator*/) { return nullptr; }
    // The job that writes a renderer's bone matrices from the animator's
    // pose (its record: SkeletonPoseJobData); null without one.
    virtual JobFunc GetSkeletonPoseJob() { return nullptr; }
};

class SharedMeshData;
struct Matrix4x4f;

// The record of one skeleton-pose job, in "TempJobAlloc" memory. With mode 0
// the job writes, per bone, the pose relative to the root bone without scale
// times the bone's bind pose from meshData; it always releases meshData and
// frees the record.
struct SkeletonPoseJobData
{
    Object* animator = nullptr;
    const int32_t* skeletonIndices = nullptr;
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    SharedMeshData* meshData = nullptr;
    int32_t mode = 0;
    Matrix4x4f* output = nullptr;
};
