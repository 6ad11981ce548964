#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>

// The OpenGL ES device's render-state objects: the engine descriptor followed
// by its GL translation (filled by the device). Equal descriptors share one
// object, so a state change is detected by comparing pointers.
struct DeviceBlendStateGLES : DeviceBlendState
{
    uint16_t sourceFactor = 0, destinationFactor = 0, sourceFactorAlpha = 0, destinationFactorAlpha = 0;
    uint16_t equation = 0, equationAlpha = 0;
    // Bit 0: Min or Max in either operation; 2: an advanced equation.
    uint8_t equationClass = 0;
};

// The key is the whole record: write flag, engine and GL compare functions.
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t glFunction = 0;
};

struct DeviceStencilStateGLES : DeviceStencilState
{
    // Front function, pass, fail, depth-fail; then the same for the back.
    uint16_t gl[8] = {};
};

static_assert(sizeof(DeviceDepthStateGLES) == 4, "the depth key is the whole record, without padding");

using DeviceRasterStateGLES = DeviceRasterState;

// Stored objects keyed by the bytes of a part of them; nodes never move, so
// the address of an object is its identity for the life of the cache.
template <typename Stored, typename Key> class StateObjectCacheGLES
{
public:
    // The stored object equal in key to the candidate, which is kept when
    // there is none yet and discarded otherwise.
    const Stored* FindOrCreate(const Stored& candidate)
    {
        return &m_Objects.try_emplace(Bytes{KeyOf(candidate)}, candidate).first->second;
    }
    size_t GetCount() const { return m_Objects.size(); }

private:
    struct Bytes
    {
        Key key;
        bool operator<(const Bytes& other) const { return std::memcmp(&key, &other.key, sizeof(Key)) < 0; }
    };
    static Key KeyOf(const Stored& stored)
    {
        if constexpr (std::is_same_v<Key, Stored>)
            return stored;
        else
            return stored.sourceState;
    }

    std::map<Bytes, Stored> m_Objects;
};

// The device state's four caches.
struct DeviceStateObjectCachesGLES
{
    StateObjectCacheGLES<DeviceDepthStateGLES, DeviceDepthStateGLES> depth;
    StateObjectCacheGLES<DeviceStencilStateGLES, GfxStencilState> stencil;
    StateObjectCacheGLES<DeviceBlendStateGLES, GfxBlendState> blend;
    StateObjectCacheGLES<DeviceRasterStateGLES, GfxRasterState> raster;

    const DeviceDepthStateGLES* FindOrCreateDepthState(const DeviceDepthStateGLES& s)
    {
        return depth.FindOrCreate(s);
    }
    const DeviceStencilStateGLES* FindOrCreateStencilState(const DeviceStencilStateGLES& s)
    {
        return stencil.FindOrCreate(s);
    }
    const DeviceBlendStateGLES* FindOrCreateBlendState(const DeviceBlendStateGLES& s)
    {
        return blend.FindOrCreate(s);
    }
    const DeviceRasterStateGLES* FindOrCreateRasterState(const DeviceRasterStateGLES& s)
    {
        return raster.FindOrCreate(s);
    }
};
