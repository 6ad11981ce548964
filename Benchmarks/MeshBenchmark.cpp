// A 60,000-vertex mesh (positions, normals, colours, one texture set; 180,000
// indices): its native read against memcpy of its stored bytes, the decode of
// its compressed form against the plain read (vertices per second), and its
// upload to the OpenGL ES device through Mesh::CreateMesh on Mesa's software
// rasteriser against glBufferData of the same bytes, each ended by glFinish.
#include "Benchmarks/Support/BenchmarkShellContext.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Every benchmark here gets its geometry from FillMesh, so their rates describe the same data.
// Write turns a mesh into the byte array that Read, memcpy and the device upload start from; the
// decode starts from a compressed copy and the raw GL loop from the mesh's own vertex and index
// buffers. Preparation stays before the timed loops or between PauseTiming and ResumeTiming. The
// two GL benchmarks need a started shell context and skip with an error without one; the device
// upload also sets a global current device, which it clears before its own device is destroyed.
constexpr uint32_t kVertices = 60000;

void FillMesh(Mesh& mesh)
{
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<ColorRGBA32> colors(kVertices);
    std::vector<float> uv(size_t(kVertices) * 2);
    for (uint32_t i = 0; i < kVertices; ++i)
    {
        const float a = float(i) * 0.001f;
        positions[i] = Vector3f{std::sin(a) * 10, std::cos(a) * 10, float(i % 100)};
        normals[i] = Vector3f{std::sin(a), std::cos(a), 0};
        colors[i] = ColorRGBA32{uint8_t(i), uint8_t(i >> 8), 128, 255};
        // Both coordinates stay within 0 to 1: vertex 300 gets 44/255 and 1/255, and the last
        // vertex has 59999 / 256 = 234 as its second numerator.
        uv[i * 2] = float(i % 256) / 255;
        uv[i * 2 + 1] = float(i / 256 % 256) / 255;
    }
    mesh.SetVertices(positions.data(), kVertices);
    mesh.SetNormals(normals.data(), kVertices);
    mesh.SetColors32(colors.data(), kVertices);
    mesh.SetUVs(0, uv.data(), 2, kVertices);
    std::vector<uint32_t> indices(size_t(kVertices) * 3);
    // Triangle t uses vertices t, t + 1 and t + 2, so neighbours share two of them. The modulo
    // keeps the last two triangles in range: index 179999 gives 59999 + 2, which wraps to vertex
    // 1.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint32_t((i / 3 + i % 3) % kVertices);
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
}

// The reference is not const because one Transfer member serves both directions: the writer passed
// here makes it store the fields, the reader in Read makes it fill them.
template <typename T> dynamic_array<uint8_t> Write(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    value.Transfer(writer);
    // Ends the session opened by Start while the sink and its array still exist, and before the
    // array is handed back.
    writer.GetCachedWriter().End();
    return bytes;
}

// The bytes must come from Write for the same type, since Transfer visits the fields in one order
// and takes each from where the previous one ended.
template <typename T> void Read(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    value.Transfer(reader);
    reader.GetCachedReader().End();
}

void BM_MeshFastRead(benchmark::State& state)
{
    Mesh source;
    FillMesh(source);
    const dynamic_array<uint8_t> bytes = Write(source);
    for (auto _ : state)
    {
        // A new mesh per iteration means that no storage is reused from the last read; its
        // construction and destruction are part of the measured time, as they are in the decode
        // benchmark.
        Mesh mesh;
        Read(mesh, bytes);
        benchmark::DoNotOptimize(mesh.GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Both rates are reported because each has a different peer: bytes per second compares with
    // the memcpy, vertices per second with the decode.
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_MeshFastRead)->Unit(benchmark::kMicrosecond);

void BM_MemcpyMeshBytes(benchmark::State& state)
{
    Mesh source;
    FillMesh(source);
    const dynamic_array<uint8_t> bytes = Write(source);
    // The vector's constructor zero-fills it, so the destination pages are already touched and the
    // loop measures copying without first-touch page faults.
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Together with DoNotOptimize this makes the copied bytes count as observed; otherwise the
        // compiler could drop a memcpy whose result nobody reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpyMeshBytes)->Unit(benchmark::kMicrosecond);

void BM_CompressedMeshDecode(benchmark::State& state)
{
    Mesh source;
    FillMesh(source);
    CompressedMesh compressed;
    compressed.Compress(source, GetMeshCompressionSettings(2));
    for (auto _ : state)
    {
        Mesh mesh;
        compressed.Decompress(mesh);
        benchmark::DoNotOptimize(mesh.GetVertexData().GetDataPtr());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_CompressedMeshDecode)->Unit(benchmark::kMicrosecond);

void BM_MeshDeviceUpload(benchmark::State& state)
{
    BenchmarkShellContext context;
    if (!context.Start())
    {
        state.SkipWithError("no GL ES context");
        return;
    }
    GraphicsCaps caps;
    const std::unique_ptr<GfxDeviceGLES> device = StartQuietBenchmarkDevice(caps);
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        return;
    }
    SetGfxDevice(device.get());
    Mesh source;
    FillMesh(source);
    const dynamic_array<uint8_t> bytes = Write(source);
    std::unique_ptr<Mesh> mesh;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Assigning the new mesh destroys the one from the previous iteration, untimed and ahead
        // of the frame loop, so the buffers it releases age in the pool before CreateMesh asks for
        // new ones.
        mesh = std::make_unique<Mesh>();
        // Released buffers wait three frames in the pool before reuse, as they
        // would between draws of real frames.
        for (int frame = 0; frame < 4; ++frame)
            GetDataBufferPool().OnFrameEnd();
        Read(*mesh, bytes);
        state.ResumeTiming();
        mesh->CreateMesh();
        glFinish();
    }
    // The last mesh goes while the device is still current, and the global pointer is cleared
    // before the local unique_ptr deletes the device it points to.
    mesh.reset();
    SetGfxDevice(nullptr);
    // Sizes come from source, which holds the same data, because the uploaded mesh no longer
    // exists at this point.
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(source.GetVertexData().GetDataSize() + source.GetIndexBuffer().size()));
}
// Real time includes waiting inside glFinish and work on the rasteriser's other threads, which the
// main thread's CPU time would leave out.
BENCHMARK(BM_MeshDeviceUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGLBufferData(benchmark::State& state)
{
    BenchmarkShellContext context;
    if (!context.Start())
    {
        state.SkipWithError("no GL ES context");
        return;
    }
    Mesh source;
    FillMesh(source);
    const VertexData& vertices = source.GetVertexData();
    const dynamic_array<uint8_t>& indices = source.GetIndexBuffer();
    for (auto _ : state)
    {
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, vertices.GetDataSize(), vertices.GetDataPtr(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size()), indices.data(), GL_STATIC_DRAW);
        glFinish();
        state.PauseTiming();
        // Deleting is left out of the timing, while generating the names and allocating the
        // storage stay in it.
        glDeleteBuffers(2, buffers);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.GetDataSize() + indices.size()));
}
BENCHMARK(BM_RawGLBufferData)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
