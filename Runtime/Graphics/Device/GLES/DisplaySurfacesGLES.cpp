/*
 * Gives the shell's display surfaces their records on the OpenGL ES device. The display code calls
 * through a constant table whose entries forward to one shared device pointer, set by the install
 * function before the table is handed out. A record starts as a placeholder and is later filled in
 * place once a GL texture or renderbuffer exists for it. Textures are also entered in the texture
 * ID map, so each path that refills or destroys a record must settle its texture ID first.
 */
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"

#include <algorithm>
#include <new>

namespace
{
// The table's entries use this pointer without a null test, so it has to be set for as long as the
// table is installed.
GfxDeviceGLES* s_Device = nullptr;

RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// Refills `existing` in place, so its address stays the same, and allocates only when there is
// none. The result is null only if that allocation fails.
RenderSurfaceBase* CreateRenderSurface(RenderSurfaceBase* existing, bool color, uint32_t texture,
                                       uint32_t renderbuffer, uint32_t format, const DisplayBufferDesc& desc)
{
    RenderSurfaceGLES* surface =
        existing != nullptr ? AsGLES(existing) : AllocPlaceholderSurfaceGLES(*s_Device, color, desc);
    if (surface == nullptr)
        return nullptr;
    TextureID id;
    // This has to come before the fill, which overwrites the surface's texture ID. With texture 0
    // an ID left from an earlier texture is released and `id` stays invalid, so the record
    // describes only the renderbuffer.
    if (texture != 0)
        id = RegisterExternalTextureGLES(*s_Device, *surface, texture);
    else
        UnregisterExternalTextureGLES(*s_Device, *surface);
    FillSurfaceRecordGLES(*surface, color, 2, id, renderbuffer, format, 0, desc);
    return surface;
}

RenderSurfaceBase* ResetRenderSurface(RenderSurfaceBase* existing, bool color, const DisplayBufferDesc& desc)
{
    if (existing == nullptr)
        return AllocPlaceholderSurfaceGLES(*s_Device, color, desc);
    RenderSurfaceGLES& surface = *AsGLES(existing);
    // Releases the ID while the record still holds it; the placeholder fill below only blanks the
    // field.
    UnregisterExternalTextureGLES(*s_Device, surface);
    FillSurfaceRecordGLES(surface, color, 2, TextureID(), 0, 0, kSurfaceNotCreated, desc);
    return existing;
}

void DestroyRenderSurface(RenderSurfaceBase* surface)
{
    // The texture ID is read from the record, so it goes before the device destroys the surface.
    UnregisterExternalTextureGLES(*s_Device, *AsGLES(surface));
    s_Device->ForgetDisplaySurface(surface);
    // Display surfaces carry the back-buffer flag, which the device's destroy
    // step would take for one of its own back buffers and keep.
    surface->backBuffer = 0;
    s_Device->DestroyRenderSurface(surface);
}

// The lambdas read the device pointer when they are called instead of capturing it, so the same
// constant table serves whichever device is installed.
const DisplaySurfaceCallsGLES kCalls{
    [](const char* name) { return s_Device->GetWrapper().HasExtension(name); },
    &CreateRenderSurface,
    &ResetRenderSurface,
    &DestroyRenderSurface,
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
    { s_Device->RegisterDisplayFramebuffer(color, depth, framebuffer); },
    [](int32_t slot, uint32_t framebuffer) { s_Device->BindFramebuffer(slot, framebuffer); },
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth) { s_Device->SetDisplayBackBuffer(color, depth); },
    [](RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    { s_Device->CopyDisplaySurface(*AsGLES(source), *color, depth); },
    [] { s_Device->GetWrapper().Submit(1); },
    &GetActiveColorSpace,
};
} // namespace

RenderSurfaceGLES* AllocPlaceholderSurfaceGLES(GfxDeviceGLES& device, bool color,
                                               const DisplayBufferDesc& desc)
{
    RenderSurfaceBase* memory = device.AllocRenderSurface(color);
    if (memory == nullptr)
        return nullptr;
    // Constructs the GLES record in the storage the device supplied, so the fields start from
    // their initial values before the fill.
    auto* surface = new (memory) RenderSurfaceGLES();
    FillSurfaceRecordGLES(*surface, color, 2, TextureID(), 0, 0, kSurfaceNotCreated, desc);
    return surface;
}

// Registering again keeps the ID and the map record and changes only the GL name: a surface that
// moves from texture 7 to texture 9 is still found under the same ID. Without a map nothing is
// registered and the surface's present ID comes back, valid or not.
TextureID RegisterExternalTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, uint32_t texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr)
        return surface.textureID;
    if (!surface.textureID.IsValid())
        surface.textureID = device.CreateTextureID();
    auto* record = static_cast<TextureGLES*>(map->Find(surface.textureID));
    if (record == nullptr)
    {
        // The record is allocated here and deleted when the surface is unregistered, both under
        // the same memory label.
        record = OrvelNew<TextureGLES>(kMemGfxDevice);
        map->Set(surface.textureID, record);
    }
    record->name = texture;
    record->dimension = 2;
    return surface.textureID;
}

// Resetting the ID at the end makes a second call do nothing. Without a map the surface keeps its
// ID.
void UnregisterExternalTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !surface.textureID.IsValid())
        return;
    if (auto* record = static_cast<TextureGLES*>(map->Find(surface.textureID)))
    {
        // Taken out of the map before it is deleted, so the map never points to a freed record.
        map->Erase(surface.textureID);
        OrvelDelete(record, kMemGfxDevice);
    }
    // The ID is given back even when the map held no record for it.
    device.FreeTextureID(surface.textureID);
    surface.textureID = TextureID();
}

// Overwrites the texture ID without releasing the old one, so a caller that refills a record must
// register or unregister first. With the placeholder flag, the dimension, texture, renderbuffer
// and format arguments are ignored, and other flag bits are dropped.
void FillSurfaceRecordGLES(RenderSurfaceGLES& surface, bool color, int32_t dimension, TextureID texture,
                           uint32_t renderbuffer, uint32_t glFormat, uint32_t flags,
                           const DisplayBufferDesc& desc)
{
    surface.colorSurface = color ? 1 : 0;
    surface.backBuffer = desc.backBuffer != 0 ? 1 : 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = 1;
    surface.loadAction = 0;
    surface.storeAction = 0;
    surface.stencilRenderbuffer = 0;
    if ((flags & kSurfaceNotCreated) != 0)
    {
        surface.textureID = TextureID();
        surface.renderbuffer = 0;
        surface.formatRow = 0;
        surface.samples = 1;
        surface.dim = 2;
        surface.flags = kSurfaceNotCreated;
        return;
    }
    surface.textureID = texture;
    surface.renderbuffer = renderbuffer;
    surface.formatRow = GLEnumTablesGLES::FormatRowFromGLFormat(glFormat);
    // A count of 0 becomes 1 and a count of 8 becomes 4.
    surface.samples = std::clamp(desc.samples, 1, 4);
    surface.dim = dimension;
    surface.flags = flags;
}

void InstallDisplaySurfaceCallsGLES(GfxDeviceGLES* device)
{
    // Set before the table is handed out, so an entry called right after that already finds its
    // device.
    s_Device = device;
    SetDisplaySurfaceCallsGLES(device != nullptr ? &kCalls : nullptr);
}

void UninstallDisplaySurfaceCallsGLES(const GfxDeviceGLES* device)
{
    // Only the installed device can remove the table: if a second device was installed meanwhile,
    // destroying the first leaves the second's calls in place.
    if (s_Device == device && device != nullptr)
        InstallDisplaySurfaceCallsGLES(nullptr);
}
