#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"

// The ID map holds the device's texture records, so a native texture gets a
// record of its own around its GL name rather than the bare name.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    CreateTextureIdMap();
    TextureIdMap& map = *GetTextureIdMap();
    auto* record = static_cast<TextureGLES*>(map.Find(texture));
    if (record == nullptr)
    {
        record = OrvelNew<TextureGLES>(kMemGfxDevice);
        if (!map.Set(texture, record))
        {
            OrvelDelete(record, kMemGfxDevice);
            return;
        }
    }
    record->name = static_cast<uint32_t>(nativeTexture);
    record->dimension = dimension;
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    auto* record = map != nullptr ? static_cast<TextureGLES*>(map->Find(texture)) : nullptr;
    if (record == nullptr)
        return;
    map->Erase(texture);
    OrvelDelete(record, kMemGfxDevice);
}
