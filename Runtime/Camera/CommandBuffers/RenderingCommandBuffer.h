#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderTexture;
class Texture;
struct ShaderPassContext;

// Command codes of a command stream. Each command starts at a 4-byte aligned
// offset with its uint32 code; the payloads are 32-bit little-endian fields
// (see CommandBufferRecorder for the exact layouts).
enum RenderCommandCode : uint32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargets = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearTarget = 7,
    kRenderCommandGetTempTexture = 8,
    kRenderCommandReleaseTempTexture = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowmapSampling = 14,
    kRenderCommandPluginEvent = 15,
};

// A render target named inside a command: a texture by instance ID, a
// built-in texture of the current render loop (type 1 the active target, 2
// the camera's current target, 3-14 the render loop's table), or a temporary
// acquired earlier under a property name ID (-1 none).
struct RenderTargetIdentifier
{
    int32_t instanceID = 0;
    int32_t builtinType = 0;
    int32_t nameID = -1;
};
static_assert(sizeof(RenderTargetIdentifier) == 12);

constexpr int32_t kCommandBufferMaxColorTargets = 8;

// A recorded list of rendering commands that a camera or a light replays at
// one of its events. Shared by reference count (starts at 1); the copy takes
// the stream, the temporaries and the name. Main thread.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    struct Temporary
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    // Allocated with the renderer label; count 1.
    static RenderingCommandBuffer* Create(std::string name);
    static RenderingCommandBuffer* CreateCopy(const RenderingCommandBuffer& other);
    // Drops one reference; the last one frees the buffer.
    void Release();

    const std::string& GetName() const { return m_Name; }
    std::vector<uint8_t>& GetStream() { return m_Stream; }
    const std::vector<uint8_t>& GetStream() const { return m_Stream; }
    std::vector<Temporary>& GetTemporaries() { return m_Temporaries; }

    // Replays the stream; the device's matrices, bound targets and the pass
    // context's stencil flag are as before when it returns. An empty stream
    // touches nothing. A malformed command logs once and ends the replay; so
    // does a plugin event naming a function not registered with
    // RegisterRenderPluginEvent.
    void Execute(ShaderPassContext& context);
    // Every temporary back to the pool; the list empties.
    void ReleaseTemporaries();

    // Resolves a built-in type or temporary name into texture (which holds
    // the instance ID's texture on entry); false (warned once) when it names
    // nothing. Types 1 and 2 succeed even when the result is null (the back buffer).
    bool ResolveRenderTargetIdentifier(int32_t builtinType, int32_t nameID, const char* command,
                                       Texture*& texture);

private:
    explicit RenderingCommandBuffer(std::string name) : m_Name(std::move(name)) {}
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    ~RenderingCommandBuffer() override;

    std::vector<uint8_t> m_Stream;
    std::vector<Temporary> m_Temporaries;
    std::string m_Name;
};

// One list of buffers per event: 23 for a camera, 4 for a light. The lists
// hold one reference on each buffer.
class CommandBufferLists
{
public:
    static constexpr int32_t kCameraEventCount = 23;
    static constexpr int32_t kLightEventCount = 4;

    explicit CommandBufferLists(int32_t eventCount) : m_Lists(size_t(eventCount)) {}
    // Shares every buffer of other (one more reference each).
    CommandBufferLists(const CommandBufferLists& other);
    CommandBufferLists& operator=(const CommandBufferLists&) = delete;
    ~CommandBufferLists() { Clear(); }

    int32_t GetEventCount() const { return int32_t(m_Lists.size()); }
    // Takes over one reference on buffer; an event out of range releases it.
    void Add(int32_t event, RenderingCommandBuffer* buffer);
    const std::vector<RenderingCommandBuffer*>& Get(int32_t event) const { return m_Lists[size_t(event)]; }
    // Private copies of every buffer of other, replacing these lists.
    void DeepCopyFrom(const CommandBufferLists& other);
    // Releases every buffer.
    void Clear();

    // Runs every buffer of the event in order; nothing for an empty list or an event out of range.
    void Execute(int32_t event, ShaderPassContext& context) const;
    // Every buffer's temporaries back to the pool.
    void ReleaseTemporaries() const;

private:
    std::vector<std::vector<RenderingCommandBuffer*>> m_Lists;
};
