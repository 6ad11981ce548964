#include "Runtime/Animation/SkinPoseJob.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>

namespace
{
using trovant::math::affine;
using trovant::math::float4;

// Below this length an axis of the root bone gives no direction, and the root's basis is the identity.
constexpr float kMinimumAxisLength = 1e-6f;

Matrix4x4f ToMatrix(const affine& a)
{
    Matrix4x4f m;
    const float4* columns[4] = {&a.x, &a.y, &a.z, &a.t};
    for (int c = 0; c < 4; ++c)
    {
        m.Get(0, c) = columns[c]->x;
        m.Get(1, c) = columns[c]->y;
        m.Get(2, c) = columns[c]->z;
        m.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return m;
}

float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The inverse of the root's rotation and translation without its scale: the rows are the orthonormalised
// first two axes and their cross product.
Matrix4x4f RootInverse(const affine& root)
{
    Matrix4x4f inverse;
    const float xLength = std::sqrt(Dot3(root.x, root.x));
    if (!(xLength > kMinimumAxisLength))
        return inverse;
    const float4 x = root.x * (1.0f / xLength);
    const float4 yOrthogonal = root.y - x * Dot3(x, root.y);
    const float yLength = std::sqrt(Dot3(yOrthogonal, yOrthogonal));
    if (!(yLength > kMinimumAxisLength))
        return inverse;
    const float4 y = yOrthogonal * (1.0f / yLength);
    const float4 z = trovant::math::Cross3(x, y);
    const float4* rows[3] = {&x, &y, &z};
    for (int r = 0; r < 3; ++r)
    {
        inverse.Get(r, 0) = rows[r]->x;
        inverse.Get(r, 1) = rows[r]->y;
        inverse.Get(r, 2) = rows[r]->z;
        inverse.Get(r, 3) = -Dot3(*rows[r], root.t);
    }
    return inverse;
}

bool InPose(const trovant::SkeletonMatrixPose& pose, int32_t index)
{
    return index >= 0 && uint32_t(index) < pose.m_Count;
}

void WriteIdentities(Matrix4x4f* output, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        output[i].SetIdentity();
}
} // namespace

SkinPose GetSkinPose(const AnimatorPoseSource& source, trovant::memory::Allocator& temporaryAllocator)
{
    SkinPose result;
    if (source.pose == nullptr)
        return result;
    if (source.outputReady)
    {
        result.pose = source.pose;
        return result;
    }
    const trovant::Skeleton* skeleton =
        source.avatar != nullptr ? source.avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return result;
    result.temporary = trovant::CreateSkeletonMatrixPose(*skeleton, temporaryAllocator);
    if (const trovant::SkeletonPose* defaults = source.avatar->m_AvatarSkeletonPose.Get())
        trovant::SkeletonPoseToMatrices(*defaults, *result.temporary);
    trovant::SkeletonMatrixPoseComputeGlobal(*skeleton, *result.temporary, *result.temporary);
    result.pose = result.temporary;
    return result;
}

void FreeSkinPose(SkinPose& pose, trovant::memory::Allocator& temporaryAllocator)
{
    trovant::DestroySkeletonMatrixPose(pose.temporary, temporaryAllocator);
    pose = SkinPose{};
}

void WriteSkinMatrices(const trovant::SkeletonMatrixPose* pose, const SkeletonPoseJobData& job)
{
    if (pose == nullptr)
        return WriteIdentities(job.output, job.boneCount);
    const affine* globals = pose->m_Matrices.Get();
    if (job.mode != 0)
    {
        for (int32_t i = 0; i < job.boneCount; ++i)
        {
            const int32_t node = job.skeletonIndices[i];
            job.output[i] = InPose(*pose, node) ? ToMatrix(globals[node]) : Matrix4x4f();
        }
        return;
    }
    const Matrix4x4f rootInverse =
        InPose(*pose, job.rootIndex) ? RootInverse(globals[job.rootIndex]) : Matrix4x4f();
    const dynamic_array<Matrix4x4f>* bindPoses = job.meshData != nullptr ? &job.meshData->bindPose : nullptr;
    for (int32_t i = 0; i < job.boneCount; ++i)
    {
        const int32_t node = job.skeletonIndices[i];
        if (!InPose(*pose, node))
        {
            job.output[i].SetIdentity();
            continue;
        }
        Matrix4x4f relative;
        MultiplyMatrices4x4(rootInverse, ToMatrix(globals[node]), relative);
        if (bindPoses != nullptr && size_t(i) < bindPoses->size())
            MultiplyMatrices4x4(relative, (*bindPoses)[size_t(i)], job.output[i]);
        else
            job.output[i] = relative;
    }
}

void ComputeSkinPose(void* record)
{
    auto* job = static_cast<SkeletonPoseJobData*>(record);
    AnimatorPoseSource source;
    trovant::memory::TrovantAllocator temporaryAllocator(kMemTempAlloc);
    SkinPose pose;
    if (job->animator != nullptr && GetAnimatorPoseSource(*job->animator, source))
        pose = GetSkinPose(source, temporaryAllocator);
    if (pose.pose == nullptr)
        LogString("no animated pose. thread failure.", 0, __FILE__, __LINE__, kLogModeError,
                  job->animator != nullptr ? job->animator->GetInstanceID() : 0, 0, nullptr);
    WriteSkinMatrices(pose.pose, *job);
    FreeSkinPose(pose, temporaryAllocator);
    if (job->meshData != nullptr)
        job->meshData->Release();
    job->~SkeletonPoseJobData();
    FreeWithLabel(job, kMemTempJobAlloc);
}
