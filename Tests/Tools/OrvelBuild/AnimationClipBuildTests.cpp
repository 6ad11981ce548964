/*
 * Takes legacy animation clips from manifest text through the build tool and back. One group of
 * tests feeds it faulty manifests and checks the exit code, the place named in the error and that
 * no output folder appears. The fixture builds two clips with the same content, one plain and one
 * compressed, opens the built game and compares the loaded curves with the manifest's numbers. The
 * remaining checks search the text that the data tool dumps from built files. Manifests are put
 * together from shared string pieces, so the line numbers in the expected errors depend on how
 * many lines those pieces have.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"

#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using buildtest::ReadAll;
using buildtest::ToolFolder;

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";

// A position rising from (0, 0, 0) to (0, 2, 0) over a second, a quarter turn about y, the game object's
// active flag and two events; compressed or not.
std::string Hop(const char* name, bool compressed)
{
    // The text ends with a [[resources]] entry, so several results can be joined, but a clip key
    // added after one would land in that entry. The rotation goes through 45 degrees at 0.5 s (sin
    // 22.5 = 0.38268343, cos 22.5 = 0.92387953) to 90 degrees at 1 s. Slopes and the position's
    // preWrap are partly left out, so their defaults are used too.
    return std::string("[[animationClips]]\nname = \"") + name + "\"\nwrapMode = 2\nsampleRate = 30\n" +
           "compressed = " + (compressed ? "true" : "false") +
           "\nposition = [{ path = \"Body\", keys = ["
           "{ time = 0.0, value = [0, 0, 0], outSlope = [0, 1, 0] }, { time = 1.0, value = [0, 2, 0], "
           "inSlope = "
           "[0, 3, 0] }], postWrap = 1 }]\n"
           "rotation = [{ path = \"Body/Head\", keys = [{ time = 0.0, value = [0, 0, 0, 1] }, "
           "{ time = 0.5, value = [0, 0.38268343, 0, 0.92387953] }, "
           "{ time = 1.0, value = [0, 0.70710678, 0, 0.70710678], inSlope = [0, 0.5, 0, -0.5] }] }]\n"
           "float = [{ path = \"Body\", attribute = \"m_IsActive\", type = \"GameObject\", keys = ["
           "{ time = 0.25, value = 1.0 }, { time = 0.75, value = 0.0 }] }]\n"
           "events = [{ time = 0.2, function = \"Step\", data = \"left\", int = 3 }, "
           "{ time = 0.8, function = \"Land\", float = 1.5 }]\n"
           "[[resources]]\npath = \"clips/" +
           name + "\"\nasset = \"" + name + "\"\n";
}

// Each row adds faulty text to the same small clip and expects the error to lead to the exact key,
// down to the array index, such as keys[1].time for the second of two keys at the same time.
TEST(AnimationClipBuild, BadEntriesAreRefusedAtTheirKey)
{
    ToolFolder folder("clips");
    // A clip with nothing but a name is accepted, as "Bob" in the component test shows, so a
    // refusal comes from what the row adds.
    const std::string clip = kScene + "[[animationClips]]\nname = \"A\"\n";
    const struct
    {
        std::string text;
        std::string where; // after "<manifest>:"
    } cases[] = {
        {clip + "wrapmode = 2\n", "5: animationClips[0].wrapmode: unknown key (did you mean \"wrapMode\"?)"},
        {clip + "sampleRate = 0\n", "5: animationClips[0].sampleRate: expected 0.001 to 1000, found 0"},
        {clip + "sampleRate = 1e-30\n",
         "5: animationClips[0].sampleRate: expected 0.001 to 1000, found 1e-30"},
        {clip + "sampleRate = 1001\n", "5: animationClips[0].sampleRate: expected 0.001 to 1000, found 1001"},
        {clip + "wrapMode = 9\n",
         "5: animationClips[0].wrapMode: expected 0 (default), 1 (once), 2 (loop), 4 (ping-pong) or 8 (clamp "
         "forever), found 9"},
        {clip + "wrapMode = 3\n",
         "5: animationClips[0].wrapMode: expected 0 (default), 1 (once), 2 (loop), "},
        {clip + "wrapMode = \"loop\"\n", "5: animationClips[0].wrapMode: expected 0 (default), "},
        {clip + "position = [{ keys = [{ time = -1.0, value = [0, 0, 0] }] }]\n",
         "5: animationClips[0].position[0].keys[0].time: expected 0 to 1000000 seconds, found -1"},
        {clip + "float = [{ attribute = \"x\", type = 4, keys = [{ time = 2e6, value = 1 }] }]\n",
         "5: animationClips[0].float[0].keys[0].time: expected 0 to 1000000 seconds, found 2000000"},
        // Played normalised in floats, these posed their transform at NaN.
        {clip + "rotation = [{ keys = [{ time = 0.0, value = [0, 0, 0, 0] }] }]\n",
         "5: animationClips[0].rotation[0].keys[0].value: a rotation key is not all zero"},
        {clip + "rotation = [{ keys = [{ time = 0.0, value = [1e-30, 0, 0, 0] }] }]\n",
         "5: animationClips[0].rotation[0].keys[0].value: a rotation key is not all zero"},
        {clip + "rotation = [{ keys = [{ time = 0.0, value = [1e30, 0, 0, 1e30] }] }]\n",
         "5: animationClips[0].rotation[0].keys[0].value: a rotation key is too long to normalise"},
        {clip + "position = [{ path = \"A\" }]\n", "5: animationClips[0].position[0].keys: missing"},
        {clip + "position = [{ keys = [] }]\n",
         "5: animationClips[0].position[0].keys: a curve needs at least one key"},
        {clip + "position = [{ keys = [{ time = 0.0, value = [1, 2] }] }]\n",
         "5: animationClips[0].position[0].keys[0].value: expected an array of 3 numbers"},
        {clip + "rotation = [{ keys = [{ time = 0.0, value = [0, 0, 1] }] }]\n",
         "5: animationClips[0].rotation[0].keys[0].value: expected an array of 4 numbers"},
        {clip +
             "scale = [{ keys = [{ time = 1.0, value = [1, 1, 1] }, { time = 1.0, value = [2, 2, 2] }] }]\n",
         "5: animationClips[0].scale[0].keys[1].time: keys must be in ascending time order"},
        {clip + "euler = [{ keys = [{ time = 0.0, value = [0, nan, 0] }] }]\n",
         "5: animationClips[0].euler[0].keys[0].value[1]: expected a finite number"},
        {clip + "euler = [{ keys = [{ time = 0.0, value = [0, 0, 0], slope = 1 }] }]\n",
         "5: animationClips[0].euler[0].keys[0].slope: unknown key"},
        {clip + "position = [{ keys = [{ time = 0.0, value = [0, 0, 0] }], preWrap = 3 }]\n",
         "5: animationClips[0].position[0].preWrap: expected an integer from 0 to 2"},
        {clip + "float = [{ attribute = \"m_Enabled\", keys = [{ time = 0.0, value = 1 }] }]\n",
         "5: animationClips[0].float[0].type: missing"},
        {clip + "float = [{ attribute = \"x\", type = \"Transfom\", keys = [{ time = 0.0, value = 1 }] }]\n",
         "5: animationClips[0].float[0].type: no engine class \"Transfom\""},
        {clip + "float = [{ attribute = \"x\", script = \"Mover\", keys = [{ time = 0.0, value = 1 }] }]\n",
         "5: animationClips[0].float[0].script: no script \"Mover\" under [[scripts]]"},
        {clip + "float = [{ type = 4, keys = [{ time = 0.0, value = 1 }] }]\n",
         "5: animationClips[0].float[0].attribute: "},
        {clip + "events = [{ time = 0.5, function = \"B\" }, { time = 0.2, function = \"A\" }]\n",
         "5: animationClips[0].events[1].time: events must be in ascending time order"},
        {clip + "events = [{ time = 0.5, function = \"B\", object = \"Nothing\" }]\n",
         "5: animationClips[0].events[0].object: no asset \"Nothing\""},
        {clip + "events = [{ time = 0.5, function = \"B\", int = 3000000000 }]\n",
         "5: animationClips[0].events[0].int: expected an integer from -2147483648 to 2147483647"},
        {clip + "[[animationClips]]\nname = \"A\"\n",
         "6: animationClips[1].name: asset \"A\" is listed twice (first at line 4)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string err;
        // Exactly 1 is the refusal; a build that ended with some other code fails the row as well.
        EXPECT_EQ(folder.Build(c.text, "Bad", err), 1);
        // A prefix match from the first character, so nothing may be printed ahead of the error,
        // while rows may stop before its end, as the one for wrapMode = 3 does.
        EXPECT_EQ(err.rfind(folder.path + "/manifest.toml:" + c.where, 0), 0u) << err;
        // F_OK asks just whether the path exists, so even an empty output folder fails the row.
        EXPECT_EQ(access((folder.path + "/Bad").c_str(), F_OK), -1)
            << "nothing is written for a refused clip";
    }
}

// The clips orvel-build wrote, loaded by resource path as a player loads them.
class AnimationClipBuildLoad : public SettingsTest
{
protected:
    // The order matters: the preferences store lies inside the folder, so the folder comes first,
    // and the game can be opened only after it is built. If the build's ASSERT fails, SetUp
    // returns before the game is opened; GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<ToolFolder>("clips");
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        std::string err;
        // Both clips go into one build and differ only in name and compression, so a test can hold
        // one against the other.
        ASSERT_EQ(m_Folder->Build(kScene + Hop("Hop", false) + Hop("Packed", true), "Clips", err), 0) << err;
        // A successful build must leave the error text empty, so a mere warning fails here too.
        EXPECT_EQ(err, "");
        OpenBuiltGame(m_Folder->path + "/Clips", true);
    }
    // Undoes SetUp in reverse: the game and the store are closed while the folder object that gave
    // them their paths is still alive.
    void TearDown() override
    {
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }
    // The request names the clip class's ID, which is what the unchecked cast relies on. A null
    // result stays null through the cast, so callers test for it before use.
    static AnimationClip* Load(const char* path)
    {
        return static_cast<AnimationClip*>(GetResourceManager().Load(path, AnimationClip::kClassID));
    }

    // Held by pointer so that it can be made after the base SetUp and dropped before the base
    // TearDown.
    std::unique_ptr<ToolFolder> m_Folder;
};

// Compression may change only the rotation keys, so everything else is checked for both clips with
// the same exact values.
TEST_F(AnimationClipBuildLoad, ClipsLoadWithTheirKeysEventsAndSettings)
{
    // The manifest lists the resource as clips/Hop; the lower-case path must find it as well.
    AnimationClip* plain = Load("clips/hop");
    AnimationClip* packed = Load("clips/packed");
    ASSERT_TRUE(plain != nullptr && packed != nullptr);
    for (AnimationClip* clip : {plain, packed})
    {
        SCOPED_TRACE(clip->GetName());
        EXPECT_TRUE(clip->IsLegacy());
        EXPECT_EQ(clip->m_WrapMode, 2);
        EXPECT_FLOAT_EQ(clip->m_SampleRate, 30.0f);
        EXPECT_EQ(clip->GetMuscleClip(), nullptr) << "a built legacy clip has no muscle clip";
        // The range comes from the keys: position and rotation run from 0 to 1, and the float keys
        // at 0.25 and 0.75 lie within.
        EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
        // The size checks are ASSERTs where the lines after them index into the vector.
        ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
        const Vector3Curve& position = clip->m_PositionCurves[0].curve;
        EXPECT_STREQ(clip->m_PositionCurves[0].path.c_str(), "Body");
        ASSERT_EQ(position.GetKeyCount(), 2u);
        EXPECT_EQ(position.GetKey(1).value, Vector3f(0.0f, 2.0f, 0.0f));
        EXPECT_EQ(position.GetKey(0).outSlope, Vector3f(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(position.GetKey(1).inSlope, Vector3f(0.0f, 3.0f, 0.0f));
        // The manifest gives no preWrap, which loads as clamp; its postWrap = 1 loads as repeat.
        EXPECT_EQ(position.GetPreInfinity(), kCurveWrapClamp);
        EXPECT_EQ(position.GetPostInfinity(), kCurveWrapRepeat);
        ASSERT_EQ(clip->m_FloatCurves.size(), 1u);
        EXPECT_STREQ(clip->m_FloatCurves[0].attribute.c_str(), "m_IsActive");
        // The manifest names the type "GameObject"; the build turned the name into class ID 1.
        EXPECT_EQ(clip->m_FloatCurves[0].classID, 1);
        ASSERT_EQ(clip->m_FloatCurves[0].curve.GetKeyCount(), 2u);
        EXPECT_EQ(clip->m_FloatCurves[0].curve.GetKey(1).value, 0.0f);
        ASSERT_EQ(clip->m_Events.size(), 2u);
        EXPECT_STREQ(clip->m_Events[0].functionName.c_str(), "Step");
        EXPECT_STREQ(clip->m_Events[0].data.c_str(), "left");
        EXPECT_EQ(clip->m_Events[0].intParameter, 3);
        EXPECT_FLOAT_EQ(clip->m_Events[1].time, 0.8f);
        EXPECT_FLOAT_EQ(clip->m_Events[1].floatParameter, 1.5f);
        ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
        EXPECT_STREQ(clip->m_RotationCurves[0].path.c_str(), "Body/Head");
        // Checked for both clips, since the loop further down reads keys 0 to 2 of each.
        ASSERT_EQ(clip->m_RotationCurves[0].curve.GetKeyCount(), 3u);
    }
    // Rotation keys come back as written, or within the packing's error.
    const QuaternionCurve& exact = plain->m_RotationCurves[0].curve;
    const QuaternionCurve& unpacked = packed->m_RotationCurves[0].curve;
    // The y and w of each key as the manifest has them; x and z are 0 in a turn about y.
    const float written[3][2] = {{0.0f, 1.0f}, {0.38268343f, 0.92387953f}, {0.70710678f, 0.70710678f}};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // Exact equality holds for the plain clip because the manifest's decimal text and the
        // literal here must end up as the same float.
        EXPECT_EQ(exact.GetKey(k).value.y, written[k][0]);
        EXPECT_EQ(exact.GetKey(k).value.w, written[k][1]);
        EXPECT_NEAR(unpacked.GetKey(k).time, exact.GetKey(k).time, 0.01f);
        // 4 / 511 is about 0.0078, so a written 0.38268343 may come back from about 0.3749 to
        // 0.3905.
        EXPECT_NEAR(unpacked.GetKey(k).value.y, written[k][0], 4.0f / 511.0f);
        EXPECT_NEAR(unpacked.GetKey(k).value.w, written[k][1], 4.0f / 511.0f);
        // Compared with the plain clip's slope, as the first two keys give no inSlope in the
        // manifest and so have no written number to match.
        EXPECT_NEAR(unpacked.GetKey(k).inSlope.y, exact.GetKey(k).inSlope.y, 1.0f / 63.0f);
    }
    // Ties the slope comparison above to the manifest: the plain clip's own slope must be the 0.5
    // written there.
    EXPECT_EQ(exact.GetKey(2).inSlope.y, 0.5f);
}

// orvel-data dump reads the clip through its stored type tree, field by field.
TEST_F(AnimationClipBuildLoad, TheDumpShowsTheClipsFields)
{
    std::string err;
    const std::string out = m_Folder->path + "/dump.txt";
    ASSERT_EQ(m_Folder->Run("'" + std::string(ORVEL_DATA_TOOL) + "' dump '" + m_Folder->path +
                                "/Clips/Data/sharedassets0.assets' >'" + out + "'",
                            err),
              0)
        << err;
    const std::string dump = ReadAll(out);
    // The m_ names of curve lists show that the type tree is in the file; Body/Head and Step are
    // manifest values, so finding them shows that the data was read through it. The search covers
    // the whole dump, so it does not tell which of the two clips a match came from.
    for (const char* field : {"m_PositionCurves", "m_CompressedRotationCurves", "m_FloatCurves", "m_Events",
                              "m_IsActive", "Body/Head", "Step", "m_MuscleClipSize"})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
}
// An Animation component names its clips by name; the level stores the references and settings.
TEST(AnimationClipBuild, AnimationComponentsNameTheirClips)
{
    ToolFolder folder("clips");
    // The component names Bob and Hop ahead of the entries that define them, so the build has to
    // resolve names without regard to order. Bob has no curves at all and must still be accepted
    // as a target.
    const std::string text =
        kScene +
        "[[scenes.objects]]\nname = \"Cube\"\ncomponents = [{ type = \"Animation\", fields = { m_Animation = "
        "\"Bob\", m_Animations = [\"Bob\", \"Hop\"], m_WrapMode = 2, m_CullingType = 1 } }]\n" +
        "[[animationClips]]\nname = \"Bob\"\n" + Hop("Hop", false);
    std::string err;
    ASSERT_EQ(folder.Build(text, "Out", err), 0) << err;
    const std::string out = folder.path + "/dump.txt";
    ASSERT_EQ(folder.Run("'" + std::string(ORVEL_DATA_TOOL) + "' dump '" + folder.path +
                             "/Out/Data/level0' >'" + out + "'",
                         err),
              0)
        << err;
    const std::string dump = ReadAll(out);
    const size_t at = dump.find("type 111 Animation");
    // Stops here if the component is absent, because the searches below start from this position.
    ASSERT_NE(at, std::string::npos) << dump;
    // Searching from the component's own heading keeps the same field names earlier in the dump
    // from counting. The [2] stands for Bob and Hop, and m_PlayAutomatically is not in the
    // manifest, so its true is a default.
    for (const char* field : {"m_Animations (vector) [2]", "m_WrapMode (int) = 2", "m_CullingType (int) = 1",
                              "m_PlayAutomatically (bool) = true"})
        EXPECT_NE(dump.find(field, at), std::string::npos) << field;
    // The same component with a clip name that no entry defines must stop the build.
    EXPECT_EQ(folder.Build(kScene +
                               "[[scenes.objects]]\nname = \"Cube\"\ncomponents = [{ type = \"Animation\", "
                               "fields = { m_Animation = \"Nothing\" } }]\n",
                           "Bad", err),
              1);
    // Looks only for the missing name, so the error's wording and place may change.
    EXPECT_NE(err.find("Nothing"), std::string::npos) << err;
}
} // namespace
