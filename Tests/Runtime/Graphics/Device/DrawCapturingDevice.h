/*
 * Gives device tests three tools: a recording device that keeps a copy of every buffer draw, and
 * two scope guards that swap the current device or one capability and put the old value back. The
 * guards change process-wide state, so they should be nested and end in reverse order of creation.
 */
#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <vector>

// A recording device that keeps every draw (one stream, one range, the
// channel map); optionally it makes no vertex buffers.
class DrawCapturingDevice : public RecordingGfxDevice
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer = nullptr;
        GfxVertexStream stream;
        DrawBuffersRange range;
        ChannelAssigns channels;
        Matrix4x4f world;
        Matrix4x4f view;
    };

    explicit DrawCapturingDevice(int32_t renderer = kGfxRendererNone)
        : RecordingGfxDevice(Options{renderer, 0, 0, nullptr})
    {
    }
    GfxBuffer* CreateVertexBuffer() override
    {
        return makesBuffers ? RecordingGfxDevice::CreateVertexBuffer() : nullptr;
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        // Only the first stream and the first range are kept, so a draw with more of either must
        // fail the test.
        EXPECT_EQ(streamCount, 1);
        EXPECT_EQ(rangeCount, 1);
        // The matrices are read now because callers may change them after the draw. A null channel
        // map is stored as a default one.
        draws.push_back({indexBuffer, streams[0], ranges[0], channels ? *channels : ChannelAssigns(),
                         GetWorldMatrix(), GetViewMatrix()});
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration,
                                        channels);
    }

    std::vector<Draw> draws;
    // Set to false to make CreateVertexBuffer return null, as if the allocation had failed.
    bool makesBuffers = true;
};

// Makes a device the current one for a scope.
class ScopedCurrentDevice
{
public:
    // Does not own the device, which must outlive this scope.
    explicit ScopedCurrentDevice(GfxDevice& device) : m_Previous(PeekGfxDevice()) { SetGfxDevice(&device); }
    ~ScopedCurrentDevice() { SetGfxDevice(m_Previous); }
    ScopedCurrentDevice(const ScopedCurrentDevice&) = delete;
    ScopedCurrentDevice& operator=(const ScopedCurrentDevice&) = delete;

private:
    GfxDevice* m_Previous;
};

// One capability of the process-wide record set for a scope.
template <typename T> class ScopedCap
{
public:
    ScopedCap(T GraphicsCaps::*field, T value) : m_Field(field), m_Saved(GetGraphicsCaps().*field)
    {
        GetGraphicsCaps().*field = value;
    }
    ~ScopedCap() { GetGraphicsCaps().*m_Field = m_Saved; }
    // A copy would restore the saved value a second time, possibly over a newer one.
    ScopedCap(const ScopedCap&) = delete;
    ScopedCap& operator=(const ScopedCap&) = delete;

private:
    T GraphicsCaps::*m_Field;
    T m_Saved;
};
