#pragma once

#include "Runtime/Interfaces/ITextRendering.h"

// The text module: joins the engine through the linked-module list, publishes
// its ITextRendering at module creation (GetITextRendering) and withdraws it
// at destruction; the text-mesh cache (TextMeshCache.h) answers its mesh
// operations. Main thread.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextRenderingPrivate::TextMeshCacheEntry*
    GetTextMesh(const uint16_t* text, int32_t length, TextRenderingPrivate::Font* font, int32_t anchor,
                int32_t alignment, bool richText, bool pixelCorrect, const ColorRGBA32& color, int32_t size,
                float wrapWidth, float tabSize, float lineSpacing, float pixelScale, int32_t style) override;
    Vector2f GetTextMeshCursorPosition(const TextRenderingPrivate::TextMeshCacheEntry& entry,
                                       const Rectf& rect, int32_t index) override;
    int32_t GetTextMeshCursorIndex(const TextRenderingPrivate::TextMeshCacheEntry& entry, const Rectf& rect,
                                   const Vector2f& point) override;
    void ClearCache() override;
    int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* characters,
                                     int32_t count, int32_t size, int32_t style, float width) override;
};

// Adds the module's creation and destruction to the module lifecycle lists.
void RegisterTextRenderingModule();
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();

// The text-mesh cache's flush (scene loads, device release) and its once-a-frame ageing.
void ClearTextMeshCache();
void AgeTextMeshCache();
