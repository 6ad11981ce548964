/*
 * Tests the character check against its own sample: the manifest is read, its animation evaluated
 * frame by frame, and the resulting log handed back to the check whole, damaged or late. The
 * fixture reads the manifest into m_Sample before a test body runs and provides a temporary
 * folder, through which logs, PNG frames and altered manifests pass as files. Expected poses and
 * times are worked out from the clip lengths, the trigger frame and the float frame time. Frames
 * count from 1 in logs and expectations, while the vectors that hold them start at 0.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/PngEncoder.h"
#include "Samples/Check/CharacterCheck.h"
#include "Samples/Check/CharacterTimeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
const std::string kCharacterManifest =
    std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Character/Character.toml";

// The player's frames at 30 a second: its delta time is a float.
std::vector<double> SteadyFrames(size_t count)
{
    // The quotient is rounded to a float before it is widened, giving about 0.0333333351. The
    // expected times below use the same value: a double 1/30 would drift from it by about 3e-7 s
    // over 180 frames, far beyond their 1e-9 tolerance.
    return std::vector<double>(count, double(1.0f / 30.0f));
}

// The last line gets its newline too, so element i of the vector becomes line i + 1 of a file
// written from the result. No lines give an empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Write callback for EncodePNG, whose preceding argument arrives here as output. Appending keeps
// the bytes of earlier calls, so the image may come in several pieces.
void AppendTo(void* output, const void* data, size_t length)
{
    auto* out = static_cast<std::string*>(output);
    out->append(static_cast<const char*>(data), length);
}

// A frame of the player's size whose left half has one colour and right half another.
std::string HalvesPng(const uint8_t (&left)[3], const uint8_t (&right)[3])
{
    constexpr int32_t kWidth = 1136, kHeight = 640;
    // Rows are packed without padding, 1136 x 3 = 3408 bytes, which is the stride given to the
    // encoder. Columns 0 to 567 take the left colour and 568 to 1135 the right.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            std::memcpy(&pixels[(size_t(y) * kWidth + size_t(x)) * 3], x < kWidth / 2 ? left : right, 3);
    std::string file;
    // An ASSERT would not compile here: on failure it returns without a value, and this function
    // returns a string.
    EXPECT_TRUE(EncodePNG(pixels.data(), kWidth, kHeight, kWidth * 3, kTexFormatRGB24, &file, AppendTo));
    return file;
}

class CharacterSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the name, which works because TearDown removes
        // the folder in between.
        m_Folder = std::filesystem::temp_directory_path() / ("character-check-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
        std::string error;
        // A fatal failure here makes googletest skip the test body, so no test works on a
        // half-read sample; TearDown still runs.
        ASSERT_TRUE(ReadCharacterSample(kCharacterManifest, m_Sample, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the path is returned. The string's full size is written, zero bytes included, which lets PNG
    // data go through here as well. An existing file of that name is replaced.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // The log lines, one-based line numbers as the check reports them.
    std::vector<std::string> OwnLog() { return CharacterLogLines(m_Sample, SteadyFrames(180)); }
    // Finds the first line that begins with start; rfind with position 0 tests the prefix alone.
    // If there is none, the test is marked as failed and 0 is returned, which is not a valid line
    // number.
    static size_t LineOf(const std::vector<std::string>& lines, const std::string& start)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0)
                return i + 1;
        ADD_FAILURE() << "no line starting " << start;
        return 0;
    }

    std::filesystem::path m_Folder;
    // Googletest builds a new fixture for each test, so this is read afresh every time and changes
    // made in one test do not reach another.
    CharacterSample m_Sample;
};

TEST_F(CharacterSampleTest, TheManifestHoldsTheIssuesClipsControllerAndCharacters)
{
    const std::pair<const char*, double> lengths[] = {
        {"Walk", 1.0}, {"Run", 0.6}, {"Jump", 0.5}, {"Point", 1.0}};
    for (const auto& [name, length] : lengths)
    {
        // Checked first so that a missing clip is reported by name; at() would throw instead.
        ASSERT_EQ(m_Sample.clips.count(name), 1u) << name;
        EXPECT_DOUBLE_EQ(m_Sample.clips.at(name).length, length) << name;
    }
    EXPECT_TRUE(m_Sample.clips.at("Walk").loop);
    EXPECT_TRUE(m_Sample.clips.at("Run").loop);
    EXPECT_FALSE(m_Sample.clips.at("Jump").loop);
    // This is the blend position of the Move state: 0.25 between Walk and Run gives 0.75 x 1.0 +
    // 0.25 x 0.6 = 0.9 s, the length the timeline tests expect.
    EXPECT_DOUBLE_EQ(m_Sample.floats.at("Speed"), 0.25);
    EXPECT_EQ(m_Sample.triggers, std::vector<std::string>{"Jump"});
    // Fatal, because the lines below index the second layer.
    ASSERT_EQ(m_Sample.layers.size(), 2u);
    EXPECT_EQ(m_Sample.layers[1].name, "Arms");
    EXPECT_DOUBLE_EQ(m_Sample.layers[1].weight, 0.5);
    EXPECT_EQ(m_Sample.layers[1].mask.size(), 3u);
    ASSERT_EQ(m_Sample.characters.size(), 2u);
    EXPECT_TRUE(m_Sample.characters[0].hasHierarchy);
    EXPECT_FALSE(m_Sample.characters[1].hasHierarchy) << "the second character is optimized";
    EXPECT_EQ(m_Sample.characters[1].jumpFrame, 60);
    EXPECT_EQ(m_Sample.rest.size(), 9u) << "the armature, seven bones and the skinned renderer's object";
}

// Move lasts 0.75 x 1 s + 0.25 x 0.6 s; the trigger of frame 60 starts a fixed 0.1 s blend, so Jump is
// current from frame 63; it fires back at 0.9 in frame 74 with 1/30 of its time left over, so Move starts
// at (1/30 x 0.5 s) / 0.9 s and is current from frame 77 after 0.2 of Jump's time.
TEST_F(CharacterSampleTest, TheBaseLayerFollowsTheTriggerAndTheExitTime)
{
    const std::vector<TimelineFrame> frames = EvaluateCharacterTimeline(m_Sample, SteadyFrames(180), 60);
    const double step = double(1.0f / 30.0f);
    struct Case
    {
        int32_t frame;
        const char* state;
        double normalized;
        double length;
    };
    // Normalised time is not wrapped at 1: frame 60 is 2 s into a state of 0.9 s, about 2.22.
    // Frames 62 and 63, and 76 and 77, sit on either side of a change of state and pin it to the
    // exact frame. Jump counts its steps from frame 60, so frame 74 has 14 of them, 0.933 of its
    // length. Frame 77 then expects 0.0333 x 0.5 / 0.9 + 3 steps / 0.9, about 0.13.
    const Case cases[] = {
        {1, "Move", step / 0.9, 0.9},
        {60, "Move", 60 * step / 0.9, 0.9},
        {62, "Move", 62 * step / 0.9, 0.9},
        {63, "Jump", 3 * step / 0.5, 0.5},
        {74, "Jump", 14 * step / 0.5, 0.5},
        {76, "Jump", 16 * step / 0.5, 0.5},
        {77, "Move", (14 * step / 0.5 - 0.9) * 0.5 / 0.9 + 3 * step / 0.9, 0.9},
        {180, "Move", (14 * step / 0.5 - 0.9) * 0.5 / 0.9 + 106 * step / 0.9, 0.9},
    };
    for (const Case& c : cases)
    {
        const TimelineStateInfo& info = frames[size_t(c.frame - 1)].base;
        EXPECT_EQ(info.shortNameHash, StateNameHash(c.state)) << "frame " << c.frame;
        // The full path puts the layer's name before the state's, so the two hashes differ for the
        // same state.
        EXPECT_EQ(info.fullPathHash, StateNameHash(std::string("Base.") + c.state)) << "frame " << c.frame;
        EXPECT_NEAR(info.normalizedTime, c.normalized, 1e-9) << "frame " << c.frame;
        EXPECT_NEAR(info.length, c.length, 1e-9) << "frame " << c.frame;
    }
    // The hash is a signed 32-bit number, so a CRC with its top bit set shows as negative.
    EXPECT_EQ(StateNameHash("Base.Move"), -1624498838) << "the CRC-32 the player reports";
}

TEST_F(CharacterSampleTest, TheArmsLayerMovesItsMaskHalfwayAndLeavesTheHead)
{
    const std::vector<TimelineFrame> frames = EvaluateCharacterTimeline(m_Sample, SteadyFrames(30), 0);
    // Looks a bone up by its full path in one frame's pose, the frame index counting from 0. An
    // unknown path marks the test as failed and yields a default transform, so the loop below can
    // go on.
    auto bone = [&](size_t frame, const std::string& path)
    {
        for (const RestTransform& t : frames[frame].pose)
            if (t.path == path)
                return t;
        ADD_FAILURE() << path;
        return RestTransform{};
    };
    for (size_t f = 0; f < frames.size(); ++f)
    {
        // Point turns the head about y and the upper arm about y; Walk and Run turn neither about y.
        EXPECT_EQ(bone(f, "Armature/Hips/Spine/Head").rotation[1], 0.0) << "frame " << f + 1;
        // Components are ordered x, y, z, w, so index 1 is the y part. It must be above zero from
        // the first frame on, as the Arms layer has its weight from the start.
        EXPECT_GT(bone(f, "Armature/Hips/Spine/RightUpperArm").rotation[1], 0.0) << "frame " << f + 1;
        EXPECT_EQ(bone(f, "HeroBody").rotation, (Quat{0, 0, 0, 1})) << "nothing animates it";
        const Quat q = bone(f, "Armature/Hips/Spine/RightUpperArm").rotation;
        // The mixed rotation has to come out with unit length, whatever the lengths of the
        // rotations that went into it.
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
    }
}

// A single state plays its clip's rotation as the curves give it, off the unit sphere between keys, and
// the override layer mixes those raw rotations; normalising each clip's rotation first moves the upper
// arm by about 1e-2 where Jump and Point are far apart. Frame 72 plays Jump alone (12 frames in) under
// Point (72 frames in); frame 63 is Jump's first frame without the cross-fade.
TEST_F(CharacterSampleTest, TheArmsLayerMixesTheUnnormalisedRotationsOfLoneClips)
{
    const std::string arm = "Armature/Hips/Spine/RightUpperArm";
    const double step = double(1.0f / 30.0f);
    // The flat-tangent Hermite segment between the keys around time: no slopes are given in the manifest.
    auto sample = [&](const char* clip, double time)
    {
        const std::vector<CurveKey>& keys = m_Sample.clips.at(clip).rotations.at(arm);
        // Starting at 1 guarantees a key before the segment. The search stops at the first key at
        // or after time, so time must not lie beyond the clip's last key.
        size_t i = 1;
        while (keys[i].time < time)
            ++i;
        const double s = (time - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
        // With both slopes zero the Hermite curve reduces to 3s² - 2s³: a quarter of the way
        // through the segment gives 0.1875 - 0.03125 = 0.15625.
        const double h = 3.0 * s * s - 2.0 * s * s * s;
        Quat q;
        // The components are interpolated separately and left at whatever length results, since
        // that raw value is what the test is about.
        for (size_t c = 0; c < 4; ++c)
            q[c] = keys[i - 1].value[c] + h * (keys[i].value[c] - keys[i - 1].value[c]);
        return q;
    };
    auto normalised = [](Quat q)
    {
        const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (double& c : q)
            c /= length;
        return q;
    };
    // The 0.5 is the weight of the Arms layer. The inputs are mixed as they come, and normalising
    // is left to the end.
    auto halfway = [&](const Quat& base, const Quat& input)
    {
        Quat q;
        for (size_t c = 0; c < 4; ++c)
            q[c] = base[c] + 0.5 * (input[c] - base[c]);
        return normalised(q);
    };
    const std::vector<TimelineFrame> frames = EvaluateCharacterTimeline(m_Sample, SteadyFrames(80), 60);
    // Pairs of a frame and the steps Jump has played by then, counted from the trigger in frame
    // 60.
    const std::pair<int32_t, int32_t> cases[] = {{72, 12}, {63, 3}};
    for (const auto& [frame, jumpFrames] : cases)
    {
        const Quat jump = sample("Jump", jumpFrames * step);
        // Point is 1 s long and repeats, so its time wraps: frame 72 is at 2.4 s and samples 0.4
        // s, frame 63 is at 2.1 s and samples 0.1 s.
        const Quat point = sample("Point", std::fmod(frame * step, 1.0));
        const Quat want = halfway(jump, point);
        // If the arm is absent from the pose this stays all zero, which cannot match a unit
        // rotation, so the comparison fails.
        Quat got{};
        for (const RestTransform& t : frames[size_t(frame - 1)].pose)
            if (t.path == arm)
                got = t.rotation;
        // The same mix made from normalised inputs. The largest difference from the expected value
        // has to exceed 1e-3, otherwise the 1e-9 comparison could not tell the two ways of mixing
        // apart.
        const Quat unitInputs = halfway(normalised(jump), normalised(point));
        double apart = 0.0;
        for (size_t c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(got[c], want[c], 1e-9) << "frame " << frame << " component " << c;
            apart = std::max(apart, std::fabs(unitInputs[c] - want[c]));
        }
        EXPECT_GT(apart, 1e-3) << "frame " << frame << " tells the raw inputs from normalised ones";
    }
}

TEST_F(CharacterSampleTest, TheChecksOwnLogPassesAndDamagedOnesAreRefusedAtTheirLine)
{
    const std::vector<std::string> own = OwnLog();
    std::vector<std::string> report;
    // The undamaged log must pass first; otherwise the refusals below would say nothing about the
    // damage.
    EXPECT_TRUE(CheckCharacterLog(kCharacterManifest, Write("own.log", Joined(own)), report))
        << Joined(report);

    const size_t hand =
        LineOf(own, "animator bone frame 90 Hero Armature/Hips/Spine/RightUpperArm/RightForearm/RightHand ");
    // The closing space ends the path, so that Armature/Hips does not also match its children such
    // as Armature/Hips/Spine.
    const size_t hips = LineOf(own, "animator bone frame 12 Hero Armature/Hips ");
    const size_t state = LineOf(own, "animator state frame 100 Ghost ");
    const size_t fifth = LineOf(own, "animator state frame 5 Hero ");
    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::string>&)> damage;
        size_t line;
        const char* message;
    };
    // The returned function holds copies of the line number and text, because it runs after this
    // call has ended. Line numbers count from 1.
    auto replace = [](size_t line, std::string text)
    { return [line, text](std::vector<std::string>& lines) { lines[line - 1] = text; }; };
    // Two cases shift the lines. A copy of the hips line put at the front pushes the original to
    // hips + 1, where the check meets it a second time. Removing frame 5's state line moves later
    // lines up by one, so the gap is reported where frame 6's state line now stands, one less than
    // its old number.
    const Case cases[] = {
        {"a turned hand",
         replace(hand, "animator bone frame 90 Hero Armature/Hips/Spine/RightUpperArm/RightForearm/RightHand "
                       "0.3 0 0 0 0 0.2 0.98"),
         hand, "RightHand rotation"},
        {"a moved hips", replace(hips, "animator bone frame 12 Hero Armature/Hips 0 1.2 0 0 0 0 1"), hips,
         "Hips position"},
        {"a wrong state",
         replace(state, "animator state frame 100 Ghost time 3 dt 0.0333333351 full 1 short 2 "
                        "normalized 0.5 length 0.9"),
         state, "state hashes"},
        {"an unreadable bone line", replace(hips, "animator bone frame 12 Hero Armature/Hips 0 1"), hips,
         "a bone line the check cannot read"},
        {"a value not finite", replace(hips, "animator bone frame 12 Hero Armature/Hips 0 nan 0 0 0 0 1"),
         hips, "not finite"},
        {"a frame logged twice",
         [&](std::vector<std::string>& lines) { lines.insert(lines.begin(), lines[hips - 1]); }, hips + 1,
         "logged twice"},
        {"a state line lost",
         [&](std::vector<std::string>& lines) { lines.erase(lines.begin() + long(fifth - 1)); },
         LineOf(own, "animator state frame 6 Hero ") - 1, "frame 5 is not logged"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = own;
        c.damage(lines);
        // Emptied so that text from an earlier case cannot satisfy the searches below.
        report.clear();
        const std::string path = Write("damaged.log", Joined(lines));
        EXPECT_FALSE(CheckCharacterLog(kCharacterManifest, path, report)) << c.what;
        const std::string want = path + ":" + std::to_string(c.line) + ": ";
        EXPECT_NE(Joined(report).find(want), std::string::npos) << c.what << ": " << Joined(report);
        EXPECT_NE(Joined(report).find(c.message), std::string::npos) << c.what << ": " << Joined(report);
    }
}

// A log whose trigger came a frame late differs where the transition lands.
TEST_F(CharacterSampleTest, ALateTriggerIsSeenWhereTheJumpBegins)
{
    // The change affects just the log's writer. The check reads the manifest again and still
    // expects the trigger in frame 60.
    CharacterSample late = m_Sample;
    for (TimelineCharacter& character : late.characters)
        character.jumpFrame = 61;
    const std::vector<std::string> lines = CharacterLogLines(late, SteadyFrames(90));
    std::vector<std::string> report;
    const std::string path = Write("late.log", Joined(lines));
    EXPECT_FALSE(CheckCharacterLog(kCharacterManifest, path, report));
    const std::string text = Joined(report);
    // Triggered in frame 61, Jump becomes current in frame 64, so frame 63 still logs Move where
    // the manifest calls for Jump. The line number is looked up in the late log, as that is the
    // file being checked.
    EXPECT_NE(text.find(path + ":" + std::to_string(LineOf(lines, "animator state frame 63 Hero ")) +
                        ": Hero frame 63"),
              std::string::npos)
        << text;
}

// Hero stands left of the camera and Ghost right of it, in every pose: a frame of their two colours in halves
// passes, the halves swapped fail at each head and hand, and frames the log does not reach are refused.
TEST_F(CharacterSampleTest, ThePixelCheckFindsEachCharacterOnItsSideInItsColour)
{
    const std::string log = Write("own.log", Joined(OwnLog()));
    const uint8_t hero[3] = {255, 204, 51}, ghost[3] = {51, 153, 255};
    // An output stream does not create missing folders, so this one must exist before the images
    // are written.
    std::filesystem::create_directories(m_Folder / "png");
    for (const char* name : {"frame-00030.png", "frame-00090.png", "frame-00150.png"})
        Write(std::string("png/") + name, HalvesPng(hero, ghost));
    std::vector<std::string> report;
    EXPECT_TRUE(CheckCharacterPixels(kCharacterManifest, log, (m_Folder / "png").string(), report))
        << Joined(report);

    // Just the middle image is swapped; the other two stay correct and should add no failures.
    Write("png/frame-00090.png", HalvesPng(ghost, hero));
    report.clear();
    EXPECT_FALSE(CheckCharacterPixels(kCharacterManifest, log, (m_Folder / "png").string(), report));
    size_t failures = 0;
    for (const std::string& line : report)
        failures += line.rfind("frame-00090.png: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(failures, 4u) << "both heads and both hands: " << Joined(report);

    // Frame 90 is put right again, which leaves frame 200 as the one thing to refuse: the log ends
    // at frame 180.
    Write("png/frame-00090.png", HalvesPng(hero, ghost));
    Write("png/frame-00200.png", HalvesPng(hero, ghost));
    report.clear();
    EXPECT_FALSE(CheckCharacterPixels(kCharacterManifest, log, (m_Folder / "png").string(), report));
    EXPECT_NE(Joined(report).find("frame-00200.png: a frame the log does not reach"), std::string::npos)
        << Joined(report);
}

TEST_F(CharacterSampleTest, ManifestsTheCheckDoesNotModelAreRefusedAtTheirLine)
{
    std::stringstream original;
    // The temporary input stream lives until the end of this statement, long enough for its buffer
    // to be copied.
    original << std::ifstream(kCharacterManifest).rdbuf();
    struct Case
    {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"blending = \"override\"", "blending = \"additive\"", "only override layers"},
        {"{ parameter = \"Jump\", mode = \"if\" }", "{ parameter = \"Jump\", mode = \"ifNot\" }",
         "only \"if\" conditions on triggers"},
        {"{ motion = \"Run\", threshold = 1.0 }", "{ motion = \"Run\", threshold = 0.0 }",
         "thresholds do not ascend"},
        {"destination = \"Move\"", "destination = \"Fly\"", "no state \"Fly\""},
    };
    for (const Case& c : cases)
    {
        std::string text = original.str();
        // The first occurrence is the one replaced. The assertion catches a manifest whose wording
        // has changed, as replacing at npos would throw.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        // One more than the newlines before the change. The replacement starts at this same
        // position, so the count holds for the altered text.
        const size_t line = size_t(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
        const std::string path = Write("Character.toml", text);
        CharacterSample sample;
        std::string error;
        EXPECT_FALSE(ReadCharacterSample(path, sample, error)) << c.to;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
        // The offending table starts on or before the changed line.
        const size_t reported = size_t(std::atoi(error.c_str() + path.size() + 1));
        EXPECT_GT(reported, 0u) << error;
        EXPECT_LE(reported, line) << error;
    }
}
} // namespace
