/*
 * Runs a UniformBufferSetGLES on a GL context and checks how it keys its blocks, notices changes
 * and uploads them. Each test starts its own context, registers blocks by identifier and size, and
 * addresses them by index in order of registration. Update writes to a CPU copy and marks the
 * block dirty if the bytes differ; Flush sends dirty blocks to GL and clears the mark, so a test
 * that reads the mark has to flush first.
 */
#include "Runtime/Graphics/Device/GLES/UniformBufferSetGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

TEST(UniformBufferSet, OneBlockPerIdentifierAndSize)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    UniformBufferSetGLES set(*context.wrapper);
    set.Register(7, 64);
    set.Register(7, 128);
    set.Register(7, 64);
    set.Register(8, 64);
    // The repeated 7 with 64 bytes adds nothing, so four calls leave three blocks with indices 0,
    // 1 and 2.
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_EQ(set.Find(7, -1, 64), 0);
    EXPECT_EQ(set.Find(7, -1, 128), 1);
    EXPECT_EQ(set.Find(8, -1, 64), 2);
    EXPECT_EQ(set.Find(8, -1, 128), -1);
    ConsoleCapture console;
    for (int32_t size : {0, -4, 0x10000})
        set.Register(9, size);
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_NE(console.Text().find("ERROR: Invalid uniform block size 65536"), std::string::npos);
}

TEST(UniformBufferSet, UpdatesMarkDirtyOnlyOnChangeAndFlushUploadsAndBinds)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    UniformBufferSetGLES set(gl);
    set.Register(3, 16);
    set.Register(4, 8);
    // Besides finding block 0, this call gives it binding point 2, which the GL query at index 2
    // further down relies on.
    ASSERT_EQ(set.Find(3, 2, 16), 0);
    set.Flush();
    struct Step
    {
        int32_t offset;
        std::vector<uint8_t> bytes;
        bool dirty;
    };
    // Four-byte writes take the one-word compare, others the byte compare.
    const Step steps[] = {
        {0, std::vector<uint8_t>(16, 0), false}, // equal to the zero-filled copy
        {4, {1, 0, 0, 0}, true},
        {4, {1, 0, 0, 0}, false},
        {12, {0, 0, 0, 2}, true},
        {3, {0, 1, 0}, false},
        {3, {0, 1, 1}, true},
        {15, {2}, false},
    };
    // The steps build on one another: with 1 at byte 4, writing 0, 1, 0 at offset 3 matches bytes
    // 3 to 5 and stays clean, while 0, 1, 1 changes byte 5.
    for (const Step& step : steps)
    {
        set.Flush();
        set.Update(0, step.offset, step.bytes.data(), static_cast<int32_t>(step.bytes.size()));
        EXPECT_EQ(set.IsDirty(0), step.dirty) << step.offset << "+" << step.bytes.size();
    }
    const float values[4] = {1, 2, 3, 4};
    set.Flush();
    set.Update(0, 0, values, 16);
    CountingGL counting(gl.gl);
    set.Flush();
    // Take also empties the list, so the next check sees only the calls of the second flush.
    EXPECT_EQ(counting.Take(), Calls{"glBufferSubData"})
        << "only the dirty block uploads; buffer and binding are already in place";
    set.Flush();
    EXPECT_EQ(counting.Take(), Calls{}) << "clean blocks upload nothing and the binding is cached";
    GLint bound = 0;
    gl.gl.GetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_NE(bound, 0);
    const void* mapped = gl.MapBufferRange(static_cast<uint32_t>(bound), 10, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, values, 16), 0);
    gl.UnmapBuffer(static_cast<uint32_t>(bound), 10);
}

TEST(UniformBufferSet, RefusesUpdatesOutsideTheBlock)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    UniformBufferSetGLES set(*context.wrapper);
    set.Register(3, 16);
    set.Flush();
    const uint8_t bytes[32] = {1};
    ConsoleCapture console;
    // Each row is block index, offset and size. 12 + 8 ends at byte 20 of a 16-byte block, 17 is
    // one byte too many, and indices 1 and -1 name no block.
    const int32_t cases[][3] = {{0, 12, 8}, {0, -1, 4}, {0, 0, 17}, {0, 8, -1}, {1, 0, 4}, {-1, 0, 4}};
    for (const auto& c : cases)
    {
        set.Update(c[0], c[1], bytes, c[2]);
        EXPECT_FALSE(set.IsDirty(0)) << c[0] << " " << c[1] << " " << c[2];
    }
    EXPECT_NE(console.Text().find("ERROR: Uniform block update out of range"), std::string::npos);
}
} // namespace
