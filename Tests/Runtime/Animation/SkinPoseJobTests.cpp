/*
 * Checks how skin matrices are made from a global skeleton pose, from the matrix arithmetic up to
 * a skinned renderer fed by an animator. WriteSkinMatrices runs on hand-built records, GetSkinPose
 * on a two-node avatar, and ComputeSkinPose first with a fake pose source and then with real
 * animators. The animator forwarders are global state, so the fixtures that replace them save the
 * old set in SetUp and put it back in TearDown. A record given to ComputeSkinPose is freed by it
 * and serves for one call.
 */
#include "Runtime/Animation/SkinPoseJob.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationModuleAnimator.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarStoredForm.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Skinning/SkinningJob.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using trovant::math::affine;
using trovant::math::float4;
using trovant::math::xform;

// Compares element by element, so a failure names the one that differs. The tolerance is absolute
// and leaves room for the rounding of the quarter turn's square roots.
void ExpectNear(const Matrix4x4f& actual, const Matrix4x4f& expected, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], 1e-5f) << what << ", element " << i;
}

// Keeps the upper three rows, one column to a vector, and drops the bottom row, which is 0, 0, 0,
// 1 in an affine matrix. The translation gets w 0 as well, so ToMatrix has to put the 1 back.
affine Affine(const Matrix4x4f& m)
{
    affine a;
    float4* columns[4] = {&a.x, &a.y, &a.z, &a.t};
    for (int c = 0; c < 4; ++c)
        *columns[c] = float4(m.Get(0, c), m.Get(1, c), m.Get(2, c), 0.0f);
    return a;
}

Matrix4x4f TRS(Vector3f t, Quaternionf q, Vector3f s)
{
    Matrix4x4f m;
    m.SetTRS(t, q, s);
    return m;
}

// Gives a times b, so b acts on a point first. Product(rootInverse, global) therefore takes a bone
// to its global place and then into the root's frame.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// 90 degrees about z: the half angle is 45 degrees, whose sine and cosine are both sqrt(0.5).
// Negating z gives the turn back.
const Quaternionf kQuarterTurnZ{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};

// A global matrix pose of three nodes, the record that reads it and what the job hands out.
struct PoseJobFixture
{
    static constexpr int32_t kBones = 3;
    affine globals[kBones];
    trovant::SkeletonMatrixPose pose;
    int32_t indices[kBones] = {0, 1, 2};
    Matrix4x4f output[kBones];
    // Points at indices and output of this same object, so a copied fixture would still read and
    // write the original's arrays. The mode and the mesh data keep their defaults, which gives
    // root-relative matrices without bind poses.
    SkeletonPoseJobData job;

    PoseJobFixture()
    {
        // Nodes 0 and 1 share their turn and scale and differ by 2 along y, which makes their
        // relation easy to work out by hand. Node 2 has neither turn nor scale, so the root's
        // inverse turn shows up in its result.
        globals[0] = Affine(TRS({1, 2, 3}, kQuarterTurnZ, {2, 2, 2}));
        globals[1] = Affine(TRS({1, 4, 3}, kQuarterTurnZ, {2, 2, 2}));
        globals[2] = Affine(TRS({-3, 0, 1}, Quaternionf(), {1, 1, 1}));
        pose.m_Count = kBones;
        pose.m_Matrices.Set(globals);
        job.skeletonIndices = indices;
        job.rootIndex = 0;
        job.boneCount = kBones;
        job.output = output;
    }
    // Rebuilds the full matrix of a node, with the bottom row written as constants because the
    // stored w of each column is 0 or unused.
    Matrix4x4f ToMatrix(int i) const
    {
        Matrix4x4f m;
        const float4* c[4] = {&globals[i].x, &globals[i].y, &globals[i].z, &globals[i].t};
        for (int col = 0; col < 4; ++col)
        {
            m.Get(0, col) = c[col]->x;
            m.Get(1, col) = c[col]->y;
            m.Get(2, col) = c[col]->z;
            m.Get(3, col) = col == 3 ? 1.0f : 0.0f;
        }
        return m;
    }
};

// The root's unscaled basis is taken out: the root bone itself keeps only its scale; the others are
// expressed in the root's frame; the global flag passes the global matrices; bind poses multiply last.
TEST(SkinPoseJob, WritesRootRelativeGlobalAndBindPoseMatrices)
{
    PoseJobFixture f;
    WriteSkinMatrices(&f.pose, f.job);
    ExpectNear(f.output[0], TRS({0, 0, 0}, Quaternionf(), {2, 2, 2}), "the root keeps its scale alone");
    const Quaternionf quarterBack{0.0f, 0.0f, -kQuarterTurnZ.z, kQuarterTurnZ.w};
    // The right factor acts first: move the root to the origin, then turn it back. The root's
    // scale of 2 is left out on purpose, because the job removes the basis without its scale.
    const Matrix4x4f rootInverse =
        Product(TRS({0, 0, 0}, quarterBack, {1, 1, 1}), TRS({-1, -2, -3}, Quaternionf(), {1, 1, 1}));
    for (int i = 1; i < PoseJobFixture::kBones; ++i)
        ExpectNear(f.output[i], Product(rootInverse, f.ToMatrix(i)), "relative to the root");
    // Worked through: (1, 4, 3) less (1, 2, 3) is (0, 2, 0), and a quarter turn back about z takes
    // +y to +x, giving (2, 0, 0). Were the root's scale removed too, this would be 1.
    EXPECT_NEAR(f.output[1].Get(0, 3), 2.0f, 1e-5f) << "two up from the root is +x in its turned frame";

    f.job.mode = 1;
    WriteSkinMatrices(&f.pose, f.job);
    for (int i = 0; i < PoseJobFixture::kBones; ++i)
        ExpectNear(f.output[i], f.ToMatrix(i), "global");

    // Two bind poses for three bones, so bone 2 lies past their end. The second one also tells the
    // order of the product: bone 1 has scale 2, so its bind offset of 5 along z becomes 10, while
    // the reverse order would leave it at 5.
    SharedMeshData* mesh = SharedMeshData::Create();
    mesh->bindPose.push_back(TRS({0, 1, 0}, Quaternionf(), {1, 1, 1}));
    mesh->bindPose.push_back(TRS({0, 0, 5}, Quaternionf(), {1, 1, 3}));
    f.job.mode = 0;
    f.job.meshData = mesh;
    WriteSkinMatrices(&f.pose, f.job);
    ExpectNear(f.output[0], Product(TRS({0, 0, 0}, Quaternionf(), {2, 2, 2}), mesh->bindPose[0]), "bind 0");
    ExpectNear(f.output[1], Product(Product(rootInverse, f.ToMatrix(1)), mesh->bindPose[1]), "bind 1");
    ExpectNear(f.output[2], Product(rootInverse, f.ToMatrix(2)), "a bone past the bind poses has none");
    // Gives back the reference that came with Create. The record still points at the mesh, so it
    // must not be used again after this.
    mesh->Release();
}

// A root whose first axis has no length, or whose second lies along the first, gives the identity basis;
// a bone index outside the pose gives the identity rather than a read past it.
TEST(SkinPoseJob, DegenerateRootsUseTheIdentityBasis)
{
    struct Case
    {
        const char* name;
        float4 x, y;
    };
    // In the first two cases the first axis is too short to be given a direction, and 1e-7 has to
    // count as zero. In the third, (3, 0, 0) is parallel to (1, 0, 0), so their cross product is
    // zero and no third axis can be had from them.
    const Case cases[] = {
        {"zero first axis", {0, 0, 0, 0}, {0, 1, 0, 0}},
        {"first axis of 1e-7", {1e-7f, 0, 0, 0}, {0, 1, 0, 0}},
        {"second axis along the first", {1, 0, 0, 0}, {3, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PoseJobFixture f;
        // Just the first two axes are spoiled; the third keeps the valid value from the
        // constructor, and the root must still count as degenerate.
        f.globals[0].x = c.x;
        f.globals[0].y = c.y;
        WriteSkinMatrices(&f.pose, f.job);
        // The expected matrices are the global ones in full, so the root's position (1, 2, 3) is
        // not taken out either. The fallback replaces the whole root inverse, not its rotation
        // alone.
        for (int i = 1; i < PoseJobFixture::kBones; ++i)
            ExpectNear(f.output[i], f.ToMatrix(i), "identity root inverse");
    }
    PoseJobFixture f;
    // The pose has three nodes, so 3 is the first index past it, and -1 covers the other end.
    f.indices[1] = 3;
    f.indices[2] = -1;
    // A new Matrix4x4f is already the identity, so another value is put in first; otherwise an
    // output that was never written would pass.
    f.output[1].SetTranslate({9, 9, 9});
    WriteSkinMatrices(&f.pose, f.job);
    ExpectNear(f.output[1], Matrix4x4f(), "index past the pose");
    ExpectNear(f.output[2], Matrix4x4f(), "negative index");
    // With the root index outside the pose there is nothing to make relative to, and bone 0 comes
    // out as its global matrix.
    f.job.rootIndex = 7;
    WriteSkinMatrices(&f.pose, f.job);
    ExpectNear(f.output[0], f.ToMatrix(0), "a root outside the pose has the identity basis");
}

// Two nodes below a root; the default pose moves the child one along y under a root at x 2.
struct TwoBoneAvatar
{
    trovant::memory::TrovantAllocator allocator{kMemAnimation};
    // The first number is the parent's index, -1 for the root. The parent stands before its child,
    // and ids and defaults use the same order.
    trovant::SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    uint32_t ids[2] = {0xA1, 0xB2};
    trovant::Skeleton skeleton;
    xform defaults[2];
    trovant::SkeletonPose defaultPose;
    trovant::AvatarConstant avatar;
    // The one part that is allocated; the destructor gives it back to the same allocator. The rest
    // refers to members of this object, so the rig has to stay where it was built.
    trovant::SkeletonMatrixPose* animated = nullptr;

    TwoBoneAvatar()
    {
        skeleton.m_NodeCount = 2;
        skeleton.m_Nodes.Set(nodes);
        skeleton.m_NodeIDs.Set(ids);
        defaults[0].t = float4(2, 0, 0, 0);
        defaults[1].t = float4(0, 1, 0, 0);
        defaultPose.m_Count = 2;
        defaultPose.m_Transforms.Set(defaults);
        avatar.m_AvatarSkeleton.Set(&skeleton);
        avatar.m_AvatarSkeletonPose.Set(&defaultPose);
        animated = trovant::CreateSkeletonMatrixPose(skeleton, allocator);
        // Far from the default pose, whose child ends up at (2, 1, 0), so a result tells which of
        // the two poses was used.
        animated->m_Matrices[1].t = float4(5, 5, 5, 0);
    }
    ~TwoBoneAvatar() { trovant::DestroySkeletonMatrixPose(animated, allocator); }
};

// An output-ready pose is used as it is; otherwise, or when the workspace keeps none, the default pose made
// global stands in for it; without a skeleton there is none.
TEST(SkinPoseJob, UsesTheReadyPoseOrATemporaryDefaultPose)
{
    TwoBoneAvatar rig;
    trovant::memory::TrovantAllocator temporary(kMemTempAlloc);
    // The source holds the avatar, the workspace's matrix pose and the ready flag. A ready pose is
    // borrowed: the result points at the animator's own matrices, and the null temporary says that
    // there is nothing to free.
    SkinPose ready = GetSkinPose({&rig.avatar, rig.animated, true}, temporary);
    EXPECT_EQ(ready.pose, rig.animated);
    EXPECT_EQ(ready.temporary, nullptr);

    // Same source with the flag off. Now the matrices are made for the caller, pose and temporary
    // are the same pointer, and FreeSkinPose has to be called with the allocator that was passed
    // in.
    SkinPose fallback = GetSkinPose({&rig.avatar, rig.animated, false}, temporary);
    ASSERT_NE(fallback.temporary, nullptr);
    EXPECT_EQ(fallback.pose, fallback.temporary);
    ASSERT_EQ(fallback.pose->m_Count, 2u);
    EXPECT_EQ(fallback.pose->m_Matrices[0].t, float4(2, 0, 0, 0));
    // The child's local (0, 1, 0) added to the root's (2, 0, 0); a pose left in local space would
    // show (0, 1, 0).
    EXPECT_EQ(fallback.pose->m_Matrices[1].t, float4(2, 1, 0, 0)) << "the child made global";
    FreeSkinPose(fallback, temporary);
    EXPECT_EQ(fallback.temporary, nullptr);

    // The ready flag alone is not enough: with a null matrix pose the default pose is still built.
    SkinPose noWorkspacePose = GetSkinPose({&rig.avatar, nullptr, true}, temporary);
    ASSERT_NE(noWorkspacePose.temporary, nullptr) << "a workspace without a pose skins in the default pose";
    EXPECT_EQ(noWorkspacePose.pose->m_Matrices[1].t, float4(2, 1, 0, 0));
    FreeSkinPose(noWorkspacePose, temporary);
    EXPECT_EQ(GetSkinPose({nullptr, rig.animated, false}, temporary).pose, nullptr) << "no skeleton";
}

// The pose source the test installs in place of an animator's.
struct FakePoseSource
{
    // The forwarder is a plain function pointer and carries no state of its own, so a test writes
    // the next answer into this static. It outlives the test, which is why SetUp resets it.
    static AnimatorPoseSource& Current()
    {
        static AnimatorPoseSource source;
        return source;
    }
    // Ignores the object it is asked about, so a plain game object can pass for the animator.
    static bool Answer(Object&, AnimatorPoseSource& source)
    {
        source = Current();
        return true;
    }
};

// The job frees its record and releases the mesh; with no pose it says so and writes identities.
class SkinPoseJobRecord : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // Saved before the replacement, or TearDown would put the fake back. The fake set has the
        // pose source filled in and nothing else.
        m_Saved = GetAnimatorForwarders();
        AnimatorForwarders fake;
        fake.poseSource = &FakePoseSource::Answer;
        SetAnimatorForwarders(fake);
        FakePoseSource::Current() = AnimatorPoseSource{};
    }
    void TearDown() override
    {
        SetAnimatorForwarders(m_Saved);
        RendererFixture::TearDown();
    }
    // Builds a record as the job expects it, in kMemTempJobAlloc memory, because ComputeSkinPose
    // takes it over and frees it. The two zeros are the root index and the mode, so the results
    // are relative to node 0. A mesh passed here needs a reference of its own for the job to
    // release.
    static SkeletonPoseJobData* NewRecord(Object* animator, const int32_t* indices, int32_t count,
                                          SharedMeshData* mesh, Matrix4x4f* output)
    {
        auto* record = static_cast<SkeletonPoseJobData*>(
            AllocateWithLabel(sizeof(SkeletonPoseJobData), kMemTempJobAlloc, 16, __FILE__, __LINE__));
        return new (record) SkeletonPoseJobData{animator, indices, 0, count, mesh, 0, output};
    }
    AnimatorForwarders m_Saved;
};

TEST_F(SkinPoseJobRecord, NoPoseLogsAndWritesIdentitiesThenReleasesTheMesh)
{
    Orvel::GameObject* owner = CreateGameObject("Owner", {"Transform"});
    TwoBoneAvatar rig;
    const int32_t indices[2] = {0, 1};
    Matrix4x4f output[2];
    // Set to something other than the identity, so the check below proves that the job wrote it.
    output[0].SetTranslate({7, 7, 7});
    SharedMeshData* mesh = SharedMeshData::Create();
    // Create gives the test one reference and this adds the job's, making 2. After the job the
    // count must be 1; without this call the job would release the test's own.
    mesh->Retain();
    {
        ScopedLogCapture capture;
        // The current source is still empty here, so the rig's pose is not seen until it is
        // installed further down.
        ComputeSkinPose(NewRecord(owner, indices, 2, mesh, output));
        EXPECT_EQ(capture.Messages(kLogTypeError),
                  std::vector<std::string>{"no animated pose. thread failure."});
    }
    ExpectNear(output[0], Matrix4x4f(), "identity");
    EXPECT_EQ(mesh->GetRefCount(), 1) << "the job gave its reference back";

    FakePoseSource::Current() = {&rig.avatar, rig.animated, true};
    mesh->Retain();
    ScopedLogCapture capture;
    ComputeSkinPose(NewRecord(owner, indices, 2, mesh, output));
    EXPECT_TRUE(capture.entries.empty());
    // The animated pose's root was left as created, at the origin, and the mesh has no bind poses,
    // so the child's own (5, 5, 5) comes through unchanged.
    ExpectNear(output[1], TRS({5, 5, 5}, Quaternionf(), {1, 1, 1}), "the animated pose");
    EXPECT_EQ(mesh->GetRefCount(), 1);
    mesh->Release();
}
} // namespace

namespace
{
// Animators with the module's own answers installed, as the module start installs them.
class SkinPoseAnimatorTest : public RendererFixture
{
protected:
    // Adds the input, animation and skinning classes to the base set, since the tests produce
    // avatars, animators and skinned renderers by class ID.
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
        RegisterSkinningSubsystem();
    }
    void SetUp() override
    {
        RendererFixture::SetUp();
        m_Saved = GetAnimatorForwarders();
        InstallAnimatorForwarders();
    }
    // An optimised animator on a game object of its own with the rig's avatar, bound.
    Animator& MakeOptimisedAnimator(Orvel::GameObject& gameObject)
    {
        std::string error;
        auto* animator = static_cast<Animator*>(AddComponent(gameObject, Animator::kClassID, error));
        EXPECT_NE(animator, nullptr) << error;
        // The avatar and the hierarchy flag are set before Rebind, which builds the binding from
        // them. Clearing the flag is what makes the animator optimised.
        animator->m_Avatar = PPtr<Avatar>(MakeAvatar().GetInstanceID());
        animator->m_HasTransformHierarchy = false;
        animator->Rebind();
        return *animator;
    }
    void TearDown() override
    {
        SetAnimatorForwarders(m_Saved);
        // The avatar was produced by itself and belongs to no game object, so it is destroyed
        // here.
        DestroyObjectInstance(m_Avatar);
        RendererFixture::TearDown();
    }
    // A generic avatar "Rig" of a root at x 2 and a child one above it.
    Avatar& MakeAvatar()
    {
        m_Avatar =
            static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Avatar->SetName("Rig");
        trovant::StoredAvatarConstant form;
        // Nodes, identifiers and default transforms are parallel lists: entry 0 is the root with
        // 0xA1, entry 1 the child with 0xB2.
        form.m_AvatarSkeleton.m_Node.push_back({-1, -1});
        form.m_AvatarSkeleton.m_Node.push_back({0, -1});
        form.m_AvatarSkeleton.m_ID.push_back(0xA1);
        form.m_AvatarSkeleton.m_ID.push_back(0xB2);
        xform root, child;
        root.t = float4(2, 0, 0, 0);
        child.t = float4(0, 1, 0, 0);
        form.m_AvatarSkeletonPose.m_X.push_back(root);
        form.m_AvatarSkeletonPose.m_X.push_back(child);
        EXPECT_TRUE(m_Avatar->SetStoredForm(std::move(form)));
        return *m_Avatar;
    }
    // One bone with root index 0 and mode 0, and no mesh, so there is neither a bind pose to
    // multiply nor a reference to give back.
    static SkeletonPoseJobData* NewRecord(Object& animator, const int32_t* indices, Matrix4x4f* output)
    {
        auto* record = static_cast<SkeletonPoseJobData*>(
            AllocateWithLabel(sizeof(SkeletonPoseJobData), kMemTempJobAlloc, 16, __FILE__, __LINE__));
        return new (record) SkeletonPoseJobData{&animator, indices, 0, 1, nullptr, 0, output};
    }

    AnimatorForwarders m_Saved;
    // MakeAvatar overwrites this, and MakeOptimisedAnimator calls it too. A test may go through it
    // once, because TearDown destroys just the avatar held here.
    Avatar* m_Avatar = nullptr;
};

// A skinned renderer of an optimised animator, on the engine's own module, skins from the animator's
// skeleton: in the default pose until a pose is written.
TEST_F(SkinPoseAnimatorTest, ASkinnedRendererOfAnOptimisedAnimatorSkinsInTheDefaultPoseThreaded)
{
    // The queue is made before the module whose pose job runs on it, and the end of the test takes
    // them down the other way round.
    CreateJobQueue();
    InitializeAnimationModule();
    Mesh& mesh = MakeMesh("body");
    BuildTestMesh(mesh, 3, true, {{0, {0, 1, 2}}});
    BoneInfluence influence;
    influence.weight[0] = 1;
    std::vector<BoneInfluence> skin(3, influence);
    ASSERT_TRUE(mesh.SetSkin(skin.data(), 3));
    std::vector<Matrix4x4f> bindPoses(2);
    // The -1 cancels the child's height above the root: (0, 1, 0) with (0, -1, 5) gives (0, 0, 5).
    // The second bind pose stays the identity.
    bindPoses[0].SetTranslate({0, -1, 5});
    mesh.SetBindPoses(bindPoses.data(), 2);
    // The reverse of the skeleton's order, so the renderer gets the right matrices just by
    // matching hashes, not by taking bone i as node i.
    const uint32_t bones[2] = {0xB2, 0xA1};
    mesh.SetBoneNameHashes(bones, 2, 0);
    Orvel::GameObject* character = CreateGameObject("Character", {"Transform", "SkinnedMeshRenderer"});
    MakeOptimisedAnimator(*character);
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(character->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    renderer->SetMesh(PPtr<Mesh>(mesh.GetInstanceID()));
    {
        ScopedLogCapture capture;
        SkinningJob* job = renderer->PrepareSkin(SkinnedMeshRenderer::kPrepareKeepCPUCopy);
        ASSERT_NE(job, nullptr);
        ASSERT_FALSE(job->poseFence.IsEmpty()) << "the pose comes from the skin-pose job";
        JobFence fence = job->poseFence;
        // The bones are written by the pose job, so they may be read, and the skinning run, after
        // this wait and not before.
        SyncFence(fence);
        ExpectNear(job->bones[0], TRS({0, 0, 5}, Quaternionf(), {1, 1, 1}),
                   "the child one above the root, times its bind pose");
        ExpectNear(job->bones[1], Matrix4x4f(), "the root bone itself");
        job->Execute();
        job->Release();
        EXPECT_TRUE(capture.entries.empty());
    }
    // Drops the renderer's binding to the skeleton while the module is still up; then the module
    // goes, and the job queue last.
    renderer->ClearSkeletonBinding();
    CleanupAnimationModule();
    DestroyJobQueue();
}

// Bone indices: false and silent with a transform hierarchy; an optimised animator binds first and answers
// from its avatar's skeleton, naming the avatar on a mismatch. The skin pose is the default pose until the
// evaluation marks its own pose ready.
TEST_F(SkinPoseAnimatorTest, AnOptimisedAnimatorAnswersFromItsAvatarAndSkinsInTheDefaultPose)
{
    Avatar& avatar = MakeAvatar();
    Orvel::GameObject* character = CreateGameObject("Character", {"Transform", "Animator"});
    auto& animator = *static_cast<Animator*>(character->FindComponentOfClass(Animator::kClassID));
    animator.m_Avatar = PPtr<Avatar>(avatar.GetInstanceID());
    animator.Rebind();
    TrovantAnimation module;
    const uint32_t hashes[2] = {0xB2, 0xA1};
    int32_t indices[2] = {-7, -7};
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(module.GetBoneIndices(animator, hashes, 2, indices));
        EXPECT_TRUE(capture.entries.empty());
    }
    animator.m_HasTransformHierarchy = false;
    // Undoes the Rebind above, so the next call has to bind the animator itself before it can
    // answer.
    animator.ClearBindings();
    ASSERT_TRUE(module.GetBoneIndices(animator, hashes, 2, indices));
    EXPECT_TRUE(animator.IsBound()) << "bound on demand";
    // 0xB2 is the skeleton's node 1 and 0xA1 its node 0, so the answers follow the order of the
    // hashes asked for.
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 0);
    // The address is compared, not the content: callers get the animator's own fence and not a
    // copy that could go stale.
    EXPECT_EQ(module.GetSkinPoseFence(animator), &animator.GetSkinPoseFence());
    {
        ScopedLogCapture capture;
        // An identifier that neither node has. The lookup fails with a single error, which must
        // name the avatar so that the mismatch can be traced.
        const uint32_t unknown = 0xC3;
        EXPECT_FALSE(module.GetBoneIndices(animator, &unknown, 1, indices));
        ASSERT_EQ(capture.Messages(kLogTypeError).size(), 1u);
        EXPECT_NE(capture.Messages(kLogTypeError)[0].find("Avatar(Rig)"), std::string::npos);
    }

    const int32_t child = 1;
    Matrix4x4f output;
    // The ready flag has not been set, so the default pose is used: the child at (2, 1, 0) less
    // the root at (2, 0, 0) leaves (0, 1, 0).
    ComputeSkinPose(NewRecord(animator, &child, &output));
    ExpectNear(output, TRS({0, 1, 0}, Quaternionf(), {1, 1, 1}), "default pose, relative to the root");

    trovant::SkeletonMatrixPose* pose = animator.GetAvatarWorkspace()->m_SkeletonMatrixPose;
    ASSERT_NE(pose, nullptr) << "an optimised animator keeps a matrix pose";
    // Stands in for an evaluation: first the matrix, then the flag that makes it count. The pose's
    // root is still at the origin, so (0, 0, 4) relative to it is (0, 0, 4).
    pose->m_Matrices[1].t = float4(0, 0, 4, 0);
    animator.GetAvatarMemory()->m_SkeletonPoseOutputReady = 1;
    ComputeSkinPose(NewRecord(animator, &child, &output));
    ExpectNear(output, TRS({0, 0, 4}, Quaternionf(), {1, 1, 1}), "the evaluated pose");

    // An object that is not an animator is refused with false and a null fence.
    Orvel::GameObject* plain = CreateGameObject("Plain", {"Transform"});
    EXPECT_FALSE(module.GetBoneIndices(*plain, hashes, 2, indices));
    EXPECT_EQ(module.GetSkinPoseFence(*plain), nullptr);
}
} // namespace
