#pragma once

#include "Runtime/Core/Pools/MemoryPool.h"

#include <cstdint>
#include <set>

class RenderTexture;

// The pool of temporary render textures. A request is answered with a
// released texture of the same description (size, formats, dimension, sRGB,
// anti-aliasing, pool depth flag) when one is free, else with a new one
// (hide flags 61, named "TempBuffer <n> <width>x<height>"). A released
// texture keeps its surfaces for 15 collections and is destroyed by the
// 16th. Textures are held by instance ID, so one destroyed elsewhere is
// simply no longer handed out. One manager exists from engine start to
// shutdown. Main thread.
class RenderBufferManager
{
public:
    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // depthFormat 0 none, 1 16-bit, 2 24-bit; colorFormat a render-texture
    // format, 7 and 9 the device's default and default HDR format. flags:
    // bit 0 cube map, bit 1 script request (surfaces made on first use, a
    // reused texture's contents discarded), bit 2 the pool depth flag.
    // readWrite 0 default, 1 linear, 2 sRGB. A width or height below 1 asks
    // for the current camera's size (-n: divided by n). Null for a cube
    // request that is not square and a power of two, anti-aliasing other than
    // 1, 2, 4 or 8, formats out of range, or a size request without a camera.
    RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat,
                                 uint32_t flags, int32_t readWrite, int32_t antiAliasing);
    // Gives a temporary back for later requests; null is ignored, a texture
    // the pool did not hand out (or already took back) is logged and ignored.
    void ReleaseTempBuffer(RenderTexture* texture);
    // One frame passes: free textures older than maximumAge collections go.
    void GarbageCollect(int32_t maximumAge);
    // Destroys every temporary texture, handed out or free.
    void Cleanup();

    size_t GetFreeCount() const { return m_FreeCount; }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        FreeEntry* previous;
        FreeEntry* next;
        int32_t instanceID;
        uint32_t releasedAt;
    };
    void Unlink(FreeEntry* entry);

    MemoryPool m_EntryPool;
    FreeEntry* m_FreeHead = nullptr;
    FreeEntry* m_FreeTail = nullptr;
    size_t m_FreeCount = 0;
    std::set<int32_t> m_Taken;
    int32_t m_CreatedCount = 0;
    uint32_t m_FrameStamp = 0;
};

// The single manager: null before CreateRenderBufferManager and after
// DestroyRenderBufferManager (which cleans up first).
RenderBufferManager* GetRenderBufferManager();
void CreateRenderBufferManager();
void DestroyRenderBufferManager();
