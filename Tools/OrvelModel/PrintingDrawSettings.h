#pragma once

#include "Scripts/CharacterModel/Runtime/DrawSettings.h"

// Renderer settings that draw nothing and print every call on standard output as it comes, one line each:
// "BeginDraw", "SetDrawable ID", "DrawTexture texture T opacity O blend B indices N points X Y ..." (values
// to 6 significant digits, the points as x, y pairs), "EndDraw". What orvel-model eval prints; the
// character model reference makes the same lines.
class PrintingDrawSettings : public Puppet::DrawSettings
{
    CALVEX_CLASS(PrintingDrawSettings, Puppet::DrawSettings);

public:
    void BeginDraw() override;
    void DrawTexture(int32_t textureNumber, int32_t indexCount,
                     const calvex::Ref<calvex::Array<uint16_t>>& indices,
                     const calvex::Ref<calvex::Array<float>>& points,
                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity, int32_t blendMode) override;
    void EndDraw() override;
    void SetDrawable(const calvex::Ref<Puppet::DrawableId>& id) override;

    // The tool's own assembly, which holds this class; loaded once with the character library.
    static calvex::AssemblyEntry AssemblyEntry();
};
