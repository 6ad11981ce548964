/*
 * Checks which GL vertex attributes SetupVertexAttributes enables, and with what format and
 * offset, for given channel bindings and vertex layouts. The fixture owns a context, a buffer from
 * a pool and one stream with a stride of 16 bytes, and its Start must succeed before Setup is
 * called. Results are read back from GL itself, so they show what reached the driver and not what
 * the wrapper's cache holds. The second test compares the logged warnings for bindings that cannot
 * be honoured.
 */
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/VertexAttributesGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A context with its state cache live, one 64-byte vertex stream and the attribute queries GL answers.
struct AttributeFixture
{
    // Declared first so that it is destroyed last, as the pool and the buffer are built on its
    // wrapper.
    GLTestContext context;
    std::unique_ptr<DataBufferPoolGLES> pool;
    std::unique_ptr<DrawBufferGLES> buffer;
    GfxVertexStream stream;
    uint32_t vertexArray = 0;

    bool Start()
    {
        if (!context.Start(2))
            return false;
        context.wrapper->InvalidateGLState(0, vertexArray);
        pool = std::make_unique<DataBufferPoolGLES>(*context.wrapper);
        buffer = std::make_unique<DrawBufferGLES>(kGfxBufferVertex, *pool);
        buffer->EnsureDataBuffer(64);
        stream = {buffer.get(), 16};
        return true;
    }
    // Releases the buffer before the pool it was made from, while the context still exists. After
    // a failed Start both pointers are empty and the resets do nothing.
    ~AttributeFixture()
    {
        buffer.reset();
        pool.reset();
    }
    // Passes one stream only, so a layout channel that names stream 1 lies beyond streamCount.
    void Setup(const ChannelAssigns& channels, const VertexChannelsLayout& layout, uint32_t firstVertex)
    {
        VertexInputSourcesGLES sources;
        sources.streams = &stream;
        sources.streamCount = 1;
        SetupVertexAttributes(*context.wrapper, channels, layout, sources, firstVertex, false);
    }
    static GLint Query(GLuint index, GLenum what)
    {
        // Starts at a value that is neither GL_TRUE nor GL_FALSE, so a query that GL rejects fails
        // the comparison instead of passing by chance.
        GLint value = -1;
        glGetVertexAttribiv(index, what, &value);
        return value;
    }
    static uintptr_t Offset(GLuint index)
    {
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // For an attribute sourced from a buffer, GL keeps the pointer as a byte offset into that
        // buffer, so it is compared as an integer.
        return reinterpret_cast<uintptr_t>(pointer);
    }
};

TEST(GLVertexAttributes, InputsReachTheirAttributesWithKindComponentsAndFirstVertexOffset)
{
    AttributeFixture fixture;
    ASSERT_TRUE(fixture.Start());
    VertexChannelsLayout layout;
    // An entry holds the stream, the byte offset in the vertex, the format and the component
    // count.
    layout.channels[0] = {0, 0, 0, 3};  // position: three floats
    layout.channels[2] = {0, 12, 2, 4}; // colour: four bytes
    layout.channels[4] = {0, 8, 0, 2};  // second texture coordinate
    ChannelAssigns channels;
    channels.Bind(0, 0); // position on input 0
    channels.Bind(2, 1); // colour on input 1
    channels.Bind(4, 5); // TexCoord1 on input 5 (attribute 4)
    // A leftover attribute of an earlier draw.
    fixture.context.wrapper->SetVertexAttribute(7, fixture.buffer->GetDataBuffer()->GetName(), 0, 2, 0, 16,
                                                0);
    fixture.Setup(channels, layout, 2);

    struct Expected
    {
        GLuint index;
        GLint size, normalised;
        uintptr_t offset;
    };
    // A first vertex of 2 moves every offset on by two strides: colour at byte 12 is expected at
    // 12 + 2 * 16 = 44. Only the byte colour is normalised; the float channels are not.
    const Expected expected[] = {
        {0, 3, GL_FALSE, 0 + 2 * 16}, {1, 4, GL_TRUE, 12 + 2 * 16}, {4, 2, GL_FALSE, 8 + 2 * 16}};
    for (const Expected& e : expected)
    {
        EXPECT_EQ(AttributeFixture::Query(e.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE) << e.index;
        EXPECT_EQ(AttributeFixture::Query(e.index, GL_VERTEX_ATTRIB_ARRAY_SIZE), e.size) << e.index;
        EXPECT_EQ(AttributeFixture::Query(e.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), e.normalised)
            << e.index;
        EXPECT_EQ(AttributeFixture::Query(e.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 16) << e.index;
        EXPECT_EQ(AttributeFixture::Offset(e.index), e.offset) << e.index;
    }
    // No channel feeds attribute 7 in this draw, so the setup has to switch off what the earlier
    // call enabled.
    EXPECT_EQ(AttributeFixture::Query(7, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
}

TEST(GLVertexAttributes, WarningsForTheUnspecifiedCoordinateAndAttributesTheDeviceLacks)
{
    AttributeFixture fixture;
    ASSERT_TRUE(fixture.Start());
    VertexChannelsLayout layout;
    layout.channels[3] = {0, 0, 0, 2};
    layout.channels[5] = {0, 8, 0, 2};
    layout.channels[6] = {1, 0, 0, 2}; // in a stream the draw does not have: skipped silently
    struct Case
    {
        int32_t channel, input, maxAttributes;
        const char* warning;
    };
    const Case cases[] = {
        {3, 3, 11, "Warning: unspecified texcoord bound\n"},
        {5, 10, 8, "Warning: Exceeds maximum vertex attributes.\n"}, // attribute 9
        {6, 4, 11, ""},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, as the fixture is shared. A limit of 8 allows attributes 0 to 7,
        // which puts attribute 9 out of reach whatever the real device offers.
        fixture.context.caps.gles.maxVertexAttribs = c.maxAttributes;
        ChannelAssigns channels;
        channels.Bind(c.channel, c.input);
        ConsoleCapture capture;
        fixture.Setup(channels, layout, 0);
        EXPECT_EQ(capture.Text(), c.warning) << c.input;
        // None of the bindings may leave an attribute enabled, with or without a warning.
        // Attribute 0 is not part of this check.
        for (GLuint index = 1; index < GLuint(c.maxAttributes); ++index)
            EXPECT_EQ(AttributeFixture::Query(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE) << index;
    }
}
} // namespace
