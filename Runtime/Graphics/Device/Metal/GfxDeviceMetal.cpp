/*
 * Builds and tears down the Metal device, and hands out its cached state objects and its buffers.
 * CreateGfxDeviceMetal takes the Metal device from the shell, fills in the capabilities and
 * constructs the object; DestroyGfxDeviceMetal undoes this. State objects come from one cache per
 * kind, so equal descriptions share an object that the device owns. Buffers are linked into a list
 * per target when made and unlinked when deleted, which lets the destructor find those still left.
 * Buffer updates, writes and draw marks carry MetalContext's frame counter, which ties a written
 * copy to the frame that drew it.
 */
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Metal/BufferMetal.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalCaps.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Graphics/Device/SubProgramDeleter.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
// Replaces the whole record, so it is called only from the constructor, before either back-buffer
// record has been given a texture.
void ResetBackBufferRecord(RenderSurfaceMetal& surface, bool color)
{
    surface = RenderSurfaceMetal{};
    surface.samples = 1;
    surface.dim = 2;
    surface.backBuffer = 1;
    surface.colorSurface = color ? 1 : 0;
}

// The cast is unchecked: the buffer must be one made by CreateIndexBuffer or CreateVertexBuffer.
BufferMetal* AsMetal(GfxBuffer* buffer)
{
    return static_cast<BufferMetal*>(buffer);
}
} // namespace

GfxDeviceMetal::GfxDeviceMetal(mtl::Device& device)
    : m_Device(device), m_Ring(device, MetalContext::Get()), m_Caches(device)
{
    for (auto& stage : m_BoundTextures)
        std::fill(std::begin(stage), std::end(stage), TextureID(-1));
    MetalContext::Get().Attach(&device, ShellMetalBundle());
    InstallMetalProgramMaker();
    ResetBackBufferRecord(m_BackColor, true);
    ResetBackBufferRecord(m_BackDepth, false);
    // The back buffer has the screen's size before the first frame gives it
    // the shell's surfaces: a threaded client takes its size from here when
    // its first frame starts, before the worker ran that frame's start.
    ResetBackBufferToScreen();
    // The back-buffer pointers and the first targets point at members of this object, so they stay
    // valid exactly as long as the device does.
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    m_Targets.color[0] = &m_BackColor;
    m_Targets.depth = &m_BackDepth;
    m_Targets.colorCount = 1;
    m_Ring.StartFrame();
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    InvalidateState();
    ResetFrameStats();
    SetRenderer(kGfxRendererMetal);
    SetThreadable(true);
    StoreForceCullMode(-1);
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultChannels = mtl::Ref<mtl::Buffer>::Adopt(device.NewBuffer(ones, sizeof(ones)));
    InstallDisplaySurfaceCallsMetal(this);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // The shell's display surfaces are records of this device.
    ShellReleaseMetalSurfaces();
    // Comes after the shell's release: uninstalling clears the device pointer through which the
    // shell's entry points, destroying a surface among them, reach this object.
    UninstallDisplaySurfaceCallsMetal(this);
    EndRenderPass();
    // Their buffers go through this device's DeleteBuffer, so before the base's destructor.
    ReleaseImmediateMode();
    ReleaseDynamicVBO();
    DestroyCommonResources();
    for (GfxBufferTarget target : {kGfxBufferIndex, kGfxBufferVertex})
    {
        // Takes the head of the list each time. DeleteBuffer unlinks that buffer, so the next call
        // returns another one, and null once the list is empty.
        while (GfxBuffer* buffer = GetBufferList(target))
            DeleteBuffer(buffer);
    }
    m_DefaultChannels = {};
    m_TextureRecords.clear();
    // Both records hold references to the textures they show; assigning null gives these up before
    // the members go away.
    for (RenderSurfaceMetal* surface : {&m_BackColor, &m_BackDepth})
    {
        AssignRetained(surface->texture, nullptr);
        AssignRetained(surface->second, nullptr);
    }
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    MetalContext::Get().Detach();
}

void GfxDeviceMetal::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    // The stencil reference asked for stays; the depth-stencil group sets it again.
    m_Pipeline = nullptr;
    // A cleared slot has a null buffer and offset -1, which no real binding has, so the next draw
    // cannot mistake it for a buffer already bound.
    for (BoundVertexBuffer& bound : m_VertexBuffers)
        bound = {};
}

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    // The cache compares descriptions byte by byte, padding included. An equal one returns the
    // same pointer, and the object behind it stays in place as the cache grows, so callers may
    // keep it but must not delete it.
    return m_BlendStates.Get(state);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.Get(state);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return m_StencilStates.Get(state);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Get(state);
}

// Counts distinct descriptions, not requests: two different blend states and one raster state give
// 3, however often each is asked for.
size_t GfxDeviceMetal::StateObjectCount() const
{
    return m_BlendStates.states.size() + m_DepthStates.states.size() + m_StencilStates.states.size() +
           m_RasterStates.states.size();
}

void GfxDeviceMetal::DestroySubProgram(Vesperine::SubProgram* subProgram)
{
    DeleteDeviceSubProgram(subProgram);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // Programs of another kind are passed over without an error, and so is null.
    if (auto* metal = dynamic_cast<GpuProgramMetal*>(program))
        metal->SetName(name);
}

GfxBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    auto* buffer = OrvelNew<BufferMetal>(kMemGfxDevice, kGfxBufferIndex, m_Device);
    // The link is what lets the destructor delete a buffer that its user never gave back.
    LinkBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    auto* buffer = OrvelNew<BufferMetal>(kMemGfxDevice, kGfxBufferVertex, m_Device);
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                  const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    AsMetal(buffer)->Update(usage, mode, size, data, MetalContext::Get().FrameCounter());
    // A call without data only sets up the buffer and does not count as an upload.
    if (data != nullptr)
        m_Stats.AddBufferUpload(buffer->GetTarget(), size);
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    if (buffer == nullptr)
        return nullptr;
    // The statistics take the size of the whole buffer, not of the written range: a write of 256
    // bytes into a buffer of 65536 adds 65536.
    m_Stats.AddBufferUpload(buffer->GetTarget(), buffer->GetBufferSize());
    return AsMetal(buffer)->BeginWrite(offset, size, MetalContext::Get().FrameCounter());
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, uint32_t)
{
    if (buffer != nullptr)
        AsMetal(buffer)->EndWrite();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked first, while the buffer still exists, so that the device's list never holds a
    // deleted one.
    UnlinkBuffer(buffer);
    OrvelDelete(AsMetal(buffer), kMemGfxDevice);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    // The label belongs to the Metal buffer in use now; before there is one, the name is dropped.
    if (buffer != nullptr && name != nullptr && AsMetal(buffer)->Current() != nullptr)
        AsMetal(buffer)->Current()->SetLabel(name);
}

void GfxDeviceMetal::NoteBufferDrawn(GfxBuffer* buffer)
{
    if (buffer != nullptr)
        AsMetal(buffer)->MarkDrawn(MetalContext::Get().FrameCounter());
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return OrvelNew<GenericDynamicVBO>(kMemGfxDevice, *this, 2u, 0x400000u, 0x10000u);
}

GfxDevice* CreateGfxDeviceMetal()
{
    ShellInitMainDisplayRendering();
    uint32_t width = 0;
    uint32_t height = 0;
    ShellScreenSize(width, height);
    ConsolePrintf("Init: screen size %ux%u\n", width, height);
    mtl::Device* device = ShellMetalDevice();
    if (device == nullptr)
        return nullptr;
    // The capabilities are filled in before the constructor runs, and only once a Metal device is
    // known to exist.
    InitializeMetalCaps(GetGraphicsCaps(), *device);
    // System memory, zeroed, as the shell's allocator hands it out; freed with it in DestroyGfxDeviceMetal.
    void* memory = std::calloc(1, sizeof(GfxDeviceMetal));
    if (memory == nullptr)
        return nullptr;
    return new (memory) GfxDeviceMetal(*device);
}

void DestroyGfxDeviceMetal(GfxDeviceMetal* device)
{
    if (device == nullptr)
        return;
    // The object was constructed in place in calloc memory, so its destructor is called by hand
    // and the memory goes back with free; delete would not match.
    device->~GfxDeviceMetal();
    std::free(device);
}
