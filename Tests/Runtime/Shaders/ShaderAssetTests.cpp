/*
 * Covers a shader asset through its whole life: its programs are read from a compressed blob,
 * handed to the runtime form, bound by a pass, and left out when the asset is written again. The
 * damaged-blob test lays out and compresses a blob, then loads it with a wrong size or cut data
 * and expects the error form plus a message naming the cause. The directory test needs no shader
 * and calls the entry lookup directly on edited bytes. The last tests lose their subshaders after
 * loading or at parse time and check that the shader ends up unsupported.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderAssetTesting;

// The fields after the text as the reading pass sees them.
struct StoredTail
{
    // The starting 7 differs from the 0 the test expects, and the flag below starts false where
    // true is expected, so a read that stored nothing would show up.
    uint32_t decompressedSize = 7;
    dynamic_array<uint8_t> blob = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<PPtr<Shader>> dependencies{kMemTempAlloc};
    bool baked = false;
};

// Works only when both arrays were written empty: a 4-byte size, two 4-byte counts and one flag
// byte take 13 of the last 16 bytes, and 3 are left for padding. An array with content would push
// the earlier fields out of that window.
StoredTail ReadTail(const dynamic_array<uint8_t>& bytes)
{
    StoredTail tail;
    dynamic_array<uint8_t> rest(kMemTempAlloc);
    rest.assign(bytes.end() - 16, bytes.end());
    MemoryCacheReader source(rest);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, rest.size());
    reader.Transfer(tail.decompressedSize, "decompressedSize");
    reader.Transfer(tail.blob, "m_SubProgramBlob");
    // The reads must follow the order and alignment of the stored fields; dropping a step would
    // shift the ones after it.
    reader.Align();
    reader.Transfer(tail.dependencies, "m_Dependencies");
    reader.Transfer(tail.baked, "m_ShaderIsBaked");
    reader.GetCachedReader().End();
    return tail;
}

using ShaderAssets = ShaderAssetTest;

TEST_F(ShaderAssets, AShaderFromTheBlobDrawsWithItsProgramsAndIsWrittenBackWithoutThem)
{
    Shader* shader = LoadFlatShader();
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Tests/Flat");
    // Parsing hands the programs to the runtime form and frees the blob.
    EXPECT_TRUE(shader->GetSubProgramBlob().empty());
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    // With the blob gone, even index 0 has nothing to give, so the lookup has to report failure
    // instead of a stale pointer.
    EXPECT_FALSE(shader->GetSubProgramData(0, bytes, length));

    Vesperine::Pass* pass = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    ShaderPropertySheet* sheet = shader->CreateDefaultPropertySheet(kMemMaterial);
    ASSERT_NE(sheet, nullptr);
    // The state objects are prepared with the same sheet that the pass is then applied with.
    pass->state.EnsureStateObjects(0, sheet, &GetGlobalPassContext().properties);
    pass->ApplyPass(0, *sheet, GetGlobalPassContext(), shader->GetRuntimeShader());
    // The sheet is released under the label it was created with, and only after the pass has
    // finished using it.
    sheet->ReleaseWithLabel(kMemMaterial);
    ASSERT_NE(device.device->bound[1], nullptr);
    EXPECT_EQ(device.device->bound[1]->source, "#version 300 es\nvoid main() {}");
    ASSERT_NE(device.device->bound[2], nullptr);
    EXPECT_EQ(device.device->bound[2]->source, "#version 300 es\nprecision mediump float;");

    // Both arrays must be empty in the written form, which is also what makes the fixed-size tail
    // readable; the two expectations on them confirm it.
    const StoredTail tail = ReadTail(WriteToBytes(*shader));
    EXPECT_EQ(tail.decompressedSize, 0u);
    EXPECT_TRUE(tail.blob.empty());
    EXPECT_TRUE(tail.dependencies.empty());
    EXPECT_TRUE(tail.baked);
}

TEST_F(ShaderAssets, TheShadowCasterPassIsFoundByItsLightModeAndStandsInForSubshadersWithoutOne)
{
    Shader* shader = LoadFlatShader();
    ASSERT_NE(shader->GetShadowCasterPass(), nullptr);
    // Starts at -1 so that the 0 expected below can only come from the call.
    int32_t index = -1;
    EXPECT_EQ(shader->GetShadowCasterPass(0, index), shader->GetShadowCasterPass());
    EXPECT_EQ(index, 0);
    // For 3 the answer is null, not the pass that 0 gave.
    EXPECT_EQ(shader->GetShadowCasterPass(3, index), nullptr);
}

// Damaged blobs: the shader keeps no data, its parse says why and it falls
// back to the error runtime form without reading past anything.
TEST_F(ShaderAssets, ADamagedBlobLoadsNothingAndTheShaderSaysWhy)
{
    const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
    const std::vector<uint8_t> compressed = ShaderBlobWriter::Compress(blob);
    const uint32_t size = uint32_t(blob.size());
    struct Case
    {
        const char* what;
        uint32_t decompressedSize;
        std::vector<uint8_t> data;
        const char* logged;
    };
    // Drops just the final byte, while the stated size stays right, so the failure comes from the
    // data alone.
    std::vector<uint8_t> truncated(compressed.begin(), compressed.end() - 1);
    // One LZ4 input byte can account for at most 255 output bytes, so 255 times the compressed
    // length plus one is refused on arithmetic alone. One byte too many still decodes, but to a
    // different length than stated. One byte too few leaves the decoder no room for its output,
    // which reads as bad data.
    const Case cases[] = {
        {"a size no LZ4 block reaches", uint32_t(compressed.size() * 255 + 1), compressed,
         "cannot come from"},
        {"one byte more than the data gives", size + 1, compressed, "decodes to"},
        {"one byte less than the data gives", size - 1, compressed, "not LZ4 data"},
        {"cut data", size, truncated, "not LZ4 data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied per case, or a message logged by an earlier case could satisfy the checks of a
        // later one.
        m_Capture.entries.clear();
        m_Capture.console.clear();
        Shader* shader = LoadShader(StoredShaderBytes(kFlatSource, c.decompressedSize, c.data));
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_TRUE(LogHas(c.logged));
        EXPECT_TRUE(LogHas("Failed to find expected binary shader data in 'Tests/Flat'."));
        EXPECT_TRUE(ConsoleHas("Unsupported: 'Tests/Flat' - Setting to default shader."));
    }
}

// Overwrites four bytes at a position, lowest byte first, so 0x20 is stored as 20 00 00 00. The
// vector is taken by value, which leaves the caller's blob unchanged for the next case.
std::vector<uint8_t> Word(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
}

TEST(ShaderBlobDirectory, EntriesAreGivenOnlyWhenTheyLieInsideTheBlob)
{
    // The blob opens with a count at byte 0, followed by an offset and a size per entry: bytes 4
    // and 8 for the first, 12 and 16 for the second. The edits below aim at these positions.
    const std::vector<uint8_t> good = ShaderBlobWriter::LayOut({{1, 2, 3}, {4, 5}});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> blob;
        int32_t index;
        bool found;
        size_t length;
    };
    // Two cases catch 32-bit arithmetic. A count of 0x20000000 times 8 bytes per entry wraps to 0
    // and would seem to fit, and 0xFFFFFFF0 + 0x20 wraps to 0x10, which would seem to lie inside
    // the blob. The second entry ends exactly at the blob's end, so a size of 2 is accepted and 3
    // is one byte too far.
    const Case cases[] = {
        {"first entry", good, 0, true, 3},
        {"last entry", good, 1, true, 2},
        {"index at the count", good, 2, false, 0},
        {"negative index", good, -1, false, 0},
        {"empty blob", {}, 0, false, 0},
        {"a count the blob cannot hold", Word(good, 0, 0x20000000), 0, false, 0},
        {"an offset past the end", Word(good, 4, uint32_t(good.size())), 0, false, 0},
        {"a size reaching past the end", Word(good, 16, 3), 1, false, 0},
        {"offset and size that wrap in 32 bits", Word(Word(good, 4, 0xFFFFFFF0u), 8, 0x20), 0, false, 0},
        {"an entry ending exactly at the end", Word(good, 16, 2), 1, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        blob.assign(c.blob.begin(), c.blob.end());
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        EXPECT_EQ(FindShaderBlobEntry(blob, c.index, bytes, length), c.found);
        // A refused entry must leave the length at 0, not at the size that was found to be bad.
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(ShaderAssets, SourceLeavingNoUsableSubshaderEndsOnTheErrorFormWithTheWarning)
{
    Shader* shader = Produce<Shader>();
    EXPECT_FALSE(
        shader->SetScriptText(R"(Shader "Tests/None" { SubShader { Pass { } } FallBack Off })", false));
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_TRUE(ConsoleHas("Unsupported: 'Tests/None' - Setting to default shader."));
}

TEST_F(ShaderAssets, AShaderQueuedForRecheckThatLosesEverySubshaderIsDemotedInTheSameCall)
{
    Shader* shader = LoadFlatShader();
    ASSERT_TRUE(shader->IsSupported());
    // The capability is process-wide, so its value is kept and put back. It may be turned off only
    // after the load, which has to succeed first, and must stay off until the recheck has run.
    const bool colorFactors = GetGraphicsCaps().hasBlendColorFactors;
    GetGraphicsCaps().hasBlendColorFactors = false;
    Shader::QueueForRecheck(shader);
    // A null entry in the queue must not disturb the recheck of the real one.
    Shader::QueueForRecheck(nullptr);
    ApplyPendingShaderFallbacks();
    GetGraphicsCaps().hasBlendColorFactors = colorFactors;
    EXPECT_FALSE(shader->IsSupported());
    // The shadow caster found at load belonged to the lost subshaders, so it must not outlive
    // them.
    EXPECT_EQ(shader->GetShadowCasterPass(), nullptr);
}
} // namespace
