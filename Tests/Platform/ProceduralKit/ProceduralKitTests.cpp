/*
 * Drives the procedural texture kit from package bytes to finished pixels: a linker takes a
 * package, selects a graph and links it, and a handle made from the result computes the requested
 * outputs. The tests cover refusal of bad versions and packages, agreement of mip chain sizes with
 * the engine, raw and PVRTC pixels, and the changes a linker can make before linking. Computed
 * textures are read from the recording context inside HandleFixture, in the order in which the
 * outputs were pushed.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"

#include "Runtime/Graphics/DeviceSupport/PVRTCDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Platform/ProceduralKit/ProceduralKitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using namespace ProceduralKitTesting;
namespace Kit = ProceduralKit;

// Ties a handle to its own recording context. The destructor body runs before the members are
// destroyed, so the handle goes first and the context it was created in is still alive. Callers
// may pass a temporary as linked, which is gone by the time the handle is used.
struct HandleFixture
{
    explicit HandleFixture(const std::vector<uint8_t>& linked)
    {
        result = Kit::CreateHandle(recording.context, linked.data(), linked.size(), nullptr, &handle);
    }
    ~HandleFixture() { Kit::DestroyHandle(handle); }
    RecordingContext recording;
    Kit::Handle* handle = nullptr;
    // Kept for the test to check, because gtest's ASSERT_ macros return from the function and
    // cannot be used in a constructor.
    Kit::Result result;
};

TEST(ProceduralKit, TheLinkerTakesOnlyItsOwnVersionAndTarget)
{
    // The rows try the version one below and one above 0x10001 and the target one below 27, so a
    // check for a minimum would fail. A version that matches does not excuse a wrong target.
    const struct
    {
        uint32_t version, target;
        Kit::Result result;
    } cases[] = {{0x10001, 27, Kit::kOk},
                 {0x10000, 27, Kit::kErrorUnsupportedVersion},
                 {0x10002, 27, Kit::kErrorUnsupportedVersion},
                 {0x10001, 26, Kit::kErrorUnsupportedVersion},
                 {0, 0, Kit::kErrorUnsupportedVersion}};
    for (const auto& c : cases)
    {
        // Starting from a non-null value shows that a refused call sets the pointer to null; a
        // linker pointer left untouched would fail the second check.
        Kit::Linker* linker = reinterpret_cast<Kit::Linker*>(1);
        EXPECT_EQ(Kit::CreateLinker(c.version, c.target, &linker), c.result) << c.version << " " << c.target;
        EXPECT_EQ(linker != nullptr, c.result == Kit::kOk);
        Kit::DestroyLinker(linker);
    }
}

TEST(ProceduralKit, EveryDamagedPackageIsRefused)
{
    const std::vector<uint8_t> package = RockPackage();
    Kit::Linker* linker = nullptr;
    ASSERT_EQ(Kit::CreateLinker(Kit::kLinkerVersion, Kit::kLinkerTarget, &linker), Kit::kOk);
    EXPECT_EQ(Kit::PushAssembly(linker, package.data(), package.size()), Kit::kOk);
    // Tries each shorter length from 0 to size - 1, so a cut inside or between fields must be
    // noticed without help from the caller.
    for (size_t length = 0; length < package.size(); ++length)
        EXPECT_EQ(Kit::PushAssembly(linker, package.data(), length), Kit::kErrorBadPackage) << length;
    // One spare byte at the end is refused as well: a package has to fill its size exactly.
    std::vector<uint8_t> longer = package;
    longer.push_back(0);
    EXPECT_EQ(Kit::PushAssembly(linker, longer.data(), longer.size()), Kit::kErrorBadPackage);

    // A mix naming a later node, an output naming a node that is not there, an
    // input of no known type (its value could never be pushed) and an output
    // size that is not an integer pair.
    ProceduralKitFormat::Graph forward = RockGraph();
    forward.nodes[1].kind = ProceduralKitFormat::kMix;
    forward.nodes[1].a = 1;
    ProceduralKitFormat::Graph dangling = RockGraph();
    dangling.outputs[0].node = 9;
    ProceduralKitFormat::Graph untyped = RockGraph();
    untyped.inputs[0].type = 240;
    ProceduralKitFormat::Graph floatSize = RockGraph();
    floatSize.inputs[0].type = Kit::kFloat2;
    ProceduralKitFormat::Graph typeSix = RockGraph();
    // A number as low as 6 must be refused just like 240, so a generous upper limit on types is
    // not enough.
    typeSix.inputs[1].type = 6;
    // These packages are written out in full and differ from a good one in the graph they
    // describe, so they test the checks on content, which the shortened packages above need not
    // reach.
    for (const auto& graph : {forward, dangling, untyped, floatSize, typeSix})
    {
        std::vector<uint8_t> bytes;
        ProceduralKitFormat::WritePackage({graph}, bytes);
        EXPECT_EQ(Kit::PushAssembly(linker, bytes.data(), bytes.size()), Kit::kErrorBadPackage);
    }
    // A refused package leaves the graphs pushed before.
    EXPECT_EQ(Kit::SelectGraph(linker, "Rock"), Kit::kOk);
    Kit::DestroyLinker(linker);
}

TEST(ProceduralKit, TheFuzzSeedIsAPackageThatLinks)
{
    // The build has to define ORVEL_TESTS_SOURCE_DIR as a string, since the seed is read from the
    // source tree.
    const std::string path = std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/procedural-package";
    std::vector<uint8_t> package;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        // c is an int so that the byte 0xFF stays distinct from EOF.
        for (int c; (c = std::fgetc(file)) != EOF;)
            package.push_back(uint8_t(c));
        std::fclose(file);
    }
    // If the seed cannot be opened, package stays empty, PushAssembly refuses it and this line
    // fails, so a missing file does not pass unnoticed.
    EXPECT_FALSE(LinkGraph(package, "Rock").empty());
}

TEST(ProceduralKit, ChainsMatchTheEngineLayoutForBothFormats)
{
    // Widths run from 1 to 64 against heights of 1 and 8, which gives wide, tall and square chains
    // as well as levels smaller than a 4 x 4 PVRTC block. At 64 x 8 the larger side decides the
    // count: 64, 32, 16, 8, 4, 2, 1 make 7 levels.
    for (int32_t log2 = 0; log2 <= 6; ++log2)
        for (int32_t other : {0, 3})
        {
            const int32_t w = 1 << log2, h = 1 << other;
            const int32_t mips = Kit::FullMipCount(w, h);
            EXPECT_EQ(mips, ComputeMipCount(w, h, 1));
            EXPECT_EQ(Kit::ChainSize(w, h, Kit::kPixelRGBA8, mips),
                      ComputeMipChainSize(w, h, kTexFormatRGBA32, mips));
            EXPECT_EQ(Kit::ChainSize(w, h, Kit::kPixelPVRTC4, mips),
                      ComputeMipChainSize(w, h, kTexFormatPVRTC_RGBA4, mips));
        }
}

TEST(ProceduralKit, ComputesRawChainsWithTheirInputsAndRefusesOtherFormats)
{
    HandleFixture fixture(LinkGraph(RockPackage(), "Rock"));
    ASSERT_EQ(fixture.result, Kit::kOk);
    ASSERT_EQ(Kit::GetInputCount(fixture.handle), 2u);
    // Both refusals come before the valid call, which shows that a failed request leaves the
    // handle usable.
    EXPECT_EQ(Kit::SetOutputFormat(fixture.handle, 100, 2, 0), Kit::kErrorUnsupportedFormat);
    EXPECT_EQ(Kit::SetOutputFormat(fixture.handle, 999, Kit::kPixelRGBA8, 0), Kit::kErrorNotFound);
    // A mip count of 0 asks for the full chain. From 8 x 4 follow 4 x 2, 2 x 1 and 1 x 1, hence
    // the 4 levels expected below.
    ASSERT_EQ(Kit::SetOutputFormat(fixture.handle, 100, Kit::kPixelRGBA8, 0), Kit::kOk);
    // Channels are rounded to bytes: 0.5 * 255 = 127.5 becomes 128, the 0x80 in the comparison
    // below.
    const float tint[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    // Inputs are addressed by index, so 1 is the tint, whereas outputs are addressed by UID.
    ASSERT_EQ(Kit::PushInputValue(fixture.handle, 1, tint), Kit::kOk);
    const uint32_t outputs[] = {100};
    ASSERT_EQ(Kit::PushOutputs(fixture.handle, outputs, 1), Kit::kOk);
    ASSERT_EQ(Kit::Compute(fixture.handle), Kit::kOk);
    ASSERT_EQ(fixture.recording.computed.size(), 1u);
    const Kit::Texture& texture = fixture.recording.computed[0].texture;
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 4);
    // The loop below covers 32 + 8 + 2 + 1 = 43 texels, or 172 bytes.
    EXPECT_EQ(texture.mipCount, 4);
    // Every texel of every level is the tint.
    for (uint64_t i = 0; i < Kit::ChainSize(8, 4, Kit::kPixelRGBA8, 4); i += 4)
        ASSERT_EQ(std::memcmp(texture.data + i, "\x00\xFF\x00\x80", 4), 0) << i;
    // Outputs are pushed afresh for each computation.
    EXPECT_EQ(Kit::Compute(fixture.handle), Kit::kOk);
    // The count is still one: with nothing pushed, the second Compute succeeds without calling the
    // output callback.
    EXPECT_EQ(fixture.recording.computed.size(), 1u);
}

TEST(ProceduralKit, FlatBlockPVRTCDecodesToTheBlockColours)
{
    HandleFixture fixture(LinkGraph(RockPackage(), "Rock"));
    // Input 0 is the size as powers of two, so this replaces the default 8 x 4 with 16 x 16. An
    // integer pair uses the first two elements.
    const int32_t size[4] = {4, 4, 0, 0};
    ASSERT_EQ(Kit::PushInputValue(fixture.handle, 0, size), Kit::kOk);
    const uint32_t outputs[] = {100, 200};
    // Output 100 gets no format here, yet it is decoded as PVRTC below, so the test also depends
    // on that being the default format.
    ASSERT_EQ(Kit::SetOutputFormat(fixture.handle, 200, Kit::kPixelPVRTC4, 1), Kit::kOk);
    ASSERT_EQ(Kit::PushOutputs(fixture.handle, outputs, 2), Kit::kOk);
    ASSERT_EQ(Kit::Compute(fixture.handle), Kit::kOk);
    // Entry 0 is output 100 and entry 1 is output 200, following the order pushed.
    ASSERT_EQ(fixture.recording.computed.size(), 2u);
    // The red constant (default tint) decodes exactly: one colour everywhere.
    std::vector<uint8_t> decoded(16 * 16 * 4);
    ASSERT_TRUE(
        DecompressPVRTCImage(false, 16, 16, fixture.recording.computed[0].texture.data, 16, decoded.data()));
    for (size_t i = 0; i < decoded.size(); i += 4)
        ASSERT_EQ(std::memcmp(&decoded[i], "\xFF\x00\x00\xFF", 4), 0) << i;
    // Two-pixel checker cells average to mid grey per block.
    ASSERT_TRUE(
        DecompressPVRTCImage(false, 16, 16, fixture.recording.computed[1].texture.data, 16, decoded.data()));
    // The mean of 0 and 255 is 127.5, but PVRTC keeps block colours in about five bits a channel,
    // so neighbouring values lie roughly 8 apart and an exact match cannot be expected.
    EXPECT_NEAR(decoded[0], 128, 8);
    EXPECT_EQ(decoded[3], 255);
}

TEST(ProceduralKit, ShufflesConstantsImagesAndBudget)
{
    ProceduralKitFormat::Graph graph = RockGraph();
    ProceduralKitFormat::Input image;
    image.uid = 12;
    image.type = Kit::kImage;
    image.name = "photo";
    graph.inputs.push_back(image);
    ProceduralKitFormat::Node sample;
    sample.kind = ProceduralKitFormat::kImageInput;
    // Counted from one again: 3 is the image input just appended.
    sample.input = 3;
    graph.nodes.push_back(sample);
    graph.outputs.push_back({300, 2, 3, 0, 0});
    std::vector<uint8_t> package;
    ProceduralKitFormat::WritePackage({graph}, package);

    Kit::Linker* linker = nullptr;
    ASSERT_EQ(Kit::CreateLinker(Kit::kLinkerVersion, Kit::kLinkerTarget, &linker), Kit::kOk);
    // Pairs of the UID before and after a rename. The linker holds a pointer to this vector, so it
    // has to outlive the linker.
    std::vector<std::pair<uint32_t, uint32_t>> renamed;
    // Registered before the shuffle, because the new UID is learned from this callback.
    Kit::SetUIDCallback(
        linker,
        [](void* user, int32_t, uint32_t before, uint32_t after) {
            static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(user)->push_back({before, after});
        },
        &renamed);
    ASSERT_EQ(Kit::PushAssembly(linker, package.data(), package.size()), Kit::kOk);
    ASSERT_EQ(Kit::SelectGraph(linker, "Rock"), Kit::kOk);
    const float blue[4] = {0, 0, 1, 1};
    // Fixing the tint by its UID turns it into a constant, so the linked graph no longer offers it
    // as an input.
    ASSERT_EQ(Kit::SetConstant(linker, 11, blue), Kit::kOk);
    ASSERT_EQ(Kit::ShuffleOutput(linker, 100, 200, true, true), Kit::kOk);
    // Exactly one rename is expected over pushing, selecting, fixing the constant and shuffling
    // together.
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].first, 100u);
    std::vector<uint8_t> linked;
    ASSERT_EQ(Kit::Link(linker, linked), Kit::kOk);
    Kit::DestroyLinker(linker);

    HandleFixture fixture(linked);
    ASSERT_EQ(fixture.result, Kit::kOk);
    EXPECT_EQ(Kit::GetInputCount(fixture.handle), 2u); // "$outputsize" and the image; "tint" is baked
    // The shuffled output must be requested by its new UID; 300 was not renamed and keeps its own.
    const uint32_t outputs[] = {renamed[0].second, 300};
    for (uint32_t uid : outputs)
        ASSERT_EQ(Kit::SetOutputFormat(fixture.handle, uid, Kit::kPixelRGBA8, 1), Kit::kOk);
    ASSERT_EQ(Kit::PushOutputs(fixture.handle, outputs, 2), Kit::kOk);
    // No image to give: the output is black and the computation says so.
    EXPECT_EQ(Kit::Compute(fixture.handle), Kit::kErrorImageInput);
    // Both outputs are delivered in spite of the error, so an error from Compute does not mean
    // that there are no textures to free.
    ASSERT_EQ(fixture.recording.computed.size(), 2u);
    const uint8_t* shuffled = fixture.recording.computed[0].texture.data;
    // Blue, alpha from the checker's red inverted: the first cell is black, so 255.
    EXPECT_EQ(std::memcmp(shuffled, "\x00\x00\xFF\xFF", 4), 0);
    // Cells are two texels wide, so texel 2, at byte 8, starts a white cell: its red of 255
    // inverts to an alpha of 0.
    EXPECT_EQ(std::memcmp(shuffled + 2 * 4, "\x00\x00\xFF\x00", 4), 0);
    // The substitute for a missing image is opaque black, not transparent.
    EXPECT_EQ(std::memcmp(fixture.recording.computed[1].texture.data, "\x00\x00\x00\xFF", 4), 0);

    // Set after the last Compute, so this tests that the value is stored and read back, not its
    // effect on a computation.
    EXPECT_EQ(Kit::SetMemoryBudget(fixture.handle, 1), Kit::kOk);
    EXPECT_EQ(Kit::GetMemoryBudget(fixture.handle), 1u);
}
} // namespace
