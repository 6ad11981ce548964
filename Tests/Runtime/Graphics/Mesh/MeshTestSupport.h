#pragma once

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

// Keeps the bytes last uploaded into each buffer and counts deleted buffers.
class MeshUploadDevice : public DrawCapturingDevice
{
public:
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        uploads[buffer].assign(bytes, bytes + (data != nullptr ? size : 0));
        DrawCapturingDevice::UpdateBuffer(buffer, usage, mode, size, data, flags);
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        ++deleted;
        DrawCapturingDevice::DeleteBuffer(buffer);
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> uploads;
    int deleted = 0;
};

struct TestSubMesh
{
    int32_t topology;
    std::vector<uint32_t> indices;
};

// Fills a mesh with vertexCount positions (x = vertex number) and, with
// withNormals, normals, then one sub-mesh per entry; uploaded to the current
// device when there is one.
inline void BuildTestMesh(Mesh& mesh, uint32_t vertexCount, bool withNormals,
                          const std::vector<TestSubMesh>& subMeshes)
{
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f{0, 0, 1});
    for (uint32_t i = 0; i < vertexCount; ++i)
        positions[i] = Vector3f{float(i), 0, 0};
    ASSERT_TRUE(mesh.SetVertices(positions.data(), vertexCount));
    if (withNormals)
    {
        ASSERT_TRUE(mesh.SetNormals(normals.data(), vertexCount));
    }
    mesh.SetSubMeshCount(uint32_t(subMeshes.size()));
    uint32_t index = 0;
    for (const TestSubMesh& subMesh : subMeshes)
        ASSERT_TRUE(mesh.SetIndices(subMesh.indices.data(), uint32_t(subMesh.indices.size()), index++,
                                    subMesh.topology, 0));
    mesh.CreateMesh();
}

// The device vertex buffer of a mesh's stream.
inline GfxBuffer* MeshVertexBuffer(const Mesh& mesh, int32_t stream = 0)
{
    SharedMeshRenderingData* data = mesh.AcquireSharedMeshRenderingData();
    GfxBuffer* buffer = data->GetVertexBuffer(stream);
    data->Release();
    return buffer;
}
