/*
 * Forwards the text interface's calls to the mesh cache and to the font, and ties one module
 * object to the engine's lifecycle. Registration only queues the create and destroy functions;
 * creation publishes the object and hooks cache flushing, cache ageing and font texture rebuilding
 * into the engine's callbacks. Destruction undoes those hooks, so the two functions must be kept
 * in step.
 */
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
TextRenderingModule* s_Module = nullptr;

// Fills the lifecycle list between creation and destruction, where this module has nothing to do.
void NoModuleStep()
{
}
} // namespace

TextRenderingPrivate::TextMeshCacheEntry*
TextRenderingModule::GetTextMesh(const uint16_t* text, int32_t length, TextRenderingPrivate::Font* font,
                                 int32_t anchor, int32_t alignment, bool richText, bool pixelCorrect,
                                 const ColorRGBA32& color, int32_t size, float wrapWidth, float tabSize,
                                 float lineSpacing, float pixelScale, int32_t style)
{
    return TextRenderingPrivate::GetTextMesh(text, length, font, anchor, alignment, richText, pixelCorrect,
                                             color, size, wrapWidth, tabSize, lineSpacing, pixelScale, style);
}

Vector2f TextRenderingModule::GetTextMeshCursorPosition(const TextRenderingPrivate::TextMeshCacheEntry& entry,
                                                        const Rectf& rect, int32_t index)
{
    return TextRenderingPrivate::GetTextMeshCursorPosition(entry, rect, index);
}

int32_t TextRenderingModule::GetTextMeshCursorIndex(const TextRenderingPrivate::TextMeshCacheEntry& entry,
                                                    const Rectf& rect, const Vector2f& point)
{
    return TextRenderingPrivate::GetTextMeshCursorIndex(entry, rect, point);
}

// A full clear takes two steps: the cached meshes go, and so does the remembered default font.
void TextRenderingModule::ClearCache()
{
    ClearTextMeshCache();
    TextRenderingPrivate::ForgetDefaultTextFont();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font,
                                                      const uint16_t* characters, int32_t count, int32_t size,
                                                      int32_t style, float width)
{
    return font.GetCharacterIndexAtWidth(characters, count, size, style, width);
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
    // A second call must stop here, or it would replace the live module and register the callbacks
    // again.
    if (s_Module != nullptr)
        return;
    s_Module = OrvelNew<TextRenderingModule>(kMemFont);
    SetITextRendering(s_Module);
    // This hook is a single slot, so the assignment replaces whatever it held; the callbacks below
    // are added to lists instead.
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
    // Each call names the same list and function as at creation; a pair left out would outlive the
    // module and be registered again after a restart.
    device.lists[0].Unregister(&ClearTextMeshCache);
    device.lists[1].Unregister(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
    GetCallbackRegistry().sceneLoadIntegrated.Unregister(&ClearTextMeshCache);
    GetPlayerLoopCallbacks().hooks[kHookFontCache] = nullptr;
    // The label has to be the one the module was allocated with.
    OrvelDelete(s_Module, kMemFont);
    s_Module = nullptr;
    SetITextRendering(nullptr);
    // Flushed last, once the hooks are gone and the module is withdrawn.
    ClearTextMeshCache();
}
