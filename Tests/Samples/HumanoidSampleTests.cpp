/*
 * Tests the humanoid check on a manifest with two rigs, Tall and Short, that play the same muscle
 * curves. The fixture reads the manifest, and OwnLog turns it into the log lines a matching run
 * would give; the log tests write these to a file, whole or with one edit, and compare the check's
 * report with the expected text. Other tests convert muscles to rotations and back, compare the
 * check's muscle frames with those of the avatar build, and alter the manifest to see it refused.
 * Files go through a temporary folder that lasts for one test.
 */
#include "Samples/Check/HumanoidBody.h"
#include "Samples/Check/HumanoidCheck.h"

#include "Runtime/Animation/AvatarStoredForm.h"
#include "Tools/OrvelBuild/AvatarBuild.h"
#include "Tools/OrvelBuild/GltfImport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
const std::string kHumanoidManifest =
    std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Humanoid/Humanoid.toml";

// The player's frames at 30 a second: its delta time is a float.
std::vector<double> SteadyFrames(size_t count)
{
    // The division is done in float, so the widened value is about 0.0333333351, the dt that the
    // edited log lines below spell out.
    return std::vector<double>(count, double(1.0f / 30.0f));
}

// Depends on the numeric order of the bone constants: whatever is numbered from the left upper leg
// to the right foot counts as a leg. Reordering them would change which bones ClipMuscles leaves
// at rest.
bool IsLegBone(int bone)
{
    return bone >= kBoneLeftUpperLeg && bone <= kBoneRightFoot;
}

// The clip's muscles on every bone but the legs, which stay at rest so the writer can stand the feet on
// their goals by moving the hips.
std::array<Eigen::Vector3d, kHumanBoneCount> ClipMuscles(const HumanoidSample& sample, int body, double t)
{
    std::array<Eigen::Vector3d, kHumanBoneCount> muscles{};
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // Needed although the array is brace-initialised, because Eigen's default constructor
        // leaves the coefficients of a fixed-size vector unset. Legs and axes without a muscle
        // rely on this zero.
        muscles[size_t(bone)].setZero();
        // The leg test in the loop condition skips all three axes at once. For other bones a
        // negative muscle index marks an axis with no muscle, and the remaining ones are read from
        // the clip by muscle name at time t.
        for (int c = 0; c < 3 && !IsLegBone(bone); ++c)
            if (const int m = sample.bodies[size_t(body)].frames[size_t(bone)].muscle[size_t(c)]; m >= 0)
                muscles[size_t(bone)][c] = EvaluateCurve(sample, BodyMuscleName(m), t);
    }
    return muscles;
}

class HumanoidSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("humanoid-check-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
        std::string error;
        // If the manifest cannot be read, googletest skips the test body, so the tests may rely on
        // a filled sample.
        ASSERT_TRUE(ReadHumanoidSample(kHumanoidManifest, m_Sample, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Each element ends in a newline, so element i is line i + 1 of the file. The stream closes
    // when the function returns, before a caller can read the file, and an earlier file of that
    // name is overwritten.
    std::string Write(const std::string& name, const std::vector<std::string>& lines)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream out(path);
        for (const std::string& line : lines)
            out << line << "\n";
        return path;
    }
    std::vector<std::string> OwnLog(size_t frames = 60)
    {
        // The writer asks the callback for the muscles of a body at a given time, so both rigs
        // take theirs from the same curves while their frames decide which axes have a muscle.
        return HumanoidLogLines(m_Sample, SteadyFrames(frames),
                                [this](int body, double t) { return ClipMuscles(m_Sample, body, t); });
    }
    // Gives the one-based number of the first line with this prefix. A prefix that is not found
    // marks the test as failed and gives 0.
    static size_t LineOf(const std::vector<std::string>& lines, const std::string& start)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0)
                return i + 1;
        ADD_FAILURE() << "no line starting " << start;
        return 0;
    }
    // The report of checking these lines, joined.
    std::string Check(const std::vector<std::string>& lines, bool& close)
    {
        std::vector<std::string> report;
        // The lines go to log.txt in the test's folder on every call, so expected messages can be
        // built from that path beforehand. The verdict comes back through close and the text as
        // the return value.
        close = CheckHumanoidLog(kHumanoidManifest, Write("log.txt", lines), report);
        std::string text;
        for (const std::string& line : report)
            text += line + "\n";
        return text;
    }

    std::filesystem::path m_Folder;
    HumanoidSample m_Sample;
};

// The two rigs differ in proportions, rest rolls and limits, so the same muscles give each rig other local
// rotations; the frames turn those back into the same muscles.
TEST_F(HumanoidSampleTest, MusclesRoundTripThroughEachRigsOwnFrames)
{
    // Fatal, because the two references below need both bodies.
    ASSERT_EQ(m_Sample.bodies.size(), 2u);
    const HumanoidBody& tall = m_Sample.bodies[0];
    const HumanoidBody& shortRig = m_Sample.bodies[1];
    EXPECT_EQ(tall.object, "Tall");
    EXPECT_TRUE(tall.applyRootMotion);
    EXPECT_FALSE(shortRig.applyRootMotion);
    EXPECT_NEAR(tall.scale, 1.8, 1e-9);
    EXPECT_NEAR(shortRig.scale, 1.2, 1e-9);
    // Three different sizes with mixed signs, so that swapped axes or a lost sign cannot go
    // unnoticed.
    const Eigen::Vector3d muscles(0.3, -0.45, 0.7);
    // Starts at 1, as bone 0 takes no part in this comparison.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        SCOPED_TRACE(HumanBoneName(bone));
        for (const HumanoidBody* body : {&tall, &shortRig})
        {
            const MuscleFrame& f = body->frames[size_t(bone)];
            Eigen::Vector3d given = muscles;
            // An axis without a muscle carries no value, so it is set to 0 before the round trip;
            // otherwise the input could not be expected back.
            for (int c = 0; c < 3; ++c)
                given[c] = f.muscle[size_t(c)] < 0 ? 0.0 : given[c];
            const Eigen::Vector3d back = RotationToMuscles(f, MusclesToRotation(f, given));
            EXPECT_LT((back - given).cwiseAbs().maxCoeff(), 1e-9) << body->object;
            // The rest pose is every muscle at 0.
            EXPECT_LT(RotationToMuscles(f, body->nodes[size_t(f.node)].rotation).norm(), 1e-9)
                << body->object;
        }
        // Both rigs receive the same three values here, including on axes without a muscle. The
        // results must lie more than 0.05 rad apart, which shows that the rigs really have
        // different frames; the two eye bones are exempt.
        const Eigen::Quaterniond a = MusclesToRotation(tall.frames[size_t(bone)], muscles);
        const Eigen::Quaterniond b = MusclesToRotation(shortRig.frames[size_t(bone)], muscles);
        if (bone != kBoneLeftEye && bone != kBoneRightEye)
        {
            EXPECT_GT(a.angularDistance(b), 0.05);
        }
    }
    // The short rig's own limit: 80 degrees up for its left arm against the tall rig's 100.
    EXPECT_NEAR(shortRig.frames[kBoneLeftUpperArm].maxAngle.z() / tall.frames[kBoneLeftUpperArm].maxAngle.z(),
                0.8, 1e-12);
}

TEST_F(HumanoidSampleTest, OwnLogPasses)
{
    bool close = false;
    const std::string report = Check(OwnLog(), close);
    EXPECT_TRUE(close) << report;
    // The whole report is compared, so one additional line would fail the test even with a passing
    // verdict. The 60 is OwnLog's default frame count.
    EXPECT_EQ(report, "humanoid: 60 frames of Tall and Short agree in muscles, feet and root motion\n");
}

// Each damage is refused at its line with what differs.
TEST_F(HumanoidSampleTest, DamagedLogsAreRefusedAtTheirLine)
{
    // Forty frames are enough, as the edits touch none later than frame 20.
    const std::vector<std::string> own = OwnLog(40);
    using Edit = std::function<void(std::vector<std::string>&)>;
    // Returns an edit that replaces the whole first line beginning with start, not just the
    // matched prefix. Both strings are captured by copy because the edit runs after this call is
    // over. Without a match the lines stay as they were.
    auto replace = [](const std::string& start, const std::string& with) -> Edit
    {
        return [=](std::vector<std::string>& lines)
        {
            for (std::string& line : lines)
                if (line.rfind(start, 0) == 0)
                {
                    line = with;
                    return;
                }
        };
    };
    // A bone line of frame 20 with its rotation turned 0.02 rad about x (or its position moved).
    auto turned = [&](const std::string& start, double angle, double shift) -> Edit
    {
        return [=](std::vector<std::string>& lines)
        {
            for (std::string& line : lines)
                if (line.rfind(start, 0) == 0)
                {
                    char who[64], path[256];
                    int frame = 0;
                    double p[3], q[4];
                    // The log gives a rotation as x, y, z, w, while Eigen's constructor below
                    // takes w first. The widths 63 and 255 leave room for the closing zero in the
                    // two buffers.
                    std::sscanf(line.c_str(), "humanoid bone frame %d %63s %255s %lf %lf %lf %lf %lf %lf %lf",
                                &frame, who, path, &p[0], &p[1], &p[2], &q[0], &q[1], &q[2], &q[3]);
                    // The turn is multiplied on the right, so it is applied about the bone's own z
                    // axis before the logged rotation.
                    const Eigen::Quaterniond r =
                        Eigen::Quaterniond(q[3], q[0], q[1], q[2]) *
                        Eigen::Quaterniond(Eigen::AngleAxisd(angle, Eigen::Vector3d::UnitZ()));
                    char text[512];
                    // The line is rebuilt in the log's own layout with nine significant digits,
                    // enough to keep a float exact. The shift goes to the y coordinate alone, so
                    // one helper serves for turning and for lifting.
                    std::snprintf(text, sizeof text,
                                  "humanoid bone frame %d %s %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", frame,
                                  who, path, p[0], p[1] + shift, p[2], r.x(), r.y(), r.z(), r.w());
                    line = text;
                    return;
                }
        };
    };
    // Removes the first line beginning with start. For a root line, the bone lines of Short's
    // frame 12 that follow go too, so the whole frame disappears rather than leaving bones without
    // a root.
    auto erase = [](const std::string& start) -> Edit
    {
        return [=](std::vector<std::string>& lines)
        {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].rfind(start, 0) == 0)
                {
                    size_t end = i + 1;
                    while (start.find("root") != std::string::npos && end < lines.size() &&
                           lines[end].rfind("humanoid bone frame 12 Short", 0) == 0)
                        ++end;
                    lines.erase(lines.begin() + long(i), lines.begin() + long(end));
                    return;
                }
        };
    };
    const std::string log = (m_Folder / "log.txt").string();
    // The numbers are taken from the undamaged log and still hold after the edits that use them:
    // turning or replacing keeps the line count, and the erased arm line comes after its frame's
    // root line.
    const std::string shortRoot20 =
        log + ":" + std::to_string(LineOf(own, "humanoid root frame 20 Short")) + ": ";
    const std::string tallRoot20 =
        log + ":" + std::to_string(LineOf(own, "humanoid root frame 20 Tall")) + ": ";
    // The closing space keeps the prefix from matching bones below R.Arm.
    const std::string arm = "humanoid bone frame 20 Short Pelvis/Waist/Torso/R.Collar/R.Arm ";
    // Expected texts begin with the log's path. A wrong pose or a missing bone is reported at the
    // root line of its frame and rig, an unreadable or invalid line at its own number, and a frame
    // that is missing altogether without a number. In the case of a repeated frame, frame 9's root
    // line is renamed to frame 8 and is reported where it stands.
    const struct
    {
        const char* what;
        Edit edit;
        std::string expected;
    } cases[] = {
        {"one rig's arm turned", turned(arm, 0.02, 0.0), shortRoot20 + "frame 20: 'Right Arm "},
        {"the tall rig's hips lifted", turned("humanoid bone frame 20 Tall hips ", 0.0, 0.02),
         tallRoot20 + "frame 20: Tall's LeftFoot is at"},
        {"the root-motion rig left behind",
         replace("humanoid root frame 20 Tall", "humanoid root frame 20 Tall dt "
                                                "0.0333333351 -1 0 0"),
         tallRoot20 + "frame 20: Tall stands at (-1, 0, 0), the clip's motion puts it at"},
        {"an unreadable line", replace("humanoid root frame 7 Tall", "humanoid root frame 7 Tall dt x"),
         log + ":" + std::to_string(LineOf(own, "humanoid root frame 7 Tall")) +
             ": a root line the check cannot read"},
        {"a value not finite", replace(arm, arm + "nan 0 0 0 0 0 1"),
         log + ":" + std::to_string(LineOf(own, arm)) + ": a bone line with a value not finite"},
        {"a rotation not of unit length", replace(arm, arm + "0 0 0 0 0 0 2"),
         log + ":" + std::to_string(LineOf(own, arm)) +
             ": the rotation of Pelvis/Waist/Torso/R.Collar/R.Arm is not of "
             "unit length"},
        {"a frame twice",
         replace("humanoid root frame 9 Short", "humanoid root frame 8 Short dt 0.0333333351 1 0 0"),
         log + ":" + std::to_string(LineOf(own, "humanoid root frame 9 Short")) +
             ": frame 8 of Short logged twice"},
        {"a missing frame", erase("humanoid root frame 12 Short"), log + ": frame 12 of Short is missing"},
        {"a missing bone", erase(arm), shortRoot20 + "Short did not log Pelvis/Waist/Torso/R.Collar/R.Arm"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = own;
        c.edit(lines);
        // An edit whose prefix matches nothing would leave the log intact; this stops the case
        // there with a clear cause.
        ASSERT_NE(lines, own);
        // Starts as true so that the false expected below has to come from the check.
        bool close = true;
        const std::string report = Check(lines, close);
        EXPECT_FALSE(close);
        // The expected text must open the report, so the damage has to be the first thing
        // reported.
        EXPECT_EQ(report.rfind(c.expected, 0), 0u) << report;
    }
}

// The check works its muscle frames out without engine code; here they must be the frames orvel-build gives
// the same rigs, or a correct player run would fail the check.
TEST_F(HumanoidSampleTest, FramesAreTheBuiltAvatarsFrames)
{
    const std::string tool =
        std::string("'") + ORVEL_SCENE_ASSETS_TOOL + "' --humanoid '" + m_Folder.string() + "'";
    // The tool has to run before the loop, which reads tall.gltf and short.gltf from this folder.
    // Single quotes keep the shell from splitting paths that contain spaces.
    ASSERT_EQ(std::system(tool.c_str()), 0);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 1 - 1e-6 allows an angle of about 2 x sqrt(2e-6) = 0.0028 rad between the two.
    auto same = [](const Eigen::Quaterniond& a, const trovant::math::float4& b)
    { return std::fabs(a.dot(Eigen::Quaterniond(b.w, b.x, b.y, b.z))) > 1.0 - 1e-6; };
    for (const char* rig : {"tall", "short"})
    {
        SCOPED_TRACE(rig);
        const HumanoidBody& body = m_Sample.bodies[rig == std::string("tall") ? 0 : 1];
        std::vector<ImportedNode> nodes;
        std::string error;
        ASSERT_TRUE(ImportGltfNodeTreeFile((m_Folder / (std::string(rig) + ".gltf")).string(), "Armature",
                                           nodes, error))
            << error;
        AvatarOptions options;
        options.human = true;
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
        {
            const std::string& path = body.nodes[size_t(body.boneNode[size_t(bone)])].path;
            // The avatar options name a bone by its object, the last part of the path. For a path
            // without a slash, npos + 1 wraps to 0 and the whole path is taken.
            options.bones[bone] = path.substr(path.rfind('/') + 1);
            // The build takes limits in degrees by muscle name, while the frames hold radians.
            // Axes without a muscle have no name to set, and bone 0 is left out as in the
            // comparison below.
            for (int c = 0; c < 3; ++c)
                if (const int m = body.frames[size_t(bone)].muscle[size_t(c)]; m >= 0 && bone > 0)
                    options.limits[BodyMuscleName(m)] = {body.frames[size_t(bone)].minAngle[c] * 180.0 / M_PI,
                                                         body.frames[size_t(bone)].maxAngle[c] * 180.0 /
                                                             M_PI};
        }
        trovant::StoredAvatarConstant form;
        AvatarBuildError buildError;
        ASSERT_TRUE(BuildAvatarForm(nodes, options, form, buildError)) << buildError.message;
        EXPECT_NEAR(form.m_Human.m_Scale, body.scale, 1e-5);
        const auto& skeleton = form.m_AvatarSkeleton;
        for (int bone = 1; bone < kHumanBoneCount; ++bone)
        {
            SCOPED_TRACE(HumanBoneName(bone));
            const MuscleFrame& f = body.frames[size_t(bone)];
            // The skeleton identifies nodes by a number made from their path. m_ID and m_Node run
            // in parallel, so the position of the id is also the index of the node.
            const uint32_t id = AvatarNodeID(body.nodes[size_t(f.node)].path);
            const auto at = std::find(skeleton.m_ID.begin(), skeleton.m_ID.end(), id);
            ASSERT_NE(at, skeleton.m_ID.end());
            const int32_t axesIndex = skeleton.m_Node[size_t(at - skeleton.m_ID.begin())].m_AxesIndex;
            // Must hold before the index is used below; a negative one would point at no axes.
            ASSERT_GE(axesIndex, 0);
            const trovant::Axes& axes = skeleton.m_AxesArray[size_t(axesIndex)];
            EXPECT_TRUE(same(f.pre, axes.m_PreRotation));
            EXPECT_TRUE(same(f.post, axes.m_PostRotation));
            EXPECT_EQ(f.sign, Eigen::Vector3d(axes.m_AxisSign.x, axes.m_AxisSign.y, axes.m_AxisSign.z));
            EXPECT_EQ(f.swingTwist, axes.m_AxesType == 1);
            // These limits went in as degrees and are compared as radians, so the build's
            // conversion back is tested as well.
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(f.minAngle[c], (&axes.m_MinAngles.x)[c], 1e-6);
                EXPECT_NEAR(f.maxAngle[c], (&axes.m_MaxAngles.x)[c], 1e-6);
            }
        }
    }
}

// A manifest the check cannot work from is refused at its line.
TEST_F(HumanoidSampleTest, BadManifestsAreRefusedAtTheirLine)
{
    std::ifstream in(kHumanoidManifest);
    std::stringstream text;
    text << in.rdbuf();
    const std::string manifest = text.str();
    // Counts the newlines before the first occurrence and adds one. The text must be present in
    // the manifest for the number to mean anything.
    auto lineOf = [&](const std::string& needle)
    { return 1 + std::count(manifest.begin(), manifest.begin() + long(manifest.find(needle)), '\n'); };
    // Some cases expect a line number and others just the message. The last one breaks the TOML
    // syntax itself, so the number is pinned and the parser's wording is left open.
    const struct
    {
        std::string from, to, expected;
    } cases[] = {
        {"\"Left Arm Down-Up\" = [-50, 80]", "\"Left Arm Up\" = [-50, 80]",
         ":" + std::to_string(lineOf("\"Left Arm Down-Up\" = [-50, 80]")) +
             ": ShortAvatar.limits.Left Arm Up: not a body muscle"},
        {"LeftHand = \"L.Wrist\"", "LeftHand = \"L.Palm\"",
         ":" + std::to_string(lineOf("LeftHand = \"L.Wrist\"")) +
             ": ShortAvatar.human.LeftHand: no object 'L.Palm'"},
        {"m_Avatar = \"ShortAvatar\"", "m_Avatar = \"Nobody\"", ": Short: no avatar 'Nobody'"},
        {"motion = \"Stride\"", "motion = \"Glide\"", ": no clip 'Glide'"},
        {"{ attribute = \"MotionQ.w\"", "{ attribute = \"MotionQ.y\"",
         ":" + std::to_string(lineOf("{ attribute = \"MotionQ.w\"")) +
             ": Stride: a turning root motion is not checked"},
        {"[[animatorControllers]]", "[[animatorControllers]",
         ":" + std::to_string(lineOf("[[animatorControllers]]")) + ": "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        std::string changed = manifest;
        // Replaces the first occurrence, the same one lineOf finds. None of the replacements
        // contains a newline, so numbers counted in the original manifest also fit the changed
        // one.
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        const std::string path = (m_Folder / "bad.toml").string();
        std::ofstream(path) << changed;
        // A new sample for each case, so nothing read from an earlier manifest can carry over.
        HumanoidSample sample;
        std::string error;
        EXPECT_FALSE(ReadHumanoidSample(path, sample, error));
        // The error has to open with the path of the changed file; the expected part may then
        // stand anywhere after it.
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
