#pragma once

#include "Runtime/Interfaces/ITextRendering.h"

// The text module: joins the engine through the linked-module list, publishes
// its ITextRendering at module creation (GetITextRendering) and withdraws it
// at destruction. The text-mesh cache arrives with the text layout: until
// then clearing and ageing it have nothing to do. Main thread.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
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
