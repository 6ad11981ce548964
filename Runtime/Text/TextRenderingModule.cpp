#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Text/Font.h"

namespace
{
TextRenderingModule* s_Module = nullptr;

void NoModuleStep()
{
}
} // namespace

void TextRenderingModule::ClearCache()
{
    ClearTextMeshCache();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font,
                                                      const uint16_t* characters, int32_t count, int32_t size,
                                                      int32_t style, float width)
{
    return font.GetCharacterIndexAtWidth(characters, count, size, style, width);
}

void ClearTextMeshCache()
{
}

void AgeTextMeshCache()
{
}

void RegisterTextRenderingModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.create.Register(&InitializeTextRenderingModule);
    callbacks.unused.Register(&NoModuleStep);
    callbacks.destroy.Register(&CleanupTextRenderingModule);
}

void InitializeTextRenderingModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = OrvelNew<TextRenderingModule>(kMemFont);
    SetITextRendering(s_Module);
    GetPlayerLoopCallbacks().hooks[kHookFontCache] = &AgeTextMeshCache;
    GetCallbackRegistry().sceneLoadIntegrated.Register(&ClearTextMeshCache);
    GfxDeviceCallbacks& device = GetGfxDeviceCallbacks();
    device.lists[0].Register(&ClearTextMeshCache);
    device.lists[1].Register(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
}

void CleanupTextRenderingModule()
{
    if (s_Module == nullptr)
        return;
    // The engine may start again in this process: the module leaves no entries behind.
    GfxDeviceCallbacks& device = GetGfxDeviceCallbacks();
    device.lists[0].Unregister(&ClearTextMeshCache);
    device.lists[1].Unregister(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
    GetCallbackRegistry().sceneLoadIntegrated.Unregister(&ClearTextMeshCache);
    GetPlayerLoopCallbacks().hooks[kHookFontCache] = nullptr;
    OrvelDelete(s_Module, kMemFont);
    s_Module = nullptr;
    SetITextRendering(nullptr);
    ClearTextMeshCache();
}
