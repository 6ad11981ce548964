/*
 * Drives the material buffers from a host's images and colours to the values the solver reads,
 * using a hand-made system of four points and one real precompute. Initialise and Set calls only
 * stage values in the dynamic workspace; an Update call then carries them into the albedo or
 * emission buffer, so the tests update before they compare. Kit messages are gathered in one
 * shared list through a report hook, which lets the refusal tests demand a single error with the
 * right text.
 */
#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMath.h"
#include "Platform/LightingKitLinux/KitReport.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace lkit::test
{
namespace
{
// The hook is a plain function with no context argument, so the messages it gathers have to live
// at namespace scope.
std::vector<std::string> s_Reports;

void Capture(const char* message)
{
    s_Reports.emplace_back(message);
}

// The kit's messages go to the test while it runs.
struct CapturedReports
{
    CapturedReports()
    {
        // Each capture starts from an empty list, so a test can count its own messages from zero.
        s_Reports.clear();
        SetReportHook(&Capture);
    }
    // Runs even when a failed ASSERT leaves the test early, so the hook does not stay installed
    // for the next test.
    ~CapturedReports() { SetReportHook(nullptr); }
};

// Bytes 01 23 45 ... 10 in memory: the host prints this system as the text below.
const GeoGuid kSystemGuid{0xefcdab8967452301ull, 0x1032547698badcfeull};
// The first half is 0xefcdab8967452301 written from its lowest byte up: 01 23 45 67 89 ab cd ef.
// Printing the two numbers as plain hex would give a different text.
const char* const kSystemText = "0123456789abcdeffedcba9876543210";

// A hand-made system of output 8 x 4 (input 4 x 2) with three instances:
// instance 10 has points 0 and 1 at texels 5 and 0, instance 20 point 2 at
// texel 7, instance 30 point 3 at texel 2. The points' texels are out of
// order so a buffer that read texels in point order would show it.
struct SmallSystem
{
    // These three records come from MakeSystemRecords and are freed one by one in the destructor.
    InputWorkspace* m_InputWorkspace = nullptr;
    RadSystemCore* m_Core = nullptr;
    ClusterAlbedoWorkspaceMaterialData* m_MaterialData = nullptr;
    // Owns the memory in which the workspace and both buffers below are created, so those three
    // pointers have no free call of their own. As a member it is destroyed after the destructor's
    // body, once the records are gone.
    std::vector<std::unique_ptr<uint8_t[], void (*)(uint8_t*)>> m_Memory;
    DynamicMaterialWorkspace* m_Workspace = nullptr;
    AlbedoBuffer* m_Albedo = nullptr;
    EmissiveBuffer* m_Emission = nullptr;

    // Passing false leaves the material data without point texels, which is the state an image
    // must be refused in.
    explicit SmallSystem(bool withTexels = true)
    {
        SystemContents contents;
        contents.m_SystemGuid = kSystemGuid;
        contents.m_OutputWidth = 8;
        contents.m_OutputHeight = 4;
        contents.m_Points.resize(4);
        // This 0.5 is what the albedo buffer shows until an update changes it; the tests recognise
        // an untouched buffer by it.
        for (InputPoint& point : contents.m_Points)
            std::fill(point.m_Albedo, point.m_Albedo + 3, 0.5f);
        // m_Instance is an index into m_Instances, not a hash: point 2 belongs to index 1, whose
        // hash is 20, and point 3 to index 2, whose hash is 30. It has to agree with the point
        // ranges given to the instances below.
        contents.m_Points[2].m_Instance = 1;
        contents.m_Points[3].m_Instance = 2;
        contents.m_Instances = {Instance(10, 0, 2), Instance(20, 2, 1), Instance(30, 3, 1)};
        if (withTexels)
            contents.m_PointTexels = {5, 0, 7, 2};
        std::vector<uint8_t> visibility;
        // EXPECT rather than ASSERT, because ASSERT returns a value-less result from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(MakeSystemRecords(contents, m_InputWorkspace, m_Core, m_MaterialData, visibility));
        // Each object is made in two steps: ask for its size, then create it in caller-owned
        // memory of that size. The variable is reused, so every Calc call must directly precede
        // its own Create call.
        size_t size = CalcDynamicMaterialWorkspaceSize(m_MaterialData);
        m_Workspace = CreateDynamicMaterialWorkspace(m_MaterialData, Memory(size), size);
        size = CalcAlbedoBufferSize(m_InputWorkspace);
        m_Albedo = CreateAlbedoBuffer(m_InputWorkspace, Memory(size), size);
        size = CalcEmissiveBufferSize(m_InputWorkspace);
        m_Emission = CreateEmissiveBuffer(m_InputWorkspace, Memory(size), size);
        EXPECT_TRUE(m_Workspace != nullptr && m_Albedo != nullptr && m_Emission != nullptr);
    }
    ~SmallSystem()
    {
        FreeInputWorkspace(m_InputWorkspace);
        FreeSystemCore(m_Core);
        FreeMaterialData(m_MaterialData);
    }

    // Describes an instance by a contiguous run of points, so the caller must keep the runs in
    // step with each point's own index. Instance(20, 2, 1) covers point 2 alone.
    static MaterialInstance Instance(uint64_t hash, uint32_t first, uint32_t count)
    {
        MaterialInstance instance;
        instance.m_InstanceHash = GeoGuid{hash, 0};
        instance.m_FirstPoint = first;
        instance.m_PointCount = count;
        return instance;
    }
    // Returns 16-byte aligned memory that lives as long as this system; callers must not free it.
    void* Memory(size_t size)
    {
        auto* memory = static_cast<uint8_t*>(AlignedMalloc(size, 16, "test buffer"));
        m_Memory.emplace_back(memory, [](uint8_t* m) { AlignedFree(m, "test buffer"); });
        return memory;
    }
    // Returns a copy in point order, so a result taken before a later update keeps its old values.
    std::vector<Float4> Albedo()
    {
        int32_t count = 0;
        const Float4* values = GetAlbedoValues(m_Albedo, count);
        return std::vector<Float4>(values, values + count);
    }
    std::vector<Float4> Emission()
    {
        int32_t count = 0;
        const Float4* values = GetEmissiveValues(m_Emission, count);
        return std::vector<Float4>(values, values + count);
    }
};

// An image of 4 x 2 texels, rows padded to 20 bytes; texel i is (i, 2i, 3i, alpha).
struct TestImage
{
    std::vector<uint8_t> m_Bytes;
    // Its data pointer leads into m_Bytes, so a copied TestImage would still point at the bytes of
    // the one it was copied from.
    KitImage m_Image;

    // The pitch is fixed at 20 bytes, so a width above 5 would run into the next row. At width 4 a
    // row uses 16 bytes and leaves 4 of padding, which exposes a reader that ignores the pitch.
    explicit TestImage(int32_t width = 4, int32_t height = 2, uint8_t alpha = 255)
        : m_Bytes(size_t(20) * size_t(height)), m_Image{nullptr, width, height, 20}
    {
        for (int32_t t = 0; t < width * height; ++t)
            Set(t, uint8_t(t), uint8_t(2 * t), uint8_t(3 * t), alpha);
        m_Image.m_Data = m_Bytes.data();
    }
    void Set(int32_t texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // Texel 5 at width 4 is row 1, column 1, so it starts at byte 1 * 20 + 1 * 4 = 24.
        uint8_t* p = &m_Bytes[size_t(texel / m_Image.m_Width) * 20 + size_t(texel % m_Image.m_Width) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

void ExpectRgb(const Float4& value, float r, float g, float b, const char* what)
{
    // The tolerance scales with the largest expected channel but never drops below 1e-5: for 97 it
    // is 9.7e-4. All three channels share it, so a small channel beside a large one is checked
    // more loosely.
    const float tolerance = 1e-5f * std::max({1.0f, std::fabs(r), std::fabs(g), std::fabs(b)});
    EXPECT_NEAR(value.x, r, tolerance) << what;
    EXPECT_NEAR(value.y, g, tolerance) << what;
    EXPECT_NEAR(value.z, b, tolerance) << what;
}
} // namespace

TEST(LightingKitMaterialBuffers, EachPointTakesItsOwnTexelOnceTheBufferIsUpdated)
{
    SmallSystem system;
    TestImage image;
    ASSERT_TRUE(InitialiseAlbedoBufferFromTexture(system.m_Workspace, system.m_MaterialData, &image.m_Image,
                                                  system.m_Albedo));
    // Staged only: the solver still reads the precompute's albedo.
    for (const Float4& value : system.Albedo())
        ExpectRgb(value, 0.5f, 0.5f, 0.5f, "before the update");
    ASSERT_TRUE(UpdateAlbedoBuffer(system.m_Workspace, system.m_MaterialData, system.m_Albedo));
    const std::vector<Float4> albedo = system.Albedo();
    const int32_t texels[4] = {5, 0, 7, 2};
    for (int32_t i = 0; i < 4; ++i)
    {
        // Point 0 takes texel 5, so it should read (5, 10, 15) / 255, while point 1 takes texel 0
        // and should be black. Values assigned in point order would swap these for texels 0 and 1.
        const float t = float(texels[i]) / 255.0f;
        ExpectRgb(albedo[size_t(i)], t, 2 * t, 3 * t, "albedo");
    }
}

// Albedo is rgb / 255, emission RGBM over the range; gamma-encoded texels
// go through the sRGB-to-linear rule after decoding (above 1: the power 2.2).
TEST(LightingKitMaterialBuffers, TexelsDecodeByKindAndEncoding)
{
    struct Case
    {
        const char* m_What;
        bool m_Emission;
        bool m_Gamma;
        uint8_t m_Byte;
        uint8_t m_Alpha;
        float m_Expected;
    };
    // The albedo cases have alpha 0, so they would come out black if alpha scaled them. Emission
    // at alpha 51 is 97 * 51 / 255 = 19.4. In the gamma case the alpha for 2 of 97 rounds from
    // 5.26 to 5, which decodes to about 1.90, so the expected value is worked out from the rounded
    // alpha. It stays above 1 and so tests the power 2.2.
    const Case cases[] = {
        {"albedo 255, linear", false, false, 255, 0, 1.0f},
        {"albedo 128, linear", false, false, 128, 0, 128.0f / 255.0f},
        {"albedo 128, gamma", false, true, 128, 0, GammaToLinear(128.0f / 255.0f)},
        {"emission 255 alpha 255, linear", true, false, 255, 255, 97.0f},
        {"emission 255 alpha 51, linear", true, false, 255, 51, 97.0f * 0.2f},
        {"emission 2 of 97, gamma", true, true, 255, uint8_t(std::lround(2.0f / 97.0f * 255.0f)),
         std::pow(97.0f * float(std::lround(2.0f / 97.0f * 255.0f)) / 255.0f, 2.2f)},
        {"emission alpha 0", true, true, 255, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A new system for each case keeps the encoding flag and staged values of the previous one
        // out.
        SmallSystem system;
        SetTexelsGammaEncoded(system.m_Workspace, c.m_Gamma);
        TestImage image;
        // Texel 5 belongs to point 0, which is why the results below are read at index 0.
        image.Set(5, c.m_Byte, c.m_Byte, c.m_Byte, c.m_Alpha);
        if (c.m_Emission)
        {
            ASSERT_TRUE(InitialiseEmissiveBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                            &image.m_Image, system.m_Emission, 97.0f));
            ASSERT_TRUE(UpdateEmissiveBuffer(system.m_Workspace, system.m_MaterialData, system.m_Emission));
            ExpectRgb(system.Emission()[0], c.m_Expected, c.m_Expected, c.m_Expected, c.m_What);
        }
        else
        {
            ASSERT_TRUE(InitialiseAlbedoBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                          &image.m_Image, system.m_Albedo));
            ASSERT_TRUE(UpdateAlbedoBuffer(system.m_Workspace, system.m_MaterialData, system.m_Albedo));
            ExpectRgb(system.Albedo()[0], c.m_Expected, c.m_Expected, c.m_Expected, c.m_What);
        }
    }
}

// A stale or damaged system file: the image is refused before a texel is
// read, with one error naming the system, and the staged values stay.
TEST(LightingKitMaterialBuffers, ImagesThatDoNotFitTheSystemAreRefused)
{
    // m_Range matters to emission only, and m_Message is the part of the error that tells which
    // check refused the image.
    struct Case
    {
        const char* m_What;
        int32_t m_Width;
        int32_t m_Height;
        int32_t m_RowBytes;
        float m_Range;
        const char* m_Message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A row of 4 texels needs 16 bytes, so 12 is one texel short. Each case breaks one rule and
    // keeps the others, so the expected message identifies the check. NaN has to be refused too,
    // though it compares false with 0 either way.
    const Case cases[] = {
        {"wider", 8, 2, 32, 97.0f, "is not the input size 4 x 2"},
        {"taller", 4, 4, 16, 97.0f, "is not the input size 4 x 2"},
        {"empty", 0, 0, 0, 97.0f, "is not the input size 4 x 2"},
        {"rows too short", 4, 2, 12, 97.0f, "rows of 12 bytes"},
        {"range 0", 4, 2, 16, 0.0f, "is not above 0"},
        {"range NaN", 4, 2, 16, nan, "is not above 0"},
    };
    for (const Case& c : cases)
    {
        for (bool emission : {false, true})
        {
            // Albedo takes no range, so to it the range cases are good images. NaN differs from 97
            // as well, so that case is also skipped.
            if (!emission && c.m_Range != 97.0f)
                continue;
            SmallSystem system;
            // Exactly the bytes the claimed size needs of the real rows, so a
            // read past them shows under the address sanitizer.
            std::vector<uint8_t> bytes(size_t(std::max(0, c.m_RowBytes)) * size_t(std::min(c.m_Height, 2)));
            // The taller case claims 4 rows but has bytes for 2. In the empty case data() may be
            // null, and the size message is still the one expected.
            const KitImage image{bytes.data(), c.m_Width, c.m_Height, c.m_RowBytes};
            // Installed after the system is built, so only messages from the refused call are
            // counted.
            CapturedReports reports;
            const bool accepted =
                emission ? InitialiseEmissiveBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                               &image, system.m_Emission, c.m_Range)
                         : InitialiseAlbedoBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                             &image, system.m_Albedo);
            EXPECT_FALSE(accepted) << c.m_What;
            // ASSERT, because the next lines index the first message.
            ASSERT_EQ(s_Reports.size(), 1u) << c.m_What;
            EXPECT_NE(s_Reports[0].find(kSystemText), std::string::npos) << s_Reports[0];
            EXPECT_NE(s_Reports[0].find(c.m_Message), std::string::npos) << s_Reports[0];
            // The results are ignored: whatever the updates return with nothing staged, the
            // buffers must still hold their starting values.
            UpdateAlbedoBuffer(system.m_Workspace, system.m_MaterialData, system.m_Albedo);
            UpdateEmissiveBuffer(system.m_Workspace, system.m_MaterialData, system.m_Emission);
            ExpectRgb(system.Albedo()[0], 0.5f, 0.5f, 0.5f, c.m_What);
            ExpectRgb(system.Emission()[0], 0.0f, 0.0f, 0.0f, c.m_What);
        }
    }
}

TEST(LightingKitMaterialBuffers, MaterialDataWithoutFittingTexelsIsRefused)
{
    {
        // Built without point texels, so even an image of the right size cannot be matched to the
        // points.
        SmallSystem system(false);
        TestImage image;
        CapturedReports reports;
        EXPECT_FALSE(InitialiseAlbedoBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                       &image.m_Image, system.m_Albedo));
        ASSERT_EQ(s_Reports.size(), 1u);
        EXPECT_NE(s_Reports[0].find(kSystemText), std::string::npos) << s_Reports[0];
    }
    {
        // A texel index past the input size (a damaged file).
        SmallSystem system;
        // The texel indices follow the head in the same block, one 32-bit index per point.
        auto* texels = reinterpret_cast<uint32_t*>(
            static_cast<uint8_t*>(system.m_MaterialData->m_Blocks[kMaterialTexelsBlock].m_DataStart) +
            sizeof(MaterialTexelsHead));
        // An input of 4 x 2 has texels 0 to 7, so 8 is the first index outside. It is put on the
        // last point, so a check that stopped early would miss it.
        texels[3] = 8;
        TestImage image;
        CapturedReports reports;
        EXPECT_FALSE(InitialiseEmissiveBufferFromTexture(system.m_Workspace, system.m_MaterialData,
                                                         &image.m_Image, system.m_Emission, 97.0f));
        ASSERT_EQ(s_Reports.size(), 1u);
        EXPECT_NE(s_Reports[0].find("outside its input size 4 x 2"), std::string::npos) << s_Reports[0];
    }
}

// The fast path: only the dynamic instance's points take its colour; the
// others keep the rendered emission.
TEST(LightingKitMaterialBuffers, DynamicEmissiveColourChangesItsInstanceOnly)
{
    SmallSystem system;
    TestImage image(4, 2, 255);
    ASSERT_TRUE(InitialiseEmissiveBufferFromTexture(system.m_Workspace, system.m_MaterialData, &image.m_Image,
                                                    system.m_Emission, 97.0f));
    const size_t size = CalcMaterialGuidsLookupWorkspaceSize(system.m_MaterialData);
    ASSERT_GT(size, 0u);
    // One lookup workspace, sized from the material data, serves all the calls below.
    void* lookup = system.Memory(size);
    // Passed in the two places after the instance, all ones leaves them unrestricted, so the call
    // addresses the instance as a whole. Naming a single mesh there is refused further down.
    const GeoGuid every = GeoGuid::AllOnes();
    const GeoGuid instance{20, 0};
    // A colour can be set only after its instance has been made dynamic; until then the call
    // fails.
    EXPECT_FALSE(SetMaterialEmissiveColour(system.m_Workspace, system.m_MaterialData, instance, every, every,
                                           lookup, Float4{1, 1, 1, 1}))
        << "not dynamic yet";
    // Hash 25 lies between the known 20 and 30, so a search that settled for a neighbour would
    // wrongly succeed.
    EXPECT_FALSE(InitialiseMaterialEmissiveAsDynamic(system.m_Workspace, system.m_MaterialData,
                                                     GeoGuid{25, 0}, every, every, lookup))
        << "unknown instance";
    EXPECT_FALSE(InitialiseMaterialEmissiveAsDynamic(system.m_Workspace, system.m_MaterialData, instance,
                                                     GeoGuid{1, 2}, every, lookup))
        << "one mesh of the instance";
    ASSERT_TRUE(InitialiseMaterialEmissiveAsDynamic(system.m_Workspace, system.m_MaterialData, instance,
                                                    every, every, lookup));
    ASSERT_TRUE(SetMaterialEmissiveColour(system.m_Workspace, system.m_MaterialData, instance, every, every,
                                          lookup, Float4{2, 3, 4, 1}));
    ASSERT_TRUE(UpdateEmissiveBuffer(system.m_Workspace, system.m_MaterialData, system.m_Emission));
    const std::vector<Float4> emission = system.Emission();
    // With alpha 255 a byte b decodes to b * 97 / 255, so texel 5 gives a red of 5k, about 1.90.
    const float k = 97.0f / 255.0f;
    ExpectRgb(emission[0], 5 * k, 10 * k, 15 * k, "instance 10, texel 5");
    ExpectRgb(emission[1], 0, 0, 0, "instance 10, texel 0");
    // The image alone would have given point 2 texel 7, which is (7k, 14k, 21k).
    ExpectRgb(emission[2], 2, 3, 4, "instance 20");
    ExpectRgb(emission[3], 2 * k, 4 * k, 6 * k, "instance 30, texel 2");

    // A new render keeps the dynamic colour on its instance; NaN is black.
    ASSERT_TRUE(SetMaterialEmissiveColour(system.m_Workspace, system.m_MaterialData, instance, every, every,
                                          lookup, Float4{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1}));
    // The image still holds a non-black texel 7 for point 2, so a render that overwrote the
    // dynamic colour would show in the check below.
    ASSERT_TRUE(InitialiseEmissiveBufferFromTexture(system.m_Workspace, system.m_MaterialData, &image.m_Image,
                                                    system.m_Emission, 97.0f));
    ASSERT_TRUE(UpdateEmissiveBuffer(system.m_Workspace, system.m_MaterialData, system.m_Emission));
    // Only red was NaN, yet green and blue are expected to be black too: the colour is dropped as
    // a whole.
    ExpectRgb(system.Emission()[2], 0, 0, 0, "NaN colour");
    ExpectRgb(system.Emission()[3], 2 * k, 4 * k, 6 * k, "instance 30 again");
}

// The precompute names each point's texel: the texel's centre in UV space is
// where the point lies on a quad mapped over the whole system.
TEST(LightingKitMaterialBuffers, PrecomputeWritesThePointsTexels)
{
    PrecomputeScene input;
    PrecomputeSystemInput quad;
    quad.m_SystemGuid = kSystemGuid;
    quad.m_OutputWidth = 8;
    quad.m_OutputHeight = 4;
    // The quad spans 2 along x and 1 along z and fills the whole UV square, so a point at (u, v)
    // lies at x = 2u, z = v. The checks at the end rely on this.
    quad.m_Instances = {Quad(1, {0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f})};
    input.m_Systems.push_back(quad);
    SolvedScene scene;
    std::string error;
    ASSERT_TRUE(Precompute(input, scene.m_Systems, scene.m_ProbeSets, error)) << error;
    const DataBlock& block = scene.m_Systems[0].m_MaterialData->m_Blocks[kMaterialTexelsBlock];
    ASSERT_NE(block.m_DataStart, nullptr);
    MaterialTexelsHead head;
    // The head is copied out, so reading it makes no demand on the block's alignment.
    std::memcpy(&head, block.m_DataStart, sizeof(head));
    // The input grid is half the output in each direction: 8 x 4 becomes 4 x 2.
    EXPECT_EQ(head.m_Width, 4);
    EXPECT_EQ(head.m_Height, 2);
    const int32_t points = GetNumberOfPointsInInputWorkspace(scene.m_Systems[0].m_InputWorkspace);
    ASSERT_EQ(head.m_PointCount, points);
    // The quad covers all 4 x 2 input texels, and each yields one point.
    ASSERT_EQ(points, 8);
    const auto* texels =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(block.m_DataStart) + 16);
    for (int32_t i = 0; i < points; ++i)
    {
        InputWorkspaceDebugPoint point;
        ASSERT_TRUE(GetInputWorkspaceDebugPoint(scene.m_Systems[0].m_InputWorkspace, i, point));
        // Texel 5 is column 1, row 1, so its centre is u = 1.5 / 4 = 0.375 and v = 1.5 / 2 = 0.75.
        // The point should then lie at x = 0.75, z = 0.75.
        const float u = (float(texels[i] % 4) + 0.5f) / 4.0f;
        const float v = (float(texels[i] / 4) + 0.5f) / 2.0f;
        EXPECT_NEAR(point.m_Position.x, 2 * u, 1e-4f) << i;
        EXPECT_NEAR(point.m_Position.z, v, 1e-4f) << i;
    }
}
} // namespace lkit::test
