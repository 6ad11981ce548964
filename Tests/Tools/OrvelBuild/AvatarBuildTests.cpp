/*
 * Runs the orvel-build tool as a separate process on two generated glTF rigs and checks what it
 * refuses and what it writes. RigFolder owns a temporary folder with the rigs, the manifest, the
 * error output and the built bundles, and its Run turns one manifest text into an exit code and
 * error text. The refusal test needs nothing more. The loading tests use a fixture that builds the
 * Avatars() manifest, opens the result as a game and fetches avatars by resource path. AvatarRig
 * then presents each loaded human skeleton to the human_reference functions, whose results serve
 * as the expected values.
 */
#include "Tools/OrvelBuild/AvatarBuild.h"

#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AvatarEvaluation.h"
#include "Runtime/Animation/Runtime/HumanRetarget.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/HumanReference.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace trovant;
namespace ref = eigen_reference;
using human_reference::Q;

struct ToolResult
{
    // The tool's exit code, or -1 when the shell that ran it did not exit normally.
    int status;
    std::string err;
};

// A file that cannot be opened reads as an empty string, with no error raised.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The two rigs orvel-scene-assets --humanoid writes, in a folder of their own.
struct RigFolder
{
    // The checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow. mkdtemp fills in the X characters in place, so the pattern has
    // to be a writable array and not a string literal.
    RigFolder()
    {
        char pattern[] = "/tmp/orvel-build-avatar-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        path = pattern;
        EXPECT_EQ(
            std::system(("'" + std::string(ORVEL_SCENE_ASSETS_TOOL) + "' --humanoid '" + path + "'").c_str()),
            0);
    }
    // The object owns the folder and everything built in it. Keep it to one owner: a copy would
    // delete the folder under the other when it goes out of scope.
    ~RigFolder() { EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }

    // Each call overwrites manifest.toml and err.txt, so one folder can serve many runs, but the
    // results of a run must be taken before the next one starts.
    ToolResult Run(const std::string& manifestText, const std::string& bundle) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the tool opens the manifest.
        std::ofstream(path + "/manifest.toml") << manifestText;
        const std::string err = path + "/err.txt";
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + path + "/manifest.toml' '" +
                                    path + "/" + bundle + "' >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked before it
        // can be compared with 0 or 1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(err)};
    }

    // Has no trailing slash; users append "/name". It also goes between single quotes in shell
    // commands.
    std::string path;
};

// Bone key, node of the tall rig, node of the short one.
struct BoneNames
{
    const char* bone;
    const char* tall;
    const char* shortRig;
};
// The two name columns have no entry in common, so a bone can be found in both rigs only through
// its map. HumanTable writes the entries in this order.
constexpr BoneNames kBones[] = {
    {"Hips", "hips", "Pelvis"},
    {"LeftUpperLeg", "thigh_l", "L.Thigh"},
    {"RightUpperLeg", "thigh_r", "R.Thigh"},
    {"LeftLowerLeg", "shin_l", "L.Calf"},
    {"RightLowerLeg", "shin_r", "R.Calf"},
    {"LeftFoot", "foot_l", "L.Foot"},
    {"RightFoot", "foot_r", "R.Foot"},
    {"Spine", "spine", "Waist"},
    {"Chest", "chest", "Torso"},
    {"Neck", "neck", "Nape"},
    {"Head", "head", "Skull"},
    {"LeftShoulder", "clavicle_l", "L.Collar"},
    {"RightShoulder", "clavicle_r", "R.Collar"},
    {"LeftUpperArm", "upperarm_l", "L.Arm"},
    {"RightUpperArm", "upperarm_r", "R.Arm"},
    {"LeftLowerArm", "forearm_l", "L.Elbow"},
    {"RightLowerArm", "forearm_r", "R.Elbow"},
    {"LeftHand", "hand_l", "L.Wrist"},
    {"RightHand", "hand_r", "R.Wrist"},
    {"LeftToes", "toe_l", "L.Toe"},
    {"RightToes", "toe_r", "R.Toe"},
    {"LeftEye", "eye_l", "L.Eye"},
    {"RightEye", "eye_r", "R.Eye"},
    {"Jaw", "jaw", "Chin"},
};

// Writes the bone map as a one-line TOML inline table, without the bone named by leaveOut. Keeping
// it on one line matters to the refusal cases, which count manifest lines: a key added after the
// map is on the very next line.
std::string HumanTable(bool tall, const std::string& leaveOut = "")
{
    std::string text = "human = { ";
    bool first = true;
    for (const BoneNames& b : kBones)
        if (b.bone != leaveOut)
        {
            // The comma goes before every entry but the first one written, so leaving out any
            // bone, even the last, gives no stray comma.
            text += std::string(first ? "" : ", ") + b.bone + " = \"" + (tall ? b.tall : b.shortRig) + "\"";
            first = false;
        }
    return text + " }\n";
}

// The bone map with Hips and Spine on each other's nodes.
std::string Swapped(std::string table)
{
    // 13 and 15 are the lengths of the two searched texts, quotes included. Both exist only in the
    // tall rig's table; on another table find gives npos and replace throws.
    table.replace(table.find("Hips = \"hips\""), 13, "Hips = \"spine\"");
    table.replace(table.find("Spine = \"spine\""), 15, "Spine = \"hips\"");
    return table;
}

constexpr double kPi = 3.14159265358979323846;

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";

// Three avatars for the loading tests: Tall with a bone map and no options, Short with options
// after its map, and Plain from the short rig with no map. Each also gets a resource path, which
// is how the tests load it.
std::string Avatars()
{
    return kScene + "[[avatars]]\nname = \"Tall\"\nsource = \"tall.gltf\"\nroot = \"Armature\"\n" +
           HumanTable(true) +
           "[[avatars]]\nname = \"Short\"\nsource = \"short.gltf\"\nroot = \"Armature\"\n" +
           HumanTable(false) +
           "armStretch = 0.1\ntwist = [0.4, 0.5, 0.6, 0.7]\nlimits = { \"Left Arm Down-Up\" = [-50, 80] }\n"
           "[[avatars]]\nname = \"Plain\"\nsource = \"short.gltf\"\nroot = \"Armature\"\n"
           "rootMotionBone = \"Pelvis\"\n"
           "[[resources]]\npath = \"avatars/tall\"\nasset = \"Tall\"\n"
           "[[resources]]\npath = \"avatars/short\"\nasset = \"Short\"\n"
           "[[resources]]\npath = \"avatars/plain\"\nasset = \"Plain\"\n";
}

TEST(AvatarBuild, BadEntriesAreRefusedAtTheirKey)
{
    RigFolder folder;
    // The root node A exists here, so the missing skin is what the tool has to complain about.
    std::ofstream(folder.path + "/bare.gltf")
        << "{ \"asset\": { \"version\": \"2.0\" }, \"nodes\": [{\"name\": \"A\"}] }";
    const std::string entry = kScene + "[[avatars]]\nname = \"A\"\n";
    const std::string tall = entry + "source = \"tall.gltf\"\nroot = \"Armature\"\n";
    // The twist, armStretch and rootMotionBone cases have no bone map, so those values are checked
    // for a generic avatar too. Indices in the messages count from 0: in [-30, 200] the faulty 200
    // is reported as [1].
    const struct
    {
        std::string text;
        // The start of the message after "manifest.toml:", beginning with the line number. Some
        // cases stop early, where only the place matters.
        std::string where;
    } cases[] = {
        {tall + "hman = {}\n", "7: avatars[0].hman: unknown key (did you mean \"human\"?)"},
        {entry + "source = \"tall.gltf\"\n", "3: avatars[0].root: "},
        {entry + "source = \"tall.gltf\"\nroot = \"Skeleton\"\n",
         "6: avatars[0].root: " + folder.path + "/tall.gltf: there is no node 'Skeleton'"},
        {entry + "source = \"bare.gltf\"\nroot = \"A\"\n",
         "5: avatars[0].source: " + folder.path + "/bare.gltf: the file has no skin"},
        {entry + "source = \"none.gltf\"\nroot = \"A\"\n",
         "5: avatars[0].source: " + folder.path + "/none.gltf: "},
        {tall + "human = { Hips = \"hips\", LeftUpperLegs = \"thigh_l\" }\n",
         "7: avatars[0].human.LeftUpperLegs: unknown key (did you mean \"LeftUpperLeg\"?)"},
        {tall + "human = { Hips = 1 }\n", "7: avatars[0].human.Hips: expected a node name, found an integer"},
        {tall + "human = { Hips = \"hips\" }\n", "7: avatars[0].human: a humanoid needs Spine"},
        {tall + HumanTable(true, "LeftHand"), "7: avatars[0].human: a humanoid needs LeftHand"},
        {tall + HumanTable(true, "Jaw") + "scale = -1\n", "8: avatars[0].scale: expected a positive number"},
        {tall + "human = { Hips = \"hips\", Spine = \"hips\" }\n",
         "7: avatars[0].human.Spine: node 'hips' is human.Hips already"},
        {tall + "human = { Hips = \"hips\", Spine = \"spine2\" }\n",
         "7: avatars[0].human.Spine: no node 'spine2' below the root"},
        {tall + Swapped(HumanTable(true)),
         "7: avatars[0].human.LeftUpperLeg: node 'thigh_l' is not below the Hips"},
        {tall + HumanTable(true) + "limits = { \"Spine Front-Back\" = [-30, 200] }\n",
         "8: avatars[0].limits.Spine Front-Back[1]: expected a number from 0 to 180"},
        {tall + HumanTable(true) + "limits = { \"Spine Forward\" = [-30, 30] }\n",
         "8: avatars[0].limits.Spine Forward: unknown key"},
        {tall + "twist = [0.5, 0.5]\n", "7: avatars[0].twist: expected an array of 4 numbers"},
        {tall + "armStretch = 2\n", "7: avatars[0].armStretch: expected a number from 0 to 1"},
        {tall + "rootMotionBone = \"tail\"\n", "7: avatars[0].rootMotionBone: no node 'tail' below the root"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const ToolResult result = folder.Run(c.text, "Bad");
        // Exactly 1, so a crash or another exit code does not pass as a refusal.
        EXPECT_EQ(result.status, 1);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(result.err.rfind(folder.path + "/manifest.toml:" + c.where, 0), 0u) << result.err;
        // One newline means one message: the tool stops at the first fault and adds nothing after
        // it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// The human skeleton of a loaded avatar, seen as the reference's rig.
class AvatarRig
{
public:
    // Copies the nodes, axes and rest pose out of the constant's pointer and count pairs into
    // vectors, but keeps only a reference to the human record. The avatar must therefore stay
    // loaded as long as this object is used.
    explicit AvatarRig(const AvatarConstant& constant) : m_Human(*constant.m_Human)
    {
        const Skeleton& s = *m_Human.m_Skeleton;
        m_Nodes.assign(s.m_Nodes.Get(), s.m_Nodes.Get() + s.m_NodeCount);
        m_Axes.assign(s.m_Axes.Get(), s.m_Axes.Get() + s.m_AxesCount);
        const SkeletonPose& rest = *m_Human.m_SkeletonPose;
        m_Rest.assign(rest.m_Transforms.Get(), rest.m_Transforms.Get() + rest.m_Count);
    }
    // Maps a human bone to its index in nodes() and restPose(). The bone's axes are one step
    // further, through that node's m_AxesIndex.
    int32_t node(int bone) const { return m_Human.m_HumanBoneIndex[bone]; }
    const std::vector<SkeletonNode>& nodes() const { return m_Nodes; }
    const std::vector<Axes>& axes() const { return m_Axes; }
    const Human& human() const { return m_Human; }
    const std::vector<math::xform>& restPose() const { return m_Rest; }
    const Skeleton& skeleton() const { return *m_Human.m_Skeleton; }

private:
    const Human& m_Human;
    std::vector<SkeletonNode> m_Nodes;
    std::vector<Axes> m_Axes;
    std::vector<math::xform> m_Rest;
};

// The avatars orvel-build wrote from the two rigs, loaded by resource path as a player loads them.
class AvatarBuildLoad : public SettingsTest
{
protected:
    // The folder must exist before the preferences store and the bundle, which both live in it. If
    // the build fails, the ASSERT leaves before the game is opened, and gtest skips the test body
    // but still calls TearDown.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<RigFolder>();
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        const ToolResult built = m_Folder->Run(Avatars(), "Avatars");
        ASSERT_EQ(built.status, 0) << built.err;
        // A good manifest must also build without any warning on the error stream.
        EXPECT_EQ(built.err, "");
        OpenBuiltGame(m_Folder->path + "/Avatars", true);
    }
    // Undoes SetUp in reverse: the game and the store are closed before the folder holding their
    // files is deleted.
    void TearDown() override
    {
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }
    // The cast is unchecked and relies on the class ID passed to Load. A null result stays null,
    // so callers test it before use.
    static Avatar* Load(const char* path)
    {
        return static_cast<Avatar*>(GetResourceManager().Load(path, Avatar::kClassID));
    }

    // Held by pointer so that TearDown decides when the folder goes, ahead of the base fixture's
    // own teardown.
    std::unique_ptr<RigFolder> m_Folder;
};

// Identifiers are the node paths below the root; muscle value 0 is the rest pose, each frame's x axis runs
// along its bone to the child; the options reach the human record; a rig without a bone map is generic.
TEST_F(AvatarBuildLoad, AvatarsCarryPathIdentifiersRestFramesAndTheirOptions)
{
    Avatar* tall = Load("avatars/tall");
    Avatar* small = Load("avatars/short");
    Avatar* plain = Load("avatars/plain");
    ASSERT_TRUE(tall != nullptr && small != nullptr && plain != nullptr);
    ASSERT_TRUE(tall->IsHuman());
    ASSERT_TRUE(small->IsHuman());
    ASSERT_NE(plain->GetAsset(), nullptr);
    EXPECT_FALSE(plain->IsHuman());
    // Index 0 is the root, so Pelvis, directly below it, is 1.
    EXPECT_EQ(plain->GetAsset()->m_RootMotionBoneIndex, 1);
    EXPECT_NEAR(plain->GetAsset()->m_RootMotionBoneX.t.y, 1.2f, 1e-5f);

    const StoredAvatarConstant& form = tall->GetStoredForm();
    // The root and the 24 bones of kBones.
    ASSERT_EQ(form.m_AvatarSkeleton.m_ID.size(), 25u);
    // The root has identifier 0 and is not part of any path: the next node is "hips", not
    // "Armature/hips".
    EXPECT_EQ(form.m_AvatarSkeleton.m_ID[0], 0u);
    EXPECT_EQ(form.m_AvatarSkeleton.m_ID[1], AvatarNodeID("hips"));
    EXPECT_NE(std::find(form.m_AvatarSkeleton.m_ID.begin(), form.m_AvatarSkeleton.m_ID.end(),
                        AvatarNodeID("hips/spine/chest/clavicle_l/upperarm_l")),
              form.m_AvatarSkeleton.m_ID.end());
    // Neither entry sets a scale, so both values come from the rigs themselves.
    EXPECT_NEAR(tall->GetStoredForm().m_Human.m_Scale, 1.8f, 1e-5f);
    EXPECT_NEAR(small->GetStoredForm().m_Human.m_Scale, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(small->GetStoredForm().m_Human.m_ArmStretch, 0.1f);
    // The last of the four twist values. The options are copied through, hence the near-exact
    // comparison, while measured values get a tolerance.
    EXPECT_FLOAT_EQ(small->GetStoredForm().m_Human.m_LegTwist, 0.7f);

    for (Avatar* avatar : {tall, small})
    {
        const AvatarRig rig(*avatar->GetAsset());
        const auto rest = human_reference::Locals(rig.restPose());
        const auto globals = human_reference::Globals(rig, rest);
        for (int b = 1; b < int(human::kBoneCount); ++b)
        {
            const std::string what = human::GetBoneName(uint32_t(b));
            const int32_t node = rig.node(b);
            ASSERT_GE(node, 0) << what;
            const Axes& axes = rig.axes()[size_t(rig.nodes()[size_t(node)].m_AxesIndex)];
            // All muscles at zero must decode to the rest rotation. angularDistance is in radians
            // and treats q and -q as the same rotation.
            EXPECT_LT(human_reference::MusclesToLocal(axes, Eigen::Vector3d::Zero())
                          .angularDistance(rest[size_t(node)].q),
                      1e-5)
                << what;
            // Three sample bones are checked against their child; the others get -1 and skip the
            // direction and length checks.
            const int32_t child = b == human::kLeftUpperArm    ? rig.node(human::kLeftLowerArm)
                                  : b == human::kRightLowerLeg ? rig.node(human::kRightFoot)
                                  : b == human::kSpine         ? rig.node(human::kChest)
                                                               : -1;
            if (child >= 0)
            {
                // The post rotation followed by the node's global rotation carries the frame's x
                // axis into the rig's space. Comparing unit vectors by their difference also
                // catches an axis pointing backwards, which would give 2.
                const Eigen::Vector3d along =
                    globals[size_t(node)].q * Q(axes.m_PostRotation) * Eigen::Vector3d::UnitX();
                EXPECT_LT((along - (globals[size_t(child)].t - globals[size_t(node)].t).normalized()).norm(),
                          1e-5)
                    << what;
                EXPECT_NEAR(axes.m_Length, (globals[size_t(child)].t - globals[size_t(node)].t).norm(), 1e-5);
            }
        }
    }
    // The short rig's own limit, 80 degrees up for the left arm (muscle 36, the upper arm's z axis).
    const AvatarRig shortRig(*small->GetAsset());
    const Axes& arm =
        shortRig.axes()[size_t(shortRig.nodes()[size_t(shortRig.node(human::kLeftUpperArm))].m_AxesIndex)];
    // The manifest gives degrees and the avatar stores radians: 80 becomes about 1.396 and -50
    // about -0.873.
    EXPECT_NEAR(arm.m_MaxAngles.z, 80.0 * kPi / 180.0, 1e-5);
    EXPECT_NEAR(arm.m_MinAngles.z, -50.0 * kPi / 180.0, 1e-5);
}

// One human pose drives both built rigs: each rig's local rotations are the reference's over that rig's
// stored axes, turn back into the same muscles, and the hips sit where the centre of mass and body
// orientation put them.
TEST_F(AvatarBuildLoad, OneHumanPoseDrivesBothBuiltRigsToTheSameMuscles)
{
    // Every Create and Destroy call below goes through this allocator, so its live count at the
    // end shows whether each block was given back.
    CountingAllocator allocator;
    math::xform root;
    // Moved and turned away from the origin, so that code ignoring the avatar's placement would
    // miss the expected hips.
    root.t = {1.0f, 0.0f, -2.0f, 0.0f};
    root.q = human_rig::F4(Eigen::Quaterniond(Eigen::AngleAxisd(0.8, Eigen::Vector3d::UnitY())));
    for (const char* path : {"avatars/tall", "avatars/short"})
    {
        SCOPED_TRACE(path);
        Avatar* avatar = Load(path);
        ASSERT_TRUE(avatar != nullptr && avatar->IsHuman());
        const AvatarConstant& constant = *avatar->GetAsset();
        const AvatarRig rig(constant);
        AvatarInput* input = CreateAvatarInput(constant, allocator);
        AvatarMemory* memory = CreateAvatarMemory(constant, allocator);
        AvatarOutput* output = CreateAvatarOutput(constant, allocator);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(constant, true, false, allocator);
        const AvatarRecords records{constant, *input, *memory, *workspace, *output};
        // The reference gets the same root below; the two must agree or the hips comparison means
        // nothing.
        memory->m_AvatarX = root;
        // Bound once but read anew for each pose, since the retarget call rewrites the output in
        // place.
        const SkeletonPose& local = *output->m_HumanLocal;
        for (const human_reference::NamedPose& p : human_reference::PoseTable(94))
        {
            *workspace->m_HumanPose = p.pose;
            // The two steps leave their results in different places, and both are checked: the
            // human skeleton's local pose in the output, and the written skeleton pose in the
            // workspace.
            AvatarRetargetHumanPose(records, true);
            AvatarWriteSkeletonPose(records);
            const auto expected = human_reference::HumanPoseToSkeleton(rig, p.pose, ref::FromXform(root));
            const SkeletonPose& written = *workspace->m_SkeletonPose;
            for (int b = 1; b < int(human::kBoneCount); ++b)
            {
                const int32_t node = rig.node(b);
                const std::string what = p.name + ": " + human::GetBoneName(uint32_t(b));
                EXPECT_LT(Q(local.m_Transforms[node].q).angularDistance(expected[size_t(node)].q), 2e-3)
                    << what;
                // The way back: the solved local rotation is turned into muscle values again,
                // which must equal the ones the pose started from.
                const Eigen::Vector3d muscles =
                    ref::Vector(RotationToAxesComponents(rig.skeleton(), local, node));
                EXPECT_LT(
                    (muscles - human_reference::BoneMuscles(p.pose.m_DoFArray, b)).cwiseAbs().maxCoeff(),
                    2e-3)
                    << what;
                EXPECT_LT(Q(written.m_Transforms[node].q).angularDistance(expected[size_t(node)].q), 2e-3)
                    << what;
            }
            // The hips are compared apart from the loop because their position counts as well as
            // their rotation.
            const int32_t hips = rig.node(human::kHips);
            ref::ExpectNear(local.m_Transforms[hips].t, expected[size_t(hips)].t, 2e-3);
            EXPECT_LT(Q(local.m_Transforms[hips].q).angularDistance(expected[size_t(hips)].q), 2e-3)
                << p.name;
            // Composing both poses down the hierarchy compares where the hips end up, not just
            // their local values.
            const auto writtenGlobals = human_reference::Globals(rig, human_reference::Locals(written));
            const auto expectedGlobals = human_reference::Globals(rig, expected);
            EXPECT_LT((writtenGlobals[size_t(hips)].t - expectedGlobals[size_t(hips)].t).norm(), 2e-3)
                << p.name;
        }
        // Freed in the reverse order of creation. No ASSERT stands in the pose loop, so a failing
        // pose still reaches these calls and does not show up as a leak too.
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
    }
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

} // namespace
