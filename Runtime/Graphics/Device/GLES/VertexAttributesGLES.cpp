/*
 * Turns the channel assignments and vertex layout of a draw into GL attribute state. Each shader
 * input in the source mask is followed to its channel, then to a stream or a default buffer, and
 * finally to an attribute slot that the wrapper sets. Inputs that cannot be resolved are skipped,
 * and the closing loop disables the attributes left unset, so that state from an earlier draw does
 * not leak in.
 */
#include "Runtime/Graphics/Device/GLES/VertexAttributesGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

namespace
{
constexpr int32_t kInputCount = 28;
constexpr int32_t kUnspecifiedTexCoord = 3;
constexpr uint8_t kByteColorFormat = 2;
constexpr uint8_t kIntegerFormat = 4;

struct AttributeSlot
{
    int32_t index; // -1: no attribute
    int32_t kind;  // 0 plain, 1 normalised, 2 integer
};

// Shader input 1 is the colour (bytes, read normalised) and 2 the normal: the
// locations the GLSL programs bind their inputs to.
AttributeSlot SlotOfInput(int32_t input)
{
    if (input == 0)
        return {0, 0};
    if (input == 1)
        return {1, 1};
    if (input == 2)
        return {2, 0};
    if (input == kUnspecifiedTexCoord)
        return {-1, 0};
    // Inputs 4 to 11 move down by one to attributes 3 to 10, since input 3 has none.
    if (input <= 11)
        return {input - 1, 0};
    // Inputs from 12 up count from attribute 0 again and are read normalised: 12 gives 0 and 27
    // gives 15.
    return {input - 12, 1};
}

uint32_t GLNameOf(GfxBuffer* buffer)
{
    // The cast is unchecked, so each buffer passed in must be a DrawBufferGLES.
    const DataBufferGLES* data = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer();
    return data ? data->GetName() : 0;
}

constexpr int32_t kNormalChannel = 1;
constexpr int32_t kTangentChannel = 7;
} // namespace

void SetupVertexAttributes(GLWrapperGLES& wrapper, const ChannelAssigns& channels,
                           const VertexChannelsLayout& layout, const VertexInputSourcesGLES& sources,
                           uint32_t firstVertex, bool allowDefaults)
{
    const int32_t maxAttributes =
        std::min(wrapper.GetCaps().gles.maxVertexAttribs, GLWrapperGLES::kMaxVertexAttributes);
    const uint32_t mask = channels.GetSourceMask();
    uint32_t used = 0;
    // The loop ends once no higher bit is set: mask 0b101 stops at input 3.
    for (int32_t input = 0; input < kInputCount && (mask >> input) != 0; ++input)
    {
        if ((mask & (1u << input)) == 0)
            continue;
        const int32_t channel = channels.GetChannel(input);
        if (channel < 0 || channel >= int32_t(std::size(layout.channels)))
            continue;
        const VertexChannelsLayout::Channel& description = layout.channels[channel];
        const int32_t stream = description.stream;
        // A stream number equal to the stream count stands for the default buffers; a higher one
        // is dropped.
        if (description.dimension == 0 || stream > sources.streamCount ||
            (stream == sources.streamCount && !allowDefaults))
            continue;
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        if (stream == sources.streamCount)
        {
            // Normals and tangents read the second default buffer, all other channels the first.
            buffer = sources.defaults[channel == kNormalChannel || channel == kTangentChannel ? 1 : 0];
            stride = 8;
        }
        else
        {
            buffer = sources.streams[stream].buffer;
            stride = sources.streams[stream].stride;
        }
        if (buffer == nullptr)
            continue;
        const AttributeSlot slot = SlotOfInput(input);
        // This must come before the shift into the used mask, because shifting by -1 is undefined.
        if (slot.index < 0)
        {
            ConsolePrintf("Warning: unspecified texcoord bound\n");
            continue;
        }
        if (slot.index >= maxAttributes)
        {
            ConsolePrintf("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        const int32_t components = description.format == kByteColorFormat ? 4 : description.dimension;
        // An integer format overrides the slot's own kind, so integer data on input 12 is not
        // normalised.
        const int32_t kind = description.format == kIntegerFormat ? 2 : slot.kind;
        // The first vertex is folded into the offset: vertex 100 at stride 32 with channel offset
        // 12 gives 3212. Widening to 64 bits first keeps the product from wrapping.
        const uint64_t offset = description.offset + uint64_t(firstVertex) * stride;
        wrapper.SetVertexAttribute(slot.index, GLNameOf(buffer), kind, components, description.format, stride,
                                   offset);
        used |= 1u << slot.index;
    }
    // Counting starts at 1, so attribute 0 keeps its state even when no input used it.
    for (int32_t index = 1; index < maxAttributes; ++index)
        if ((used & (1u << index)) == 0)
            wrapper.DisableVertexAttribute(index);
}
