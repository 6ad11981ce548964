/*
 * Takes avatar constants built from a generated human rig through the stored form, the serializers
 * and the validator, and checks the runtime constant that comes out. The main fixture prepares one
 * humanoid and one generic stored form; tests copy them into an Avatar, write it to bytes and read
 * those back with the native, tolerant and byte-swapped readers. ExpectRigConstant is the shared
 * yardstick, comparing a result with the rig it was built from. Further tests damage the form,
 * read it under former field names, or count the messages that reach a user.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/Runtime/HumanRetarget.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Tests/Runtime/Animation/Runtime/HumanRig.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/SceneManager/UserListTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace trovant;
using human_rig::HumanRig;
using math::xform;

// Leaves chest and neck out, so the humanoid tests run with unmapped bones. The resulting form is
// still expected to validate, which means those two bones are not required ones.
human_rig::RigShape Shape()
{
    human_rig::RigShape shape;
    shape.height = 1.6;
    shape.rollSeed = 3;
    shape.missingBones = {human::kChest, human::kNeck};
    return shape;
}

// Compares bits, not values: 0.0f and -0.0f differ, and equal NaN patterns match. Padding counts
// too, so callers choose a size that ends before bytes with no defined content.
bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

class AvatarAsset : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // The built constants live only inside SetUp. Each is stored into a form and then
        // destroyed with the allocator that made it, so the tests work from the stored forms
        // alone.
        memory::TrovantAllocator temporary(kMemTempAlloc);
        Skeleton& skeleton = const_cast<Skeleton&>(rig.skeleton());
        xform rootMotionX;
        // A recognisable height, looked for again in ExpectRigConstant as m_RootMotionBoneX.t.y.
        rootMotionX.t = {0.0f, 0.9f, 0.0f, 0.0f};
        // The humanoid gets the rig's human records and neither a root motion skeleton nor a root
        // motion bone other than 0.
        AvatarConstant* human = CreateAvatarConstant(&skeleton, rig.human().m_SkeletonPose.Get(), nullptr,
                                                     &rig.human(), nullptr, 0, rootMotionX, temporary);
        StoreAvatarConstant(*human, humanForm);
        DestroyAvatarConstant(human, temporary);
        // The generic avatar has no human; the rig's skeleton serves as its root motion skeleton
        // as well, with bone 2 as the root motion bone.
        AvatarConstant* generic = CreateAvatarConstant(&skeleton, rig.human().m_SkeletonPose.Get(), nullptr,
                                                       nullptr, &skeleton, 2, rootMotionX, temporary);
        StoreAvatarConstant(*generic, genericForm);
        DestroyAvatarConstant(generic, temporary);
    }
    void TearDown() override
    {
        // Field renames are held outside the fixture, so they are cleared here to keep one test's
        // renames from reaching the next.
        ClearFieldRenames();
        LogTest::TearDown();
    }

    // The built constant holds the rig's records and the index arrays the runtime derives.
    void ExpectRigConstant(const AvatarConstant& c, bool isHuman)
    {
        const Skeleton& s = *c.m_AvatarSkeleton;
        // The counts are asserted first because the comparisons below read as many records as the
        // rig has. A failed ASSERT leaves this function only; the calling test carries on.
        ASSERT_EQ(s.m_NodeCount, rig.nodeCount());
        ASSERT_EQ(s.m_AxesCount, rig.axes().size());
        EXPECT_TRUE(SameBytes(s.m_Nodes.Get(), rig.nodes().data(), rig.nodeCount() * sizeof(SkeletonNode)));
        EXPECT_TRUE(SameBytes(s.m_NodeIDs.Get(), rig.skeleton().m_NodeIDs.Get(), rig.nodeCount() * 4));
        for (uint32_t i = 0; i < s.m_AxesCount; ++i)
        {
            const Axes& a = s.m_Axes[i];
            const Axes& b = rig.axes()[i];
            // The fields only: the record's tail padding is not stored.
            EXPECT_TRUE(SameBytes(&a, &b, offsetof(Axes, m_AxesType) + sizeof(int32_t))) << i;
        }
        ASSERT_EQ(c.m_AvatarSkeletonPose->m_Count, rig.nodeCount());
        EXPECT_TRUE(SameBytes(c.m_AvatarSkeletonPose->m_Transforms.Get(), rig.restPose().data(),
                              rig.nodeCount() * sizeof(xform)));
        EXPECT_TRUE(c.m_DefaultPose.IsNull());
        EXPECT_EQ(c.m_SkeletonNameIDCount, rig.nodeCount());
        EXPECT_EQ(c.m_RootMotionBoneX.t.y, 0.9f);
        EXPECT_EQ(AvatarIsHuman(c), isHuman);
        // The root motion skeleton is the avatar's own skeleton, so the derived index array maps
        // node i to i. The early return keeps generic avatars away from m_Human, which they do not
        // have.
        if (!isHuman)
        {
            EXPECT_EQ(c.m_RootMotionBoneIndex, 2);
            ASSERT_EQ(c.m_RootMotionSkeletonIndexCount, rig.nodeCount());
            for (uint32_t i = 0; i < rig.nodeCount(); ++i)
                EXPECT_EQ(c.m_RootMotionSkeletonIndexArray[i], int32_t(i));
            return;
        }
        const Human& h = *c.m_Human;
        const Human& expected = rig.human();
        EXPECT_TRUE(SameBytes(h.m_HumanBoneIndex, expected.m_HumanBoneIndex, sizeof(h.m_HumanBoneIndex)));
        EXPECT_TRUE(SameBytes(h.m_HumanBoneMass, expected.m_HumanBoneMass, sizeof(h.m_HumanBoneMass)));
        EXPECT_TRUE(
            SameBytes(h.m_LeftHandBoneIndex, expected.m_LeftHandBoneIndex, sizeof(h.m_LeftHandBoneIndex)));
        EXPECT_TRUE(
            SameBytes(h.m_RightHandBoneIndex, expected.m_RightHandBoneIndex, sizeof(h.m_RightHandBoneIndex)));
        EXPECT_EQ(h.m_HasLeftHand, expected.m_HasLeftHand);
        EXPECT_EQ(h.m_Scale, expected.m_Scale);
        EXPECT_EQ(h.m_LegTwist, expected.m_LegTwist);
        ASSERT_EQ(c.m_HumanSkeletonIndexCount, rig.nodeCount());
        ASSERT_EQ(c.m_HumanSkeletonReverseIndexCount, rig.nodeCount());
        // The human was built on the same skeleton as the avatar, so the mapping is the identity
        // in both directions.
        for (uint32_t i = 0; i < rig.nodeCount(); ++i)
        {
            EXPECT_EQ(c.m_HumanSkeletonIndexArray[i], int32_t(i));
            EXPECT_EQ(c.m_HumanSkeletonReverseIndexArray[i], int32_t(i));
        }
        // The block's human retargets exactly as the rig's own records do.
        HumanPose pose, work;
        // Two degrees of freedom are set so that the comparison covers a moved pose and not just
        // the default one.
        pose.m_DoFArray[10] = 0.4f;
        pose.m_DoFArray[30] = -0.6f;
        // Both calls write the same work and global poses, and only the local poses are compared.
        // Exact equality is a fair demand: the same function runs on equal inputs, so any
        // differing bit points to a differing record.
        SkeletonPose& expectedLocal = rig.NewPose();
        SkeletonPose& local = rig.NewPose();
        SkeletonPose& global = rig.NewPose();
        HumanPoseToSkeleton(expected, pose, nullptr, xform{}, work, expectedLocal, global);
        HumanPoseToSkeleton(h, pose, nullptr, xform{}, work, local, global);
        EXPECT_TRUE(SameBytes(local.m_Transforms.Get(), expectedLocal.m_Transforms.Get(),
                              rig.nodeCount() * sizeof(xform)));
    }

    HumanRig rig{Shape()};
    // Filled by SetUp and copied by the tests, because SetStoredForm is handed a form it may move
    // from.
    StoredAvatarConstant humanForm, genericForm;
};

TEST_F(AvatarAsset, HumanAndGenericAvatarsRoundTripThroughEveryReadPass)
{
    for (bool isHuman : {true, false})
    {
        SCOPED_TRACE(isHuman);
        Avatar source;
        source.SetName("rig");
        // The explicit copy leaves the fixture's form intact.
        ASSERT_TRUE(source.SetStoredForm(StoredAvatarConstant(isHuman ? humanForm : genericForm)));
        ExpectRigConstant(*source.GetAsset(), isHuman);
        EXPECT_EQ(source.IsHuman(), isHuman);

        dynamic_array<uint8_t> bytes = WriteToBytes(source);
        TypeTree tree;
        // The tree describes the layout of the written bytes. It drives both the byte reversal and
        // the tolerant read.
        GenerateTypeTree(source, "Avatar", tree, 0);
        dynamic_array<uint8_t> reversed = bytes;
        // The returned offset has to equal the stream's length: this shows that the tree accounts
        // for every written byte, so the swapped reader gets a fully reversed stream.
        ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());
        Avatar native, tolerant, swapped;
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(native, bytes));
        ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "Avatar", tree, bytes));
        ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, reversed));
        for (Avatar* read : {&native, &tolerant, &swapped})
        {
            ASSERT_NE(read->GetAsset(), nullptr);
            ExpectRigConstant(*read->GetAsset(), isHuman);
            EXPECT_STREQ(read->GetName(), "rig");
        }
        // Writing the native copy again must reproduce the stream exactly, which catches a field
        // that is lost or altered in reading yet not covered by ExpectRigConstant.
        const dynamic_array<uint8_t> again = WriteToBytes(native);
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()),
                  std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // No pass may log anything, neither a validation error nor a reader's complaint.
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(AvatarAsset, AnEmptyAvatarHasADefaultConstantWithoutHuman)
{
    Avatar avatar;
    // An empty form is valid, unlike a damaged one: it yields a constant whose skeleton and human
    // are null, where a rejected form leaves GetAsset() null.
    ASSERT_TRUE(avatar.SetStoredForm(StoredAvatarConstant()));
    ASSERT_NE(avatar.GetAsset(), nullptr);
    EXPECT_FALSE(avatar.IsHuman());
    EXPECT_TRUE(avatar.GetAsset()->m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(avatar.GetAsset()->m_Human.IsNull());
}

TEST_F(AvatarAsset, ABadFormLogsOneErrorNamingTheAvatarAndLeavesNoConstant)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* field; // the message names it
        std::function<void(StoredAvatarConstant&)> damage;
    };
    // Each row breaks one rule and gives the text the message must contain. A parent may not be
    // the node itself or a later node, so 3 for node 3 and 7 for node 5 are rejected; -1 marks a
    // root, but -2 is an error. Removing one m_ID leaves fewer identifiers than nodes, and 9999 or
    // 5000 point past their arrays. NaN and infinity are refused in axes, poses, rotations and
    // scales.
    const Case cases[] = {
        {"m_AvatarSkeleton.m_Node[3]: parent",
         [](auto& f) { f.m_AvatarSkeleton.m_Node[3].m_ParentIndex = 3; }},
        {"m_AvatarSkeleton.m_Node[0]: parent",
         [](auto& f) { f.m_AvatarSkeleton.m_Node[0].m_ParentIndex = -2; }},
        {"m_AvatarSkeleton.m_Node[2]: axes",
         [](auto& f) { f.m_AvatarSkeleton.m_Node[2].m_AxesIndex = 9999; }},
        {"m_AvatarSkeleton.m_ID", [](auto& f) { f.m_AvatarSkeleton.m_ID.pop_back(); }},
        {"m_AvatarSkeleton.m_AxesArray",
         [&](auto& f) { f.m_AvatarSkeleton.m_AxesArray[0].m_MaxAngles.y = nan; }},
        {"m_AvatarSkeletonPose", [](auto& f) { f.m_AvatarSkeletonPose.m_X.pop_back(); }},
        {"m_AvatarSkeletonPose", [&](auto& f) { f.m_AvatarSkeletonPose.m_X[1].q.w = nan; }},
        {"m_Human.m_Skeleton.m_Node[5]", [](auto& f) { f.m_Human.m_Skeleton.m_Node[5].m_ParentIndex = 7; }},
        {"m_Human.m_SkeletonPose", [](auto& f) { f.m_Human.m_SkeletonPose.m_X.clear(); }},
        {"m_Human.m_HumanBoneIndex", [](auto& f) { f.m_Human.m_HumanBoneIndex[4] = 5000; }},
        {"m_Human.m_HumanBoneIndex", [](auto& f) { f.m_Human.m_HumanBoneIndex.pop_back(); }},
        {"required bone Hips", [](auto& f) { f.m_Human.m_HumanBoneIndex[human::kHips] = -1; }},
        {"required bone RightHand", [](auto& f) { f.m_Human.m_HumanBoneIndex[human::kRightHand] = -1; }},
        {"m_Human.m_HumanBoneMass", [](auto& f) { f.m_Human.m_HumanBoneMass.push_back(1.0f); }},
        {"m_Human.m_LeftHandBoneIndex", [](auto& f) { f.m_Human.m_LeftHandBoneIndex[0] = -3; }},
        {"m_Human.m_RightHandBoneIndex", [](auto& f) { f.m_Human.m_RightHandBoneIndex.clear(); }},
        {"m_Human: the rest rotation", [&](auto& f) { f.m_Human.m_RootX.x = nan; }},
        {"m_Human: a scale", [&](auto& f) { f.m_Human.m_Scale = std::numeric_limits<float>::infinity(); }},
        {"m_RootMotionBoneIndex", [](auto& f) { f.m_RootMotionBoneIndex = 1000; }},
        {"m_RootMotionBoneX", [&](auto& f) { f.m_RootMotionBoneX.s.z = nan; }},
        {"m_RootMotionSkeleton.m_Node[0]",
         [](auto& f)
         {
             // The single node names itself as its parent. One identifier is supplied so that the
             // counts agree and the parent is the only thing wrong.
             f.m_RootMotionSkeleton.m_Node = {SkeletonNode{0, -1}};
             f.m_RootMotionSkeleton.m_ID = {7};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        StoredAvatarConstant form = humanForm;
        // The human form was built without a root motion skeleton. Borrowing the generic one gives
        // the m_RootMotionBoneIndex row a skeleton for 1000 to be out of range of.
        form.m_RootMotionSkeleton = genericForm.m_RootMotionSkeleton;
        c.damage(form);
        m_Capture.entries.clear();
        // Damaged bytes reach the validator through a read as they do through a change.
        Avatar written;
        written.SetName("broken");
        written.SetStoredForm(std::move(form));
        // SetStoredForm has already reported the damage once. Dropping that entry makes the count
        // below belong to the read alone.
        m_Capture.entries.clear();
        Avatar read;
        // The read is expected to name the same field, so a rejected form must still be written
        // out with its damage even though no constant was built from it.
        ReadFromBytes<BinaryStreamReader>(read, WriteToBytes(written));
        EXPECT_EQ(written.GetAsset(), nullptr);
        EXPECT_EQ(read.GetAsset(), nullptr);
        EXPECT_FALSE(read.IsHuman());
        // Asserted, not just expected, because entries[0] is read next.
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        const std::string& message = m_Capture.entries[0].message;
        EXPECT_NE(message.find("Avatar 'broken' is invalid"), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
}

// The avatar constant of older files, its skeleton and pose under their former names.
struct OldAvatarConstant
{
    StoredAvatarConstant current;
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <typename F> void Transfer(F& transfer)
    {
        // The first two fields go out under names that differ from their members; the others keep
        // theirs.
        transfer.Transfer(current.m_AvatarSkeleton, "m_Skeleton");
        transfer.Transfer(current.m_AvatarSkeletonPose, "m_SkeletonPose");
        transfer.Transfer(current.m_DefaultPose, "m_DefaultPose");
        transfer.Transfer(current.m_Human, "m_Human");
        transfer.Transfer(current.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(current.m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(current.m_RootMotionSkeleton, "m_RootMotionSkeleton");
    }
};

struct OldAvatar
{
    std::string m_Name = "old";
    OldAvatarConstant m_Avatar;
    static const char* GetTypeString() { return "Avatar"; }
    // The type tree and the bytes both come from this one function, so they agree on names and
    // order.
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Avatar, "m_Avatar");
    }
};

TEST_F(AvatarAsset, OldFieldNamesReadThroughTheTolerantPass)
{
    // Has to run before the read: the tolerant pass needs the avatar's field renames to match
    // m_Skeleton and m_SkeletonPose to the current fields. TearDown clears them again.
    InitializeAvatarClass();
    OldAvatar old;
    old.m_Avatar.current = humanForm;
    TypeTree tree;
    GenerateTypeTree(old, "Avatar", tree, 0);
    Avatar avatar;
    ASSERT_TRUE(ReadTolerantFromBytes(avatar, "Avatar", tree, WriteToBytes(old)));
    ASSERT_NE(avatar.GetAsset(), nullptr);
    ExpectRigConstant(*avatar.GetAsset(), true);
    EXPECT_TRUE(m_Capture.entries.empty());
}

class AvatarUsers : public CountingUsersTest
{
protected:
    void SetUp() override
    {
        CountingUsersTest::SetUp();
        // Counting starts after the base fixture is set up and covers the avatar's modification
        // message.
        StartCounting(kDidModifyAvatar);
    }
};

// The class list registers the avatar; each change and each read reach its users.
TEST_F(AvatarUsers, ChangesAndReadsTellEveryUser)
{
    EXPECT_EQ(Object::ClassIDOfName("Avatar"), Avatar::kClassID);
    watched = Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(watched, nullptr);
    user = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    Avatar& asset = *static_cast<Avatar*>(watched);
    UserListNode link(user);
    // The user must be linked before the first change, or that change would go uncounted.
    link.SetTarget(asset.GetUserList());
    StoredAvatarConstant form;
    // A minimal valid skeleton: one root node with no parent and no axes, and one identifier to
    // match it.
    form.m_AvatarSkeleton.m_Node = {SkeletonNode{-1, -1}};
    form.m_AvatarSkeleton.m_ID = {1};
    ASSERT_TRUE(asset.SetStoredForm(std::move(form)));
    EXPECT_EQ(Received(), 1);
    // The avatar reads back its own bytes, so its content stays the same, yet the read still
    // counts as a second notification.
    ReadFromBytes<BinaryStreamReader>(asset, WriteToBytes(asset));
    EXPECT_EQ(Received(), 2);
    EXPECT_NE(asset.GetAsset(), nullptr);
}

} // namespace
