#pragma once

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;
struct ColorRGBAf;
struct Vector4f;

// Appends commands to a buffer's stream in the layout the executor reads.
// Nothing in the engine records streams; tests, benchmarks, the fuzz seeds
// and tools build theirs with this. Sheets are the flat form of a property
// sheet (empty for none).
class CommandBufferRecorder
{
public:
    explicit CommandBufferRecorder(std::vector<uint8_t>& stream) : m_Stream(stream) {}

    void DrawRenderer(int32_t renderer, int32_t material, int16_t subMesh, int16_t pass);
    void DrawMesh(const Matrix4x4f& matrix, int32_t mesh, int32_t material, int16_t subMesh, int16_t pass,
                  const std::vector<uint8_t>& sheet = {});
    void DrawProcedural(const Matrix4x4f& matrix, int32_t material, int32_t pass, int32_t topology,
                        int32_t vertexCount, int32_t instanceCount, const std::vector<uint8_t>& sheet = {});
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t material, int32_t pass, int32_t topology,
                                int32_t argumentBuffer, int32_t argumentOffset,
                                const std::vector<uint8_t>& sheet = {});
    void SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel = 0, int32_t cubeFace = -1);
    // count may exceed the eight slots written (streams that lie are a test case).
    void SetRenderTargets(int32_t count, const RenderTargetIdentifier* colors,
                          const RenderTargetIdentifier& depth, int32_t mipLevel = 0, int32_t cubeFace = -1);
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
              int32_t material = 0, int16_t pass = -1);
    void ClearTarget(const ColorRGBAf& color, int32_t flags, float depth, int32_t stencil);
    void GetTempTexture(int32_t nameID, int32_t width, int32_t height, int32_t format = 7,
                        int32_t depthFormat = 0, int32_t filterMode = 1, int32_t readWrite = 0,
                        int32_t antiAliasing = 1);
    void ReleaseTempTexture(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture);
    void SetShadowmapSampling(const RenderTargetIdentifier& shadowMap, int32_t mode);
    void PluginEvent(uint64_t callback, int32_t eventID);

    // Raw words, for streams the executor must refuse.
    template <typename T> void Write(const T& value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Stream.insert(m_Stream.end(), bytes, bytes + sizeof(T));
    }

private:
    void WriteIdentifier(const RenderTargetIdentifier& id);
    void WriteSheet(const std::vector<uint8_t>& sheet);
    void WriteDrawHeader(uint32_t code, const Matrix4x4f& matrix, int32_t material, int32_t pass);

    std::vector<uint8_t>& m_Stream;
};
