#pragma once

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMath.h"
#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/Lights.h"

#include <embree3/rtcore.h>

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <vector>

// The solver's own state of a system and a probe set, kept beside the
// host's objects; only the update manager and the solve touch it. Hosts
// do not include this header.
namespace lkit
{
// The solver's containers and objects allocate through the kit's allocator.
template <class T> struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <class U> KitAllocator(const KitAllocator<U>&) {}
    T* allocate(size_t count)
    {
        void* memory = AlignedMalloc(count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T), "solver");
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { AlignedFree(memory, "solver"); }
    friend bool operator==(const KitAllocator&, const KitAllocator&) { return true; }
};
template <class T> using KitVector = std::vector<T, KitAllocator<T>>;
template <class Key, class Value>
using KitMap = std::map<Key, Value, std::less<Key>, KitAllocator<std::pair<const Key, Value>>>;

// A base whose new answers null when the kit's allocator has no memory.
struct KitAllocated
{
    static void* operator new(size_t size) noexcept { return AlignedMalloc(size, 16, "solver"); }
    static void operator delete(void* memory) noexcept { AlignedFree(memory, "solver"); }
};

// A light as the solver evaluates it, copied from its record (the falloff
// table too, so the host may change or free its table later).
struct SolverLight
{
    LightKind m_Kind = DirectionalLight;
    Vec3 m_Position;
    Vec3 m_Direction; // the way the light travels
    Vec3 m_Colour;
    float m_Range = 0;
    float m_CosOuter = -1; // of the half angles
    float m_CosInner = -1;
    bool m_HasFalloff = false;
    LightFalloffTable m_Falloff;
};

// The falloff at a distance over the range, from the 16 samples.
float EvaluateFalloff(const LightFalloffTable& table, float normalisedDistance);

class SystemSolveState : public KitAllocated
{
public:
    SystemSolveState(const SystemView& view, RTCDevice device, const void* visibility);
    ~SystemSolveState();
    SystemSolveState(const SystemSolveState&) = delete;
    SystemSolveState& operator=(const SystemSolveState&) = delete;

    // True when a light's ray from the point towards it hits a triangle.
    bool Occluded(int32_t point, Vec3 direction, float distance) const;
    Vec3 DirectAt(int32_t point, const KitVector<SolverLight>& lights) const;

    SystemView m_View;
    RTCScene m_Scene = nullptr;
    float m_RayOffset = 0;
    KitVector<Float4> m_Previous; // radiosity of the last finished solve
    KitVector<Float4> m_Current;
    KitVector<Float4> m_Incident; // what the lightmap shows: environment and bounces
    KitVector<Float4> m_Direct;
    uint64_t m_DirectVersion = ~0ull; // the light set the direct terms are of
    KitVector<uint8_t> m_Texels;      // RGBM, four bytes a texel, row after row
    bool m_HasResult = false;
    // Filled when a solve starts.
    const Float4* m_Albedo = nullptr;
    const Float4* m_Emission = nullptr;
    float m_Environment[3][9] = {};
};

class ProbeSetSolveState : public KitAllocated
{
public:
    explicit ProbeSetSolveState(const ProbeSetView& view)
        : m_View(view), m_Values(size_t(view.m_ProbeCount) * 12)
    {
    }

    ProbeSetView m_View;
    KitVector<float> m_Values; // 12 a probe, as committed to the host's output
    bool m_HasResult = false;
    // Filled when a solve starts: the solved system of each of m_View's systems, or null.
    KitVector<const SystemSolveState*> m_Systems;
    float m_Environment[3][9] = {};
};

// Projects resolution² x 6 RGBA float texels (the environment's faces) to L2.
void ProjectEnvironment(const float* texels, int32_t resolution, float out[3][9]);

// Four RGBM bytes of a linear colour, as the host decodes them: 5 · a · rgb.
void EncodeRGBM(const float rgb[3], uint8_t out[4]);
} // namespace lkit
