/*
 * Turns each call into a command code followed by its arguments as raw bytes, appended to the
 * caller's stream. Field order and width must match what the executor in
 * RenderingCommandBuffer.cpp reads, because commands carry no overall length: one field too many
 * or too few shifts everything after it. Filler values keep the 32-bit fields aligned, and plugin
 * events are aligned further for their 64-bit callback.
 */
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

// Twelve bytes, in the order the executor's ReadIdentifier expects.
void CommandBufferRecorder::WriteIdentifier(const RenderTargetIdentifier& id)
{
    Write(id.instanceID);
    Write(id.builtinType);
    Write(id.nameID);
}

// The prefix holds the true length and the padding is left out of it: a 5-byte sheet writes 5,
// then its bytes and three zeros. An empty sheet is just the length 0.
void CommandBufferRecorder::WriteSheet(const std::vector<uint8_t>& sheet)
{
    Write(int32_t(sheet.size()));
    m_Stream.insert(m_Stream.end(), sheet.begin(), sheet.end());
    // Rounds the size of the whole stream, which pads the sheet correctly only if the stream was a
    // multiple of 4 before it.
    m_Stream.resize((m_Stream.size() + 3) & ~size_t(3), 0);
}

// Shared by the two procedural draws. DrawMesh cannot use it, since its mesh ID stands between the
// matrix and the material.
void CommandBufferRecorder::WriteDrawHeader(uint32_t code, const Matrix4x4f& matrix, int32_t material,
                                            int32_t pass)
{
    Write(code);
    Write(matrix);
    Write(material);
    Write(pass);
}

// The two 16-bit fields together fill one 32-bit word, so the command is 16 bytes and needs no
// padding.
void CommandBufferRecorder::DrawRenderer(int32_t renderer, int32_t material, int16_t subMesh, int16_t pass)
{
    Write(uint32_t(kRenderCommandDrawRenderer));
    Write(renderer);
    Write(material);
    Write(subMesh);
    Write(pass);
}

void CommandBufferRecorder::DrawMesh(const Matrix4x4f& matrix, int32_t mesh, int32_t material,
                                     int16_t subMesh, int16_t pass, const std::vector<uint8_t>& sheet)
{
    Write(uint32_t(kRenderCommandDrawMesh));
    Write(matrix);
    Write(mesh);
    Write(material);
    Write(subMesh);
    Write(pass);
    WriteSheet(sheet);
}

void CommandBufferRecorder::DrawProcedural(const Matrix4x4f& matrix, int32_t material, int32_t pass,
                                           int32_t topology, int32_t vertexCount, int32_t instanceCount,
                                           const std::vector<uint8_t>& sheet)
{
    WriteDrawHeader(kRenderCommandDrawProcedural, matrix, material, pass);
    Write(topology);
    Write(vertexCount);
    Write(instanceCount);
    WriteSheet(sheet);
}

// Same layout as DrawProcedural, with the argument buffer and offset in place of the vertex and
// instance counts. The executor reads both commands with one function.
void CommandBufferRecorder::DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t material, int32_t pass,
                                                   int32_t topology, int32_t argumentBuffer,
                                                   int32_t argumentOffset, const std::vector<uint8_t>& sheet)
{
    WriteDrawHeader(kRenderCommandDrawProceduralIndirect, matrix, material, pass);
    Write(topology);
    Write(argumentBuffer);
    Write(argumentOffset);
    WriteSheet(sheet);
}

void CommandBufferRecorder::SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel,
                                            int32_t cubeFace)
{
    Write(uint32_t(kRenderCommandSetRenderTarget));
    WriteIdentifier(target);
    Write(mipLevel);
    Write(cubeFace);
}

// Always writes all the slots, whatever the count, so the command has a fixed size; unused slots
// keep the default identifier. The count itself is written unchanged even when it exceeds the
// slots, and the executor refuses it.
void CommandBufferRecorder::SetRenderTargets(int32_t count, const RenderTargetIdentifier* colors,
                                             const RenderTargetIdentifier& depth, int32_t mipLevel,
                                             int32_t cubeFace)
{
    RenderTargetIdentifier slots[kCommandBufferMaxColorTargets];
    for (int32_t i = 0; i < count && i < kCommandBufferMaxColorTargets; ++i)
        slots[i] = colors[i];
    Write(uint32_t(kRenderCommandSetRenderTargets));
    Write(count);
    // Slots are stored field by field: all instance IDs, then all built-in types, then all name
    // IDs. They are not written as whole identifiers like the depth target.
    for (const RenderTargetIdentifier& slot : slots)
        Write(slot.instanceID);
    for (const RenderTargetIdentifier& slot : slots)
        Write(slot.builtinType);
    for (const RenderTargetIdentifier& slot : slots)
        Write(slot.nameID);
    WriteIdentifier(depth);
    Write(mipLevel);
    Write(cubeFace);
}

void CommandBufferRecorder::Blit(const RenderTargetIdentifier& source,
                                 const RenderTargetIdentifier& destination, int32_t material, int16_t pass)
{
    Write(uint32_t(kRenderCommandBlit));
    WriteIdentifier(source);
    WriteIdentifier(destination);
    Write(material);
    Write(pass);
    // Fills the word begun by the 16-bit pass, so the next command starts on a 4-byte boundary.
    Write(int16_t(0));
}

void CommandBufferRecorder::ClearTarget(const ColorRGBAf& color, int32_t flags, float depth, int32_t stencil)
{
    Write(uint32_t(kRenderCommandClearTarget));
    Write(color.r);
    Write(color.g);
    Write(color.b);
    Write(color.a);
    Write(flags);
    Write(depth);
    Write(stencil);
}

// The eight values are written in parameter order. The executor unpacks them by position, so a
// reordering here must be repeated there.
void CommandBufferRecorder::GetTempTexture(int32_t nameID, int32_t width, int32_t height, int32_t format,
                                           int32_t depthFormat, int32_t filterMode, int32_t readWrite,
                                           int32_t antiAliasing)
{
    Write(uint32_t(kRenderCommandGetTempTexture));
    for (int32_t field : {nameID, width, height, format, depthFormat, filterMode, readWrite, antiAliasing})
        Write(field);
}

void CommandBufferRecorder::ReleaseTempTexture(int32_t nameID)
{
    Write(uint32_t(kRenderCommandReleaseTempTexture));
    Write(nameID);
}

void CommandBufferRecorder::SetGlobalFloat(int32_t nameID, float value)
{
    Write(uint32_t(kRenderCommandSetGlobalFloat));
    Write(nameID);
    Write(value);
}

void CommandBufferRecorder::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    Write(uint32_t(kRenderCommandSetGlobalVector));
    Write(nameID);
    Write(value);
}

void CommandBufferRecorder::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    Write(uint32_t(kRenderCommandSetGlobalMatrix));
    Write(nameID);
    Write(value);
}

void CommandBufferRecorder::SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture)
{
    Write(uint32_t(kRenderCommandSetGlobalTexture));
    Write(nameID);
    WriteIdentifier(texture);
}

void CommandBufferRecorder::SetShadowmapSampling(const RenderTargetIdentifier& shadowMap, int32_t mode)
{
    Write(uint32_t(kRenderCommandSetShadowmapSampling));
    WriteIdentifier(shadowMap);
    Write(mode);
}

void CommandBufferRecorder::PluginEvent(uint64_t callback, int32_t eventID)
{
    Write(uint32_t(kRenderCommandPluginEvent));
    // Puts the callback on an 8-byte boundary counted from the start of the stream. With the code
    // at offset 0 the stream is 4 bytes long, grows to 8, and the callback follows there; with the
    // code at offset 4 no padding is added.
    m_Stream.resize((m_Stream.size() + 7) & ~size_t(7), 0);
    Write(callback);
    Write(eventID);
    // Brings the event ID and this filler to 8 bytes, and the executor reads both.
    Write(int32_t(0));
}
