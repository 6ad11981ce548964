#include "Samples/Check/CharacterSessionCheck.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kManifest = R"([[scenes]]
path = "Assets/A.scene"

[[scenes.objects]]
name = "TouchCamera"
components = [{ type = "Camera", fields = { orthographic = true, "orthographic size" = 1.0, m_ClearFlags = 2, m_BackGroundColor = { r = 0.0, g = 0.0, b = 0.0, a = 1.0 } } }]

[[scenes.objects]]
name = "Character"
rotation = [-0.70710678, 0.0, 0.0, 0.70710678]
scale = [2.0, 2.0, 2.0]
components = [{ type = "MonoBehaviour", script = "Puppet.CharacterModelComponent" }]
)";

// One group whose voice (100 samples) carries the key "hi".
constexpr const char* kDescription = R"(canvas = [100, 100]
[[textures]]
number = 0
png = "a.png"
[[parameters]]
id = "P"
min = 0
max = 1
[[parts]]
id = "p"
[[parts.drawables]]
id = "A"
texture = 0
pixels = [0, 0, 4, 4]
rect = [10, 10, 40, 40]
[[motions]]
group = "tap"
file = "m.mtn"
sound = "v.wav"
line = "hi"
)";

constexpr int kVoiceSamples = 100;
constexpr int kMixSamples = 8000;

float Voice(int i)
{
    return float(0.5 * std::sin(i * 0.1));
}

void WriteWav(const std::filesystem::path& path, int channels, const std::vector<float>& samples)
{
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const auto bytes = uint32_t(samples.size() * 4);
    out.write("RIFF", 4);
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 3);
    u16(out, uint16_t(channels));
    u32(out, 44100);
    u32(out, uint32_t(44100 * 4 * channels));
    u16(out, uint16_t(4 * channels));
    u16(out, 32);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class CharacterSessionCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("character-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "session.toml") << kManifest;
        std::ofstream(m_Folder / "character.toml") << kDescription;
        std::ofstream(m_Folder / "m.mtn") << "$fps=30\nP=0,1\n";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder / "a.png").c_str(), 0, pixels.data(), 0, nullptr),
                  0);
        std::ofstream(m_Folder / "input.txt") << "";
        std::vector<float> voice;
        for (int i = 0; i < kVoiceSamples; ++i)
            voice.push_back(Voice(i));
        WriteWav(m_Folder / "v.wav", 1, voice);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The player's output with the voice from sample start on both sides.
    void WriteMix(int start)
    {
        std::vector<float> mix(kMixSamples * 2, 0.0f);
        for (int i = 0; i < kVoiceSamples; ++i)
            mix[size_t(start + i) * 2] = mix[size_t(start + i) * 2 + 1] = Voice(i);
        WriteWav(m_Folder / "out.wav", 2, mix);
    }
    bool Check(const std::string& speech, std::string& report,
               const std::string& face = "session: frame 2 face 0 0 at 0 tilt 0 0 0 at 0\n")
    {
        std::ofstream(m_Folder / "log") << "Sound of tap: sounds/voice0_hi\n" << speech << "\n" << face;
        const std::string at = m_Folder.string() + "/";
        return CheckCharacterSession(at + "session.toml", at + "character.toml", at + "input.txt", at + "log",
                                     at + "out.wav", 200, 200, report);
    }

    std::filesystem::path m_Folder;
};

// A voice started in frame F's update (or at start) is mixed from 1470 x (F - 1), one raised in the render
// message a frame later; a shift of one frame either way is reported.
TEST_F(CharacterSessionCheckTest, AVoiceStartsInTheMixOfItsFrameOrTheNextFromTheRenderMessage)
{
    struct Case
    {
        const char* speech;
        int start;
        bool passes;
    };
    const Case cases[] = {
        {"session: frame 3 speech \"Hi.\" from update", 2 * 1470, true},
        {"session: frame 3 speech \"Hi.\" from render", 3 * 1470, true},
        {"session: frame 3 speech \"Hi.\" from update", 3 * 1470, false},
        {"session: frame 3 speech \"Hi.\" from render", 2 * 1470, false},
    };
    for (const Case& c : cases)
    {
        WriteMix(c.start);
        std::string report;
        EXPECT_EQ(Check(c.speech, report), c.passes) << c.speech << " at " << c.start << ": " << report;
    }
}
// The tilt filter's first step weighs 0.5 of the smoothed reading (itself at most 0.04 from 0); the face
// point's first step only records its clock, and it then turns towards the finger's view point.
TEST_F(CharacterSessionCheckTest, TheFaceAndTiltAreSteppedFromTheInputAtTheLoggedClocks)
{
    std::ofstream(m_Folder / "input.txt") << "1 accel 0 0 -1\n2 touch 0 down 150 50\n3 touch 0 move 150 50\n";
    WriteMix(2 * 1470);
    const std::string speech = "session: frame 3 speech \"Hi.\" from update";
    // At (150, 50) of the 200 x 200 screen the finger's view point is (0.5, 0.5). The face's second step
    // (clock unchanged) has no time to move; its third, 150 ms (4.5 frames) later, may accelerate by the
    // speed limit 0.17777778, which it reaches along the diagonal. The tilt's second step has weight 0,
    // its third 0.5 again (150 ms x 0.012, at most 0.5) of the smoothed -0.12.
    const double step = 0.17777778 / std::sqrt(2.0);
    char moved[160];
    std::snprintf(moved, sizeof moved, "session: frame 4 face %.9g %.9g at 150 tilt 0 0 -0.07 at 150\n", step,
                  step);
    const std::string first = "session: frame 2 face 0 0 at 0 tilt 0 0 -0.02 at 0\n";
    const std::string still = "session: frame 3 face 0 0 at 0 tilt 0 0 -0.02 at 0\n";
    std::string report;
    // The finger is still down at the end, so only the face's rest is missing.
    EXPECT_FALSE(Check(speech, report, first + still + moved));
    EXPECT_EQ(report, "the face is not back at (0, 0) at the end\n");
    EXPECT_FALSE(Check(speech, report, "session: frame 2 face 0 0 at 33 tilt 0 0 -0.04 at 33\n"));
    EXPECT_FALSE(
        Check(speech, report, first + still + "session: frame 4 face 0 0 at 66 tilt 0 0 -0.02 at 66\n"));
}
} // namespace
