// Writing the flat value buffer of one program stage (PrepareValues) for a
// pass of 8 vectors, 4 matrices and 4 textures, against memcpy of the bytes
// it writes, in the same run. Most values come from the draw's sheet, some
// from the global sheet and the built-in block, one vector and one texture
// from nowhere, so six values get patch records (written with patches:1).
// The buffer and the patch lists are reused; every allocation made while
// timing is counted and reported per pass (allocations_per_pass).
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// This program's operators new and delete: the engine's (through the memory
// manager under label NewDelete), with every allocation counted. All of them
// are defined here, so the engine's own set is not linked in.
namespace
{
std::atomic<int64_t> s_Allocations{0};

void* CountedNew(size_t size, size_t alignment)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    return AllocateMemory(size ? size : 4, alignment, kMemNewDelete, kAllocateOptionNone, "Counted New", 0);
}
} // namespace

// clang-format off
void* operator new(size_t size) { return CountedNew(size, 16); }
void* operator new[](size_t size) { return CountedNew(size, 16); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedNew(size, 16); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedNew(size, 16); }
void* operator new(size_t size, std::align_val_t alignment) { return CountedNew(size, size_t(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return CountedNew(size, size_t(alignment)); }
void operator delete(void* p) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete[](void* p) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete(void* p, size_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete[](void* p, size_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete(void* p, std::align_val_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FreeWithLabelNothrow(p, kMemNewDelete); }
// clang-format on

namespace
{
FastPropertyName Name(const std::string& text)
{
    return FastPropertyName{PropertyNameToID(text.c_str())};
}

struct Pass
{
    ShaderPropertySheet local{kMemMaterial};
    ShaderPropertySheet global{kMemShader};
    BuiltinShaderParamValues builtins;
    GpuProgramParameters params;
    std::vector<uint8_t> buffer;
    ValuePatchLists patches;

    Pass()
    {
        InitializeShaderPropertyNames();
        // Vectors: 5 in the material, 1 global, 1 built-in, 1 nowhere.
        for (int32_t i = 0; i < 5; ++i)
        {
            local.SetVector(Name("_Vec" + std::to_string(i)), {float(i), 1, 2, 3}, false);
            params.AddVectorParam(i, 0, 4, ("_Vec" + std::to_string(i)).c_str(), -1, nullptr);
        }
        global.SetVector(Name("_GlobalVec"), {1, 2, 3, 4}, false);
        params.AddVectorParam(5, 0, 4, "_GlobalVec", -1, nullptr);
        params.AddVectorParam(6, 0, 4, "_Time", -1, nullptr);
        params.AddVectorParam(7, 0, 4, "_Unset", -1, nullptr);
        // Matrices: 3 in the material, 1 built-in.
        Matrix4x4f matrix;
        for (int32_t i = 0; i < 3; ++i)
        {
            matrix.m_Data[0] = float(i);
            local.SetMatrix(Name("_Mat" + std::to_string(i)), matrix);
            params.AddMatrixParam(8 + i, 0, 4, 4, ("_Mat" + std::to_string(i)).c_str(), -1, nullptr);
        }
        params.AddMatrixParam(11, 0, 4, 4, "orvel_CameraProjection", -1, nullptr);
        // Textures: 2 in the material, 1 global, 1 nowhere (the default texture).
        for (int32_t i = 0; i < 2; ++i)
        {
            local.SetTextureIDWithSize(Name("_Tex" + std::to_string(i)), TextureID(10 + i), 64, 64, 1 / 64.0f,
                                       1 / 64.0f);
            params.AddTextureParam(i, i, ("_Tex" + std::to_string(i)).c_str(), kTexDim2D, nullptr);
        }
        global.SetTextureID(Name("_GlobalTex"), TextureID(20), kTexDim2D);
        params.AddTextureParam(2, 2, "_GlobalTex", kTexDim2D, nullptr);
        params.AddTextureParam(3, 3, "_NoTex", kTexDim2D, nullptr);
        SetBuiltinDefaultTexture(kTexDim2D, TextureID(30));
        Prepare();
    }
    // With patch lists, as the threaded client writes; without, as a device binding directly.
    void Prepare(bool withPatches = true)
    {
        buffer.clear();
        patches.vectors.clear();
        patches.matrices.clear();
        patches.textures.clear();
        bool missing = false;
        params.PrepareValues(&local, &global, builtins, buffer, 0, withPatches ? &patches : nullptr,
                             &missing);
        benchmark::DoNotOptimize(missing);
    }
};

void BM_PrepareValues(benchmark::State& state)
{
    Pass pass;
    const int64_t before = s_Allocations.load();
    const bool withPatches = state.range(0) != 0;
    for (auto _ : state)
    {
        pass.Prepare(withPatches);
        benchmark::DoNotOptimize(pass.buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_pass"] =
        double(s_Allocations.load() - before) / double(std::max<int64_t>(1, state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pass.buffer.size()));
}

void BM_MemcpyFlatBuffer(benchmark::State& state)
{
    Pass pass;
    std::vector<uint8_t> copy(pass.buffer.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), pass.buffer.data(), pass.buffer.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pass.buffer.size()));
}

BENCHMARK(BM_PrepareValues)->ArgName("patches")->Arg(1)->Arg(0);
BENCHMARK(BM_MemcpyFlatBuffer);
} // namespace
