/*
 * Checks which program types get made for each renderer, that the unsupported test gives the
 * matching answer, and how the creation record and the #ifdef block splitter behave. The fixture
 * installs stub makers and writes OpenGL facts into the shared capability record; programs are
 * then made either through a test device or straight through CreateGpuProgramOfType. Facts have to
 * be set before a type is asked about, since the outcome depends on them. Teardown clears makers
 * and facts again.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <memory>
#include <string>

namespace
{
// Carries nothing but the type it was made with, so a test can read back which type reached the
// maker.
class TestProgram : public GpuProgram
{
public:
    explicit TestProgram(int32_t type) : type(type) {}
    void Prepare() override {}
    int32_t type;
};

// Makers that stand in for the back ends, so every made program is seen.
class GpuProgramTypeTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        GpuProgramMakers makers;
        // The source pointer goes unused, which lets the tests pass null for it. The GLES maker
        // also creates the record's parameters, a visible sign that the caller's record reached
        // it.
        makers.makeGLES = [](int32_t type, const void*, GpuProgramCreationRecord& record) -> GpuProgram*
        {
            record.CreateParamsFor();
            return new TestProgram(type);
        };
        makers.makeMetal = [](int32_t type, const void*) -> GpuProgram* { return new TestProgram(type); };
        SetGpuProgramMakers(makers);
    }
    void TearDown() override
    {
        // Empty makers and default facts (level 0, no compatibility) undo what the test put into
        // shared state; a leftover level would change what the next test can make.
        SetGpuProgramMakers({});
        SetFacts({});
        LogTest::TearDown();
    }

    // The OpenGL facts that decide the GLSL types: API level and ES compatibility.
    struct Facts
    {
        int32_t level = 0;
        bool es2 = false, es3 = false, es31 = false;
    };
    static void SetFacts(const Facts& facts)
    {
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.level = facts.level;
        gles.hasES2Compatibility = facts.es2;
        gles.hasES3Compatibility = facts.es3;
        gles.hasES31Compatibility = facts.es31;
    }

    // Made by the device and given back to it.
    static bool MadeOn(GfxDevice& device, int32_t type)
    {
        // Destroying happens on success alone, so a logged device shows a DestroyGpuProgram line
        // after a successful creation and none after a failed one.
        GpuProgramCreationRecord record("Test");
        GpuProgram* program = device.CreateGpuProgram(type, nullptr, record);
        if (program != nullptr)
            device.DestroyGpuProgram(program);
        return program != nullptr;
    }
    static bool Made(int32_t type, int32_t renderer)
    {
        // Takes the renderer as an argument and needs no device; the unique_ptr frees the program,
        // as no device is there to take it back.
        GpuProgramCreationRecord record("Test");
        std::unique_ptr<GpuProgram> program(CreateGpuProgramOfType(type, nullptr, record, renderer));
        return program != nullptr;
    }
};

// Through the device as the shader layer asks: every program the device makes
// is one the unsupported test lets through, and the device log says so.
TEST_F(GpuProgramTypeTest, DeviceCreationAndTheUnsupportedTestAgree)
{
    const int32_t renderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal,
                                 kGfxRendererOpenGLCore};
    const int32_t levels[] = {0, 1, 2, 3, 4, 5, 6, 9, 11, 13, 14};
    for (int32_t renderer : renderers)
    {
        // The log is declared before the device that writes to it, so it is destroyed after the
        // device.
        GfxLogWriter log;
        ScopedTestDevice device(renderer, &log);
        std::string expected;
        for (int32_t level : levels)
            for (int32_t compatibility = 0; compatibility < 8; ++compatibility)
            {
                // The three low bits stand for ES2, ES3 and ES3.1 in turn: 5 switches on ES2 and
                // ES3.1 and leaves ES3 off.
                SetFacts(
                    {level, (compatibility & 1) != 0, (compatibility & 2) != 0, (compatibility & 4) != 0});
                for (int32_t type = 1; type <= 24; ++type)
                {
                    const bool made = MadeOn(device.Device(), type);
                    EXPECT_EQ(made, !IsGpuProgramTypeUnsupported(type))
                        << "type " << type << " renderer " << renderer << " level " << level
                        << " compatibility " << compatibility;
                    expected += "CreateGpuProgram " + std::to_string(type) + (made ? " true\n" : " false\n");
                    if (made)
                        expected += "DestroyGpuProgram true\n";
                }
            }
        // The whole text is compared, so an extra, absent or reordered call fails too. A type 5
        // that is made adds "CreateGpuProgram 5 true" and then "DestroyGpuProgram true".
        std::string text, error;
        ASSERT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
        EXPECT_EQ(text, expected) << "renderer " << renderer;
    }
    EXPECT_TRUE(m_Capture.entries.empty());
}

TEST_F(GpuProgramTypeTest, TheDeviceMakesNothingOnRendererNoneAndReportsUnknownTypes)
{
    SetFacts({4, true, true, true});
    {
        ScopedTestDevice none(kGfxRendererNone);
        for (int32_t type = 1; type <= 24; ++type)
            EXPECT_FALSE(MadeOn(none.Device(), type)) << type;
    }
    EXPECT_TRUE(m_Capture.entries.empty());
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    // 30 lies outside the known range of 1 to 24. An unknown type does not count as unsupported,
    // so this false is no promise that creation works: it fails and logs one error.
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(30));
    EXPECT_FALSE(MadeOn(device.Device(), 30));
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message,
              "GpuProgram creation error: shader program type is unrecognised. You "
              "might have a precompiled shader asset from an old Orvel version.");
    // The maker filled the record it was given.
    GpuProgramCreationRecord record("Test");
    GpuProgram* program = device.Device().CreateGpuProgram(4, nullptr, record);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(record.GetParams(), nullptr);
    EXPECT_EQ(static_cast<TestProgram*>(program)->type, 4);
    device.Device().DestroyGpuProgram(program);
    device.Device().DestroyGpuProgram(nullptr);
}

TEST_F(GpuProgramTypeTest, WhichTypesEachDeviceRuns)
{
    struct Case
    {
        int32_t type;
        int32_t renderer;
        Facts facts;
        bool runs;
    };
    // Several rows sit on both sides of a limit. Type 4 on OpenGL ES 2.0 at level 1 fails without
    // ES3 compatibility and runs with it; type 3 fails at level 2 even with that flag, yet runs at
    // level 3 without it; type 8 on the core renderer runs at level 13 but not at 14.
    const Case cases[] = {
        {4, kGfxRendererOpenGLES20, {1, false, false, false}, false},
        {4, kGfxRendererOpenGLES20, {1, false, true, false}, true},
        {5, kGfxRendererOpenGLES20, {1, false, false, false}, true},
        {3, kGfxRendererOpenGLES3x, {2, false, true, false}, false},
        {3, kGfxRendererOpenGLES3x, {3, false, false, false}, true},
        {2, kGfxRendererOpenGLES3x, {3, false, false, false}, false},
        {2, kGfxRendererOpenGLCore, {9, false, false, true}, true},
        {6, kGfxRendererOpenGLCore, {6, false, false, false}, true},
        {7, kGfxRendererOpenGLCore, {6, false, false, false}, false},
        {8, kGfxRendererOpenGLCore, {13, false, false, false}, true},
        {8, kGfxRendererOpenGLCore, {14, false, false, false}, false},
        {5, kGfxRendererMetal, {1, true, true, true}, false},
        {23, kGfxRendererMetal, {}, true},
        {24, kGfxRendererOpenGLES3x, {4, true, true, true}, false},
        {1, kGfxRendererOpenGLES3x, {4, true, true, true}, false},
        {12, kGfxRendererOpenGLCore, {13, true, true, true}, false},
    };
    for (const Case& c : cases)
    {
        SetFacts(c.facts);
        EXPECT_EQ(Made(c.type, c.renderer), c.runs) << "type " << c.type << " renderer " << c.renderer;
    }
    EXPECT_TRUE(m_Capture.entries.empty()); // unsupported types are no error
}

TEST_F(GpuProgramTypeTest, UnknownTypesAndTheNullRenderer)
{
    SetFacts({4, true, true, true});
    for (int32_t type : {0, 25, 30, -1})
    {
        EXPECT_FALSE(IsGpuProgramTypeUnsupported(type, kGfxRendererOpenGLES3x)) << type;
        EXPECT_FALSE(Made(type, kGfxRendererOpenGLES3x)) << type;
    }
    // One error for each of the four types, all from Made, as the unsupported test logs nothing;
    // entry 2 belongs to type 30.
    ASSERT_EQ(m_Capture.entries.size(), 4u);
    EXPECT_EQ(m_Capture.entries[2].message,
              "GpuProgram creation error: shader program type is unrecognised. You "
              "might have a precompiled shader asset from an old Orvel version.");
    EXPECT_EQ(m_Capture.entries[2].type, kLogTypeError);
    // With no renderer the unsupported test answers false for known types as well, although none
    // can be made.
    for (int32_t type = 1; type <= 24; ++type)
    {
        EXPECT_FALSE(IsGpuProgramTypeUnsupported(type, kGfxRendererNone)) << type;
        EXPECT_FALSE(Made(type, kGfxRendererNone)) << type;
    }
    // The one-argument form reads the current device.
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(24));
    ScopedTestDevice device(kGfxRendererOpenGLES3x);
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(24));
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(4));
}

TEST(GpuProgramCreationRecordTest, MakesEachPartOnce)
{
    GpuProgramCreationRecord record("Custom/Shader");
    EXPECT_EQ(record.GetParams(), nullptr);
    GpuProgramParameters& params = record.CreateParamsFor();
    // A second call returns the same object, so a reference taken earlier still points at the
    // record's parameters.
    EXPECT_EQ(&record.CreateParamsFor(), &params);
    ChannelAssigns& channels = record.CreateChannelAssignsFor();
    EXPECT_EQ(record.GetChannelAssigns(), &channels);
    EXPECT_STREQ(record.GetShaderName(), "Custom/Shader");
}

TEST(ExtractIfdefBlocks, Sources)
{
    struct Case
    {
        const char* what;
        const char* source;
        const char* blocks;
        const char* remainder;
    };
    // A block's text runs from right after the keyword to just before its #endif. In the second
    // row the newline after VERTEX is kept, giving "\nv\n", while the one after #endif goes with
    // the block, leaving "a\nb\n". Several bodies are joined in order. An inner #if uses up an
    // #endif of its own, so a block that is short of one stays whole in the remainder.
    const Case cases[] = {
        {"no block", "void main() {}\n", "", "void main() {}\n"},
        {"one block", "a\n#ifdef VERTEX\nv\n#endif\nb\n", "\nv\n", "a\nb\n"},
        {"a longer keyword is skipped", "#ifdef VERTEXLIGHT\nl\n#endif\n#ifdef VERTEX\nv\n#endif\n", "\nv\n",
         "#ifdef VERTEXLIGHT\nl\n#endif\n"},
        {"nested blocks stay inside", "#ifdef VERTEX\n#if X\nx\n#endif\nv\n#endif\nf\n",
         "\n#if X\nx\n#endif\nv\n", "f\n"},
        {"two blocks", "#ifdef VERTEX\n1\n#endif\nmid\n#ifdef VERTEX\n2\n#endif", "\n1\n\n2\n", "mid\n"},
        {"an unterminated block", "a\n#ifdef VERTEX\nv\n#if Y\n#endif\n", "",
         "a\n#ifdef VERTEX\nv\n#if Y\n#endif\n"},
        {"unterminated after a block", "#ifdef VERTEX\n1\n#endif\n#ifdef VERTEX\n2\n", "\n1\n",
         "#ifdef VERTEX\n2\n"},
        {"the pattern at the very end", "x #ifdef VERTEX", "", "x #ifdef VERTEX"},
        {"tab after the keyword", "#ifdef VERTEX\tv#endif", "\tv", ""},
    };
    for (const Case& c : cases)
    {
        // A preset value shows that the output is replaced, not appended to, even when the
        // remainder is empty.
        std::string remainder = "stale";
        EXPECT_EQ(ExtractIfdefBlocks("VERTEX", c.source, &remainder), c.blocks) << c.what;
        EXPECT_EQ(remainder, c.remainder) << c.what;
        // The remainder is optional; null must give the same blocks.
        EXPECT_EQ(ExtractIfdefBlocks("VERTEX", c.source, nullptr), c.blocks) << c.what;
    }
}
} // namespace
